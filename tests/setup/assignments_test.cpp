/*
 * Checks how teacher assignments turn into text and back, and how the assignment sections of a
 * timetable file are rebuilt and deleted. The first tests mostly hand strings straight to the
 * parsers. The save tests open a stored file as a batch, run a save on it and compare sections or
 * the whole plain text; a save changes the batch, and commit carries it to the file. The grid by
 * classes derives periods and totals from the stored period settings, while the grid by teachers
 * brings its own totals and entries, applies renames and computes complexity. Deletion goes
 * through the open timetable and its lock instead.
 */
#include "setup/assignments.h"

#include <gtest/gtest.h>

#include <QDir>
#include <optional>
#include <string>
#include <vector>

#include "platform/cipher.h"
#include "platform/text_codec.h"
#include "store/item_store.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/stored_file.h"
#include "support/temp_folder.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using test::crlf;
using test::file_bytes;
using test::put_file_bytes;
using test::section_items;
using test::StoredFile;
using test::TempHome;

using test::s;

// Takes UTF-8 literals so that expected lists can be written inline. Order and empty strings are
// kept, which the grids rely on: an empty string is a cell without a teacher.
QStringList list(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items) out.append(QString::fromUtf8(i));
    return out;
}

// ---------------------------------------------------------------------------------------------
// Stored texts.

struct EntryCase {
    // The input is also the expected output: an accepted text must come back unchanged from
    // text().
    const char* text;
    std::optional<AssignmentEntry> entry;
};

// Splitting at single spaces must give exactly four fields, the last being 节. Two spaces before 节
// still make four, with empty periods. Two spaces after the class, or one space at the end, make
// five, and a missing 节 leaves three, so these are refused.
TEST(AssignmentEntryTest, OnlyFourSpaceSeparatedFieldsMakeAnEntry) {
    const std::vector<EntryCase> cases = {
        {"七(1)班 语文 5 节", AssignmentEntry{"七(1)班", "语文", "5"}},
        {"兼职 音乐 2 节", AssignmentEntry{"兼职", "音乐", "2"}},
        {"七(1)班 语文  节", AssignmentEntry{"七(1)班", "语文", ""}},
        {"七(1)班 体育(兼) 2 节", AssignmentEntry{"七(1)班", "体育(兼)", "2"}},
        {"七(1)班 语文 5", std::nullopt},
        {"七(1)班  语文 5 节", std::nullopt},
        {"七(1)班 语文 5 节 ", std::nullopt},
        {"", std::nullopt},
    };
    for (const EntryCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AssignmentEntry::parse(QString::fromUtf8(c.text)), c.entry);
        // Refused texts have no entry to write back, so the round trip is checked for accepted
        // ones alone.
        if (c.entry) {
            EXPECT_EQ(s(c.entry->text()), c.text);
        }
    }
}

// The periods stay text inside an entry, so an empty field survives a round trip. Only the count
// turns it into a number, and there a missing value and a text such as x both give 0.
TEST(AssignmentEntryTest, PeriodsCountAsANumberAndEmptyAsZero) {
    EXPECT_EQ((AssignmentEntry{"七(1)班", "语文", "5"}.period_count()), 5);
    EXPECT_EQ((AssignmentEntry{"七(1)班", "语文", ""}.period_count()), 0);
    EXPECT_EQ((AssignmentEntry{"七(1)班", "语文", "x"}.period_count()), 0);
}

struct ValueCase {
    const char* text;
    std::optional<TeacherAssignmentValue> value;
};

// The bar parts the total from the entries, and a text with no bar or with two is refused as a
// whole. A bad entry is milder: it is dropped and its neighbours stay. The total is not checked
// against the entries, so "12|" is a valid value with total 12 and no entries.
TEST(TeacherAssignmentValueTest, ExactlyOneBarAndOnlyRealEntries) {
    const AssignmentEntry chinese1{"七(1)班", "语文", "5"};
    const AssignmentEntry chinese2{"七(2)班", "语文", "5"};
    const std::vector<ValueCase> cases = {
        {"10|七(1)班 语文 5 节,七(2)班 语文 5 节",
         TeacherAssignmentValue{"10", {chinese1, chinese2}}},
        {"5|七(1)班 语文 5 节,", TeacherAssignmentValue{"5", {chinese1}}},
        {"5|,,七(1)班 语文 5 节", TeacherAssignmentValue{"5", {chinese1}}},
        {"5|七(2)班 语文 5,七(1)班 语文 5 节", TeacherAssignmentValue{"5", {chinese1}}},
        {"|", TeacherAssignmentValue{"", {}}},
        {"12|", TeacherAssignmentValue{"12", {}}},
        {"5", std::nullopt},
        {"5|七(1)班 语文 5 节|x", std::nullopt},
        {"", std::nullopt},
    };
    for (const ValueCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TeacherAssignmentValue::parse(QString::fromUtf8(c.text)), c.value);
    }
}

