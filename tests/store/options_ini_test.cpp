/*
 * Pins down how OptionsIni maps its typed getters and setters to sections, keys and words of the
 * settings file, and what the getters answer when a key or the whole file is missing, damaged or
 * holds an unexpected word. The fixture cases cross two layers: what a typed setter stores is read
 * back raw through file(), and raw text or bytes put into the file are read through the typed
 * getters. The functions for program paths, font defaults and the text form of attendance items
 * are tested without the fixture. Every case works in a temporary home of its own, so no case sees
 * keys left by another.
 */
#include "store/options_ini.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <optional>
#include <random>

#include "platform/text_codec.h"
#include "store/program_paths.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using test::file_bytes;
using test::put_file_bytes;

class OptionsIniTest : public ::testing::Test {
  protected:
    // Members are built in declaration order and destroyed in reverse, so the temporary home is in
    // place before the default OptionsIni is built and outlives it. Keep the two in this order.
    test::TempHome home;
    OptionsIni options;  // the program's own "配置.ini" under the temporary home
};

// ---- program folder ----------------------------------------------------------------------

TEST(ProgramPaths, BuiltFromQingheHome) {
    test::TempHome home;
    const QString h = home.path();
    EXPECT_EQ(program_folder(), h);
    EXPECT_EQ(options_path(), h + QStringLiteral("/配置.ini"));
    EXPECT_EQ(timetable_folder(), h + QStringLiteral("/课表文件"));
    EXPECT_EQ(attendance_folder(), h + QStringLiteral("/考勤记录"));
    EXPECT_EQ(login_path(), h + QStringLiteral("/dlsz.PZ"));
    EXPECT_EQ(scratch_ini_path(), h + QStringLiteral("/temp.ini"));
    // A default OptionsIni works on the same file that options_path() names. The cases below rely
    // on this when they put raw bytes at options_path() and read them through the getters.
    EXPECT_EQ(OptionsIni().file().path(), h + QStringLiteral("/配置.ini"));
}

TEST(ProgramPaths, FallsBackToDataFolderWithoutQingheHome) {
    // The variable is put back right after the one call under test and before the first
    // expectation, so the environment is already restored whatever the checks find.
    const QByteArray saved = qgetenv("QINGHE_HOME");
    qunsetenv("QINGHE_HOME");
    const QString folder = program_folder();
    qputenv("QINGHE_HOME", saved);
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/qinghe"))) << folder.toStdString();
    // "/qinghe" is 7 characters long, so a longer result proves that some data folder stands in
    // front of it.
    EXPECT_GT(folder.size(), 7);
}

// ---- one-word booleans -------------------------------------------------------------------

struct FlagKey {
    // The names and words are plain UTF-8 literals, turned into QString with fromUtf8() at each
    // use.
    const char* section;
    const char* key;
    // Member pointers let one loop run the same checks over all flags; they are called on the
    // fixture's object as (options.*f.get)().
    bool (OptionsIni::*get)() const;
    bool (OptionsIni::*set)(bool);
    const char* yes;         // the word the setter writes for on
    const char* no;          // the word the setter writes for off
    bool on_when_missing;    // on unless the no word (true) or on only with the yes word
    const char* unexpected;  // a word of the other pair
};

// Two word pairs are in use, 真/假 and 是/否, and each key keeps to its own. The two start-up flags
// are on when missing, the other five are off. The last column is chosen to mislead: a flag that
// is on by default gets the other pair's no word, a flag that is off by default the other pair's
// yes word, so a getter that accepted both pairs would fail.
const FlagKey kFlags[] = {
    {"系统设置", "启动最大化", &OptionsIni::start_maximized, &OptionsIni::set_start_maximized, "真",
     "假", true, "否"},
    {"系统设置", "启动显示主页", &OptionsIni::start_show_home, &OptionsIni::set_start_show_home,
     "真", "假", true, "否"},
    {"界面风格", "是否启用", &OptionsIni::style_enabled, &OptionsIni::set_style_enabled, "是", "否",
     false, "真"},
    {"界面风格", "启用阴影", &OptionsIni::shadow_enabled, &OptionsIni::set_shadow_enabled, "是",
     "否", false, "真"},
    {"自动备份课表", "是否备份", &OptionsIni::backup_enabled, &OptionsIni::set_backup_enabled, "是",
     "否", false, "真"},
    {"考勤数据库", "使用自选数据库", &OptionsIni::use_custom_database,
     &OptionsIni::set_use_custom_database, "真", "假", false, "是"},
    {"课程调整", "允许在总课表里调课", &OptionsIni::allow_master_grid_swap,
     &OptionsIni::set_allow_master_grid_swap, "真", "假", false, "是"},
};

