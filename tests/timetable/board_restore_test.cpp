/*
 * Checks how a timetable's board comes back from storage: placed lessons, hand-placed marks,
 * exclusions, unplaced lessons, and the adjustment logs, which live in the options file and not in
 * the timetable. The first tests call single restore functions on a timetable that already holds
 * old data, so whatever is not replaced shows up; the later ones go through load_timetable_file.
 * The steps build on each other: the grid must exist before lessons are restored, lessons before
 * marks, and marks before the assignment tally. Positions count two header rows and one header
 * column, so data starts at 2,1, with the classes side by side within each day.
 */
#include "timetable/board_restore.h"

#include <gtest/gtest.h>

#include <QFile>
#include <string>
#include <vector>

#include "app/timetable_lifecycle.h"
#include "board/board_test_helpers.h"
#include "setup/teacher_assignment_list.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "timetable/adjustment_log.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"
#include "timetable/school_frame.h"

namespace qinghe {
namespace {

using test::FixtureSchool;
using test::lesson;
using test::s;
using test::TempHome;

// A lesson_list entry: the teacher and his unplaced items, nothing else.
LessonEntry unplaced(const char16_t* teacher, const char16_t* items) {
    // The items text goes into `subject`, where load_unplaced_lessons puts it, so a test can
    // compare whole entries with ==.
    LessonEntry e;
    e.teacher = QString::fromUtf16(teacher);
    e.subject = QString::fromUtf16(items);
    return e;
}

// A file of the given items in a fresh 0-byte store.
void write_store(const QString& path, const std::vector<test::FixtureItem>& items) {
    // Truncating drops whatever an earlier write left at the path, so the store holds `items` and
    // nothing else; with an empty list there is still a file to open.
    QFile empty(path);
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly | QIODevice::Truncate));
    empty.close();
    StoreBatch file(path, kDataPassword);
    // An ASSERT returns from this helper only, which is why it must be void; the calling test
    // carries on after the failure is recorded.
    for (const auto& item : items) ASSERT_TRUE(file.write(item.section, item.key, item.value));
    ASSERT_TRUE(file.commit());
}

// Shared base for the tests here. The path is only a name at first: a test that needs a file on
// disk writes it itself.
class BoardRestore : public ::testing::Test {
  protected:
    TempHome home;
    PromptRecorder prompts;
    RecordedTimetable tt;
    // Members are initialised in declaration order and this one is made from `home`, so `home` has
    // to stay above it.
    QString path = home.file(QStringLiteral("三年级.PKB"));
};

// ---------------------------------------------------------------------------------------------
// restore_master_grid: the placed lessons.

class RestoreRecords : public BoardRestore {
  protected:
    // Two classes, five days, 3+3+0: grid rows 2..7, columns 1..10.
    void SetUp() override {
        // restore_master_grid compares this path with the owner of the stored adjustment logs, so
        // it is set even where a test looks at lessons only.
        tt.set_current_timetable_path(path);
        GridShape shape;
        shape.morning = 3;
        shape.afternoon = 3;
        shape.days = 5;
        shape.classes = QStringList{QStringLiteral("七(1)班"), QStringLiteral("七(2)班")};
        tt.grid.build(shape);
        // Every data cell starts with an old lesson, so a cell the restore fails to clear is
        // caught by the cell-by-cell comparison.
        for (int r = 2; r < tt.grid.row_count(); ++r) {
            for (int c = 1; c < tt.grid.column_count(); ++c) {
                tt.grid.set_text(r, c, lesson(u"旧课", u"旧老师"));
            }
        }
        // An excluded cell is marked twice, by its text and by its colour. The restore may replace
        // the text with a lesson but must leave the colour, so the tests check the two separately.
        tt.grid.set_text(2, 1, kExcludedText);
        tt.grid.set_background(2, 1, grid_colour::excluded);
        tt.grid.set_text(5, 9, kExcludedText);
        tt.grid.set_background(5, 9, grid_colour::excluded);
        // These two cells hold ordinary old lessons under special colours: the text has to go and
        // the colour has to stay.
        tt.grid.set_background(4, 4, grid_colour::fixed_lesson);
        tt.grid.set_background(6, 6, grid_colour::picked);
        // Restoring lessons does not change this number; it only turns up in the status text as
        // 未排:4节.
        tt.unplaced_period_count = 4;
    }
};