// Empty periods are written as nothing between two spaces, which keeps the four fields that
// parsing needs. A default value becomes a lone bar, which parses back to an empty total and no
// entries.
TEST(TeacherAssignmentValueTest, WritesEntriesJoinedWithoutFinalComma) {
    const TeacherAssignmentValue v{"7", {{"七(1)班", "语文", "5"}, {"兼职", "音乐", "2"}}};
    EXPECT_EQ(s(v.text()), "7|七(1)班 语文 5 节,兼职 音乐 2 节");
    EXPECT_EQ(s((TeacherAssignmentValue{"", {{"七(1)班", "英语", ""}}}.text())),
              "|七(1)班 英语  节");
    EXPECT_EQ(s(TeacherAssignmentValue{}.text()), "|");
}

// Names are separated by commas alone, so 王明 and 明 remain two names although one ends with the
// other. Dropping empty elements makes a list with a final comma read the same as one without it.
TEST(NameListTest, SplitsAtCommasAndIgnoresEmptyElements) {
    EXPECT_EQ(parse_name_list(QStringLiteral("甲,乙,")), list({"甲", "乙"}));
    EXPECT_EQ(parse_name_list(QStringLiteral(",甲,,乙")), list({"甲", "乙"}));
    EXPECT_EQ(parse_name_list(QStringLiteral("王明,明")), list({"王明", "明"}));
    EXPECT_TRUE(parse_name_list(QString()).isEmpty());
    EXPECT_TRUE(parse_name_list(QStringLiteral(",")).isEmpty());
}

// A value that cannot be parsed, a teacher without a key and an empty name all read as no value.
// Being on the roster is therefore no proof of a usable value: 乙 is listed, but its text has no
// bar. A caller has to test the result before using it.
TEST(RosterTest, ReadsRosterAndValuesFromTheFile) {
    StoredFile f(
        crlf({"[教师任课设置]", "教师名单=甲,乙,", "甲=5|七(1)班 语文 5 节", "乙=坏", "教师数=2"}));
    const StoreBatch file = f.open();
    EXPECT_EQ(read_roster(file), list({"甲", "乙"}));
    EXPECT_EQ(read_teacher_assignments(file, QStringLiteral("甲")),
              (TeacherAssignmentValue{"5", {{"七(1)班", "语文", "5"}}}));
    EXPECT_EQ(read_teacher_assignments(file, QStringLiteral("乙")), std::nullopt);
    EXPECT_EQ(read_teacher_assignments(file, QStringLiteral("丙")), std::nullopt);
    EXPECT_EQ(read_teacher_assignments(file, QString()), std::nullopt);
}

// The key takes the class text up to the first parenthesis and adds 年级, the subject and 节数, so
// 七(1)(2)班 still gives 七年级语文节数. The part-time class 兼职 has no grade, and its key goes without 年级.
TEST(SubjectPeriodsKeyTest, GradePartOfTheClassOrThePartTimeClass) {
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"七(1)班", "七年级语文节数"},     {"高一(3)班", "高一年级语文节数"},
        {"学前(2)班", "学前年级语文节数"}, {"七(1)(2)班", "七年级语文节数"},
        {"兼职", "兼职语文节数"},
    };
    for (const auto& [class_text, key] : cases) {
        EXPECT_EQ(
            s(class_subject_periods_key(QString::fromUtf8(class_text), QStringLiteral("语文"))),
            key);
    }
}

// ---------------------------------------------------------------------------------------------
// Saving from the grid by classes.

const char* const kPeriods[] = {"[各科周课时设置]", "七年级语文节数=5", "七年级数学节数=6",
                                "兼职音乐节数=2", "学前年级语文节数=3"};