// A getter compares with a single word, and which word depends on the default. 启动最大化 is off only
// for 假, so 否, an empty value and "1" all leave it on; 是否备份 is on only for 是, so 真, an empty value
// and "1" all leave it off.
TEST_F(OptionsIniTest, EachFlagIsTestedAgainstOneWord) {
    for (const FlagKey& f : kFlags) {
        const QString section = QString::fromUtf8(f.section);
        const QString key = QString::fromUtf8(f.key);
        SCOPED_TRACE(f.key);

        // The home is new, so the key is not there yet. remove_key() has to report success for an
        // absent key too.
        ASSERT_TRUE(options.file().remove_key(section, key));
        EXPECT_EQ((options.*f.get)(), f.on_when_missing) << "missing";

        // Only the first two rows have results of their own. The other three must read exactly
        // like a missing key, which is why they repeat on_when_missing.
        struct {
            const char* word;
            bool on;
        } words[] = {
            {f.yes, true},
            {f.no, false},
            {f.unexpected, f.on_when_missing},
            {"", f.on_when_missing},
            {"1", f.on_when_missing},
        };
        for (const auto& w : words) {
            ASSERT_TRUE(options.file().write(section, key, QString::fromUtf8(w.word)));
            EXPECT_EQ((options.*f.get)(), w.on) << "stored: \"" << w.word << '"';
        }
    }
}

TEST_F(OptionsIniTest, FlagSettersWriteTheKeysOwnWords) {
    for (const FlagKey& f : kFlags) {
        const QString section = QString::fromUtf8(f.section);
        const QString key = QString::fromUtf8(f.key);
        SCOPED_TRACE(f.key);

        ASSERT_TRUE((options.*f.set)(true));
        // The raw read shows the stored word itself. The getter alone could not tell 假 from 否 for
        // a flag that is off by default, since both read as off.
        EXPECT_EQ(options.file().read(section, key), QString::fromUtf8(f.yes));
        EXPECT_TRUE((options.*f.get)());

        ASSERT_TRUE((options.*f.set)(false));
        EXPECT_EQ(options.file().read(section, key), QString::fromUtf8(f.no));
        EXPECT_FALSE((options.*f.get)());
    }
    // Every flag landed in its own section: no key was written twice.
    for (const FlagKey& f : kFlags) {
        // Each key was written twice above, first on and then off, so a setter that appended a
        // line instead of replacing the old one would give 2 here.
        EXPECT_EQ(options.file().keys(QString::fromUtf8(f.section)).count(QString::fromUtf8(f.key)),
                  1)
            << f.key;
    }
}

// ---- plain text keys ---------------------------------------------------------------------

TEST_F(OptionsIniTest, TextKeysHaveNoDefault) {
    // There is no settings file at this point, and that reads as empty without an error. A null
    // QString equals an empty one, so these checks accept either.
    EXPECT_EQ(options.last_timetable(), QString());
    EXPECT_EQ(options.style_name(), QString());
    EXPECT_EQ(options.hue_text(), QString());
    EXPECT_EQ(options.database_path(), QString());
    EXPECT_TRUE(options.extra_attendance_items().isEmpty());

    ASSERT_TRUE(options.set_last_timetable(QStringLiteral("/家/课表文件/初一.PKB")));
    ASSERT_TRUE(options.set_style_name(QStringLiteral("风格7")));
    ASSERT_TRUE(options.set_hue_text(QStringLiteral("-35")));
    ASSERT_TRUE(options.set_database_path(QStringLiteral("/d/考勤.mdb")));
    // Section and key are spelled out here on purpose: a setter and a getter that shared the same
    // wrong key would still agree with each other, but files already in use would no longer be
    // understood.
    EXPECT_EQ(options.file().read(QStringLiteral("最后操作课表"), QStringLiteral("课表名")),
              QStringLiteral("/家/课表文件/初一.PKB"));
    EXPECT_EQ(options.file().read(QStringLiteral("界面风格"), QStringLiteral("风格类型")),
              QStringLiteral("风格7"));
    EXPECT_EQ(options.file().read(QStringLiteral("界面风格"), QStringLiteral("色调值")),
              QStringLiteral("-35"));
    EXPECT_EQ(options.file().read(QStringLiteral("考勤数据库"), QStringLiteral("数据库路径")),
              QStringLiteral("/d/考勤.mdb"));
    EXPECT_EQ(options.last_timetable(), QStringLiteral("/家/课表文件/初一.PKB"));
    EXPECT_EQ(options.style_name(), QStringLiteral("风格7"));
    EXPECT_EQ(options.database_path(), QStringLiteral("/d/考勤.mdb"));
}

