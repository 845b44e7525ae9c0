/*
 * Checks the tally of lessons already fixed in the timetable grid against the weekly periods
 * stored for each teacher, which leaves one entry per teacher, subject and class with the periods
 * still to place. The stored side is a text of sections and keys, encoded as GBK and encrypted,
 * which a test writes to disk before it opens a batch on it. The grid side is built in memory,
 * where the background colour marks a cell as fixed. A further test runs one stored entry through
 * the different readers of that text and demands the same answer from each.
 */
#include "setup/teacher_assignment_list.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/cipher.h"
#include "platform/text_codec.h"
#include "setup/assignment_workbook.h"
#include "setup/assignments.h"
#include "setup/schedule_inputs.h"
#include "store/item_store.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {

// Shown by gtest when a list differs.
[[maybe_unused]] static void PrintTo(const LessonEntry& e, std::ostream* os) {
    *os << "(" << e.teacher.toStdString() << ", " << e.subject.toStdString() << ", "
        << e.class_name.toStdString() << ", " << e.number << ")";
}

namespace {

using test::put_file_bytes;
using test::TempHome;

// A cell to fill in the small grid. With `fixed` false it gets the text but not the colour, so the
// tally must pass over it.
struct Cell {
    int row;
    int col;
    const char* text;  // "语文/甲" is the lesson 语文 of 甲
    bool fixed = true;
};

// An expected result. `number` is stored periods minus fixed lessons and may be negative.
struct Item {
    const char* teacher;
    const char* subject;
    const char* class_name;
    int number;
};

// The roster and the values are written to the file as they stand, stray commas and malformed
// values included. The order of `expected` matters, since the lists are compared element by
// element.
struct ListCase {
    const char* name;
    const char* roster;
    std::vector<std::pair<const char*, const char*>> values;  // teacher, stored value
    std::vector<Cell> cells;
    std::vector<Item> expected;
};

// Splits at the first slash and builds the lesson text from both halves. Text without a slash goes
// in unchanged, which is how a case puts something into a cell that is not a lesson.
QString cell_text(const char* text) {
    const QString t = QString::fromUtf8(text);
    const qsizetype slash = t.indexOf(u'/');
    return slash < 0 ? t : lesson_text(t.left(slash), t.mid(slash + 1));
}

// Two periods in the morning, one in the afternoon, two days, two classes: rows 2..4, columns
// 1 七(1)班 day 1, 2 七(2)班 day 1, 3 七(1)班 day 2, 4 七(2)班 day 2.
GridShape small_shape() {
    // Columns run through the classes within each day, so a class returns every two columns: 七(1)班
    // has columns 1 and 3, and fixed lessons in both count towards the same entry.
    GridShape shape;
    shape.morning = 2;
    shape.afternoon = 1;
    shape.days = 2;
    shape.classes = {QStringLiteral("七(1)班"), QStringLiteral("七(2)班")};
    return shape;
}

// The result is the entry's periods minus the fixed cells with the same teacher, subject and
// class. Three such cells against 5 periods leave 2, and three against 1 give -2, since nothing
// stops the count at zero. A fixed lesson without a matching entry produces no item.
TEST(TeacherAssignmentListTest, TalliesFixedLessonsAgainstStoredAssignments) {
    // The entries add up to 10 periods although 5 stands before the bar. That number plays no part
    // in the tally, which starts from the 5 periods of the matching entry.
    const char* chinese = "5|七(1)班 语文 5 节,七(2)班 语文 5 节";
    // An entry has four fields parted by single blanks: class, subject, periods and 节. In "七(1)班
    // 语文  节" the two blanks enclose an empty third field, so the entry still has four and counts
    // as 0 periods, and one fixed lesson gives -1. "七(1)班 语文 5" has three fields and is passed
    // over, while the 数学 entry after it still counts: 4 - 1 = 3.
    const std::vector<ListCase> cases = {
        {"no fixed cell gives an empty list",
         "甲,",
         {{"甲", chinese}},
         {{2, 1, "语文/甲", false}, {3, 2, "语文/甲", false}},
         {}},
        {"three fixed lessons of a five-period entry leave two",
         "甲,",
         {{"甲", chinese}},
         {{2, 1, "语文/甲"}, {3, 1, "语文/甲"}, {4, 3, "语文/甲"}},
         {{"甲", "语文", "七(1)班", 2}}},
        {"more fixed lessons than weekly periods go below zero",
         "甲,",
         {{"甲", "1|七(1)班 语文 1 节"}},
         {{2, 1, "语文/甲"}, {3, 1, "语文/甲"}, {2, 3, "语文/甲"}},
         {{"甲", "语文", "七(1)班", -2}}},
        {"a fixed lesson without an entry adds nothing and changes nothing",
         "甲,乙,",
         {{"甲", chinese}, {"乙", "3|七(2)班 数学 3 节"}},
         {{2, 1, "语文/甲"},
          {2, 2, "数学/甲"},
          {3, 1, "数学/乙"},
          {3, 2, "英语/乙"},
          {4, 1, "语文/丙"}},
         {{"甲", "语文", "七(1)班", 4}}},
        {"fixed cells without a lesson are skipped",
         "甲,",
         {{"甲", chinese}},
         {{2, 1, ""}, {3, 1, "不排"}, {4, 1, "语文"}, {2, 3, "语文/甲"}},
         {{"甲", "语文", "七(1)班", 4}}},
        {"one subject and teacher in two classes: one item each, in grid order",
         "甲,",
         {{"甲", chinese}},
         {{2, 2, "语文/甲"}, {2, 3, "语文/甲"}, {3, 4, "语文/甲"}, {4, 1, "语文/甲"}},
         {{"甲", "语文", "七(2)班", 3}, {"甲", "语文", "七(1)班", 3}}},
        {"a roster ending with a comma",
         "甲,",
         {{"甲", chinese}},
         {{2, 1, "语文/甲"}},
         {{"甲", "语文", "七(1)班", 4}}},
        {"a roster with empty elements between names",
         ",,甲,,",
         {{"甲", chinese}},
         {{2, 1, "语文/甲"}},
         {{"甲", "语文", "七(1)班", 4}}},
        {"a teacher outside the roster is not searched",
         "乙,",
         {{"甲", chinese}, {"乙", "3|七(2)班 数学 3 节"}},
         {{2, 1, "语文/甲"}},
         {}},
        {"a value without exactly one bar is skipped",
         "甲,",
         {{"甲", "七(1)班 语文 5 节"}},
         {{2, 1, "语文/甲"}},
         {}},
        {"a value with two bars is skipped",
         "甲,",
         {{"甲", "5|七(1)班 语文 5 节|"}},
         {{2, 1, "语文/甲"}},
         {}},
        {"an entry of three fields does not count",
         "甲,",
         {{"甲", "5|七(1)班 语文 5,七(1)班 数学 4 节"}},
         {{2, 1, "语文/甲"}, {2, 3, "数学/甲"}},
         {{"甲", "数学", "七(1)班", 3}}},
        {"names and classes compare whole",
         "明,王明,",
         {{"明", "5|七(1)班 语文 5 节"}, {"王明", "5|七(1) 语文 5 节,七(1)班 语 5 节"}},
         {{2, 1, "语文/王明"}, {3, 1, "语文/明"}},
         {{"明", "语文", "七(1)班", 4}}},
        {"the first matching entry gives the periods",
         "甲,",
         {{"甲", "8|七(1)班 语文 5 节,七(1)班 语文 3 节"}},
         {{2, 1, "语文/甲"}},
         {{"甲", "语文", "七(1)班", 4}}},
        {"empty periods count zero",
         "甲,",
         {{"甲", "|七(1)班 语文  节"}},
         {{2, 1, "语文/甲"}},
         {{"甲", "语文", "七(1)班", -1}}},
        {"part-time duties never match a column",
         "甲,",
         {{"甲", "2|兼职 体育 2 节,七(2)班 体育 2 节"}},
         {{2, 1, "体育/甲"}, {2, 2, "体育/甲"}},
         {{"甲", "体育", "七(2)班", 1}}},
        {"kinds keep the order of their first fixed cell",
         "甲,乙,",
         {{"甲", chinese}, {"乙", "6|七(1)班 数学 3 节,七(2)班 数学 3 节"}},
         {{2, 2, "数学/乙"},
          {2, 4, "语文/甲"},
          {3, 1, "语文/甲"},
          {3, 2, "数学/乙"},
          {4, 2, "语文/甲"}},
         {{"乙", "数学", "七(2)班", 1},
          {"甲", "语文", "七(2)班", 3},
          {"甲", "语文", "七(1)班", 4}}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const QString path = home.file(QStringLiteral("课表.PKB"));
        // The section and key names have to match what the tally looks up. The teachers' values
        // follow the roster in the same section, one line each.
        QString plain = QStringLiteral("[教师任课设置]\r\n教师名单=") +
                        QString::fromUtf8(c.roster) + QStringLiteral("\r\n");
        for (const auto& [teacher, value] : c.values) {
            plain += QString::fromUtf8(teacher) + u'=' + QString::fromUtf8(value) +
                     QStringLiteral("\r\n");
        }
        // Encoding comes before encryption, and the password is the one the batch below is opened
        // with.
        put_file_bytes(path, encrypt_store_bytes(encode_gbk(plain), kDataPassword));

        OpenTimetable tt;
        // The grid gets its shape first, because the rows and columns of the cells below refer to
        // it.
        tt.grid.build(small_shape());
        for (const Cell& cell : c.cells) {
            tt.grid.set_text(cell.row, cell.col, cell_text(cell.text));
            // The colour is the only thing that sets a fixed cell apart from a cell with the same
            // text that is not fixed.
            if (cell.fixed) tt.grid.set_background(cell.row, cell.col, grid_colour::fixed_lesson);
        }
        // A leftover from an earlier run. The cases that expect an empty list show that the old
        // content is replaced and not added to.
        tt.teacher_assignment_list = {LessonEntry{"旧", "旧", "", "七(1)班", "", 9, 0}};

        build_teacher_assignment_list(tt, StoreBatch(path, kDataPassword));

        QList<LessonEntry> expected;
        for (const Item& i : c.expected) {
            // Only these four fields are filled in; the others keep their defaults.
            LessonEntry e;
            e.teacher = QString::fromUtf8(i.teacher);
            e.subject = QString::fromUtf8(i.subject);
            e.class_name = QString::fromUtf8(i.class_name);
            e.number = i.number;
            expected.append(e);
        }
        EXPECT_EQ(tt.teacher_assignment_list, expected);
    }
}

// A stored entry is read by one reading wherever it is read: the window by teachers, the
// scheduler, the tally of fixed lessons and the pre-placement window find the same class, subject
// and periods in it, or all find none. An entry an earlier version kept with the full-width blanks
// or brackets an input method typed names the class and subject it was meant for.
TEST(TeacherAssignmentListTest, EveryReaderOfAStoredEntryReadsItAlike) {
    // What the readers must find in the entry. Class and subject are given in their plain form,
    // with ASCII brackets and no full-width blanks, even where the stored text has them.
    struct Read {
        const char* class_name;
        const char* subject;
        int periods;
    };
    // An empty `read` means that no reader may find the entry. A full-width blank next to an
    // ordinary one is trimmed from its field and does no harm, but two ordinary blanks enclose an
    // empty field, which makes five fields instead of four.
    const struct {
        const char* what;
        QString entry;
        std::optional<Read> read;
    } cases[] = {
        {"a whole entry", QStringLiteral("七(1)班 语文 3 节"), Read{"七(1)班", "语文", 3}},
        {"a full-width blank after the class", QStringLiteral("七(1)班\u3000 语文 3 节"),
         Read{"七(1)班", "语文", 3}},
        {"a full-width blank after the subject", QStringLiteral("七(1)班 语文\u3000 3 节"),
         Read{"七(1)班", "语文", 3}},
        {"full-width brackets", QStringLiteral("七（1）班 语文 3 节"), Read{"七(1)班", "语文", 3}},
        {"three fields", QStringLiteral("七(1)班 语文 3"), std::nullopt},
        {"five fields", QStringLiteral("七(1)班 语文 3 节 节"), std::nullopt},
        {"two blanks between class and subject", QStringLiteral("七(1)班  语文 3 节"),
         std::nullopt},
        {"a subject whose name holds 语文", QStringLiteral("七(1)班 应用语文 3 节"),
         Read{"七(1)班", "应用语文", 3}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const QString path = home.file(QStringLiteral("课表.PKB"));
        // 初中 of one grade with two classes; 语文 and 应用语文 are subjects.
        const QString plain = QStringLiteral(
                                  "[学校类型]\r\n类型=初中\r\n[年级数]\r\n数量=1\r\n[班级设置]\r\n"
                                  "七年级班级数=2\r\n[科目设置]\r\n科目数=2\r\n科目1=语文\r\n"
                                  "科目2=应用语文\r\n[教师任课设置]\r\n教师名单=甲,\r\n"
                                  "教师数=1\r\n甲=3|") +
                              c.entry + QStringLiteral(",\r\n");
        put_file_bytes(path, encrypt_store_bytes(encode_gbk(plain), kDataPassword));
        // All readers share this one batch, so a difference between them comes from their reading
        // and not from the data.
        const StoreBatch file(path, kDataPassword);

        const std::optional<TeacherAssignmentValue> value =
            read_teacher_assignments(file, QStringLiteral("甲"));
        // The teacher's value is present even when its entry cannot be read: a malformed entry
        // gives an empty list of entries, not a missing value.
        ASSERT_TRUE(value.has_value());
        // Qt's value() gives an empty list for a key that is absent, so the check below holds
        // whether the teacher is left out or listed without entries.
        const QList<ScheduledEntry> scheduled =
            read_schedule_inputs(file).assignments.value(QStringLiteral("甲"));
        // This lookup goes from class and subject to the teacher, while the next one is told the
        // teacher as well. Both ask for 语文 in every case, also where the entry is for 应用语文.
        const std::optional<AssignedLesson> chosen =
            find_assigned_lesson(file, QStringLiteral("七(1)班"), QStringLiteral("语文"));
        const std::optional<int> tallied = assigned_periods(
            file, QStringLiteral("甲"), QStringLiteral("语文"), QStringLiteral("七(1)班"));
        // With no readable entry there is no class or subject to look for, so the remaining checks
        // are skipped.
        if (!c.read) {
            EXPECT_TRUE(value->entries.isEmpty());
            EXPECT_TRUE(scheduled.isEmpty());
            EXPECT_FALSE(chosen.has_value());
            EXPECT_FALSE(tallied.has_value());
            continue;
        }
        const QString class_name = QString::fromUtf8(c.read->class_name);
        const QString subject = QString::fromUtf8(c.read->subject);
        // Stops the test before the first element is used if the list is empty.
        ASSERT_EQ(value->entries.size(), 1);
        EXPECT_EQ(value->entries[0].class_name, class_name);
        EXPECT_EQ(value->entries[0].subject, subject);
        EXPECT_EQ(value->entries[0].period_count(), c.read->periods);
        ASSERT_EQ(scheduled.size(), 1);
        EXPECT_EQ(scheduled[0].class_name, class_name);
        EXPECT_EQ(scheduled[0].subject, subject);
        EXPECT_EQ(scheduled[0].periods, c.read->periods);
        // The grid by classes, which reads class and subject alone, shows the teacher there.
        const AssignmentClassLayout classes = build_assignment_class_layout(file);
        const qsizetype row = classes.subjects.indexOf(subject);
        const qsizetype column = classes.columns.indexOf(class_name);
        // indexOf returns -1 when nothing matches, and that must not be passed on as a row or
        // column.
        ASSERT_GE(row, 0);
        ASSERT_GE(column, 0);
        EXPECT_EQ(classes.teacher(row, column), QStringLiteral("甲"));
        // The lookups for 语文 must find nothing when the stored subject is 应用语文: the name has to
        // match whole, not as a part of a longer one.
        const bool chinese = subject == QStringLiteral("语文");
        EXPECT_EQ(chosen.has_value(), chinese);
        EXPECT_EQ(tallied.has_value(), chinese);
        // The checks above let the test go on after a failure, so both results are tested again
        // before they are dereferenced.
        if (chinese && chosen && tallied) {
            EXPECT_EQ(chosen->teacher, QStringLiteral("甲"));
            EXPECT_EQ(chosen->periods, c.read->periods);
            EXPECT_EQ(*tallied, c.read->periods);
        }
    }
}

// The first grid has a fixed lesson and an old list entry for that very lesson, but the batch has
// no file behind it. Without stored periods nothing can be tallied, and the old entry must still
// go.
TEST(TeacherAssignmentListTest, MissingFileAndEmptyGridGiveAnEmptyList) {
    OpenTimetable tt;
    tt.grid.build(small_shape());
    tt.grid.set_text(2, 1, lesson_text(QStringLiteral("语文"), QStringLiteral("甲")));
    tt.grid.set_background(2, 1, grid_colour::fixed_lesson);
    tt.teacher_assignment_list = {LessonEntry{"甲", "语文", "", "七(1)班", "", 3, 0}};
    build_teacher_assignment_list(tt, StoreBatch(QString(), kDataPassword));
    EXPECT_TRUE(tt.teacher_assignment_list.isEmpty());

    // This grid is never built, so the tally also has to cope with having no cells to walk
    // through.
    OpenTimetable empty;
    build_teacher_assignment_list(empty, StoreBatch(QString(), kDataPassword));
    EXPECT_TRUE(empty.teacher_assignment_list.isEmpty());
}

}  // namespace
}  // namespace qinghe