// Each line ends with CRLF, the last one too, so a test can append further sections directly and
// the first header starts on its own line.
QString periods_text() {
    QString text;
    for (const char* l : kPeriods) text += QString::fromUtf8(l) + QStringLiteral("\r\n");
    return text;
}

// Follows one save through the whole file. 王明 has 语文 in two classes at 5 periods each and 音乐
// part-time at 2, so the total is 12. 明 has 数学 at 6 and 英语, which has no stored periods and adds
// nothing, so the total is 6. The former teacher 旧 disappears from the roster and the subject
// teachers, while the class heads stay.
TEST(SaveByClassesTest, RebuildsTheSectionsAndKeepsClassHeads) {
    StoredFile f(
        periods_text() +
        crlf({"[教师任课设置]", "教师名单=旧,", "旧=5|七(1)班 语文 5 节", "教师数=1", "[班级任课]",
              "七(1)班语文教师=旧", "七(1)班班主任教师=李四", "七(2)班班主任教师=王五",
              "[课程分配设置]", "七(1)班语文=已分配", "[老师课程复杂度]", "旧=9"}));
    AssignmentClassLayout grid;
    grid.subjects = list({"语文", "数学", "音乐", "英语"});
    grid.columns = list({"兼职", "七(1)班", "七(2)班"});
    // The outer list follows the subjects and the inner lists follow the columns, so the third row
    // puts 王明 on 音乐 in the 兼职 column. The names 王明 and 明 show that teachers are compared as whole
    // names and not by a part of them.
    grid.teachers = {list({"", "王明", "王明"}), list({"", "明"}), list({"王明", "", ""}),
                     list({"", "", "明"})};
    StoreBatch file = f.open();

    save_assignments_from_class_layout(file, grid);

    // Comparing the full text also fixes the order of the sections. The rebuilt ones move behind
    // 老师课程复杂度, which this save leaves where it was with its old value. Within 班级任课 the kept class
    // heads come before the new subject teachers.
    EXPECT_EQ(s(file.plain_text()),
              s(periods_text() + crlf({"[老师课程复杂度]",
                                       "旧=9",
                                       "[教师任课设置]",
                                       "教师名单=王明,明,",
                                       "王明=12|七(1)班 语文 5 节,七(2)班 语文 5 节,兼职 音乐 2 节",
                                       "明=6|七(1)班 数学 6 节,七(2)班 英语  节",
                                       "教师数=2",
                                       "[班级任课]",
                                       "七(1)班班主任教师=李四",
                                       "七(2)班班主任教师=王五",
                                       "七(1)班语文教师=王明",
                                       "七(2)班语文教师=王明",
                                       "七(1)班数学教师=明",
                                       "兼职音乐教师=王明",
                                       "七(2)班英语教师=明",
                                       "[课程分配设置]",
                                       "七(1)班语文=已分配",
                                       "七(2)班语文=已分配",
                                       "七(1)班数学=已分配",
                                       "兼职音乐=已分配",
                                       "七(2)班英语=已分配",
                                       "[老师最多任教科目数]",
                                       "最多任教科目数=3"})));

    // What the batch holds is what reaches the file.
    const QString expected = file.plain_text();
    // The text was taken before the commit, so a commit that altered or lost something would show
    // up when the file is opened again.
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(s(f.open().plain_text()), s(expected));
}

struct ClassLayoutCase {
    const char* name;
    QStringList subjects;
    QStringList columns;
    // One inner list for each subject, with one name for each column; an empty name means nobody
    // teaches that cell.
    QList<QStringList> teachers;
    QStringList assignments;  // items of 教师任课设置
    QStringList allocation;   // items of 课程分配设置
    QStringList class_teachers;
    // The stored text of 最多任教科目数, which is the largest number of entries one teacher has. Entries
    // count, not different subjects: 甲 with 语文 once and 数学 twice gives 3.
    const char* most;
};

