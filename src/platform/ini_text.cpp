#include "platform/ini_text.h"

#include <algorithm>

namespace qinghe {
namespace {

// The name a header line stands for, or nothing when the line is no exact "[" name "]".
std::optional<QString> header_name(const QString& header) {
    if (header.size() < 2 || !header.endsWith(u']')) return std::nullopt;
    return header.mid(1, header.size() - 2);
}

// The hash of an item line's key; lines with an empty key (or none) match no read.
std::optional<size_t> key_hash_of_line(const QString& line) {
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0) return std::nullopt;
    return qHash(QStringView(line).first(eq));
}

}  // namespace

void IniText::index_line(Section& section, qsizetype line) {
    if (!section.indexed) return;
    const auto hash = key_hash_of_line(section.lines[line]);
    if (!hash) return;
    // The line is the section's last, so it goes after every line of the same hash.
    const std::pair<size_t, qsizetype> entry{*hash, line};
    section.key_index.insert(
        std::upper_bound(section.key_index.begin(), section.key_index.end(), entry), entry);
}

void IniText::drop_index(Section& section) {
    section.key_index.clear();
    section.indexed = false;
}

void IniText::index_lines(const Section& section) {
    if (section.indexed) return;
    section.indexed = true;
    section.key_index.clear();
    section.key_index.reserve(static_cast<size_t>(section.lines.size()));
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        if (const auto hash = key_hash_of_line(section.lines[i])) {
            section.key_index.emplace_back(*hash, i);
        }
    }
    std::sort(section.key_index.begin(), section.key_index.end());
}

void IniText::index_sections() {
    first_section_.clear();
    for (int i = static_cast<int>(sections_.size()) - 1; i >= 0; --i) {
        if (const auto name = header_name(sections_[static_cast<size_t>(i)].header)) {
            first_section_.insert(*name, i);
        }
    }
}

IniText IniText::parse(const QString& text) {
    IniText doc;
    // The lines are views into one shared copy of the text rather than strings of their own: a
    // large file has thousands of lines, and most are only ever read. A line that is written
    // becomes a string of its own, and nothing hands a view out (reads return copies), so the
    // views never outlive the text they point into. A text that does not own its characters is
    // copied first, so the views point into memory this document holds.
    doc.source_ = text.data_ptr().isMutable() || text.isEmpty()
                      ? text
                      : QString(text.constData(), text.size());
    const QString& source = doc.source_;
    const QChar* base = source.constData();
    Section* current = nullptr;
    qsizetype start = 0;
    const qsizetype n = source.size();
    while (start < n) {
        qsizetype end = source.indexOf(u'\n', start);
        qsizetype next = end < 0 ? n : end + 1;
        if (end < 0) end = n;
        qsizetype line_end = end;
        if (line_end > start && source[line_end - 1] == u'\r') --line_end;
        QString line = QString::fromRawData(base + start, line_end - start);
        if (line.startsWith(u'[')) {
            doc.sections_.push_back(Section{std::move(line), {}, {}});
            current = &doc.sections_.back();
        } else if (current) {
            current->lines.append(std::move(line));
        } else {
            doc.preamble_.append(std::move(line));
        }
        start = next;
    }
    doc.index_sections();
    return doc;
}

QString IniText::text() const {
    QString out;
    qsizetype size = 0;
    for (const auto& l : preamble_) size += l.size() + 2;
    for (const auto& s : sections_) {
        size += s.header.size() + 2;
        for (const auto& l : s.lines) size += l.size() + 2;
    }
    out.reserve(size);
    for (const auto& l : preamble_) {
        out += l;
        out += u"\r\n";
    }
    for (const auto& s : sections_) {
        out += s.header;
        out += u"\r\n";
        for (const auto& l : s.lines) {
            out += l;
            out += u"\r\n";
        }
    }
    return out;
}

