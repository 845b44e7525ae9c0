#include "store/ini_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QMap>
#include <functional>
#include <iterator>
#include <random>

#include "platform/text_codec.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using test::file_bytes;
using test::put_file_bytes;

// GBK bytes written out by hand, so the tests do not lean on the encoder they check.
const QByteArray kStyleHeader("\x5B\xBD\xE7\xC3\xE6\xB7\xE7\xB8\xF1\x5D");     // [界面风格]
const QByteArray kEnabledYes("\xCA\xC7\xB7\xF1\xC6\xF4\xD3\xC3\x3D\xCA\xC7");  // 是否启用=是
const QByteArray kStyleKey("\xB7\xE7\xB8\xF1\xC0\xE0\xD0\xCD\x3D");            // 风格类型=
const QByteArray kStyle3("\xB7\xE7\xB8\xF1\x33");                              // 风格3
const QByteArray kLastHeader(
    "\x5B\xD7\xEE\xBA\xF3\xB2\xD9\xD7\xF7\xBF\xCE\xB1\xED\x5D");  // [最后操作课表]
const QByteArray kNameKey("\xBF\xCE\xB1\xED\xC3\xFB\x3D");        // 课表名=

class IniFileTest : public ::testing::Test {
  protected:
    test::TempHome home;
    QString path = home.file(QStringLiteral("配置.ini"));
    IniFile ini{path};
};

TEST_F(IniFileTest, TellsMissingKeysFromEmptyOnes) {
    // Nothing on disk yet: every read gives the fallback.
    EXPECT_FALSE(ini.value(QStringLiteral("S"), QStringLiteral("k")).has_value());
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("默认")),
              QStringLiteral("默认"));

    ASSERT_TRUE(ini.write(QStringLiteral("S"), QStringLiteral("empty"), QString()));
    ASSERT_TRUE(ini.write(QStringLiteral("S"), QStringLiteral("ab"), QStringLiteral("1")));

    // A stored empty value is a value: no fallback for it.
    ASSERT_TRUE(ini.value(QStringLiteral("S"), QStringLiteral("empty")).has_value());
    EXPECT_EQ(*ini.value(QStringLiteral("S"), QStringLiteral("empty")), QString());
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("empty"), QStringLiteral("默认")),
              QString());

    // Missing key (including one that is only a prefix of a stored key) and missing section.
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("默认")),
              QStringLiteral("默认"));
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("abc"), QStringLiteral("默认")),
              QStringLiteral("默认"));
    EXPECT_EQ(ini.read(QStringLiteral("T"), QStringLiteral("ab"), QStringLiteral("默认")),
              QStringLiteral("默认"));
    EXPECT_EQ(ini.read(QStringLiteral("S"), QStringLiteral("ab")), QStringLiteral("1"));
}

TEST_F(IniFileTest, KeepsValuesVerbatim) {
    // Everything after the first "=" belongs to the value.
    const QString values[] = {QStringLiteral("a=b=c"), QStringLiteral("[不是节]"),
                              QStringLiteral(";注释?"), QStringLiteral("/家/课表文件/初一.PKB"),
                              QStringLiteral("调课|请假|节,值班|缺旷|次")};
    int n = 0;
    for (const QString& v : values) {
        const QString key = QStringLiteral("k%1").arg(n++);
        ASSERT_TRUE(ini.write(QStringLiteral("节"), key, v)) << v.toStdString();
    }
    n = 0;
    for (const QString& v : values) {
        EXPECT_EQ(ini.read(QStringLiteral("节"), QStringLiteral("k%1").arg(n++)), v);
    }
}

TEST_F(IniFileTest, WritesGbkBytesWithCrlf) {
    ASSERT_TRUE(
        ini.write(QStringLiteral("界面风格"), QStringLiteral("是否启用"), QStringLiteral("是")));
    ASSERT_TRUE(ini.write(QStringLiteral("最后操作课表"), QStringLiteral("课表名"),
                          QStringLiteral("a.PKB")));
    EXPECT_EQ(file_bytes(path), kStyleHeader + "\r\n" + kEnabledYes + "\r\n" + kLastHeader +
                                    "\r\n" + kNameKey + "a.PKB\r\n");
}