// Cells are visited subject by subject and, within a subject, column by column; this sets the
// order of the roster, the entries and the keys. Totals add the periods, as in 5 + 6 + 6 = 17 for
// 甲. A teacher with a single entry gets that entry's periods text as total, so missing periods
// leave it empty, while two entries without periods add up to 0.
TEST(SaveByClassesTest, EdgeCases) {
    const std::vector<ClassLayoutCase> cases = {
        {"no teacher at all",
         list({"语文"}),
         list({"兼职", "七(1)班"}),
         {list({"", ""})},
         list({"教师名单=", "教师数=0"}),
         {},
         {},
         "0"},
        {"one teacher in several cells: subject rows first, then columns",
         list({"语文", "数学"}),
         list({"兼职", "七(1)班", "七(2)班"}),
         {list({"", "", "甲"}), list({"", "甲", "甲"})},
         list({"教师名单=甲,", "甲=17|七(2)班 语文 5 节,七(1)班 数学 6 节,七(2)班 数学 6 节",
               "教师数=1"}),
         list({"七(2)班语文=已分配", "七(1)班数学=已分配", "七(2)班数学=已分配"}),
         list({"七(2)班语文教师=甲", "七(1)班数学教师=甲", "七(2)班数学教师=甲"}),
         "3"},
        {"a single entry makes the most at least one",
         list({"语文"}),
         list({"兼职", "七(1)班"}),
         {list({"", "甲"})},
         list({"教师名单=甲,", "甲=5|七(1)班 语文 5 节", "教师数=1"}),
         list({"七(1)班语文=已分配"}),
         list({"七(1)班语文教师=甲"}),
         "1"},
        {"the part-time column reads its own periods",
         list({"音乐"}),
         list({"兼职", "七(1)班"}),
         {list({"乙", ""})},
         list({"教师名单=乙,", "乙=2|兼职 音乐 2 节", "教师数=1"}),
         list({"兼职音乐=已分配"}),
         list({"兼职音乐教师=乙"}),
         "1"},
        {"an only entry without periods stores an empty total",
         list({"英语"}),
         list({"兼职", "七(1)班"}),
         {list({"", "丙"})},
         list({"教师名单=丙,", "丙=|七(1)班 英语  节", "教师数=1"}),
         list({"七(1)班英语=已分配"}),
         list({"七(1)班英语教师=丙"}),
         "1"},
        {"two entries without periods total zero",
         list({"英语", "物理"}),
         list({"兼职", "七(1)班"}),
         {list({"", "丙"}), list({"", "丙"})},
         list({"教师名单=丙,", "丙=0|七(1)班 英语  节,七(1)班 物理  节", "教师数=1"}),
         list({"七(1)班英语=已分配", "七(1)班物理=已分配"}),
         list({"七(1)班英语教师=丙", "七(1)班物理教师=丙"}),
         "2"},
        {"the grade part of a pre-school class",
         list({"语文"}),
         list({"兼职", "学前(1)班"}),
         {list({"", "丁"})},
         list({"教师名单=丁,", "丁=3|学前(1)班 语文 3 节", "教师数=1"}),
         list({"学前(1)班语文=已分配"}),
         list({"学前(1)班语文教师=丁"}),
         "1"},
        {"teachers listed in order of first appearance",
         list({"语文", "数学"}),
         list({"兼职", "七(1)班", "七(2)班"}),
         {list({"", "乙", "甲"}), list({"", "甲", "乙"})},
         list({"教师名单=乙,甲,", "乙=11|七(1)班 语文 5 节,七(2)班 数学 6 节",
               "甲=11|七(2)班 语文 5 节,七(1)班 数学 6 节", "教师数=2"}),
         list({"七(1)班语文=已分配", "七(2)班语文=已分配", "七(1)班数学=已分配",
               "七(2)班数学=已分配"}),
         list({"七(1)班语文教师=乙", "七(2)班语文教师=甲", "七(1)班数学教师=甲",
               "七(2)班数学教师=乙"}),
         "2"},
    };
    for (const ClassLayoutCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh file for each case keeps the sections written by one case from reaching the
        // next.
        StoredFile f(periods_text());
        StoreBatch file = f.open();
        AssignmentClassLayout grid{c.subjects, c.columns, c.teachers};
        save_assignments_from_class_layout(file, grid);
        EXPECT_EQ(section_items(file, QStringLiteral("教师任课设置")), c.assignments);
        EXPECT_EQ(section_items(file, QStringLiteral("课程分配设置")), c.allocation);
        EXPECT_EQ(section_items(file, QStringLiteral("班级任课")), c.class_teachers);
        EXPECT_EQ(
            s(file.read(QStringLiteral("老师最多任教科目数"), QStringLiteral("最多任教科目数"))),
            c.most);
        // Complexity belongs to the save by teachers, so a save by classes must not create the
        // section either.
        EXPECT_FALSE(file.has_section(QStringLiteral("老师课程复杂度")));
    }
}