bool IniText::blank() const {
    // A header begins with "[", so only a text without sections can be blank.
    return sections_.empty() && std::all_of(preamble_.begin(), preamble_.end(),
                                            [](const QString& l) { return l.trimmed().isEmpty(); });
}

int IniText::find_section(const QString& name) const {
    return first_section_.value(name, -1);
}

qsizetype IniText::find_item(const Section& section, const QString& key) {
    if (key.isEmpty()) return -1;
    const qsizetype len = key.size();
    // A key without "=" matches exactly the lines whose first "=" ends it: the index's keys.
    if (!key.contains(u'=')) {
        const size_t hash = qHash(QStringView(key));
        index_lines(section);
        auto it = std::lower_bound(section.key_index.begin(), section.key_index.end(),
                                   std::pair<size_t, qsizetype>{hash, -1});
        for (; it != section.key_index.end() && it->first == hash; ++it) {
            const QString& l = section.lines[it->second];
            if (l.size() > len && l[len] == u'=' && QStringView(l).first(len) == key) {
                return it->second;
            }
        }
        return -1;
    }
    for (qsizetype i = 0; i < section.lines.size(); ++i) {
        const QString& l = section.lines[i];
        if (l.size() > len && l[len] == u'=' && l.startsWith(key)) return i;
    }
    return -1;
}

std::optional<QString> IniText::value(const QString& section, const QString& key) const {
    int s = find_section(section);
    if (s < 0) return std::nullopt;
    qsizetype i = find_item(sections_[s], key);
    if (i < 0) return std::nullopt;
    return sections_[s].lines[i].mid(key.size() + 1);
}

void IniText::set_value(const QString& section, const QString& key, const QString& value) {
    const QString line = key + u'=' + value;
    int s = find_section(section);
    if (s < 0) {
        append_section(section);
        s = static_cast<int>(sections_.size()) - 1;
    }
    Section& sec = sections_[static_cast<size_t>(s)];
    qsizetype i = find_item(sec, key);
    if (i >= 0) {
        // The new line begins with the same key and "=", so its first "=" stands where the
        // old one's did and the index holds.
        sec.lines[i] = line;
    } else {
        sec.lines.append(line);
        index_line(sec, sec.lines.size() - 1);
    }
}

bool IniText::remove_item(const QString& section, const QString& key) {
    int s = find_section(section);
    if (s < 0) return false;
    qsizetype i = find_item(sections_[s], key);
    if (i < 0) return false;
    sections_[s].lines.removeAt(i);
    drop_index(sections_[s]);
    return true;
}

bool IniText::rename_item(const QString& section, const QString& old_key, const QString& new_key,
                          const MergeValues& merge) {
    int s = find_section(section);
    if (s < 0) return false;
    Section& sec = sections_[s];
    const qsizetype i = find_item(sec, old_key);
    if (i < 0) return false;
    if (new_key == old_key) return true;
    const QString value = sec.lines[i].mid(old_key.size() + 1);
    const qsizetype other = find_item(sec, new_key);
    if (other < 0) {
        sec.lines[i] = new_key + u'=' + value;
        drop_index(sec);
        return true;
    }
    const QString kept = sec.lines[other].mid(new_key.size() + 1);
    sec.lines[other] = new_key + u'=' + merge(kept, value);
    sec.lines.removeAt(i);
    drop_index(sec);
    return true;
}

bool IniText::remove_section(const QString& section) {
    int s = find_section(section);
    if (s < 0) return false;
    sections_.erase(sections_.begin() + s);
    index_sections();
    return true;
}

bool IniText::remove_every_section(const QString& section) {
    const auto before = sections_.size();
    std::erase_if(sections_, [&](const Section& s) { return header_name(s.header) == section; });
    if (sections_.size() == before) return false;
    index_sections();
    return true;
}

int IniText::section_count(const QString& section) const {
    if (!has_section(section)) return 0;
    return static_cast<int>(
        std::count_if(sections_.begin(), sections_.end(),
                      [&](const Section& s) { return header_name(s.header) == section; }));
}