// The text must be an integer as a whole, or the value is 0: "12abc" gives 0 and not 12, "1.5"
// gives 0 and not 1. A stored 0 and unreadable text therefore look alike through hue_value(); only
// hue_text() tells them apart.
TEST_F(OptionsIniTest, HueValueFromText) {
    EXPECT_EQ(options.hue_value(), 0) << "missing";
    struct {
        const char* text;
        int value;
    } cases[] = {{"", 0},    {"10", 10},   {"-180", -180}, {"180", 180},
                 {"abc", 0}, {"12abc", 0}, {"色调", 0},    {"1.5", 0}};
    for (const auto& c : cases) {
        ASSERT_TRUE(options.set_hue_text(QString::fromUtf8(c.text)));
        EXPECT_EQ(options.hue_value(), c.value) << '"' << c.text << '"';
        // The text itself is kept unchanged, whatever it is.
        EXPECT_EQ(options.hue_text(), QString::fromUtf8(c.text));
    }
}

// ---- first start -------------------------------------------------------------------------

TEST_F(OptionsIniTest, FirstStartWritesTheThreeStyleKeys) {
    // Building an OptionsIni must not create the file, because its absence is what marks a first
    // start.
    EXPECT_FALSE(options.file_exists());
    ASSERT_TRUE(options.write_first_start_style());
    // The bytes compared next fix the key order, the encoding and the line ends, and leave no room
    // for a byte order mark or a blank line. The literals are broken before "10" and "1" because a
    // hex escape takes in every hex digit that follows it, so "\x3D10" would be read as one
    // escape.
    EXPECT_TRUE(options.file_exists());
    // [界面风格] 是否启用=是 色调值=10 风格类型=风格1, in GBK with "\r\n".
    EXPECT_EQ(file_bytes(options_path()),
              QByteArray("\x5B\xBD\xE7\xC3\xE6\xB7\xE7\xB8\xF1\x5D\r\n"
                         "\xCA\xC7\xB7\xF1\xC6\xF4\xD3\xC3\x3D\xCA\xC7\r\n"
                         "\xC9\xAB\xB5\xF7\xD6\xB5\x3D"
                         "10\r\n"
                         "\xB7\xE7\xB8\xF1\xC0\xE0\xD0\xCD\x3D\xB7\xE7\xB8\xF1"
                         "1\r\n"));
    EXPECT_TRUE(options.style_enabled());
    // The shadow key is not one of the three written, so this is its value when missing.
    EXPECT_FALSE(options.shadow_enabled());
    EXPECT_EQ(options.style_name(), QStringLiteral("风格1"));
    EXPECT_EQ(options.hue_value(), 10);
    // Every other key is still missing, so the start-up defaults apply.
    EXPECT_TRUE(options.start_maximized());
    EXPECT_TRUE(options.start_show_home());
    EXPECT_FALSE(options.backup_enabled());
    EXPECT_FALSE(options.allow_master_grid_swap());
    // With no font key in the file, the defaults passed in must come back unchanged.
    EXPECT_EQ(options.export_fonts(options_window_font_defaults()), options_window_font_defaults());
}

