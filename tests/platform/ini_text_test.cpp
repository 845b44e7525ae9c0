// The INI text's reads after every kind of change, checked against a plain reader of its text.
#include "platform/ini_text.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <optional>
#include <random>

namespace qinghe {
namespace {

// Reads the written text line by line, as the file format says, with no index: the first exact
// header of the name, then the first line of that section beginning with key "=".
std::optional<QString> scanned_value(const QString& text, const QString& section,
                                     const QString& key) {
    // Without this an empty key would search for "=" and find the line "=空" in kStart.
    if (key.isEmpty()) return std::nullopt;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    const QString header = u'[' + section + u']';
    qsizetype i = lines.indexOf(header);
    if (i < 0) return std::nullopt;
    // A line that begins with "[" ends the section even if it is no complete header. In kStart
    // "[教师任课" closes the first 教师 section, so 数学=3 belongs to no section that can be looked up.
    for (++i; i < lines.size() && !lines[i].startsWith(u'['); ++i) {
        // The "=" in the prefix keeps 李明 from matching 李明华=8. The line a=b=1 answers to two keys:
        // a gives b=1, and a=b gives 1.
        if (lines[i].startsWith(key + u'=')) return lines[i].mid(key.size() + 1);
    }
    return std::nullopt;
}

// Lists the keys of the first section of the name in line order, with duplicates kept. For 教师 in
// kStart that is 李明华, 李明, 李明, a.
QStringList scanned_keys(const QString& text, const QString& section) {
    QStringList keys;
    const QStringList lines = text.split(QStringLiteral("\r\n"));
    qsizetype i = lines.indexOf(u'[' + section + u']');
    if (i < 0) return keys;
    for (++i; i < lines.size() && !lines[i].startsWith(u'['); ++i) {
        const qsizetype eq = lines[i].indexOf(u'=');
        // The key ends at the first "=", so a=b=1 is listed as a. A position of 0 is an empty key
        // and -1 a line without "="; both are left out.
        if (eq > 0) keys.append(lines[i].left(eq));
    }
    return keys;
}

// Names that overlap on purpose: a key that is the start of another, a key holding "=", a
// section whose header holds "]".
const QStringList kSections = {QStringLiteral("教师"), QStringLiteral("教师任课"),
                               QStringLiteral("a]b"), QStringLiteral("")};
const QStringList kKeys = {QStringLiteral("李明"), QStringLiteral("李明华"), QStringLiteral("a"),
                           QStringLiteral("a=b"),  QStringLiteral("数学"),   QStringLiteral("")};

// Takes the document's own text as the truth and compares each read with a scan of it. This proves
// that reads and text agree, not that the last change produced the right text.
void expect_reads_match_text(const IniText& doc, const std::string& step) {
    const QString text = doc.text();
    for (const QString& s : kSections) {
        EXPECT_EQ(doc.has_section(s), text.split(QStringLiteral("\r\n")).contains(u'[' + s + u']'))
            << step << " section " << s.toStdString();
        EXPECT_EQ(doc.keys(s), scanned_keys(text, s)) << step << " section " << s.toStdString();
        // Counts whole header lines only: kStart has two for 教师 and none for 教师任课, whose bracket
        // is not closed.
        EXPECT_EQ(doc.section_count(s), text.split(QStringLiteral("\r\n")).count(u'[' + s + u']'))
            << step << " section " << s.toStdString();
        for (const QString& k : kKeys) {
            EXPECT_EQ(doc.value(s, k), scanned_value(text, s, k))
                << step << " [" << s.toStdString() << "] " << k.toStdString();
        }
    }
}

// Duplicated sections and keys, a key that is the start of another and a header-like line
// without its closing bracket.
const QString kStart = QStringLiteral(
    "前言=1\r\n"
    "[教师]\r\n"
    "李明华=8\r\n"
    "李明=6\r\n"
    "李明=7\r\n"
    "a=b=1\r\n"
    "=空\r\n"
    "[教师任课\r\n"
    "数学=3\r\n"
    "[教师]\r\n"
    "李明=9\r\n"
    "[a]b]\r\n"
    "a=2\r\n");

struct Step {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; a step passes state
    // on only through the document.
    void (*apply)(IniText&);
};

// The plus sign keeps both values visible in the merged one, in the order they were passed: 10 and
// 8 give 10+8.
QString join_values(const QString& kept, const QString& renamed) {
    return kept + u'+' + renamed;
}

// The steps run in this order on one document, and each builds on what the earlier ones left.
// Moving or inserting one can take away the situation that a later label describes.
const Step kSteps[] = {
    {"nothing changed", [](IniText&) {}},
    {"replace the first of two lines of a key",
     [](IniText& d) { d.set_value(QStringLiteral("教师"), QStringLiteral("李明"), "60"); }},
    {"remove the first of two lines: the second counts",
     [](IniText& d) { d.remove_item(QStringLiteral("教师"), QStringLiteral("李明")); }},
    {"remove the last line of the key",
     [](IniText& d) { d.remove_item(QStringLiteral("教师"), QStringLiteral("李明")); }},
    {"append a new key",
     [](IniText& d) { d.set_value(QStringLiteral("教师"), QStringLiteral("李明"), "10"); }},
    {"a key holding =",
     [](IniText& d) { d.set_value(QStringLiteral("教师"), QStringLiteral("a=b"), "3"); }},
    {"the key before its =", [](IniText& d) { d.set_value(QStringLiteral("教师"), "a", "4"); }},
    {"rename in place",
     [](IniText& d) {
         // The section has no 数学 line of its own at this point, so there is no second value to
         // join.
         d.rename_item(QStringLiteral("教师"), QStringLiteral("李明华"), QStringLiteral("数学"),
                       join_values);
     }},
    {"rename onto an existing key",
     [](IniText& d) {
         // 李明 was written again with 10 a few steps earlier, so here two values meet under one
         // key.
         d.rename_item(QStringLiteral("教师"), QStringLiteral("数学"), QStringLiteral("李明"),
                       join_values);
     }},
    {"rename back to a freed key",
     [](IniText& d) {
         d.rename_item(QStringLiteral("教师"), QStringLiteral("李明"), QStringLiteral("李明华"),
                       join_values);
     }},
    {"remove the first section: the second of its name counts",
     [](IniText& d) { d.remove_section(QStringLiteral("教师")); }},
    {"append a section of a name already there",
     [](IniText& d) { d.append_section(QStringLiteral("a]b")); }},
    {"write into it: the first one takes it",
     [](IniText& d) { d.set_value(QStringLiteral("a]b"), "a", "5"); }},
    {"a new section by a write",
     [](IniText& d) { d.set_value(QStringLiteral("教师任课"), QStringLiteral("数学"), "4"); }},
    {"an empty section name", [](IniText& d) { d.set_value(QString(), "a", "6"); }},
    {"a replacement that changes keys",
     [](IniText& d) { d.replace_in_items(QStringLiteral("李明"), QStringLiteral("数学")); }},
    {"a replacement that makes a key of another",
     [](IniText& d) { d.replace_in_items(QStringLiteral("数学"), QStringLiteral("李明华")); }},
    {"a replacement that ends a key early",
     [](IniText& d) { d.replace_in_items(QStringLiteral("华="), QStringLiteral("=")); }},
    {"remove every section of a name",
     [](IniText& d) {
         // Removes one section per call until the call reports that none was left, in contrast to
         // remove_every_section further down.
         while (d.remove_section(QStringLiteral("a]b"))) {
         }
     }},
    {"write after the removal", [](IniText& d) { d.set_value(QStringLiteral("a]b"), "a", "7"); }},
    {"two more sections of a name",
     [](IniText& d) {
         // The start text had two 教师 sections and one was removed above, so these two bring the
         // number to three.
         d.append_section(QStringLiteral("教师"));
         d.append_section(QStringLiteral("教师"));
         d.set_value(QStringLiteral("教师"), QStringLiteral("李明"), "8");
     }},
    {"remove every section of a name at once",
     [](IniText& d) { d.remove_every_section(QStringLiteral("教师")); }},
    {"write after removing them all: one section holds it",
     [](IniText& d) { d.set_value(QStringLiteral("教师"), QStringLiteral("数学"), "9"); }},
};

TEST(IniTextIndex, EveryReadAfterEachChangeMatchesAPlainScanOfTheText) {
    IniText doc = IniText::parse(kStart);
    // The same document goes through all the steps, because an index that went stale in one change
    // may show it only after a later one.
    for (const Step& step : kSteps) {
        step.apply(doc);
        expect_reads_match_text(doc, step.what);
        // The text read back gives the same reads: nothing depends on how the doc was made.
        expect_reads_match_text(IniText::parse(doc.text()), std::string(step.what) + " reparsed");
    }
}

TEST(IniTextIndex, ACopyKeepsItsOwnIndex) {
    IniText doc = IniText::parse(kStart);
    IniText copy = doc;
    // Changing the copy only after it was made would show up in the original if the two shared an
    // index.
    copy.remove_section(QStringLiteral("教师"));
    copy.set_value(QStringLiteral("教师"), QStringLiteral("李明"), "1");
    expect_reads_match_text(doc, "original");
    expect_reads_match_text(copy, "copy");
    // The first matching line of the first section decides, not the 7 below it or the 9 in the
    // second section.
    EXPECT_EQ(doc.value(QStringLiteral("教师"), QStringLiteral("李明")), QStringLiteral("6"));
    // The second section of the name counts once the first is gone, and takes the write.
    EXPECT_EQ(copy.value(QStringLiteral("教师"), QStringLiteral("李明")), QStringLiteral("1"));
}

TEST(IniTextLines, OutliveTheTextTheyWereReadFromAndCopiesOfTheDocument) {
    // Lines are kept as views into the parsed text: they must stay right when the caller's text
    // is changed or gone, when the text never owned its characters, and in a copy that outlives
    // the document it was taken from.
    QString text = kStart;
    // Held in an optional so that the document can be destroyed at a chosen point while its copy
    // lives on.
    std::optional<IniText> doc = IniText::parse(text);
    // QString shares characters until one holder writes, so this gives text its own buffer and
    // leaves kStart intact for the parse below.
    text.fill(u'x');
    text.clear();
    // The reference is a fresh parse written out again, not kStart itself, so the test does not
    // depend on text() returning its input unchanged.
    const QString expected = IniText::parse(kStart).text();
    EXPECT_EQ(doc->text(), expected);

    std::vector<char16_t> buffer(kStart.utf16(), kStart.utf16() + kStart.size());
    // fromRawData makes a string that points into the buffer without copying it. Overwriting the
    // buffer afterwards exposes any line that still refers to it.
    std::optional<IniText> borrowed = IniText::parse(QString::fromRawData(
        reinterpret_cast<const QChar*>(buffer.data()), static_cast<qsizetype>(buffer.size())));
    std::fill(buffer.begin(), buffer.end(), u'y');
    EXPECT_EQ(borrowed->text(), expected);
    expect_reads_match_text(*borrowed, "parsed from borrowed characters");

    IniText copy = *doc;
    doc.reset();
    borrowed.reset();
    // Writing after both documents are gone makes the copy work on lines that it must now keep
    // alive by itself.
    copy.set_value(QStringLiteral("教师"), QStringLiteral("王芳"), "9");
    expect_reads_match_text(copy, "a copy whose original is gone");
    EXPECT_TRUE(copy.text().startsWith(expected.left(expected.indexOf(u"\r\n"))));
}

// Long random sequences of every change over a few overlapping names.
TEST(IniTextIndex, RandomChangesKeepReadsEqualToAPlainScan) {
    // The fixed seed repeats the same sequence in each run of a build, so a failing step can be
    // reached again.
    std::mt19937 random(7);
    // The list must not be empty, since its size is the divisor.
    auto pick = [&](const QStringList& list) {
        return list[static_cast<qsizetype>(random() % static_cast<unsigned>(list.size()))];
    };
    IniText doc = IniText::parse(kStart);
    for (int i = 0; i < 3000; ++i) {
        const QString s = pick(kSections);
        const QString k = pick(kKeys);
        // The step number makes each written value unique, so a read that lands on an older line
        // cannot pass by chance.
        const QString value = QString::number(i);
        std::string what;
        // Three of the eight cases write, so the document keeps gaining items while others are
        // removed.
        switch (random() % 8) {
            case 0:
            case 1:
            case 2:
                doc.set_value(s, k, value);
                what = "set";
                break;
            case 3:
                doc.remove_item(s, k);
                what = "remove item";
                break;
            case 4:
                doc.rename_item(s, k, pick(kKeys), join_values);
                what = "rename";
                break;
            case 5:
                // Sections go in about 1 of 32 steps (1/8 × 1/4), which leaves time for items to
                // gather in them. The reads are checked even when nothing was removed.
                if (random() % 4 == 0) doc.remove_section(s);
                what = "remove section";
                break;
            case 6:
                if (random() % 4 == 0) doc.append_section(s);
                what = "append section";
                break;
            default:
                // Both names come from the same list, so they can be equal or empty, and those
                // cases must keep index and text in agreement too.
                doc.replace_in_items(pick(kKeys), pick(kKeys));
                what = "replace";
                break;
        }
        expect_reads_match_text(doc, "step " + std::to_string(i) + " " + what);
        // Stops at the first mismatch, since the remaining steps would probably repeat it and bury
        // the one that caused it.
        if (HasFailure()) return;
    }
}

}  // namespace
}  // namespace qinghe