TEST_F(IniFileTest, ReadsHandWrittenGbkFile) {
    // A file as an editor on the target system saves it: a comment line before the first
    // section, a blank line, no line end after the last line.
    put_file_bytes(path, "; options\r\n" + kStyleHeader + "\r\n" + kEnabledYes + "\r\n" +
                             kStyleKey + kStyle3 + "\r\n\r\n" + kLastHeader + "\r\n" + kNameKey +
                             "x.PKB");
    EXPECT_EQ(ini.read(QStringLiteral("界面风格"), QStringLiteral("是否启用")),
              QStringLiteral("是"));
    EXPECT_EQ(ini.read(QStringLiteral("界面风格"), QStringLiteral("风格类型")),
              QStringLiteral("风格3"));
    EXPECT_EQ(ini.read(QStringLiteral("最后操作课表"), QStringLiteral("课表名")),
              QStringLiteral("x.PKB"));
    EXPECT_EQ(ini.keys(QStringLiteral("界面风格")),
              QStringList({QStringLiteral("是否启用"), QStringLiteral("风格类型")}));
}

TEST_F(IniFileTest, RewritesOnlyWhatChanged) {
    // Bare "\n" line ends are read too; a write keeps the comment, the blank line, the unknown
    // lines and every line end it does not change, and adds no end after the last line.
    put_file_bytes(path, "; top\n[A]\na=1\nnot an item\nb=2\n\n[B]\nc=3");
    ASSERT_TRUE(ini.write(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("9")));
    EXPECT_EQ(file_bytes(path), QByteArray("; top\n[A]\na=9\nnot an item\nb=2\n\n[B]\nc=3"));
}