// 甲 is no longer a teacher after this save, yet the stored complexity stays. Only a save by
// teachers rebuilds that section.
TEST(SaveByClassesTest, LeavesTheComplexityAndPendingRenamesAlone) {
    StoredFile f(periods_text() + crlf({"[老师课程复杂度]", "甲=20"}));
    StoreBatch file = f.open();
    AssignmentClassLayout grid{list({"语文"}), list({"兼职", "七(1)班"}), {list({"", "乙"})}};
    save_assignments_from_class_layout(file, grid);
    EXPECT_EQ(section_items(file, QStringLiteral("老师课程复杂度")), list({"甲=20"}));
}

// ---------------------------------------------------------------------------------------------
// Saving from the grid by teachers.

TEST(SaveByTeachersTest, AppliesRenamesThenRebuildsTheSections) {
    // The old name stands in the roster, a class head, a subject teacher and the complexity. The
    // class head is the place where the rename itself shows, because the other three are rebuilt
    // from the grid, while class heads are carried over.
    StoredFile f(
        crlf({"[科目条件优先级]", "语文=3", "[教师任课设置]", "教师名单=旧甲,",
              "旧甲=5|七(1)班 语文 5 节", "教师数=1", "[班级任课]", "七(1)班班主任教师=旧甲",
              "七(1)班语文教师=旧甲", "[课程分配设置]", "七(1)班语文=已分配", "[老师课程复杂度]",
              "旧甲=8", "[老师最多任教科目数]", "最多任教科目数=1"}));
    // A rename is written as old@new. The other two texts do not have this form and leave no trace
    // in the result, but the save still takes them off the list.
    QStringList renames = list({"旧甲@新甲", "丢弃", "甲@乙@丙"});
    AssignmentTeacherLayout grid;
    grid.entry_columns = 5;
    // The rows hold the special cases. A cell that is empty, or empty once (兼) is removed, gives
    // no entry. A row without a name is skipped with its cells, so 七(2)班 语文 is not stored. 乙
    // stands in two rows: the roster and the count keep both, making 教师数 3, while the later row's
    // value replaces the earlier one under the same key.
    grid.rows = {
        {"新甲", "12",
         list({"七(1)班 语文 5 节", "七(1)班 体育(兼) 2 节", "", "(兼)", "兼职 音乐 2 节"})},
        {"", "3", list({"七(2)班 语文 3 节"})},
        {"乙", "", {}},
        {"乙", "4", list({"七(2)班 数学 4 节"})},
    };
    StoreBatch file = f.open();

    save_assignments_from_teacher_layout(file, renames, grid);

    // The list is passed by reference and emptied by the save, so the same renames cannot be
    // applied again by the next one.
    EXPECT_TRUE(renames.isEmpty());
    // The total 12 is taken from the row, although the entries add up to 9. The complexity of 新甲
    // is 5 periods plus priority 3 for 语文, nothing for the marked 体育, and 2 for 音乐, which has no
    // priority here: 10 in all. Unlike the save by classes, this one ends each teacher's entries
    // with a comma and the roster without one.
    EXPECT_EQ(s(file.plain_text()),
              s(crlf({"[科目条件优先级]",
                      "语文=3",
                      "[老师最多任教科目数]",
                      "最多任教科目数=5",
                      "[教师任课设置]",
                      "教师名单=新甲,乙,乙",
                      "新甲=12|七(1)班 语文 5 节,七(1)班 体育 2 节,兼职 音乐 2 节,",
                      "乙=4|七(2)班 数学 4 节,",
                      "教师数=3",
                      "[班级任课]",
                      "七(1)班班主任教师=新甲",
                      "七(1)班语文教师=新甲",
                      "七(1)班体育教师=新甲",
                      "兼职音乐教师=新甲",
                      "七(2)班数学教师=乙",
                      "[课程分配设置]",
                      "七(1)班语文=已分配",
                      "七(1)班体育=已分配",
                      "兼职音乐=已分配",
                      "七(2)班数学=已分配",
                      "[老师课程复杂度]",
                      "新甲=10",
                      "乙=4"})));
}