// A "配置.ini" damaged outside the program keeps what can be read; when the timetable's name is
// lost with it, the timetable changed last is opened instead of a new one being made.
TEST_F(OptionsIniTest, ADamagedFileKeepsTheLastTimetable) {
    // The folder has to be made first: the timetables are written straight into it, and a new home
    // does not have it.
    ASSERT_TRUE(QDir().mkpath(timetable_folder()));
    const QString older = timetable_folder() + QStringLiteral("/初一.PKB");
    const QString newer = timetable_folder() + QStringLiteral("/初二.PKB");
    const QString backup = timetable_folder() + QStringLiteral("/初二(备份).PKB");
    // All ages are offsets in seconds from this one moment, so the order of the files depends
    // neither on the order of writing nor on the resolution of the file system's clock.
    const QDateTime now = QDateTime::currentDateTime();
    // The backup is the youngest of the three, at 100 seconds. A search that went by time alone
    // would pick it, so the expected 初二.PKB at 200 seconds shows that backups are passed over.
    const std::pair<QString, int> files[] = {{older, -300}, {newer, -200}, {backup, -100}};
    for (const auto& [file, age] : files) {
        // Any content will do as long as there is some, because empty files are not counted
        // either.
        put_file_bytes(file, "timetable");
        QFile f(file);
        // setFileTime() works only on an open file, and ReadWrite opens it without cutting off its
        // content.
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(now.addSecs(age), QFileDevice::FileModificationTime));
    }
    // The seed is fixed and the generator's raw output is used, so the same 2048 bytes come up in
    // every run and on every platform.
    std::mt19937 random(7);
    QByteArray noise;
    for (int i = 0; i < 2048; ++i) noise.append(static_cast<char>(random() & 0xFF));

    // The file names the older timetable on purpose. The search by time would answer 初二.PKB, so
    // getting 初一.PKB back proves that the recorded name was really read from the damaged file.
    const QString recorded =
        QStringLiteral("[界面风格]\r\n是否启用=是\r\n[最后操作课表]\r\n课表名=") + older + "\r\n";
    const struct {
        const char* what;
        // No value means that no file is written at all, while an empty array means a file of zero
        // bytes. The two differ in result: the empty file counts as damaged and starts the search,
        // the absent one is a first use and gives an empty name.
        std::optional<QByteArray> bytes;
        QString expected;
    } table[] = {
        {"no bytes", QByteArray(), newer},
        {"random bytes", noise, newer},
        {"NUL bytes", QByteArray(4096, '\0'), newer},
        {"a UTF-8 byte order mark before the recorded name", "\xEF\xBB\xBF" + recorded.toUtf8(),
         older},
        {"the name after NUL bytes of their own",
         QByteArray(64, '\0') + "\r\n" + encode_gbk(recorded), older},
        // Neither damaged nor naming one: the first use of the program.
        {"no file", std::nullopt, QString()},
        {"only the first start's keys", encode_gbk(QStringLiteral("[界面风格]\r\n是否启用=是\r\n")),
         QString()},
    };
    for (const auto& row : table) {
        SCOPED_TRACE(row.what);
        // The file of the row before must go first, or the "no file" row would still find one. The
        // result is ignored because the first row has nothing to remove.
        QFile::remove(options_path());
        if (row.bytes) put_file_bytes(options_path(), *row.bytes);
        EXPECT_EQ(options.last_timetable(), row.expected);
    }

    // Backups and empty files never count as the timetable used last.
    QFile::remove(older);
    QFile::remove(newer);
    // A file of zero bytes is the table's first damaged case, so the search runs, and the backup
    // is all that is left for it to find.
    put_file_bytes(options_path(), QByteArray());
    EXPECT_EQ(options.last_timetable(), QString());
    // The name is now right and the file is the youngest, but it has no content, so the answer
    // must stay empty.
    put_file_bytes(newer, QByteArray());
    EXPECT_EQ(options.last_timetable(), QString());
}

// The folder 无 is never created. Both writers must report that by returning false instead of
// making the folder themselves, and the failed write must leave no file behind.
TEST(OptionsIniFolder, FirstStartInMissingFolderFails) {
    test::TempHome home;
    OptionsIni options(home.file(QStringLiteral("无/配置.ini")));
    EXPECT_FALSE(options.write_first_start_style());
    EXPECT_FALSE(options.file_exists());
    EXPECT_FALSE(options.set_export_fonts(options_window_font_defaults()));
}

// ---- export fonts ------------------------------------------------------------------------

TEST(ExportFonts, WindowDefaults) {
    // Sizes are text, like the fonts, because they go into the file as typed. The parentheses
    // around the braced list are needed: the preprocessor would otherwise split the macro's
    // arguments at the commas inside the braces.
    EXPECT_EQ(
        options_window_font_defaults(),
        (ExportFontSettings{QStringLiteral("黑体"), QStringLiteral("30"), QStringLiteral("黑体"),
                            QStringLiteral("20"), QStringLiteral("楷体_GB2312"),
                            QStringLiteral("18"), QStringLiteral("宋体"), QStringLiteral("14")}));
}