// Line ends are part of a line's bytes: the lines a write leaves alone keep theirs, a changed
// line keeps the end of the line it replaces, and an added one takes the file's own.
TEST_F(IniFileTest, LineEndsOfUntouchedLinesStayAsStored) {
    struct Case {
        const char* what;
        QByteArray before;
        std::function<bool(IniFile&)> change;
        QByteArray after;
    };
    const auto set = [](const char16_t* section, const char16_t* key, const char16_t* value) {
        return [=](IniFile& f) {
            return f.write(QString::fromUtf16(section), QString::fromUtf16(key),
                           QString::fromUtf16(value));
        };
    };
    const Case cases[] = {
        {"mixed ends, one item changed", "[A]\r\na=1\nb=2\r\n[B]\nc=3\r\n", set(u"A", u"b", u"9"),
         "[A]\r\na=1\nb=9\r\n[B]\nc=3\r\n"},
        {"no end after the last line, another line changed", "[A]\r\na=1\r\nb=2",
         set(u"A", u"a", u"9"), "[A]\r\na=9\r\nb=2"},
        {"no end after the last line, that line changed", "[A]\r\na=1\r\nb=2",
         set(u"A", u"b", u"9"), "[A]\r\na=1\r\nb=9"},
        {"bare ends, an item added", "[A]\na=1\n[B]\nc=3\n", set(u"A", u"z", u"5"),
         "[A]\na=1\nz=5\n[B]\nc=3\n"},
        {"bare ends, a section added", "[A]\na=1\n", set(u"N", u"k", u"v"), "[A]\na=1\n[N]\nk=v\n"},
        {"a line with only a carriage return before its end kept", "[A]\r\n\r\r\na=1\r\n",
         set(u"A", u"a", u"2"), "[A]\r\n\r\r\na=2\r\n"},
        {"an item removed", "[A]\na=1\r\nb=2\n",
         [](IniFile& f) { return f.remove_key(u"A"_qs, u"a"_qs); }, "[A]\nb=2\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_file_bytes(path, c.before);
        ASSERT_TRUE(c.change(ini));
        EXPECT_EQ(file_bytes(path), c.after);
    }
}

// A file saved by an editor in UTF-8 (or holding any bytes that are not GBK) keeps those bytes on
// every line a write does not change; only the written line is GBK.
TEST_F(IniFileTest, LinesAWriteLeavesAloneKeepTheirBytes) {
    const QByteArray utf8_name("\xE5\xBC\xA0\xE4\xB8\x89");  // 张三 in UTF-8
    const QByteArray emoji("\xF0\x9F\x98\x80");              // 😀 in UTF-8
    const QByteArray stray("\xFF\x80\x81");                  // no encoding at all
    const QByteArray top = "; " + utf8_name + "\r\n[A]\r\nname=" + utf8_name + "\r\n";
    const QByteArray a_line = "a=1\r\n";
    const QByteArray b_section = "[B " + emoji + "]\r\nnote=" + emoji + stray + "\r\n" + stray +
                                 "\r\n[C]\r\nc=" + utf8_name + "\r\n";
    const QByteArray original = top + a_line + b_section;
    struct Case {
        const char* what;
        std::function<bool(IniFile&)> change;
        QByteArray expected;
    };
    const Case cases[] = {
        {"an item rewritten", [](IniFile& f) { return f.write(u"A"_qs, u"a"_qs, u"一"_qs); },
         top + "a=\xD2\xBB\r\n" + b_section},
        {"an item added to its section",
         [](IniFile& f) { return f.write(u"A"_qs, u"z"_qs, u"2"_qs); },
         top + a_line + "z=2\r\n" + b_section},
        {"an item added to the last section",
         [](IniFile& f) { return f.write(u"C"_qs, u"d"_qs, u"3"_qs); }, original + "d=3\r\n"},
        {"a section added", [](IniFile& f) { return f.write(u"D"_qs, u"d"_qs, u"4"_qs); },
         original + "[D]\r\nd=4\r\n"},
        {"an item removed", [](IniFile& f) { return f.remove_key(u"A"_qs, u"a"_qs); },
         top + b_section},
        {"an item written as it was", [](IniFile& f) { return f.write(u"A"_qs, u"a"_qs, u"1"_qs); },
         original},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_file_bytes(path, original);
        ASSERT_TRUE(c.change(ini));
        EXPECT_EQ(file_bytes(path), c.expected);
    }

    // The same on a file whose last line has no end: that line keeps its bytes and gets one.
    put_file_bytes(path, "[C]\r\nc=" + stray);
    ASSERT_TRUE(ini.write(u"C"_qs, u"d"_qs, u"3"_qs));
    EXPECT_EQ(file_bytes(path), "[C]\r\nc=" + stray + "\r\nd=3\r\n");
}

// An editor that saves UTF-8 may begin the file with a byte order mark: the file is still read
// whole, and a write keeps the mark and the file's encoding.
TEST_F(IniFileTest, AFileWithAByteOrderMarkIsReadAndKeepsIt) {
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray original = bom + QStringLiteral(
                                          "[最后操作课表]\r\n课表名=/家/初一.PKB\r\n"
                                          "[界面风格]\r\n是否启用=是\r\n")
                                          .toUtf8();
    put_file_bytes(path, original);
    EXPECT_EQ(ini.read(u"最后操作课表"_qs, u"课表名"_qs), u"/家/初一.PKB"_qs);
    EXPECT_EQ(ini.read(u"界面风格"_qs, u"是否启用"_qs), u"是"_qs);
    EXPECT_FALSE(ini.damaged());
    ASSERT_TRUE(ini.write(u"界面风格"_qs, u"风格类型"_qs, u"风格3"_qs));
    EXPECT_EQ(file_bytes(path), original + QStringLiteral("风格类型=风格3\r\n").toUtf8());
    EXPECT_EQ(ini.read(u"界面风格"_qs, u"风格类型"_qs), u"风格3"_qs);

    // A mark before GBK text is a stray mark: the text is read as GBK and stays so.
    put_file_bytes(path, bom + kLastHeader + "\r\n" + kNameKey + "x.PKB\r\n");
    EXPECT_EQ(ini.read(u"最后操作课表"_qs, u"课表名"_qs), u"x.PKB"_qs);
    ASSERT_TRUE(ini.write(u"最后操作课表"_qs, u"课表名"_qs, u"是.PKB"_qs));
    EXPECT_EQ(file_bytes(path), bom + kLastHeader + "\r\n" + kNameKey + "\xCA\xC7.PKB\r\n");
}

// Every value a file holds, by section and key, as IniFile reads them.
using Values = QMap<std::pair<QString, QString>, std::optional<QString>>;

Values values_of(const IniFile& ini, const QStringList& sections) {
    Values values;
    for (const QString& section : sections) {
        for (const QString& key : ini.keys(section)) {
            values.insert({section, key}, ini.value(section, key));
        }
    }
    return values;
}

// The file's lines as stored, each with its end ("\r\n", "\n", "\r" or none), after a mark.
QList<std::pair<QByteArray, QByteArray>> stored_lines(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QList<std::pair<QByteArray, QByteArray>> lines;
    QByteArray line;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') {
            line += c;
            continue;
        }
        const bool crlf = c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n';
        lines.append({line, crlf ? QByteArray("\r\n") : QByteArray(1, c)});
        line.clear();
        if (crlf) ++i;
    }
    if (!line.isEmpty()) lines.append({line, QByteArray()});
    return lines;
}