// Each rename works on the result of the one before, so 甲 becomes 乙 and then 丙. In the opposite
// order the class head would end as 乙.
TEST(SaveByTeachersTest, RenamesRunInListOrder) {
    StoredFile f(crlf({"[班级任课]", "七(1)班班主任教师=甲"}));
    QStringList renames = list({"甲@乙", "乙@丙"});
    StoreBatch file = f.open();
    save_assignments_from_teacher_layout(file, renames, {});
    EXPECT_EQ(section_items(file, QStringLiteral("班级任课")), list({"七(1)班班主任教师=丙"}));
}

// The cells of a single teacher, with the value and the complexity expected for them.
struct ComplexityCase {
    const char* name;
    QStringList cells;
    const char* value;
    const char* complexity;
};

// An unmarked entry counts its periods plus the priority of its subject; a missing or non-numeric
// priority counts 0. The case with three entries gives (5 + 3) + 4 + (1 + 2) = 15. An entry marked
// (兼) counts nothing, not even its priority, so the mark has to be looked at before it is stripped
// for storing.
TEST(SaveByTeachersTest, ComplexityCountsOnlyEntriesWithoutThePartTimeMark) {
    const std::vector<ComplexityCase> cases = {
        {"periods plus the subject's priority", list({"七(1)班 语文 5 节"}), "9|七(1)班 语文 5 节,",
         "8"},
        {"a subject without priority counts its periods", list({"七(1)班 数学 4 节"}),
         "9|七(1)班 数学 4 节,", "4"},
        {"a part-time cell is stored without its mark and counts nothing",
         list({"七(1)班 体育(兼) 2 节"}), "9|七(1)班 体育 2 节,", "0"},
        {"every mark goes", list({"七(1)班 语文(兼)(兼) 5 节"}), "9|七(1)班 语文 5 节,", "0"},
        {"empty periods count zero", list({"七(1)班 语文  节"}), "9|七(1)班 语文  节,", "3"},
        {"a priority that is no number counts zero", list({"七(1)班 英语 2 节"}),
         "9|七(1)班 英语 2 节,", "2"},
        {"the entries add up", list({"七(1)班 语文 5 节", "七(2)班 数学 4 节", "兼职 音乐 1 节"}),
         "9|七(1)班 语文 5 节,七(2)班 数学 4 节,兼职 音乐 1 节,", "15"},
        {"a teacher without entries", {}, "9|", "0"},
    };
    for (const ComplexityCase& c : cases) {
        SCOPED_TRACE(c.name);
        StoredFile f(crlf({"[科目条件优先级]", "语文=3", "音乐=2", "英语=高"}));
        StoreBatch file = f.open();
        QStringList renames;
        // The row's total is 9 in each case and comes back as 9 whatever the cells hold, so it is
        // stored as given and not worked out from the entries.
        save_assignments_from_teacher_layout(file, renames, {{{"甲", "9", c.cells}}, 13});
        EXPECT_EQ(s(file.read(QStringLiteral("教师任课设置"), QStringLiteral("甲"))), c.value);
        EXPECT_EQ(s(file.read(QStringLiteral("老师课程复杂度"), QStringLiteral("甲"))),
                  c.complexity);
    }
}

// The only row has no name, so it counts as no teacher. The roster and the count are still
// written, as empty and 0, and the old allocation and complexity keys go. The most subjects come
// from the number of entry columns and are 13 even here.
TEST(SaveByTeachersTest, AGridWithoutTeachers) {
    StoredFile f(crlf({"[老师课程复杂度]", "甲=8", "[课程分配设置]", "七(1)班语文=已分配"}));
    StoreBatch file = f.open();
    QStringList renames;
    AssignmentTeacherLayout grid;
    grid.entry_columns = 13;
    grid.rows = {{"", "5", list({"七(1)班 语文 5 节"})}};
    save_assignments_from_teacher_layout(file, renames, grid);
    EXPECT_EQ(section_items(file, QStringLiteral("教师任课设置")), list({"教师名单=", "教师数=0"}));
    EXPECT_TRUE(file.keys(QStringLiteral("课程分配设置")).isEmpty());
    EXPECT_TRUE(file.keys(QStringLiteral("老师课程复杂度")).isEmpty());
    EXPECT_EQ(s(file.read(QStringLiteral("老师最多任教科目数"), QStringLiteral("最多任教科目数"))),
              "13");
}