TEST_F(OptionsIniTest, ExportFontsRoundTripInKeyOrder) {
    // All eight values differ, so two fields swapped by the writer or the reader would show.
    const ExportFontSettings fonts{QStringLiteral("隶书"),   QStringLiteral("70"),
                                   QStringLiteral("仿宋"),   QStringLiteral("1"),
                                   QStringLiteral("Arial"),  QStringLiteral("9"),
                                   QStringLiteral("新宋体"), QStringLiteral("33")};
    ASSERT_TRUE(options.set_export_fonts(fonts));
    EXPECT_EQ(options.export_fonts(options_window_font_defaults()), fonts);
    // The section did not exist before, so this is the order in which the setter adds its keys:
    // title, course, teacher and header, each font directly before its size.
    EXPECT_EQ(options.file().keys(QStringLiteral("导出课表")),
              QStringList({QStringLiteral("标题字体"), QStringLiteral("标题字体大小"),
                           QStringLiteral("课程字体"), QStringLiteral("课程字体大小"),
                           QStringLiteral("教师字体"), QStringLiteral("教师字体大小"),
                           QStringLiteral("表头字体"), QStringLiteral("表头字体大小")}));
}

TEST_F(OptionsIniTest, EmptySizesAreStoredAsFixedValues) {
    // Fonts go in unchanged, empty included; only the sizes are replaced, and not by the
    // reader's defaults.
    ASSERT_TRUE(options.set_export_fonts(ExportFontSettings{}));
    // value() gives an optional, which tells a key stored empty from a key that is missing. A
    // plain read() could not show that difference.
    const auto read = [&](const char* key) {
        return options.file().value(QStringLiteral("导出课表"), QString::fromUtf8(key));
    };
    // The first two show where the replacements come from: 60 and 40 are not the window's defaults
    // of 30 and 20. The 18 and 14 are the same in both sets and prove nothing on that point.
    EXPECT_EQ(read("标题字体大小"), QStringLiteral("60"));
    EXPECT_EQ(read("课程字体大小"), QStringLiteral("40"));
    EXPECT_EQ(read("教师字体大小"), QStringLiteral("18"));
    EXPECT_EQ(read("表头字体大小"), QStringLiteral("14"));
    for (const char* font : {"标题字体", "课程字体", "教师字体", "表头字体"}) {
        // This has to be an assertion that stops the test, since the next line dereferences the
        // optional.
        ASSERT_TRUE(read(font).has_value()) << font;
        EXPECT_EQ(*read(font), QString()) << font;
    }
    // The stored empty fonts read as empty, not as the defaults.
    EXPECT_EQ(
        options.export_fonts(options_window_font_defaults()),
        (ExportFontSettings{QString(), QStringLiteral("60"), QString(), QStringLiteral("40"),
                            QString(), QStringLiteral("18"), QString(), QStringLiteral("14")}));
}

TEST_F(OptionsIniTest, EachMissingFontKeyReadsAsItsOwnDefault) {
    // Distinct defaults per field, so a default read for the wrong key shows.
    const ExportFontSettings defaults{
        QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("d3"), QStringLiteral("d4"),
        QStringLiteral("d5"), QStringLiteral("d6"), QStringLiteral("d7"), QStringLiteral("d8")};
    EXPECT_EQ(options.export_fonts(defaults), defaults);

    // One size and one font from different pairs are written, so the fallback must work key by
    // key: 课程字体大小 is read from the file while 课程字体 beside it still gives "d3".
    ASSERT_TRUE(options.file().write(QStringLiteral("导出课表"), QStringLiteral("课程字体大小"),
                                     QStringLiteral("22")));
    ASSERT_TRUE(options.file().write(QStringLiteral("导出课表"), QStringLiteral("表头字体"),
                                     QStringLiteral("宋体")));
    ExportFontSettings expected = defaults;
    expected.course_size = QStringLiteral("22");
    expected.header_font = QStringLiteral("宋体");
    EXPECT_EQ(options.export_fonts(defaults), expected);
}

// ---- extra attendance items --------------------------------------------------------------

ExtraAttendanceItem item(const char* name, const char* type, const char* unit) {
    // The order of the fields is the order of the parts in the stored text, so "调课|请假|节" equals
    // item("调课", "请假", "节").
    return {QString::fromUtf8(name), QString::fromUtf8(type), QString::fromUtf8(unit)};
}