void IniText::append_section(const QString& section) {
    sections_.push_back(Section{u'[' + section + u']', {}, {}});
    // Only the first section of a name counts, so a later one is never indexed over it.
    if (!first_section_.contains(section)) {
        first_section_.insert(section, static_cast<int>(sections_.size()) - 1);
    }
}

bool IniText::replace_in_items(const QString& old_text, const QString& new_text) {
    if (old_text.isEmpty()) return false;
    bool changed = false;
    auto replace_lines = [&](QStringList& lines) {
        bool any = false;
        for (QString& l : lines) {
            if (l.contains(old_text)) {
                l.replace(old_text, new_text);
                any = true;
            }
        }
        changed |= any;
        return any;
    };
    replace_lines(preamble_);
    for (auto& s : sections_) {
        if (replace_lines(s.lines)) drop_index(s);
    }
    return changed;
}

QStringList IniText::keys(const QString& section) const {
    QStringList out;
    int s = find_section(section);
    if (s < 0) return out;
    for (const auto& l : sections_[s].lines) {
        qsizetype eq = l.indexOf(u'=');
        if (eq > 0) out.append(l.left(eq));
    }
    return out;
}

QList<IniText::RepeatedKey> IniText::repeated_keys(const QString& section) const {
    QList<RepeatedKey> out;
    const int s = find_section(section);
    if (s < 0) return out;
    // The index a read builds anyway holds the lines of one key side by side (one hash), so
    // only lines whose hashes meet are compared.
    const Section& sec = sections_[static_cast<size_t>(s)];
    index_lines(sec);
    const auto key_of = [&sec](qsizetype line) {
        const QString& l = sec.lines[line];
        return QStringView(l).first(l.indexOf(u'='));
    };
    std::vector<std::pair<qsizetype, RepeatedKey>> found;  // (first line, key)
    const auto& index = sec.key_index;
    for (size_t i = 0; i < index.size();) {
        size_t end = i + 1;
        while (end < index.size() && index[end].first == index[i].first) ++end;
        // Within one hash the lines are in file order, so a key's first line comes first.
        for (size_t a = i; a < end && end - i > 1; ++a) {
            const QStringView key = key_of(index[a].second);
            bool seen_before = false;
            for (size_t b = i; b < a && !seen_before; ++b)
                seen_before = key_of(index[b].second) == key;
            if (seen_before) continue;
            int lines = 1;
            for (size_t b = a + 1; b < end; ++b) lines += key_of(index[b].second) == key ? 1 : 0;
            if (lines > 1) found.push_back({index[a].second, RepeatedKey{key.toString(), lines}});
        }
        i = end;
    }
    std::sort(found.begin(), found.end(),
              [](const auto& x, const auto& y) { return x.first < y.first; });
    for (auto& f : found) out.append(std::move(f.second));
    return out;
}

QList<IniText::LineAt> IniText::lines_with_carriage_return() const {
    QList<LineAt> out;
    for (const QString& l : preamble_) {
        if (l.contains(u'\r')) out.append({QString(), l});
    }
    for (const Section& sec : sections_) {
        if (sec.header.contains(u'\r')) out.append({sec.header, sec.header});
        for (const QString& l : sec.lines) {
            if (l.contains(u'\r')) out.append({sec.header, l});
        }
    }
    return out;
}

IniText::Place IniText::place_of(const QString& section, const QString& key) const {
    Place place;
    const int s = find_section(section);
    if (s < 0) return place;
    qsizetype line = preamble_.size();
    for (int i = 0; i < s; ++i) line += 1 + sections_[static_cast<size_t>(i)].lines.size();
    const Section& sec = sections_[static_cast<size_t>(s)];
    place.header = line;
    place.end = line + 1 + sec.lines.size();
    if (const qsizetype item = find_item(sec, key); item >= 0) place.item = line + 1 + item;
    return place;
}

}  // namespace qinghe
