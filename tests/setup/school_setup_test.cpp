/*
 * Checks how a school's profile travels from the timetable file into the setup window's texts and
 * back again. load_school_setup turns stored items into a SchoolSetupContent,
 * validate_school_setup names the first entry that stops a save, and save_school_setup writes the
 * profile and then has the timetable read again through the reload function it is given. The save
 * tests call save_school_setup directly, with no validation in front, so they also show what it
 * does with entries the window would hold back. They share a fixture that opens a timetable from a
 * real file first, and they compare the file, the board in memory and the recorded prompts
 * afterwards.
 */
#include "setup/school_setup.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/timetable_lifecycle.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "timetable/frame_change.h"
#include "timetable/open_timetable.h"
#include "timetable/school_frame.h"

namespace qinghe {

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stand in the namespace of
// GradeRowTexts and not in the anonymous one below. A failed comparison then shows a row as {七年级 2
// 4+3+0} instead of raw bytes.
[[maybe_unused]] static void PrintTo(const GradeRowTexts& r, std::ostream* os) {
    *os << "{" << r.label.toStdString() << " " << r.classes.toStdString() << " "
        << r.morning.toStdString() << "+" << r.afternoon.toStdString() << "+"
        << r.evening.toStdString() << "}";
}

namespace {

using test::FixtureSchool;
using test::TempHome;
using namespace Qt::Literals::StringLiterals;

// Takes the path and goes to the file, not to the timetable in memory, so an expectation built on
// it proves what was written. A key that is not there reads as an empty string, which the tests
// use to show that old keys are gone.
QString read(const QString& path, const char16_t* section, const QString& key) {
    return read_store_item(path, kDataPassword, QString::fromUtf16(section), key);
}

QString read(const QString& path, const char16_t* section, const char16_t* key) {
    return read(path, section, QString::fromUtf16(key));
}

// Two grades of 初中 with a stored term and name; a lesson at (2, 1) and "不排" at (3, 2).
FixtureSchool junior_school() {
    FixtureSchool s;
    s.type = QStringLiteral("初中");
    // Each grade is its class count and its periods as morning+afternoon+evening. With 2 and 3
    // classes the board has 5 columns a day, and the column numbers used in the save tests rest on
    // that.
    s.grades = {{2, QStringLiteral("4+3+0")}, {3, QStringLiteral("3+3+2")}};
    s.days = 6;
    s.term = QStringLiteral("2010-2011学年度第二学期");
    s.school_name = QStringLiteral("青禾中学");
    s.subjects = {{QStringLiteral("语文"), {5, 5}}};
    // The class name 七(1)班 follows from the type 初中. A save that changes the type to one without
    // this class leaves the lesson with no column, and several tests below count on that.
    s.teachers = {{QStringLiteral("张三"), {{QStringLiteral("七(1)班"), QStringLiteral("语文")}}}};
    s.placed = {{2, 1, QStringLiteral("语文"), QStringLiteral("张三")}};
    s.excluded = {{3, 2}};
    return s;
}

// A window's worth of entries that pass every check.
SchoolSetupContent filled_content() {
    SchoolSetupContent c;
    c.school_type = QStringLiteral("职业高中");
    c.grade_count = QStringLiteral("3");
    c.days = QStringLiteral("5");
    c.school_name = QStringLiteral("青禾职高");
    c.start_year = QStringLiteral("2015");
    c.end_year = QStringLiteral("2016");
    c.term = QStringLiteral("二");
    // The largest morning (5), afternoon (4) and evening (2) stand in three different rows, and
    // each row adds up to 8 periods. A stored maximum of 5+4+2 can therefore only come from taking
    // each part by itself, never from copying the longest row.
    c.rows = {
        {QStringLiteral("高一年级"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("4"),
         QStringLiteral("0")},
        {QStringLiteral("高二年级"), QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("3"),
         QStringLiteral("2")},
        {QStringLiteral("高三年级"), QStringLiteral("3"), QStringLiteral("5"), QStringLiteral("2"),
         QStringLiteral("1")},
    };
    return c;
}

// ---------------------------------------------------------------------------------------------
// Loading the window's entries.

TEST(LoadSchoolSetup, FillsEveryBoxAndGradeRowFromTheProfile) {
    // The stored term is one text, 2010-2011学年度第二学期, and has to come apart into the start year
    // 2010, the end year 2011 and the term 二. The grade rows get their labels from the type and
    // the row's position.
    TempHome home;
    const QString path = home.file(QStringLiteral("a.PKB"));
    ASSERT_TRUE(junior_school().write(path));
    const SchoolSetupContent c = load_school_setup(StoreBatch(path, kDataPassword));
    EXPECT_EQ(c.school_type, QStringLiteral("初中"));
    EXPECT_EQ(c.grade_count, QStringLiteral("2"));
    EXPECT_EQ(c.days, QStringLiteral("6"));
    EXPECT_EQ(c.school_name, QStringLiteral("青禾中学"));
    EXPECT_EQ(c.start_year, QStringLiteral("2010"));
    EXPECT_EQ(c.end_year, QStringLiteral("2011"));
    EXPECT_EQ(c.term, QStringLiteral("二"));
    const QList<GradeRowTexts> rows{
        {QStringLiteral("七年级"), QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("3"),
         QStringLiteral("0")},
        {QStringLiteral("八年级"), QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("3"),
         QStringLiteral("2")},
    };
    EXPECT_EQ(c.rows, rows);
}

TEST(LoadSchoolSetup, MissingItemsGiveEmptyBoxesFiveDaysAndNoRows) {
    TempHome home;
    const QString path = home.file(QStringLiteral("empty.PKB"));
    // The file exists but holds no bytes, so each item is missing while the file itself can still
    // be opened.
    test::put_file_bytes(path, {});
    const SchoolSetupContent c = load_school_setup(StoreBatch(path, kDataPassword));
    // The whole struct is compared with a default one in which only the days are set. A default
    // creeping into another box, or a row appearing without a grade count, makes the comparison
    // fail.
    SchoolSetupContent expected;
    expected.days = QStringLiteral("5");
    EXPECT_EQ(c, expected);
}

// The count's text and the number of rows are treated separately: the box shows what is stored,
// even 999999, while the rows stop at kMostGrades. Without that bound a damaged number would
// decide how many rows get built. A negative count builds none.
TEST(LoadSchoolSetup, ADamagedGradeCountBuildsNoMoreRowsThanTheFrameReads) {
    TempHome home;
    const QString path = home.file(QStringLiteral("a.PKB"));
    ASSERT_TRUE(junior_school().write(path));
    ASSERT_TRUE(write_store_item(path, kDataPassword, QStringLiteral("年级数"),
                                 QStringLiteral("数量"), QStringLiteral("999999")));
    const SchoolSetupContent c = load_school_setup(StoreBatch(path, kDataPassword));
    EXPECT_EQ(c.grade_count, QStringLiteral("999999"));
    EXPECT_EQ(c.rows.size(), kMostGrades);
    ASSERT_TRUE(write_store_item(path, kDataPassword, QStringLiteral("年级数"),
                                 QStringLiteral("数量"), QStringLiteral("-3")));
    EXPECT_TRUE(load_school_setup(StoreBatch(path, kDataPassword)).rows.isEmpty());
}

TEST(LoadSchoolSetup, GradeRowsWithoutTheirKeysShowEmptyClassesAnd330) {
    TempHome home;
    const QString path = home.file(QStringLiteral("a.PKB"));
    ASSERT_TRUE(junior_school().write(path));
    StoreBatch file(path, kDataPassword);
    // Writing a section with no key and value is how the test takes the section out together with
    // its keys. The commit has to succeed before the load below, which opens the path through a
    // StoreBatch of its own.
    file.write(QStringLiteral("班级设置"));
    file.write(QStringLiteral("每天节数设置"));
    ASSERT_TRUE(file.commit());
    const SchoolSetupContent c = load_school_setup(StoreBatch(path, kDataPassword));
    ASSERT_EQ(c.rows.size(), 2);
    for (const GradeRowTexts& row : c.rows) {
        EXPECT_EQ(row.classes, QString());
        // Morning, afternoon and evening are joined into one text, so 3, 3 and 0 read as 330.
        // These are the periods a rebuilt row starts with, but the class count stays empty here,
        // where a rebuilt row would show 1.
        EXPECT_EQ(row.morning + row.afternoon + row.evening, QStringLiteral("330"));
    }
    // The first empty class cell is what the check points at.
    const std::optional<SetupGap> gap = validate_school_setup(c);
    // Ends the test when there is no gap, because the lines below dereference the optional.
    ASSERT_TRUE(gap);
    EXPECT_EQ(gap->message, QStringLiteral("请在表格内填入数值!"));
    // Grade and column both point at the first class cell. Grades count from 1, and column 0 is
    // the label, so the columns that get checked run from 1 (classes) to 4 (evening).
    EXPECT_EQ(gap->grade, 1);
    EXPECT_EQ(gap->column, 1);
}

// Loaded and rebuilt labels differ for the type with a preschool year: a loaded second row reads
// 一, a rebuilt one 一年级. For the other types in the table both rules give the same text, and an
// empty type is named like a primary school.
TEST(SchoolSetupLabels, LoadedAndRebuiltRowsByType) {
    struct Case {
        const char16_t* type;
        std::vector<const char16_t*> loaded;
        std::vector<const char16_t*> rebuilt;
    };
    const Case cases[] = {
        {u"小学(有学前班)", {u"学前班", u"一", u"二"}, {u"学前班", u"一年级", u"二年级"}},
        {u"小学(无学前班)", {u"一年级", u"二年级", u"三年级"}, {u"一年级", u"二年级", u"三年级"}},
        {u"初中", {u"七年级", u"八年级", u"九年级"}, {u"七年级", u"八年级", u"九年级"}},
        {u"完全中学",
         {u"七年级", u"八年级", u"九年级", u"高一年级", u"高二年级", u"高三年级"},
         {u"七年级", u"八年级", u"九年级", u"高一年级", u"高二年级", u"高三年级"}},
        {u"职业高中",
         {u"高一年级", u"高二年级", u"高三年级"},
         {u"高一年级", u"高二年级", u"高三年级"}},
        {u"", {u"一年级", u"二年级"}, {u"一年级", u"二年级"}},
    };
    for (const Case& c : cases) {
        const QString type = QString::fromUtf16(c.type);
        SCOPED_TRACE(type.toStdString());
        const QList<GradeRowTexts> rows = rebuild_grade_rows(type, int(c.rebuilt.size()));
        ASSERT_EQ(rows.size(), qsizetype(c.rebuilt.size()));
        // The loop runs over the loaded labels but also indexes the rebuilt ones and the rows, so
        // both lists of a case must have the same length. The size check above covers the rows.
        for (int g = 1; g <= int(c.loaded.size()); ++g) {
            const QString rebuilt = QString::fromUtf16(c.rebuilt[g - 1]);
            EXPECT_EQ(loaded_row_label(type, g), QString::fromUtf16(c.loaded[g - 1]));
            EXPECT_EQ(rebuilt_row_label(type, g), rebuilt);
            // Whatever the type, a rebuilt row starts with 1 class and 3+3+0 periods, so nothing
            // of earlier entries can survive a rebuild.
            EXPECT_EQ(rows[g - 1], (GradeRowTexts{rebuilt, QStringLiteral("1"), QStringLiteral("3"),
                                                  QStringLiteral("3"), QStringLiteral("0")}));
        }
    }
}

TEST(SchoolSetupChoices, ListsTheWindowOffers) {
    struct Case {
        const char16_t* type;
        int max;
    };
    // The last two entries are a plain 小学 and an empty type. A save stores 小学 when the type is
    // empty, so both have to offer the same number of grades, 6.
    const Case cases[] = {{u"九年制学校", 9}, {u"小学(无学前班)", 6}, {u"小学(有学前班)", 7},
                          {u"初中", 3},       {u"高中", 3},           {u"职业高中", 3},
                          {u"完全中学", 6},   {u"小学", 6},           {u"", 6}};
    for (const Case& c : cases) {
        EXPECT_EQ(max_grade_count(QString::fromUtf16(c.type)), c.max)
            << QString::fromUtf16(c.type).toStdString();
    }
    EXPECT_EQ(count_choices(3), (QStringList{"1", "2", "3"}));
    const QStringList starts = start_year_choices();
    const QStringList ends = end_year_choices();
    // Counting both ends, 2000 to 2090 makes 91 years. The end years run one later, 2001 to 2091,
    // so even the last start year has its following year in the other list.
    ASSERT_EQ(starts.size(), 91);
    ASSERT_EQ(ends.size(), 91);
    EXPECT_EQ(starts.first(), QStringLiteral("2000"));
    EXPECT_EQ(starts.last(), QStringLiteral("2090"));
    EXPECT_EQ(ends.first(), QStringLiteral("2001"));
    EXPECT_EQ(ends.last(), QStringLiteral("2091"));
    EXPECT_EQ(school_type_choices().size(), 7);
    EXPECT_EQ(grade_grid_header(),
              (QStringList{"年级", "班数", "上午节数", "下午节数", "晚上节数"}));
}

// ---------------------------------------------------------------------------------------------
// Checking the entries before a save.

TEST(ValidateSchoolSetup, TheFirstGapIsReportedWithWhereToFixIt) {
    using F = SetupField;
    // Each case starts from content that passes, changes it, and gives the complete expected
    // result, with nullopt meaning the entries are accepted. The lambdas capture nothing, which is
    // what lets them convert to a plain function pointer.
    struct Case {
        const char* name;
        void (*change)(SchoolSetupContent&);
        std::optional<SetupGap> gap;
    };
    const QString grid_gap = QStringLiteral("请在表格内填入数值!");
    const Case cases[] = {
        {"everything filled", [](SchoolSetupContent&) {}, std::nullopt},
        {"no type", [](SchoolSetupContent& c) { c.school_type.clear(); },
         SetupGap{QStringLiteral("请选择学校类型!"), F::SchoolType}},
        {"a typed type that names no grades", [](SchoolSetupContent& c) { c.school_type = "中学"; },
         SetupGap{QStringLiteral("请选择学校类型!"), F::SchoolType}},
        {"the type an old file holds for an empty box",
         [](SchoolSetupContent& c) { c.school_type = "小学"; }, std::nullopt},
        {"no grade count", [](SchoolSetupContent& c) { c.grade_count.clear(); },
         SetupGap{QStringLiteral("请选择年级数!"), F::GradeCount}},
        {"a grade count that is no number", [](SchoolSetupContent& c) { c.grade_count = "三"; },
         SetupGap{QStringLiteral("请选择年级数!"), F::GradeCount}},
        {"grade count 0", [](SchoolSetupContent& c) { c.grade_count = "0"; },
         SetupGap{QStringLiteral("请选择年级数!"), F::GradeCount}},
        {"a negative grade count", [](SchoolSetupContent& c) { c.grade_count = "-2"; },
         SetupGap{QStringLiteral("请选择年级数!"), F::GradeCount}},
        {"a typed count other than the rows is no gap",
         [](SchoolSetupContent& c) { c.grade_count = "5"; }, std::nullopt},
        {"an eighth school day", [](SchoolSetupContent& c) { c.days = "8"; },
         SetupGap{QStringLiteral("请选择每周上课天数!"), F::Days}},
        {"negative days", [](SchoolSetupContent& c) { c.days = "-1"; },
         SetupGap{QStringLiteral("请选择每周上课天数!"), F::Days}},
        {"seven days", [](SchoolSetupContent& c) { c.days = "7"; }, std::nullopt},
        {"no days", [](SchoolSetupContent& c) { c.days.clear(); },
         SetupGap{QStringLiteral("请选择每周上课天数!"), F::Days}},
        {"no name", [](SchoolSetupContent& c) { c.school_name.clear(); },
         SetupGap{QStringLiteral("请填入校名!"), F::SchoolName}},
        {"no start year", [](SchoolSetupContent& c) { c.start_year.clear(); },
         SetupGap{QStringLiteral("请选择学年度!"), F::StartYear}},
        {"no end year", [](SchoolSetupContent& c) { c.end_year.clear(); },
         SetupGap{QStringLiteral("请选择学年度!"), F::EndYear}},
        {"no term", [](SchoolSetupContent& c) { c.term.clear(); },
         SetupGap{QStringLiteral("请选择学期!"), F::Term}},
        {"type before everything else", [](SchoolSetupContent& c) { c = SchoolSetupContent{}; },
         SetupGap{QStringLiteral("请选择学校类型!"), F::SchoolType}},
        {"boxes before the grid",
         [](SchoolSetupContent& c) {
             // A grid cell and the term are both emptied. The term's message must come back, so
             // the boxes are gone through before the grid is looked at.
             c.rows[0].classes.clear();
             c.term.clear();
         },
         SetupGap{QStringLiteral("请选择学期!"), F::Term}},
        {"an empty class cell", [](SchoolSetupContent& c) { c.rows[1].classes.clear(); },
         SetupGap{grid_gap, F::Grid, 2, 1}},
        {"an empty evening cell", [](SchoolSetupContent& c) { c.rows[2].evening.clear(); },
         SetupGap{grid_gap, F::Grid, 3, 4}},
        {"reading order: row 1 column 4 before row 2 column 3",
         [](SchoolSetupContent& c) {
             // Indexes count from 0 and the gap from 1: this empties row 2 column 3, and the next
             // line empties row 1 column 4. Going down the columns would report 2, 3; going along
             // the rows reports 1, 4.
             c.rows[1].afternoon.clear();
             c.rows[0].evening.clear();
         },
         SetupGap{grid_gap, F::Grid, 1, 4}},
        {"a negative class count", [](SchoolSetupContent& c) { c.rows[1].classes = "-2"; },
         SetupGap{QStringLiteral("班数不能是负数!"), F::Grid, 2, 1}},
        {"a negative afternoon", [](SchoolSetupContent& c) { c.rows[2].afternoon = "-2"; },
         SetupGap{QStringLiteral("下午节数不能是负数!"), F::Grid, 3, 3}},
        {"a morning past the bound", [](SchoolSetupContent& c) { c.rows[0].morning = "25"; },
         SetupGap{QStringLiteral("上午节数不能超过24!"), F::Grid, 1, 2}},
        {"an evening at the bound", [](SchoolSetupContent& c) { c.rows[0].evening = "24"; },
         std::nullopt},
        {"classes with a word after them",
         [](SchoolSetupContent& c) { c.rows[1].classes = "1001班"; },
         SetupGap{QStringLiteral("班数只能填入整数!"), F::Grid, 2, 1}},
        {"classes past any count", [](SchoolSetupContent& c) { c.rows[1].classes = "12345678901"; },
         SetupGap{QStringLiteral("班数不能超过1000!"), F::Grid, 2, 1}},
        {"classes at the bound", [](SchoolSetupContent& c) { c.rows[1].classes = "1000"; },
         std::nullopt},
        {"an empty cell before a negative count in reading order",
         [](SchoolSetupContent& c) {
             // Two kinds of gap stand in the grid at once, a negative count in row 2 and an empty
             // cell in row 1. Looking for negative counts ahead of empty cells would report row 2;
             // the cell that comes first in reading order has to win, whatever is wrong with it.
             c.rows[1].classes = "-2";
             c.rows[0].evening.clear();
         },
         SetupGap{grid_gap, F::Grid, 1, 4}},
        {"a school name the file would give back as \"?\"",
         [](SchoolSetupContent& c) { c.school_name = u"青禾"_s + QChar(0xE78D) + u"中学"_s; },
         SetupGap{u"校名“青禾"_s + QChar(0xE78D) + u"中学”含有不能保存的字符“"_s + QChar(0xE78D) +
                      u"”(GBK编码里没有这个字),请修改后再试!"_s,
                  F::SchoolName}},
        {"a school name with a character only GB18030's four-byte codes hold",
         [](SchoolSetupContent& c) { c.school_name = u"𠀋溪中学"_s; }, std::nullopt},
        // Stored as 0, it would take the grade's classes and their lessons off the board.
        {"a value that is no number", [](SchoolSetupContent& c) { c.rows[0].classes = "x"; },
         SetupGap{QStringLiteral("班数只能填入整数!"), F::Grid, 1, 1}},
        {"labels are not checked at all", [](SchoolSetupContent& c) { c.rows[1].label.clear(); },
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case so that one case's change does not leak into the next.
        SchoolSetupContent content = filled_content();
        c.change(content);
        // Compares the optionals themselves, so one line covers both outcomes: an unexpected gap
        // fails a nullopt case, and a missing gap fails the others.
        EXPECT_EQ(validate_school_setup(content), c.gap);
    }
}

// ---------------------------------------------------------------------------------------------
// Saving: the profile is written and the whole timetable read again from its file.

class SaveSchoolSetup : public ::testing::Test {
  protected:
    // Stores the junior school and opens it as a timetable. The last check makes sure its lesson
    // really stands on the board, since tests that later find the cell empty would otherwise prove
    // nothing. A cell holds the subject, an empty line and the teacher.
    void SetUp() override {
        path_ = home_.file(QStringLiteral("课表.PKB"));
        ASSERT_TRUE(junior_school().write(path_));
        ASSERT_TRUE(load_timetable_file(tt_, path_, true));
        ASSERT_EQ(tt_.grid.text(2, 1), QStringLiteral("语文\r\n\r\n张三"));
    }

    // Members are destroyed in reverse order, so the timetable goes first, while the prompt
    // recorder and the folder with its file still exist.
    TempHome home_;
    PromptRecorder prompts_;
    QString path_;
    RecordedTimetable tt_;
};

TEST_F(SaveSchoolSetup, WritesTheProfileAndReloadsTheTimetable) {
    const SchoolSetupContent content = filled_content();
    ASSERT_TRUE(save_school_setup(tt_, content, reload_timetable));

    struct Item {
        const char16_t* section;
        const char16_t* key;
        const char16_t* value;
    };
    // The last two entries expect an empty text: they are keys of the former 初中 grades, which must
    // not stay behind next to the new type's keys.
    const Item items[] = {
        {u"学校类型", u"类型", u"职业高中"},
        {u"年级数", u"数量", u"3"},
        {u"每周上班天数", u"数量", u"5"},
        {u"班级设置", u"高一年级班级数", u"2"},
        {u"班级设置", u"高二年级班级数", u"1"},
        {u"班级设置", u"高三年级班级数", u"3"},
        {u"每天节数设置", u"高一年级每天节数", u"4+4+0"},
        {u"每天节数设置", u"高二年级每天节数", u"3+3+2"},
        {u"每天节数设置", u"高三年级每天节数", u"5+2+1"},
        // Each part's largest value by itself.
        {u"每天节数设置", u"每天最高节数", u"5+4+2"},
        {u"学期设置", u"学期", u"2015-2016学年度第二学期"},
        {u"学校名称", u"校名", u"青禾职高"},
        // The old grades' keys went with their sections.
        {u"班级设置", u"七年级班级数", u""},
        {u"每天节数设置", u"八年级每天节数", u""},
    };
    for (const Item& i : items) {
        EXPECT_EQ(read(path_, i.section, i.key), QString::fromUtf16(i.value))
            << QString::fromUtf16(i.key).toStdString();
    }

    // The timetable in memory is the one in the file.
    EXPECT_EQ(tt_.school_type, QStringLiteral("职业高中"));
    EXPECT_EQ(tt_.days_per_week, 5);
    ASSERT_EQ(tt_.grade_class_counts.size(), 3);
    // A GradeRecord is the class count, the periods of a day and their three parts: 3 classes, and
    // 5+2+1 = 8. The PeriodsOfDay below is built from the largest parts instead, 5+4+2 = 11,
    // although no single grade has 11 periods.
    EXPECT_EQ(tt_.grade_class_counts[2], (GradeRecord{3, 8, 5, 2, 1}));
    EXPECT_EQ(tt_.periods_per_day, (PeriodsOfDay{11, 5, 4, 2}));
    // The board has two rows more than the longest day has periods. Its columns are 2+1+3 = 6
    // classes on each of 5 days, plus one more that precedes column 1, where the first class
    // stands.
    EXPECT_EQ(tt_.grid.row_count(), 11 + 2);
    EXPECT_EQ(tt_.grid.column_count(), 6 * 5 + 1);
    EXPECT_EQ(tt_.grid.class_of_column(1), QStringLiteral("高一(1)班"));
    EXPECT_EQ(tt_.shell().caption(), QStringLiteral("青禾排课系统 - ") + path_);
    EXPECT_FALSE(tt_.shell().busy());
    // The new type names every class anew: 七(1)班's lesson has no class left to stand in and
    // waits among the unplaced lessons of its teacher and class.
    EXPECT_EQ(prompts_.messages(), QStringList{displaced_lessons_message(1)});
    EXPECT_EQ(count_lessons(tt_.grid), 0);
    ASSERT_EQ(tt_.lesson_list.size(), 1);
    EXPECT_EQ(tt_.lesson_list[0].teacher, QStringLiteral("张三"));
    EXPECT_EQ(tt_.lesson_list[0].subject, QStringLiteral("七(1)班 语文 1 节"));
    EXPECT_EQ(tt_.unplaced_period_count, 1);

    // The window opened again shows what was saved; labels as loaded.
    SchoolSetupContent again = load_school_setup(StoreBatch(path_, kDataPassword));
    // The round trip holds because the labels in filled_content are the ones loading gives for
    // this type, and because its typed count equals its number of rows. A type with a preschool
    // year would load different labels.
    EXPECT_EQ(again, content);
}

TEST_F(SaveSchoolSetup, LessonsNotSavedAreReplacedByTheStoredOnes) {
    // One lesson is added and the stored one is cleared, in memory only. The profile is saved
    // unchanged, so the reload must undo both: the added lesson goes and the stored one returns,
    // along with the excluded cell and its colour.
    tt_.grid.set_text(4, 3, QStringLiteral("数学\r\n\r\n李四"));
    tt_.grid.set_text(2, 1, QString());
    SchoolSetupContent content = load_school_setup(StoreBatch(path_, kDataPassword));
    ASSERT_TRUE(save_school_setup(tt_, content, reload_timetable));
    EXPECT_EQ(tt_.grid.text(4, 3), QString());
    EXPECT_EQ(tt_.grid.text(2, 1), QStringLiteral("语文\r\n\r\n张三"));
    EXPECT_EQ(tt_.grid.text(3, 2), kExcludedText);
    EXPECT_EQ(tt_.grid.background(3, 2), grid_colour::excluded);
}

// The stored keys come from the row's position and the school type, not from the label in the row.
// Once the middle row is gone, the third row's 3 classes and 5+2+1 are written under 八年级, and
// nothing remains under 九年级.
TEST_F(SaveSchoolSetup, GradesAreKeyedByRowPositionAndValuesAsNumbers) {
    SchoolSetupContent content = filled_content();
    content.school_type = QStringLiteral("初中");
    // The second of three rows deleted: the third grade's values move to the second's keys.
    content.rows.removeAt(1);
    content.grade_count = QStringLiteral("2");
    // Texts are stored as the numbers they read as: 03 becomes 3, and the x set on the next line
    // becomes 0, which gives 4+4+0. Validation would have stopped the x; the save is called here
    // without it.
    content.rows[0].classes = QStringLiteral("03");
    content.rows[0].evening = QStringLiteral("x");
    ASSERT_TRUE(save_school_setup(tt_, content, reload_timetable));
    EXPECT_EQ(read(path_, u"年级数", u"数量"), QStringLiteral("2"));
    EXPECT_EQ(read(path_, u"班级设置", u"七年级班级数"), QStringLiteral("3"));
    EXPECT_EQ(read(path_, u"每天节数设置", u"七年级每天节数"), QStringLiteral("4+4+0"));
    EXPECT_EQ(read(path_, u"班级设置", u"八年级班级数"), QStringLiteral("3"));
    EXPECT_EQ(read(path_, u"每天节数设置", u"八年级每天节数"), QStringLiteral("5+2+1"));
    EXPECT_EQ(read(path_, u"班级设置", u"九年级班级数"), QString());
    // The evening maximum is 1 and not 2, because the row with 2 evening periods was the one
    // removed.
    EXPECT_EQ(read(path_, u"每天节数设置", u"每天最高节数"), QStringLiteral("5+4+1"));
}

// The number of rows decides what is stored, not the text in the count box. With three rows, a
// typed 2 must not cut off the third grade and a typed 7 must not invent further ones; both saves
// store 3.
TEST_F(SaveSchoolSetup, EveryGradeRowShownIsStoredWhateverCountWasTyped) {
    SchoolSetupContent content = filled_content();
    content.grade_count = QStringLiteral("2");
    ASSERT_TRUE(save_school_setup(tt_, content, reload_timetable));
    EXPECT_EQ(read(path_, u"年级数", u"数量"), QStringLiteral("3"));
    EXPECT_EQ(read(path_, u"班级设置", u"高三年级班级数"), QStringLiteral("3"));
    ASSERT_EQ(tt_.grade_class_counts.size(), 3);
    EXPECT_EQ(tt_.grade_class_counts[2].class_count, 3);

    content.grade_count = QStringLiteral("7");
    ASSERT_TRUE(save_school_setup(tt_, content, reload_timetable));
    EXPECT_EQ(read(path_, u"年级数", u"数量"), QStringLiteral("3"));
    EXPECT_EQ(read(path_, u"班级设置", u"高一四年级班级数"), QString());
}

// Called without validation, which would refuse both empty boxes. An empty type is stored as 小学
// and empty days as 5, and the class keys follow the stored type, so the first grade is written
// under 一年级.
TEST_F(SaveSchoolSetup, EmptyTypeAndDaysAreStoredWithTheirDefaults) {
    SchoolSetupContent content = filled_content();
    content.school_type.clear();
    content.days.clear();
    ASSERT_TRUE(save_school_setup(tt_, content, reload_timetable));
    EXPECT_EQ(read(path_, u"学校类型", u"类型"), QStringLiteral("小学"));
    EXPECT_EQ(read(path_, u"每周上班天数", u"数量"), QStringLiteral("5"));
    EXPECT_EQ(read(path_, u"班级设置", u"一年级班级数"), QStringLiteral("2"));
}

// The days are stored as the number the validation read, so the next opening reads the same.
TEST_F(SaveSchoolSetup, DaysAreStoredAsTheNumberRead) {
    SchoolSetupContent content = load_school_setup(StoreBatch(path_, kDataPassword));
    // A blank and a leading zero around a valid number: the file gets 4, not the typed text.
    content.days = QStringLiteral(" 04");
    ASSERT_TRUE(save_school_setup(tt_, content, reload_timetable));
    EXPECT_EQ(read(path_, u"每周上班天数", u"数量"), QStringLiteral("4"));
    EXPECT_EQ(tt_.days_per_week, 4);
    // Going from 6 days to 4 displaces nothing here, as the lesson in column 1 and the excluded
    // cell in column 2 both belong to the first day.
    EXPECT_TRUE(prompts_.shown().isEmpty());
}

TEST_F(SaveSchoolSetup, ARefusedPasswordAtTheReloadKeepsTheBoardsLessons) {
    // The open password is asked again by the reload; a wrong answer stops it. The board
    // must not be left empty, or the next save would wipe the stored schedule.
    ASSERT_TRUE(write_store_item(path_, kDataPassword, QStringLiteral("操作密码"),
                                 QStringLiteral("密码"), QStringLiteral("abc")));
    tt_.grid.set_text(4, 1, QStringLiteral("数学\r\n\r\n李四"));
    tt_.grid.set_background(4, 1, grid_colour::fixed_lesson);
    // Saturday's first class, which the five-day week no longer has, and 八(1)班 on Tuesday.
    tt_.grid.set_text(2, 5 * 5 + 1, QStringLiteral("数学\r\n\r\n李四"));
    // Columns count from 1 and run through the classes day by day. With 5 classes, 八(1)班 is the
    // third, so its second day is column 5 + 3 = 8; the sixth day's first class above is 5 * 5 + 1
    // = 26.
    tt_.grid.set_text(3, 5 + 3, QStringLiteral("语文\r\n\r\n张三"));
    SchoolSetupContent content = load_school_setup(StoreBatch(path_, kDataPassword));
    content.days = QStringLiteral("5");
    // 七年级 with one class more: 八(1)班 moves one column to the right on every day.
    content.rows[0].classes = QStringLiteral("3");
    // Has to be queued before the save, since the password is asked in the middle of it, by the
    // reload.
    prompts_.answer_text(QStringLiteral("wrong"));

    save_school_setup(tt_, content, reload_timetable);
    // The order matters: the refusal is reported first, and the displaced lesson afterwards, when
    // the kept lessons have been put into the new frame.
    EXPECT_EQ(prompts_.messages(),
              (QStringList{QStringLiteral("密码错误,未打开课表!"), displaced_lessons_message(1)}));
    // The profile was written; the new frame holds each lesson at its class, weekday and
    // period, and the one whose weekday is gone waits among the unplaced lessons.
    EXPECT_EQ(read(path_, u"每周上班天数", u"数量"), QStringLiteral("5"));
    EXPECT_EQ(tt_.grid.column_count(), 6 * 5 + 1);
    EXPECT_EQ(tt_.grid.text(2, 1), QStringLiteral("语文\r\n\r\n张三"));
    EXPECT_EQ(tt_.grid.text(4, 1), QStringLiteral("数学\r\n\r\n李四"));
    EXPECT_TRUE(tt_.grid.is_fixed(4, 1));
    EXPECT_EQ(tt_.grid.text(3, 2), kExcludedText);
    EXPECT_EQ(tt_.grid.class_of_column(6 + 4), QStringLiteral("八(1)班"));
    // With 3 + 3 = 6 classes a day, 八(1)班 is now the fourth and its second day is column 6 + 4 =
    // 10. The old column 8 now belongs to another class and must be empty, so the lesson has been
    // moved and not copied.
    EXPECT_EQ(tt_.grid.text(3, 6 + 4), QStringLiteral("语文\r\n\r\n张三"));
    EXPECT_EQ(tt_.grid.text(3, 5 + 3), QString());
    ASSERT_EQ(tt_.lesson_list.size(), 1);
    EXPECT_EQ(tt_.lesson_list[0].teacher, QStringLiteral("李四"));
    EXPECT_EQ(tt_.lesson_list[0].subject, QStringLiteral("七(1)班 数学 1 节"));
    EXPECT_EQ(tt_.unplaced_period_count, 1);
    // The three placed periods are the two lessons in column 1 and the one moved to column 10. The
    // excluded cell is no lesson and does not count.
    EXPECT_EQ(tt_.placed_period_count, 3);
    EXPECT_FALSE(tt_.shell().busy());
}

// The opening has the last word on what the save writes: a profile it would refuse, should one
// get past the window's checks, is reported and nothing is written or changed.
TEST_F(SaveSchoolSetup, WhatTheOpeningWouldRefuseIsNeverWritten) {
    // A single morning of 25 is reported twice, once for the grade's own item, 25+4+0, and once
    // for the daily maximum, 25+4+2, whose evening 2 comes from another row.
    const struct {
        const char* what;
        std::function<void(SchoolSetupContent&)> change;
        QString damage;
    } cases[] = {
        {"a morning past the bound", [](SchoolSetupContent& c) { c.rows[0].morning = "25"; },
         u"每天节数设置/高一年级每天节数=25+4+0,本程序每段最多排 24 节\r\n"
         "每天节数设置/每天最高节数=25+4+2,本程序每段最多排 24 节"_s},
        {"more grades than the bound",
         [](SchoolSetupContent& c) {
             while (c.rows.size() < 21) c.rows.append(c.rows[0]);
         },
         u"年级数/数量=21,本程序最多排 20 个年级"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Taken before each attempt. Comparing the whole file afterwards also catches a partial
        // write that reading single items could miss.
        const QByteArray bytes = test::file_bytes(path_);
        const QList<GradeRecord> grades = tt_.grade_class_counts;
        // The recorder is shared by the cases and collects messages, while the check below expects
        // exactly one.
        prompts_.clear();
        SchoolSetupContent content = filled_content();
        c.change(content);
        EXPECT_FALSE(save_school_setup(tt_, content, reload_timetable));
        EXPECT_EQ(prompts_.messages(),
                  QStringList{u"学校设置未能保存,这样保存的课表将无法打开:\r\n"_s + c.damage});
        EXPECT_EQ(test::file_bytes(path_), bytes);
        EXPECT_EQ(tt_.grade_class_counts, grades);
        EXPECT_FALSE(tt_.shell().busy());
    }
}

TEST(SaveSchoolSetupWithoutATimetable, ReportsAndChangesNothing) {
    TempHome home;
    PromptRecorder prompts;
    RecordedTimetable tt;
    // A mark that differs from the 5 days in filled_content, so a save that touched the timetable
    // before noticing that none is open would show.
    tt.days_per_week = 3;
    EXPECT_FALSE(save_school_setup(tt, filled_content(), reload_timetable));
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("还没有打开课表,学校设置未能保存!")});
    EXPECT_EQ(tt.days_per_week, 3);
    EXPECT_TRUE(tt.grade_class_counts.isEmpty());
    EXPECT_FALSE(tt.shell().busy());
}

TEST(SaveSchoolSetupToAGoneFile, ReportsTheFileAndChangesNothing) {
    TempHome home;
    PromptRecorder prompts;
    RecordedTimetable tt;
    // The path is set but no file is ever created there. The save has to fail with a message
    // naming that path and leave the timetable as it was constructed, with 0 days.
    tt.set_current_timetable_path(home.file(QStringLiteral("gone.PKB")));
    EXPECT_FALSE(save_school_setup(tt, filled_content(), reload_timetable));
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("学校设置未能保存,课表文件无法写入!\r\n") +
                          tt.current_timetable_path()});
    EXPECT_EQ(tt.days_per_week, 0);
}

}  // namespace
}  // namespace qinghe