// Commas separate the elements and bars their parts, and an element needs exactly three parts.
// That makes the number of bars decide, not the content: "|" has two empty parts and is dropped,
// "||" has three and is kept.
TEST(ExtraAttendanceItems, ParsesStoredText) {
    struct Case {
        const char* text;
        QList<ExtraAttendanceItem> items;
    } cases[] = {
        {"", {}},
        {"调课|请假|节,值班|缺旷|次", {item("调课", "请假", "节"), item("值班", "缺旷", "次")}},
        {"调课|请假|节", {item("调课", "请假", "节")}},
        // Empty elements, also a trailing ",".
        {",调课|请假|节,,值班|缺旷|次,", {item("调课", "请假", "节"), item("值班", "缺旷", "次")}},
        // Too few or too many parts: the element is skipped, its neighbours stay.
        {"调课|请假,值班|缺旷|次", {item("值班", "缺旷", "次")}},
        {"调课,值班|缺旷|次", {item("值班", "缺旷", "次")}},
        {"调课|请假|节|多,值班|缺旷|次", {item("值班", "缺旷", "次")}},
        {"值班|缺旷|次,调课|请假", {item("值班", "缺旷", "次")}},
        {"|", {}},
        // Three empty parts are an item: the window adds such lines when nothing was chosen.
        {"||", {item("", "", "")}},
        {"|请假|", {item("", "请假", "")}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_extra_attendance_items(QString::fromUtf8(c.text)), c.items)
            << '"' << c.text << '"';
    }
}

// The writer drops nothing, so an item of three empty parts gives "||" while an empty list gives
// an empty text. Read back, the first is one item and the second none.
TEST(ExtraAttendanceItems, FormatsWithoutTrailingComma) {
    EXPECT_EQ(format_extra_attendance_items({}), QString());
    EXPECT_EQ(
        format_extra_attendance_items({item("值班", "缺旷", "次"), item("调课", "请假", "节")}),
        QStringLiteral("值班|缺旷|次,调课|请假|节"));
    EXPECT_EQ(format_extra_attendance_items({item("", "", "")}), QStringLiteral("||"));
}

// The line shown in the list has the form name, 类型, type, 单位, unit, with a blank on both sides of
// each of the two words. The blanks stay when a part is empty, so an empty type leaves two blanks
// in a row, and that is what lets the line be taken apart again.
TEST(ExtraAttendanceItems, ListLineAndBack) {
    struct Case {
        ExtraAttendanceItem item;
        const char* list;
        const char* stored;
    } cases[] = {
        {item("调课", "请假", "节"), "调课 类型 请假 单位 节", "调课|请假|节"},
        {item("值班", "缺旷", "天"), "值班 类型 缺旷 单位 天", "值班|缺旷|天"},
        // Nothing typed or chosen still gives three parts.
        {item("", "请假", "节"), " 类型 请假 单位 节", "|请假|节"},
        {item("开会", "", ""), "开会 类型  单位 ", "开会||"},
        {item("", "", ""), " 类型  单位 ", "||"},
    };
    for (const auto& c : cases) {
        const QString list = extra_attendance_list_text(c.item);
        EXPECT_EQ(list, QString::fromUtf8(c.list));
        // The stored form is made from the list line alone, not from the item, so a part lost in
        // the line could not be recovered here. Parsing the result closes the circle back to the
        // item.
        EXPECT_EQ(extra_attendance_stored_text(list), QString::fromUtf8(c.stored)) << c.list;
        EXPECT_EQ(parse_extra_attendance_items(extra_attendance_stored_text(list)),
                  QList<ExtraAttendanceItem>{c.item})
            << c.list;
    }
}

TEST_F(OptionsIniTest, ExtraItemsStoredInTheirKey) {
    const QList<ExtraAttendanceItem> items{item("值班", "缺旷", "次"), item("调课", "请假", "节")};
    ASSERT_TRUE(options.set_extra_attendance_items(items));
    EXPECT_EQ(options.file().read(QStringLiteral("考勤数据库"), QStringLiteral("补充项目")),
              QStringLiteral("值班|缺旷|次,调课|请假|节"));
    // Comparing lists also compares their order, so the items must come back in the order they
    // were given.
    EXPECT_EQ(options.extra_attendance_items(), items);

    // An empty list stores an empty value, not a missing key.
    ASSERT_TRUE(options.set_extra_attendance_items({}));
    const auto stored =
        options.file().value(QStringLiteral("考勤数据库"), QStringLiteral("补充项目"));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, QString());
    EXPECT_TRUE(options.extra_attendance_items().isEmpty());
}