// What a write may change: one stretch of at most one stored line, replaced by at most two
// (an item added with its section); every other line keeps its bytes and its end, but a last
// line without an end gets one when a line is added after it. The mark stays as it was.
::testing::AssertionResult only_one_stretch_changed(const QByteArray& before,
                                                    const QByteArray& after) {
    if (before.startsWith("\xEF\xBB\xBF") != after.startsWith("\xEF\xBB\xBF")) {
        return ::testing::AssertionFailure() << "the byte order mark changed";
    }
    const auto old_lines = stored_lines(before);
    const auto new_lines = stored_lines(after);
    const auto same = [&](qsizetype o, qsizetype n) {
        const bool open_end = o + 1 == old_lines.size() && old_lines[o].second.isEmpty();
        return old_lines[o].first == new_lines[n].first &&
               (open_end || old_lines[o].second == new_lines[n].second);
    };
    qsizetype head = 0;
    while (head < old_lines.size() && head < new_lines.size() && same(head, head)) ++head;
    qsizetype tail = 0;
    while (tail < old_lines.size() - head && tail < new_lines.size() - head &&
           same(old_lines.size() - 1 - tail, new_lines.size() - 1 - tail)) {
        ++tail;
    }
    if (old_lines.size() - head - tail > 1 || new_lines.size() - head - tail > 2) {
        return ::testing::AssertionFailure()
               << "more than one line changed: " << before.toPercentEncoding().constData()
               << " became " << after.toPercentEncoding().constData();
    }
    return ::testing::AssertionSuccess();
}

