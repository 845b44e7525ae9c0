// INI-shaped text kept line for line: sections in file order, items in write order.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace qinghe {

// A parsed INI text that writes back exactly what it read, apart from the changes made to it.
// Any line beginning with "[" starts a section; only a line that is exactly "[" name "]" is
// the header of section `name`. The first section or item of a name is the one that counts.
class IniText {
  public:
    // Lines may end in "\r\n" or "\n"; a last line without an end counts as a line.
    static IniText parse(const QString& text);

    // Every line ends with "\r\n"; an empty document is the empty text.
    QString text() const;
    bool empty() const { return preamble_.isEmpty() && sections_.empty(); }
    // Whether the text holds nothing but blanks and line ends (text().trimmed() is empty).
    bool blank() const;

    bool has_section(const QString& section) const { return find_section(section) >= 0; }
    // Whether any line is the header of a section.
    bool has_any_section() const { return !first_section_.isEmpty(); }

    // The rest of the first line of the section that begins with key "=", or nothing when the
    // section or the item is missing. An empty key matches no line.
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Replaces the item's line in place, or adds it as the section's last line, or appends the
    // section with the item at the end of the text.
    void set_value(const QString& section, const QString& key, const QString& value);

    // Removes the item's line; false when there was none.
    bool remove_item(const QString& section, const QString& key);

    // Joins the value of the item already under the new key (`kept`) with that of the renamed
    // item, when a rename makes two items of one key.
    using MergeValues = std::function<QString(const QString& kept, const QString& renamed)>;

    // Gives the item `old_key` the key `new_key` where its line stands, so the section keeps its
    // order. When an item is already under `new_key`, that item keeps its place and takes
    // `merge` of both values, and the renamed line goes, so the key stays single and neither
    // value is dropped unasked. False when there was no item `old_key`.
    bool rename_item(const QString& section, const QString& old_key, const QString& new_key,
                     const MergeValues& merge);

    // Removes the first section of that name with all its lines; false when there was none.
    bool remove_section(const QString& section);
    // Removes every section of that name with all its lines; false when there was none. A
    // table rewritten after this holds what was written and nothing of a second copy.
    bool remove_every_section(const QString& section);
    // How many sections bear that name (the first is the one reads see).
    int section_count(const QString& section) const;

    // Appends an empty section header at the end of the text.
    void append_section(const QString& section);

    // Replaces every occurrence of `old_text` in every line but the section headers; true when
    // anything changed.
    bool replace_in_items(const QString& old_text, const QString& new_text);

    // The keys of a section's items in file order (lines without "=" are not items).
    QStringList keys(const QString& section) const;
    // The keys that more than one item line of the section bears (reads see only the first),
    // each once with the number of its lines, in the order of their first lines.
    struct RepeatedKey {
        QString key;
        int lines = 0;
    };
    QList<RepeatedKey> repeated_keys(const QString& section) const;

    // A line holding a carriage return that ends no line: reads keep it in the key or value,
    // and no write takes such a text back. `header` is the raw header line of the section the
    // line belongs to ("" before the first header); `line` is the line itself, the header's
    // own when the header holds one.
    struct LineAt {
        QString header;
        QString line;
    };
    QList<LineAt> lines_with_carriage_return() const;

    // Where a write of `key` in `section` lands, as line numbers of text(): the section's
    // header, the line after its last, and the item's line; -1 for what is not there.
    struct Place {
        qsizetype header = -1;
        qsizetype end = -1;
        qsizetype item = -1;
    };
    Place place_of(const QString& section, const QString& key) const;

  private:
    struct Section {
        QString header;  // the raw line, "[" ... possibly without a closing "]"
        QStringList lines;
        // (hash of the key, line) of every item line, in order: a read of a large file looks
        // up the hash and takes the first of its lines whose key (the text before the line's
        // first "=") matches, with no string kept per key. Built at the section's first read,
        // since an open reads only some sections of a large file, and dropped whenever lines
        // shift or keys change.
        mutable std::vector<std::pair<size_t, qsizetype>> key_index;
        mutable bool indexed = false;
    };

    int find_section(const QString& name) const;
    static qsizetype find_item(const Section& section, const QString& key);
    static void index_line(Section& section, qsizetype line);
    static void index_lines(const Section& section);
    static void drop_index(Section& section);
    void index_sections();

    QString source_;        // the parsed text, which unwritten lines point into
    QStringList preamble_;  // lines before the first section
    std::vector<Section> sections_;
    QHash<QString, int> first_section_;  // the first section of each header name
};

}  // namespace qinghe