// ---- attendance database path ------------------------------------------------------------

TEST_F(OptionsIniTest, AttendanceDatabasePath) {
    // The derived path comes about in three steps: a .PKB suffix goes, in upper or lower case; a
    // direct parent folder named exactly 课表文件 becomes 考勤记录; " 考勤.db" is added. So
    // "/课表文件/课表文件/初一.PKB" gives "/课表文件/考勤记录/初一 考勤.db", with the outer folder left alone.
    struct Case {
        const char* flag;  // nullptr: key missing
        // nullptr removes the key and "" stores an empty value; both must fall back to the derived
        // path.
        const char* chosen;
        const char* timetable;
        const char* expected;
    } cases[] = {
        // The rule from the timetable path.
        {nullptr, nullptr, "/家/课表文件/初一.PKB", "/家/考勤记录/初一 考勤.db"},
        {nullptr, nullptr, "/家/课表文件/初一.pkb", "/家/考勤记录/初一 考勤.db"},
        {nullptr, nullptr, "/家/课表文件/初一.Pkb", "/家/考勤记录/初一 考勤.db"},
        {nullptr, nullptr, "/家/其他/初一.PKB", "/家/其他/初一 考勤.db"},
        {nullptr, nullptr, "/家/课表文件备份/初一.PKB", "/家/课表文件备份/初一 考勤.db"},
        // Only the suffix goes, not a ".PKB" elsewhere in the path.
        {nullptr, nullptr, "/家/a.PKB/课表文件/初一.PKB", "/家/a.PKB/考勤记录/初一 考勤.db"},
        {nullptr, nullptr, "/家/课表文件/a.PKB.PKB", "/家/考勤记录/a.PKB 考勤.db"},
        {nullptr, nullptr, "/家/课表文件/初一.PKB.bak", "/家/考勤记录/初一.PKB.bak 考勤.db"},
        // Only the direct parent folder changes.
        {nullptr, nullptr, "/家/课表文件/备份/初一.PKB", "/家/课表文件/备份/初一 考勤.db"},
        {nullptr, nullptr, "/课表文件/课表文件/初一.PKB", "/课表文件/考勤记录/初一 考勤.db"},
        // No suffix: a database of its own, never the timetable itself.
        {nullptr, nullptr, "/家/课表文件/初一", "/家/考勤记录/初一 考勤.db"},
        // A chosen file counts only when in use and not empty.
        {"真", "/d/自选.mdb", "/家/课表文件/初一.PKB", "/d/自选.mdb"},
        {"真", "", "/家/课表文件/初一.PKB", "/家/考勤记录/初一 考勤.db"},
        {"真", nullptr, "/家/课表文件/初一.PKB", "/家/考勤记录/初一 考勤.db"},
        {"假", "/d/自选.mdb", "/家/课表文件/初一.PKB", "/家/考勤记录/初一 考勤.db"},
        {"是", "/d/自选.mdb", "/家/课表文件/初一.PKB", "/家/考勤记录/初一 考勤.db"},
        {nullptr, "/d/自选.mdb", "/家/课表文件/初一.PKB", "/家/考勤记录/初一 考勤.db"},
    };
    const QString section = QStringLiteral("考勤数据库");
    // All cases share one settings file, so each one writes or removes both keys. A key left over
    // from the case before would otherwise decide the result.
    for (const auto& c : cases) {
        // The null pointers are replaced before joining, because adding a null char pointer to a
        // std::string is undefined.
        SCOPED_TRACE(std::string(c.timetable) + " flag " + (c.flag ? c.flag : "(missing)") +
                     " chosen " + (c.chosen ? c.chosen : "(missing)"));
        if (c.flag) {
            ASSERT_TRUE(options.file().write(section, QStringLiteral("使用自选数据库"),
                                             QString::fromUtf8(c.flag)));
        } else {
            ASSERT_TRUE(options.file().remove_key(section, QStringLiteral("使用自选数据库")));
        }
        if (c.chosen) {
            ASSERT_TRUE(options.set_database_path(QString::fromUtf8(c.chosen)));
        } else {
            ASSERT_TRUE(options.file().remove_key(section, QStringLiteral("数据库路径")));
        }
        EXPECT_EQ(options.attendance_database_path(QString::fromUtf8(c.timetable)),
                  QString::fromUtf8(c.expected));
    }
}

}  // namespace
}  // namespace qinghe