// Byte patterns that once gave a write that succeeded while its key then read as missing, or
// that re-encoded a line the write never touched. Each write leaves a file from which the
// written key reads back, every other key reads as before, and untouched lines keep their bytes.
TEST_F(IniFileTest, EveryWriteReadsBackAndLeavesOtherLinesAsStored) {
    const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray utf8_file = QStringLiteral(
                                     "[最后操作课表]\n课表名=/家/初一.PKB\n"
                                     "[界面风格]\n是否启用=是\n")
                                     .toUtf8();
    const QByteArray gbk_and_utf8 = bom + "[S]\r\nk=\xB0\xA1\r\na=\xC3\xA4\r\n";  // 啊 / 盲 in GBK
    struct Case {
        const char* what;
        QByteArray before;
        QString section, key;
        std::optional<QString> value;     // nothing: the key is removed
        std::optional<QByteArray> after;  // nothing: the write is refused, the file unchanged
        Values reads = {};                // what the file holds before the write
    };
    const Case cases[] = {
        {"UTF-8 without a mark, as editors on Linux save it",
         utf8_file,
         u"界面风格"_qs,
         u"风格类型"_qs,
         u"风格3"_qs,
         utf8_file + u"风格类型=风格3\n"_qs.toUtf8(),
         {{{u"最后操作课表"_qs, u"课表名"_qs}, u"/家/初一.PKB"_qs},
          {{u"界面风格"_qs, u"是否启用"_qs}, u"是"_qs}}},
        {"line ends of a carriage return alone",
         "[S]\rk=1\r",
         u"S"_qs,
         u"j"_qs,
         u"2"_qs,
         QByteArray("[S]\rk=1\rj=2\r"),
         {{{u"S"_qs, u"k"_qs}, u"1"_qs}}},
        {"a carriage return alone at the end", "[S]\r", u"S"_qs, u"k"_qs, u"v"_qs,
         QByteArray("[S]\rk=v\r")},
        {"a line ended by three carriage returns and a line feed",
         "[S]\r\r\r\n\x80\r\nk=1\r\n",
         u"S"_qs,
         u"k"_qs,
         u"2"_qs,
         QByteArray("[S]\r\r\r\n\x80\r\nk=2\r\n"),
         {{{u"S"_qs, u"k"_qs}, u"1"_qs}}},
        {"a UTF-8 character cut at the end of a marked file",
         bom + "[S]\r\nk=1\r\na=\xE4\xB8",
         u"S"_qs,
         u"k"_qs,
         u"2"_qs,
         bom + "[S]\r\nk=2\r\na=\xE4\xB8",
         {{{u"S"_qs, u"k"_qs}, u"1"_qs}, {{u"S"_qs, u"a"_qs}, decode_gbk("\xE4\xB8")}}},
        {"a marked file of GBK text: a line added",
         gbk_and_utf8,
         u"S"_qs,
         u"j"_qs,
         u"1"_qs,
         gbk_and_utf8 + "j=1\r\n",
         {{{u"S"_qs, u"k"_qs}, u"啊"_qs}, {{u"S"_qs, u"a"_qs}, u"盲"_qs}}},
        {"a marked file of GBK text: its only non-UTF-8 line rewritten", gbk_and_utf8, u"S"_qs,
         u"k"_qs, u"v"_qs, std::nullopt},
        {"a marked file of GBK text: a line rewritten in GBK", gbk_and_utf8, u"S"_qs, u"k"_qs,
         u"中"_qs, bom + "[S]\r\nk=\xD6\xD0\r\na=\xC3\xA4\r\n"},
        {"a marked file of GBK text: its only non-UTF-8 line removed", gbk_and_utf8, u"S"_qs,
         u"k"_qs, std::nullopt, std::nullopt},
        {"an ASCII file given text whose GBK bytes would read as UTF-8", "[S]\r\n", u"S"_qs,
         u"k"_qs, u"媒"_qs, QByteArray("[S]\r\nk=\xE5\xAA\x92\r\n")},
        {"text no encoding holds", "[S]\r\n", u"S"_qs, u"k"_qs, QString(QChar(0xD800)),
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        put_file_bytes(path, c.before);
        QStringList sections = {c.section};
        for (const auto& [place, value] : c.reads.asKeyValueRange()) {
            EXPECT_EQ(ini.value(place.first, place.second), value) << place.second.toStdString();
            sections.append(place.first);
        }
        const Values before = values_of(ini, sections);
        const bool written =
            c.value ? ini.write(c.section, c.key, *c.value) : ini.remove_key(c.section, c.key);
        EXPECT_EQ(written, c.after.has_value());
        EXPECT_EQ(file_bytes(path), c.after.value_or(c.before));
        if (!written) continue;
        Values expected = before;
        expected.remove({c.section, c.key});
        if (c.value) expected.insert({c.section, c.key}, *c.value);
        EXPECT_EQ(values_of(ini, sections), expected);
    }
}

// Random files of the bytes that matter (line ends alone and in runs, GBK, UTF-8, cut and stray
// bytes, a mark), one write or removal each: a write either is refused and changes nothing, or
// leaves its key reading as written, every other key as before and every other line as stored.
TEST_F(IniFileTest, RandomFilesKeepEveryOtherKeyAndLineThroughAWrite) {
    const QByteArray pieces[] = {"[S]",      "[T]",      "k",    "a",    "=",        "1",
                                 "\r",       "\n",       "\r\n", "\x80", "\xB0\xA1", "\xE4\xB8\xAD",
                                 "\xE4\xB8", "\xC3\xA4", " ",    "[S"};
    const QString sections[] = {u"S"_qs, u"T"_qs, u"N"_qs};
    const QString keys[] = {u"k"_qs, u"a"_qs, u"ka"_qs};
    const QString values[] = {u"v"_qs, QString(), u"中"_qs, u"媒"_qs, u"ä"_qs, u"=1"_qs};
    std::mt19937 random(20261213);
    auto pick = [&](auto& list) { return list[random() % std::size(list)]; };
    const QStringList all_sections = {u"S"_qs, u"T"_qs, u"N"_qs};
    for (int round = 0; round < 600; ++round) {
        QByteArray bytes = random() % 3 == 0 ? QByteArray("\xEF\xBB\xBF") : QByteArray();
        const int length = static_cast<int>(random() % 14);
        for (int i = 0; i < length; ++i) bytes += pick(pieces);
        put_file_bytes(path, bytes);
        const QString section = pick(sections);
        const QString key = pick(keys);
        const bool removal = random() % 4 == 0;
        const QString value = pick(values);
        SCOPED_TRACE(bytes.toPercentEncoding().toStdString() + (removal ? " remove " : " write ") +
                     section.toStdString() + "/" + key.toStdString() + "=" + value.toStdString());

        const Values before = values_of(ini, all_sections);
        const bool written =
            removal ? ini.remove_key(section, key) : ini.write(section, key, value);
        const QByteArray after = file_bytes(path);
        if (!written) {
            ASSERT_EQ(after, bytes);
            continue;
        }
        Values expected = before;
        expected.remove({section, key});
        Values now = values_of(ini, all_sections);
        if (removal) {
            now.remove({section, key});  // a second item of the key may read now
        } else {
            ASSERT_EQ(ini.value(section, key), value);
            expected.insert({section, key}, value);
        }
        ASSERT_EQ(now, expected);
        ASSERT_TRUE(only_one_stretch_changed(bytes, after));
    }
}

TEST_F(IniFileTest, ADamagedFileIsOneWithoutAnySectionOrWithNulBytes) {
    const struct {
        const char* what;
        QByteArray bytes;
        bool damaged;
    } table[] = {
        {"no bytes", "", true},
        {"NUL bytes", QByteArray(512, '\0'), true},
        {"a NUL byte among good lines", "[A]\r\na=1\r\n" + QByteArray(1, '\0') + "\r\n", true},
        {"text without a section", "a=1\r\nb=2\r\n", true},
        {"bytes of no encoding", "\xFF\x80\x81\xFE", true},
        {"a section", "[A]\r\n", false},
        {"a section after stray lines", "\xFF\x80\r\n[A]\r\na=1", false},
    };
    EXPECT_FALSE(ini.damaged());  // no file at all is no damaged file
    for (const auto& row : table) {
        put_file_bytes(path, row.bytes);
        EXPECT_EQ(ini.damaged(), row.damaged) << row.what;
    }
}

// Held writes land in one replace of the file: reads see them at once, the file only when
// they are written, and a refused or failed write leaves the file as it was.
TEST_F(IniFileTest, HeldWritesLandTogetherOrNotAtAll) {
    put_file_bytes(path, "[A]\na=1\n");
    ini.hold_writes();
    ASSERT_TRUE(ini.write(u"A"_qs, u"a"_qs, u"2"_qs));
    ASSERT_TRUE(ini.write(u"B"_qs, u"b"_qs, u"3"_qs));
    ASSERT_TRUE(ini.remove_key(u"A"_qs, u"a"_qs));
    ASSERT_TRUE(ini.write(u"A"_qs, u"c"_qs, u"4"_qs));
    EXPECT_EQ(ini.read(u"B"_qs, u"b"_qs), u"3"_qs);
    EXPECT_EQ(file_bytes(path), "[A]\na=1\n");
    ASSERT_TRUE(ini.write_held());
    EXPECT_EQ(file_bytes(path), "[A]\nc=4\n[B]\nb=3\n");

    // A refused write spoils the whole set.
    ini.hold_writes();
    ASSERT_TRUE(ini.write(u"A"_qs, u"c"_qs, u"5"_qs));
    EXPECT_FALSE(ini.write(u"A"_qs, u"d"_qs, u"two\nlines"_qs));
    EXPECT_FALSE(ini.write_held());
    EXPECT_EQ(file_bytes(path), "[A]\nc=4\n[B]\nb=3\n");
    EXPECT_EQ(ini.read(u"A"_qs, u"c"_qs), u"4"_qs);

    // Nothing changed: no file is made where there was none.
    IniFile missing(home.file(QStringLiteral("none.ini")));
    missing.hold_writes();
    EXPECT_TRUE(missing.write_held());
    EXPECT_FALSE(QFileInfo::exists(missing.path()));

    // A file that cannot be replaced keeps its bytes.
    IniFile below_a_file(home.file(QStringLiteral("none.ini/配置.ini")));
    put_file_bytes(home.file(QStringLiteral("none.ini")), "x");
    below_a_file.hold_writes();
    ASSERT_TRUE(below_a_file.write(u"A"_qs, u"a"_qs, u"1"_qs));
    EXPECT_FALSE(below_a_file.write_held());
    EXPECT_EQ(file_bytes(home.file(QStringLiteral("none.ini"))), "x");
}

TEST_F(IniFileTest, KeepsFileOrder) {
    put_file_bytes(path, "[A]\r\na=1\r\nb=2\r\n[B]\r\nc=3\r\n");
    // A rewritten key stays where it was; a new key closes its section; a new section goes
    // to the end of the file.
    ASSERT_TRUE(ini.write(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("是")));
    ASSERT_TRUE(ini.write(QStringLiteral("A"), QStringLiteral("z"), QStringLiteral("4")));
    ASSERT_TRUE(ini.write(QStringLiteral("C"), QStringLiteral("x"), QStringLiteral("5")));
    ASSERT_TRUE(ini.write(QStringLiteral("B"), QStringLiteral("c"), QStringLiteral("6")));
    EXPECT_EQ(file_bytes(path),
              QByteArray("[A]\r\na=\xCA\xC7\r\nb=2\r\nz=4\r\n[B]\r\nc=6\r\n[C]\r\nx=5\r\n"));
    EXPECT_EQ(ini.keys(QStringLiteral("A")),
              QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("z")}));
    EXPECT_TRUE(ini.keys(QStringLiteral("missing")).isEmpty());
}