// Both saves write the same keys for the same assignments: the grid by teachers shows what the
// grid by classes stored, so saving it back changes nothing but its own differences.
TEST(SaveByTeachersTest, WritesTheKeysTheGridByClassesWrites) {
    // Both batches start from the same file and neither is committed, so the second save sees the
    // period settings alone and nothing the first one wrote.
    StoredFile f(periods_text());
    StoreBatch by_classes = f.open();
    save_assignments_from_class_layout(by_classes,
                                       {list({"语文", "数学"}),
                                        list({"兼职", "七(1)班", "七(2)班"}),
                                        {list({"", "甲", "乙"}), list({"", "乙", ""})}});
    StoreBatch by_teachers = f.open();
    QStringList renames;
    AssignmentTeacherLayout grid;
    grid.entry_columns = 2;
    // Rebuilds the rows from what the save by classes stored. Going through the teachers in roster
    // order meets the cells of this small grid in the same order as going through the subjects, so
    // the sections can be compared item by item.
    for (const QString& name : read_roster(by_classes)) {
        const auto value = read_teacher_assignments(by_classes, name);
        // The value is used just below, so a teacher on the roster without a readable value has to
        // end the test here.
        ASSERT_TRUE(value);
        AssignmentTeacherRow row{name, value->total, {}};
        for (const AssignmentEntry& e : value->entries) row.cells.append(e.text());
        grid.rows.append(row);
    }
    save_assignments_from_teacher_layout(by_teachers, renames, grid);
    for (const char* section : {"课程分配设置", "班级任课"}) {
        EXPECT_EQ(section_items(by_teachers, QString::fromUtf8(section)),
                  section_items(by_classes, QString::fromUtf8(section)))
            << section;
    }
    // The total 5 + 6 = 11 carries over as text. The final comma is the mark of the save by
    // teachers, which is why this section is not compared with the other batch.
    EXPECT_EQ(s(by_teachers.read(QStringLiteral("教师任课设置"), QStringLiteral("乙"))),
              "11|七(2)班 语文 5 节,七(1)班 数学 6 节,");
}

// ---------------------------------------------------------------------------------------------
// Deleting the assignments.

const QString kFullFile =
    crlf({"[教师任课设置]", "教师名单=甲,", "甲=5|七(1)班 语文 5 节", "教师数=1", "[班级任课]",
          "七(1)班语文教师=甲", "[课程分配设置]", "七(1)班语文=已分配", "[老师课程复杂度]", "甲=5",
          "[老师最多任教科目数]", "最多任教科目数=1"});

// The roster with its values and the allocation go. The subject teachers, the complexity and the
// most subjects stay, although they describe the same assignments. An empty recorder shows that no
// question was asked.
TEST(DeleteAssignmentSettingsTest, DeletesTwoSectionsWithoutAsking) {
    StoredFile f(kFullFile);
    OpenTimetable tt;
    tt.set_current_timetable_path(f.path());
    PromptRecorder recorder;
    delete_assignment_settings(tt);
    EXPECT_TRUE(recorder.shown().isEmpty());
    EXPECT_EQ(s(f.open().plain_text()),
              s(crlf({"[班级任课]", "七(1)班语文教师=甲", "[老师课程复杂度]", "甲=5",
                      "[老师最多任教科目数]", "最多任教科目数=1"})));
}

// The lock is checked before anything is written, and the user gets the message for a refused
// command. Comparing raw bytes is stricter than comparing the decoded text.
TEST(DeleteAssignmentSettingsTest, RefusedWhileLockedAndTheFileStaysByteForByte) {
    StoredFile f(kFullFile);
    const QByteArray before = file_bytes(f.path());
    OpenTimetable tt;
    tt.set_current_timetable_path(f.path());
    tt.set_locked(true);
    PromptRecorder recorder;
    delete_assignment_settings(tt);
    EXPECT_EQ(recorder.messages(), QStringList{lock_message_text(LockMessage::Command)});
    EXPECT_EQ(file_bytes(f.path()), before);
}

// Without a path the call returns silently, and the empty home folder shows that no file was
// created on the way.
TEST(DeleteAssignmentSettingsTest, NoOpenTimetableWritesNothing) {
    TempHome home;
    OpenTimetable tt;
    PromptRecorder recorder;
    delete_assignment_settings(tt);
    EXPECT_TRUE(recorder.shown().isEmpty());
    EXPECT_TRUE(QDir(home.path()).isEmpty());
}

}  // namespace
}  // namespace qinghe