// A record is four comma-separated fields: row, column, subject, teacher. It counts only when both
// positions are whole numbers inside the data area, here rows 2 to 7 and columns 1 to 10; any
// other record is skipped without stopping the ones after it.
TEST_F(RestoreRecords, WritesTheRecordsThatFitAndCountsThem) {
    struct Written {
        int row, col;
        QString text;
    };
    // `written` lists the cells that should hold a lesson afterwards; its size is also the
    // expected count, so no case may name one cell twice.
    struct Case {
        const char* name;
        const char16_t* records;
        std::vector<Written> written;
    };
    // Traced: "3,5,语文,张三" puts 语文 in row 3, the second period, and column 5, the first class on
    // the third day, since each day takes two columns. "3,5,," still has four fields, so it is a
    // lesson with empty names and counts as one, while the empty piece between two bars is no
    // record at all.
    const Case cases[] = {
        {"empty list", u"", {}},
        {"one record", u"3,5,语文,张三", {{3, 5, lesson(u"语文", u"张三")}}},
        {"five fields", u"3,5,语文,张三,多", {}},
        {"three fields", u"3,5,语文", {}},
        {"row 999", u"999,1,语文,张三", {}},
        {"header rows and column", u"1,1,语文,张三|0,3,语文,张三|2,0,语文,张三", {}},
        {"past the last row and column", u"8,1,语文,张三|2,11,语文,张三|-1,2,语文,张三", {}},
        {"last data cell", u"7,10,语文,张三", {{7, 10, lesson(u"语文", u"张三")}}},
        {"no integer position", u"a,5,语文,张三|3,五,语文,张三|,5,语文,张三|3.5,2,语文,张三", {}},
        {"on a 不排 cell", u"2,1,数学,李四", {{2, 1, lesson(u"数学", u"李四")}}},
        {"empty subject and teacher", u"3,5,,", {{3, 5, QStringLiteral("\r\n\r\n")}}},
        {"mixed with empty records",
         u"3,5,语文,张三||999,1,语文,张三|4,2,数学,李四|",
         {{3, 5, lesson(u"语文", u"张三")}, {4, 2, lesson(u"数学", u"李四")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture has already run this once, but each case needs the old board back. The 不排
        // case, for one, overwrites the exclusion at 2,1, and the cases after it expect to find it
        // there again.
        SetUp();
        restore_master_grid(tt, QString::fromUtf16(c.records));
        const int count = static_cast<int>(c.written.size());
        EXPECT_EQ(tt.placed_period_count, count);
        EXPECT_EQ(tt.shell().status(2), QStringLiteral("已排:%1节 未排:4节").arg(count));
        for (int r = 2; r < tt.grid.row_count(); ++r) {
            for (int col = 1; col < tt.grid.column_count(); ++col) {
                QString expected;
                // The order of these checks is the rule under test: a cell is empty by default, an
                // exclusion survives the clearing, and a record for that same cell wins over the
                // exclusion.
                if ((r == 2 && col == 1) || (r == 5 && col == 9)) expected = kExcludedText;
                for (const Written& w : c.written) {
                    if (w.row == r && w.col == col) expected = w.text;
                }
                EXPECT_EQ(tt.grid.text(r, col), expected) << r << "," << col;
            }
        }
        // Colours are left as they were.
        EXPECT_EQ(tt.grid.background(2, 1), grid_colour::excluded);
        EXPECT_EQ(tt.grid.background(5, 9), grid_colour::excluded);
        EXPECT_EQ(tt.grid.background(4, 4), grid_colour::fixed_lesson);
        EXPECT_EQ(tt.grid.background(6, 6), grid_colour::picked);
    }
}

// The count is the board's: two records of one cell leave one lesson there.
TEST_F(RestoreRecords, TheSameCellTwiceKeepsTheLastAndCountsItOnce) {
    // Four records land on two cells: 3,5 takes 语文 and then 数学 twice, and 4,2 takes one lesson.
    // The count is therefore 2, neither the 4 records read nor the 3 different ones.
    restore_master_grid(tt,
                        QStringLiteral("3,5,语文,张三|3,5,数学,李四|3,5,数学,李四|4,2,语文,张三"));
    EXPECT_EQ(tt.grid.text(3, 5), lesson(u"数学", u"李四"));
    EXPECT_EQ(tt.placed_period_count, 2);
    EXPECT_EQ(tt.shell().status(2), QStringLiteral("已排:2节 未排:4节"));
}

// ---------------------------------------------------------------------------------------------
// The adjustment logs: reloaded with the lessons only when they belong to this timetable.

struct StoredLogs {
    // An unset field means the key is not written at all, which is a different case from a key
    // with an empty value.
    std::optional<QString> owner, classes, teachers;
};

// Keys whose field is unset are left as they are, not removed, so a caller that needs them absent
// has to delete the options file first.
void write_logs(const StoredLogs& logs) {
    IniFile file = OptionsIni().file();
    const QString section = QStringLiteral("调课记录");
    if (logs.owner) {
        ASSERT_TRUE(file.write(section, QStringLiteral("课表名"), *logs.owner));
    }
    if (logs.classes) {
        ASSERT_TRUE(file.write(section, QStringLiteral("班级调课"), *logs.classes));
    }
    if (logs.teachers) {
        ASSERT_TRUE(file.write(section, QStringLiteral("教师调课"), *logs.teachers));
    }
}

// The stored owner has to equal the current path. If it does, both logs are replaced, and a
// missing key empties its log: in the second case 王五 gives way to nothing. If the owner differs or
// is absent, both logs in memory stay untouched.
TEST_F(BoardRestore, AdjustmentLogsLoadOnlyForTheTimetableThatSavedThem) {
    const QString other = home.file(QStringLiteral("二年级.PKB"));
    const QString in_memory_classes = QStringLiteral("八(1)班,");
    const QString in_memory_teachers = QStringLiteral("王五,");
    struct Case {
        const char* name;
        StoredLogs stored;
        QString classes, teachers;
    };
    const Case cases[] = {
        {"this timetable's logs",
         {path, QStringLiteral("初一(1)班,初一(3)班,"), QStringLiteral("张三,李四,")},
         QStringLiteral("初一(1)班,初一(3)班,"),
         QStringLiteral("张三,李四,")},
        {"this timetable without a teacher log",
         {path, QStringLiteral("初一(1)班,"), std::nullopt},
         QStringLiteral("初一(1)班,"),
         QString()},
        {"another timetable's logs",
         {other, QStringLiteral("初一(1)班,"), QStringLiteral("张三,")},
         in_memory_classes,
         in_memory_teachers},
        {"logs without an owner",
         {std::nullopt, QStringLiteral("初一(1)班,"), QStringLiteral("张三,")},
         in_memory_classes,
         in_memory_teachers},
        {"no options file", {}, in_memory_classes, in_memory_teachers},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, keys from the case before would leak in: the second case writes no teacher
        // log and would find the first one's 张三,李四 still there.
        QFile::remove(OptionsIni().file().path());
        write_logs(c.stored);
        tt.set_current_timetable_path(path);
        // Known values in memory tell "left alone" apart from "loaded as empty", which would look
        // the same had the logs started out empty.
        tt.swap_logs.set_classes(in_memory_classes);
        tt.swap_logs.set_teachers(in_memory_teachers);
        // No records are passed because only the logs matter here; they are handled even when the
        // lesson list is empty.
        restore_master_grid(tt, QString());
        EXPECT_EQ(tt.swap_logs.classes(), c.classes);
        EXPECT_EQ(tt.swap_logs.teachers(), c.teachers);
    }
}

TEST_F(BoardRestore, SavingLogsWritesOnlyTheNonEmptyOnesAndTheirOwner) {
    const QString a = home.file(QStringLiteral("甲.PKB"));
    const QString b = home.file(QStringLiteral("乙.PKB"));
    // The file starts out as A's with both logs filled, so each later check can tell a value that
    // was kept from one that was replaced.
    write_logs({a, QStringLiteral("七(1)班,"), QStringLiteral("张三,")});
    const IniFile file = OptionsIni().file();
    const QString section = QStringLiteral("调课记录");

    // Empty logs write nothing, not even the owner.
    tt.set_current_timetable_path(b);
    // Having nothing to save counts as success, so the result alone does not tell whether the file
    // was written.
    EXPECT_TRUE(save_adjustment_logs(tt));
    EXPECT_EQ(file.read(section, QStringLiteral("课表名")), a);
    EXPECT_EQ(file.read(section, QStringLiteral("班级调课")), QStringLiteral("七(1)班,"));

    // B starts with empty logs: the file names A.
    restore_master_grid(tt, QString());
    EXPECT_EQ(tt.swap_logs.classes(), QString());
    EXPECT_EQ(tt.swap_logs.teachers(), QString());

    // B's class log replaces A's; the teacher key keeps what it held.
    tt.swap_logs.set_classes(QStringLiteral("八(2)班,"));
    EXPECT_TRUE(save_adjustment_logs(tt));
    EXPECT_EQ(file.read(section, QStringLiteral("课表名")), b);
    EXPECT_EQ(file.read(section, QStringLiteral("班级调课")), QStringLiteral("八(2)班,"));
    EXPECT_EQ(file.read(section, QStringLiteral("教师调课")), QStringLiteral("张三,"));

    // A new timetable has no logs in memory, so both values must come from the file. One owner key
    // covers the whole section: now that it names B, the teacher log still stored there is loaded
    // along with B's class log.
    OpenTimetable again;
    again.set_current_timetable_path(b);
    restore_master_grid(again, QString());
    EXPECT_EQ(again.swap_logs.classes(), QStringLiteral("八(2)班,"));
    EXPECT_EQ(again.swap_logs.teachers(), QStringLiteral("张三,"));
}

// ---------------------------------------------------------------------------------------------
// load_unplaced_lessons

TEST_F(BoardRestore, UnplacedLessonsLoadForTheRosterNamesInTheirOrder) {
    const QString section = QStringLiteral("未排课程");
    // The items are stored in an order unlike the roster's, and 王五 is not in the roster at all.
    // The total shares the section with the teachers' names but is not a teacher's entry.
    write_store(path, {{section, QStringLiteral("王五"), QStringLiteral("七(2)班 英语 1节")},
                       {section, QStringLiteral("李四"), QStringLiteral("七(1)班 数学 3节")},
                       {section, QStringLiteral("张三"),
                        QStringLiteral("七(1)班 语文 2节,七(2)班 语文 1节")},
                       {section, QStringLiteral("未排总节数"), QStringLiteral("7")}});
    // An old entry shows that loading replaces the list instead of adding to it.
    tt.lesson_list.append(unplaced(u"旧", u"旧"));
    tt.placed_period_count = 3;
    const StoreBatch file(path, kDataPassword);
    load_unplaced_lessons(tt, file,
                          {QStringLiteral("张三"), QStringLiteral("赵六"), QStringLiteral("李四")});

    // The list follows the roster given to the call, not the file: 赵六 has nothing stored and gets
    // no entry, and 王五 is left out because the roster lacks him.
    EXPECT_EQ(tt.lesson_list,
              (QList<LessonEntry>{unplaced(u"张三", u"七(1)班 语文 2节,七(2)班 语文 1节"),
                                  unplaced(u"李四", u"七(1)班 数学 3节")}));
    // The listed lessons come to 6 periods (2 + 1 + 3), yet the count is the stored total of 7,
    // which takes in 王五's one as well.
    EXPECT_EQ(tt.unplaced_period_count, 7);
    EXPECT_EQ(tt.shell().status(2), QStringLiteral("已排:3节 未排:7节"));
}

TEST_F(BoardRestore, UnplacedLessonsOfAFileWithoutThemAreNone) {
    write_store(path, {});
    tt.lesson_list.append(unplaced(u"旧", u"旧"));
    // Stale numbers on both sides: the unplaced count has to drop to 0 when the file has none,
    // while the placed count is not this function's to change and reappears in the status.
    tt.unplaced_period_count = 9;
    tt.placed_period_count = 5;
    const StoreBatch file(path, kDataPassword);
    load_unplaced_lessons(tt, file, {QStringLiteral("张三")});
    EXPECT_TRUE(tt.lesson_list.isEmpty());
    EXPECT_EQ(tt.unplaced_period_count, 0);
    EXPECT_EQ(tt.shell().status(2), QStringLiteral("已排:5节 未排:0节"));
}

// ---------------------------------------------------------------------------------------------
// load_hand_placed_lessons, on a grid built from the file.

// A mark holds a position only: the lesson in its cell is marked whatever the mark names, and a
// cell without a lesson (cleared, or never filled) keeps no mark.
TEST_F(BoardRestore, HandPlacedCellsAreMarkedByPositionAlone) {
    FixtureSchool school;
    school.grades = {{2, QStringLiteral("3+3+0")}};
    school.subjects = {{QStringLiteral("语文"), {5}}, {QStringLiteral("数学"), {4}}};
    school.teachers = {
        {QStringLiteral("张三"), {{QStringLiteral("七(2)班"), QStringLiteral("语文")}}},
        {QStringLiteral("李四"), {{QStringLiteral("七(1)班"), QStringLiteral("数学")}}}};
    // With two classes, columns 1 and 2 are the first day and 3 and 4 the second, so 3,2 belongs
    // to 七(2)班 and both of 李四's lessons, in columns 1 and 3, to 七(1)班.
    school.placed = {{3, 2, QStringLiteral("语文"), QStringLiteral("张三")},
                     {2, 1, QStringLiteral("数学"), QStringLiteral("李四")},
                     {4, 3, QStringLiteral("数学"), QStringLiteral("李四")}};
    ASSERT_TRUE(school.write(path));
    // The marks are stored after the school so that they can disagree with its lessons. 4,3 names
    // another subject and teacher but still marks the cell; 5,4 points at a cell without a lesson;
    // the rest have no usable position: row 999, a letter, a lone number, the header column and a
    // column past the last, which is 10.
    ASSERT_TRUE(write_store_item(
        path, kDataPassword, QStringLiteral("课程表"), QStringLiteral("手工排课"),
        QStringLiteral("3,2,语文,张三|2,1,数学,李四|4,3,语文,王五|5,4|999,1,语文,张三|"
                       "x,1,语文,张三|5|4,0,语文,张三|2,11,语文,张三")));

    const StoreBatch file(path, kDataPassword);
    const SchoolFrame structure = load_school_structure(file);
    // These fields are filled by hand because the test skips load_timetable_file;
    // build_master_grid takes the shape of the board from them.
    tt.set_current_timetable_path(path);
    tt.school_type = structure.school_type;
    tt.grade_class_counts = structure.grades;
    tt.periods_per_day = structure.periods_per_day;
    tt.days_per_week = 5;
    build_master_grid(tt, file);
    restore_master_grid(tt, file.read(QStringLiteral("课程表"), QStringLiteral("已排课表")));
    tt.grid.set_text(2, 1, QString());  // the lesson was cleared before the marks came back
    // The order matters from here on: a mark sticks only to a cell that holds a lesson at this
    // moment, and the tally built next counts the cells marked by then.
    load_hand_placed_lessons(tt, file);
    build_teacher_assignment_list(tt, file);

    for (int r = 2; r < tt.grid.row_count(); ++r) {
        for (int c = 1; c < tt.grid.column_count(); ++c) {
            const bool marked = (r == 3 && c == 2) || (r == 4 && c == 3);
            EXPECT_EQ(tt.grid.is_fixed(r, c), marked) << r << "," << c;
            EXPECT_EQ(tt.grid.background(r, c),
                      marked ? grid_colour::fixed_lesson : grid_colour::white)
                << r << "," << c;
        }
    }
    // The tally counts the fixed lessons on the grid: 张三's, and 李四's that a mark of other
    // names holds; his cleared one is not there.
    LessonEntry zhang;
    zhang.teacher = QStringLiteral("张三");
    zhang.subject = QStringLiteral("语文");
    zhang.class_name = QStringLiteral("七(2)班");
    // The 5 periods set for 语文 less the one fixed at 3,2.
    zhang.number = 4;
    LessonEntry li;
    li.teacher = QStringLiteral("李四");
    li.subject = QStringLiteral("数学");
    li.class_name = QStringLiteral("七(1)班");
    // The 4 periods set for 数学 less the one at 4,3, which counts for 李四 because the tally reads
    // the lesson in the cell and not the names in its mark. Had the cleared lesson at 2,1 counted
    // too, this would be 2.
    li.number = 3;
    EXPECT_EQ(tt.teacher_assignment_list, (QList<LessonEntry>{zhang, li}));
}

// ---------------------------------------------------------------------------------------------
// The whole board as a load leaves it.

TEST_F(BoardRestore, LoadedTimetableShowsItsLessonsMarksAndExclusions) {
    FixtureSchool school;
    school.type = QStringLiteral("小学(有学前班)");
    // The grades differ in their morning periods, and the board takes the longer day: 3 + 1 gives
    // four period rows.
    school.grades = {{1, QStringLiteral("2+1+0")}, {2, QStringLiteral("3+1+0")}};
    school.days = 5;
    school.subjects = {{QStringLiteral("语文"), {5, 5}}, {QStringLiteral("数学"), {4, 4}}};
    school.teachers = {
        {QStringLiteral("张三"), {{QStringLiteral("一(1)班"), QStringLiteral("语文")}}},
        {QStringLiteral("李四"), {{QStringLiteral("一(2)班"), QStringLiteral("数学")}}}};
    school.excluded = {{2, 1}, {5, 15}};
    // Stored apart from the other lessons here, yet it is expected on the board as a placed lesson
    // that also carries the fixed colour.
    school.hand_placed = {{3, 2, QStringLiteral("语文"), QStringLiteral("张三")}};
    school.placed = {{4, 3, QStringLiteral("数学"), QStringLiteral("李四")},
                     {2, 5, QStringLiteral("语文"), QStringLiteral("张三")}};
    school.extra = {
        {QStringLiteral("未排课程"), QStringLiteral("李四"), QStringLiteral("一(2)班 数学 3节")},
        {QStringLiteral("未排课程"), QStringLiteral("未排总节数"), QStringLiteral("3")}};
    ASSERT_TRUE(school.write(path));

    ASSERT_TRUE(load_timetable_file(tt, path, true));
    EXPECT_TRUE(prompts.messages().isEmpty()) << s(prompts.messages().join(u'\n'));

    MasterGrid& grid = tt.grid;
    // Two header rows and 4 periods make 6; one header column and 5 days of 3 classes make 16.
    ASSERT_EQ(grid.row_count(), 6);
    ASSERT_EQ(grid.column_count(), 16);
    const QStringList classes{QStringLiteral("学前(1)班"), QStringLiteral("一(1)班"),
                              QStringLiteral("一(2)班")};
    // The class names repeat every day: column 5 gives (5 - 1) % 3 = 1, the second class on the
    // second day.
    for (int col = 1; col < 16; ++col) EXPECT_EQ(grid.view_text(1, col), classes[(col - 1) % 3]);
    for (int r = 2; r < 6; ++r) {
        for (int c = 1; c < 16; ++c) {
            QString text;
            Colorref colour = grid_colour::white;
            if ((r == 2 && c == 1) || (r == 5 && c == 15)) {
                text = kExcludedText;
                colour = grid_colour::excluded;
            } else if (r == 3 && c == 2) {
                text = lesson(u"语文", u"张三");
                colour = grid_colour::fixed_lesson;
            } else if (r == 4 && c == 3) {
                text = lesson(u"数学", u"李四");
            } else if (r == 2 && c == 5) {
                text = lesson(u"语文", u"张三");
            }
            EXPECT_EQ(grid.text(r, c), text) << r << "," << c;
            EXPECT_EQ(grid.background(r, c), colour) << r << "," << c;
        }
    }
    // The hand-placed lesson is one of the placed ones: 1 + 2 = 3.
    EXPECT_EQ(tt.placed_period_count, 3);
    EXPECT_EQ(tt.unplaced_period_count, 3);
    EXPECT_EQ(tt.shell().status(2), QStringLiteral("已排:3节 未排:3节"));
    ASSERT_EQ(tt.lesson_list.size(), 1);
    EXPECT_EQ(tt.lesson_list[0].teacher, QStringLiteral("李四"));
    EXPECT_EQ(tt.lesson_list[0].subject, QStringLiteral("一(2)班 数学 3节"));
    // Only 张三's assignment is listed, because 李四's lesson at 4,3 is not fixed. The number is 5 - 1
    // = 4: the ordinary lesson at 2,5 takes nothing off.
    ASSERT_EQ(tt.teacher_assignment_list.size(), 1);
    EXPECT_EQ(tt.teacher_assignment_list[0].class_name, QStringLiteral("一(1)班"));
    EXPECT_EQ(tt.teacher_assignment_list[0].number, 4);

    // Swapping changes the view only. Classes now run down from row 2 and periods run across, so
    // the lesson of class 2 in period 2 is at 3,2 in both layouts.
    toggle_header_orientation(tt);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(grid.view_text(k + 2, 0), classes[k]);
    EXPECT_EQ(grid.view_text(3, 2), lesson(u"语文", u"张三"));  // period 2 of class 2
    EXPECT_EQ(grid.view_background(3, 2), grid_colour::fixed_lesson);
}

// Without a school type the classes are named as for "小学" in both layouts.
TEST_F(BoardRestore, MissingSchoolTypeNamesClassesAsPrimarySchool) {
    // No item here gives a school type. The two grades have 1 and 2 classes, so the board shows
    // three classes a day.
    write_store(
        path,
        {{QStringLiteral("年级数"), QStringLiteral("数量"), QStringLiteral("2")},
         {QStringLiteral("班级设置"), QStringLiteral("一年级班级数"), QStringLiteral("1")},
         {QStringLiteral("班级设置"), QStringLiteral("二年级班级数"), QStringLiteral("2")},
         {QStringLiteral("每天节数设置"), QStringLiteral("每天最高节数"), QStringLiteral("2+1+0")},
         {QStringLiteral("每周上班天数"), QStringLiteral("数量"), QStringLiteral("5")}});
    ASSERT_TRUE(load_timetable_file(tt, path, true));
    const QStringList classes{QStringLiteral("一(1)班"), QStringLiteral("二(1)班"),
                              QStringLiteral("二(2)班")};
    ASSERT_EQ(tt.grid.column_count(), 16);
    for (int col = 1; col < 16; ++col) {
        EXPECT_EQ(tt.grid.view_text(1, col), classes[(col - 1) % 3]) << col;
    }
    toggle_header_orientation(tt);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(tt.grid.view_text(k + 2, 0), classes[k]);
}

TEST_F(BoardRestore, EmptyScheduleLeavesOnlyTheExcludedCells) {
    FixtureSchool school;
    school.grades = {{2, QStringLiteral("2+0+0")}};
    school.days = 2;
    school.excluded = {{3, 4}};
    ASSERT_TRUE(school.write(path));
    // A count left from an earlier timetable must not survive the load of a file without lessons.
    tt.placed_period_count = 8;
    ASSERT_TRUE(load_timetable_file(tt, path, true));
    // Two classes over two days with two periods give rows 2 and 3 and columns 1 to 4, so the
    // excluded cell is the very last one.
    for (int r = 2; r < tt.grid.row_count(); ++r) {
        for (int c = 1; c < tt.grid.column_count(); ++c) {
            EXPECT_EQ(tt.grid.text(r, c), (r == 3 && c == 4) ? kExcludedText : QString());
        }
    }
    EXPECT_EQ(tt.placed_period_count, 0);
    EXPECT_EQ(tt.shell().status(2), QStringLiteral("已排:0节 未排:0节"));
}

// A profile with 0 school days has no week for its lessons: the file is refused as damaged and
// stays as it is, so no save can empty it. A board built for 0 days is headers only, and its
// swapped layout still shows a week.
TEST_F(BoardRestore, SchoolWithoutDaysIsRefusedAndItsBoardHasNoDataCells) {
    FixtureSchool school;
    school.grades = {{2, QStringLiteral("2+1+0")}};
    school.days = 0;
    school.excluded = {{2, 1}};
    school.hand_placed = {{3, 2, QStringLiteral("语文"), QStringLiteral("张三")}};
    school.placed = {{2, 2, QStringLiteral("数学"), QStringLiteral("李四")}};
    ASSERT_TRUE(school.write(path));
    // Read before the load, so the comparison below proves that the refusal left every byte of the
    // file alone.
    const QByteArray bytes = test::file_bytes(path);
    EXPECT_FALSE(load_timetable_file(tt, path, true));
    // The 2 are the hand-placed and the ordinary lesson; the excluded cell is not a lesson and is
    // not counted.
    EXPECT_TRUE(prompts.last_message().contains(
        QStringLiteral("课程表/已排课表中有 2 节课在这个学校设置的课表中没有位置")));
    EXPECT_FALSE(tt.is_open());
    EXPECT_EQ(test::file_bytes(path), bytes);

    // The refused load left no timetable open, so the grid is built straight from the fixture's
    // shape.
    tt.grid.build(school.grid_shape());
    EXPECT_EQ(tt.grid.column_count(), 1);
    EXPECT_EQ(tt.grid.data_cell_count(), 0);
    toggle_header_orientation(tt);
    // The swapped view falls back to five days: one header column and 5 x 3 periods make 16, and
    // Friday starts at 1 + 4 x 3 = 13.
    EXPECT_EQ(tt.grid.view_column_count(), 16);
    EXPECT_EQ(tt.grid.view_text(0, 13), QStringLiteral("星期五"));
    EXPECT_EQ(tt.grid.view_text(3, 2), QString());
}

}  // namespace
}  // namespace qinghe