TEST_F(IniFileTest, FirstSectionAndItemOfANameCount) {
    // A hand-edited file may repeat a section or key: reads and writes both use the first.
    put_file_bytes(path, "[A]\r\nk=1\r\nk=2\r\n[A]\r\nk=3\r\nm=4\r\n");
    EXPECT_EQ(ini.read(QStringLiteral("A"), QStringLiteral("k")), QStringLiteral("1"));
    EXPECT_FALSE(ini.value(QStringLiteral("A"), QStringLiteral("m")).has_value());
    ASSERT_TRUE(ini.write(QStringLiteral("A"), QStringLiteral("k"), QStringLiteral("9")));
    EXPECT_EQ(file_bytes(path), QByteArray("[A]\r\nk=9\r\nk=2\r\n[A]\r\nk=3\r\nm=4\r\n"));
}

TEST_F(IniFileTest, RemovesKeyAndNothingElse) {
    put_file_bytes(path, "[A]\r\na=1\r\nb=\r\nc=3\r\n[B]\r\nb=5\r\n");
    EXPECT_TRUE(ini.remove_key(QStringLiteral("A"), QStringLiteral("b")));
    EXPECT_EQ(file_bytes(path), QByteArray("[A]\r\na=1\r\nc=3\r\n[B]\r\nb=5\r\n"));
    EXPECT_EQ(ini.read(QStringLiteral("A"), QStringLiteral("b"), QStringLiteral("默认")),
              QStringLiteral("默认"));
    EXPECT_EQ(ini.read(QStringLiteral("B"), QStringLiteral("b")), QStringLiteral("5"));

    // Removing what is not there succeeds and leaves the file as it is.
    const QByteArray before = file_bytes(path);
    EXPECT_TRUE(ini.remove_key(QStringLiteral("A"), QStringLiteral("b")));
    EXPECT_TRUE(ini.remove_key(QStringLiteral("C"), QStringLiteral("a")));
    EXPECT_EQ(file_bytes(path), before);
}

TEST_F(IniFileTest, RemovingFromMissingFileCreatesNothing) {
    EXPECT_TRUE(ini.remove_key(QStringLiteral("A"), QStringLiteral("a")));
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST_F(IniFileTest, RefusesTextThatWouldBreakTheFile) {
    struct Case {
        const char* what;
        QString section, key, value;
    } cases[] = {
        {"key with =", QStringLiteral("A"), QStringLiteral("a=b"), QStringLiteral("1")},
        {"key with LF", QStringLiteral("A"), QStringLiteral("a\nb"), QStringLiteral("1")},
        {"key with CR", QStringLiteral("A"), QStringLiteral("a\rb"), QStringLiteral("1")},
        {"key starting with [", QStringLiteral("A"), QStringLiteral("[B]"), QStringLiteral("1")},
        {"empty key", QStringLiteral("A"), QString(), QStringLiteral("1")},
        {"value with LF", QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("1\n[B]")},
        {"value with CR", QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("1\r")},
        {"value with CRLF", QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("1\r\nb=2")},
        {"section with LF", QStringLiteral("A\nB"), QStringLiteral("a"), QStringLiteral("1")},
    };

    // Refused on a missing file: no file appears.
    for (const auto& c : cases) {
        EXPECT_FALSE(ini.write(c.section, c.key, c.value)) << c.what;
        EXPECT_FALSE(QFileInfo::exists(path)) << c.what;
    }

    // Refused on an existing file: not one byte changes.
    const QByteArray original("[A]\r\na=0\r\n");
    put_file_bytes(path, original);
    for (const auto& c : cases) {
        EXPECT_FALSE(ini.write(c.section, c.key, c.value)) << c.what;
        EXPECT_EQ(file_bytes(path), original) << c.what;
    }

    // A "[" later in a key is harmless.
    EXPECT_TRUE(ini.write(QStringLiteral("A"), QStringLiteral("a[1]"), QStringLiteral("x")));
    EXPECT_EQ(ini.read(QStringLiteral("A"), QStringLiteral("a[1]")), QStringLiteral("x"));
}

// Asking changes nothing: no file appears and an existing one keeps its bytes.
TEST(IniFileFolder, CanWriteOnlyWhereAWriteWouldLand) {
    test::TempHome home;
    put_file_bytes(home.file(u"plain"_qs), "not a folder");
    put_file_bytes(home.file(u"配置.ini"_qs), "[A]\r\na=1\r\n");
    ASSERT_TRUE(QDir(home.path()).mkdir(u"folder.ini"_qs));
    const struct {
        const char* name;
        bool writable;
    } cases[] = {
        {"配置.ini", true},        {"new.ini", true},           {"folder.ini", false},
        {"plain/配置.ini", false}, {"missing/配置.ini", false},
    };
    const QStringList before = QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden);
    for (const auto& c : cases) {
        EXPECT_EQ(IniFile(home.file(QString::fromUtf8(c.name))).can_write(), c.writable) << c.name;
    }
    EXPECT_EQ(QDir(home.path()).entryList(QDir::AllEntries | QDir::Hidden), before);
    EXPECT_EQ(file_bytes(home.file(u"配置.ini"_qs)), QByteArray("[A]\r\na=1\r\n"));
}

TEST(IniFileFolder, WriteToMissingFolderFails) {
    test::TempHome home;
    const QString folder = home.file(QStringLiteral("没有的文件夹"));
    IniFile ini(folder + QStringLiteral("/配置.ini"));
    EXPECT_FALSE(ini.write(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_EQ(ini.read(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("默认")),
              QStringLiteral("默认"));
}

TEST(IniFileFolder, WriteBelowARegularFileFails) {
    test::TempHome home;
    const QString plain = home.file(QStringLiteral("plain"));
    put_file_bytes(plain, "not a folder");
    IniFile ini(plain + QStringLiteral("/配置.ini"));
    EXPECT_FALSE(ini.write(QStringLiteral("A"), QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_EQ(file_bytes(plain), QByteArray("not a folder"));
}

}  // namespace
}  // namespace qinghe
