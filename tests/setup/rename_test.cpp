/*
 * Follows the rename of a subject or teacher through the places where the name is kept.
 * rename_in_file() gets small stored texts and has to change whole names according to the field
 * they stand in; rename_on_board() does the same for the grid and the lists held in memory.
 * rename_in_timetable() changes the board at once and queues the pair as old@new, and a later save
 * runs the queue over the file, so the last tests load, rename, save and load again. The queue
 * must survive until that save, and its entries are applied first to last.
 */
#include "setup/rename.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/timetable_lifecycle.h"
#include "platform/cipher.h"
#include "platform/text_codec.h"
#include "setup/assignments.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/stored_file.h"
#include "support/temp_folder.h"
#include "support/timetable_files.h"
#include "timetable/open_timetable.h"
#include "timetable/shell.h"

namespace qinghe {
namespace {

using test::crlf;
using test::StoredFile;
using test::TempHome;

QString q(const char* text) {
    return QString::fromUtf8(text);
}

// ---------------------------------------------------------------------------------------------
// The file: every section built from names, with names that hold the renamed one beside it.

struct FileCase {
    const char* what;
    RenameKind kind;
    const char* from;
    const char* to;
    // Lines of the whole stored text, passed through crlf() before use. Since the complete text is
    // compared, a key that moves, vanishes or appears fails the case just as a wrong name does.
    std::vector<const char*> before;
    std::vector<const char*> after;
};

// The names overlap: 书法美术 ends with 美术 and 张三丰 begins with 张三. Plain text replacement would
// produce 书法绘画 and 李四丰, so a value has to be read field by field. Some teachers and groups are
// also named after the subject and must stay when the subject is renamed.
TEST(RenameInFile, ChangesWholeNamesInEverySectionBuiltFromThem) {
    constexpr RenameKind S = RenameKind::Subject;
    constexpr RenameKind T = RenameKind::Teacher;
    // A schedule record is row, column, subject, teacher; an assignment value is a total, a |,
    // then entries of class, subject and periods separated by blanks. In 3,1,语文,美术 the last field
    // is a teacher, so renaming the subject 美术 leaves that record alone. Priority keys have no
    // separators: 语文同节课内错开美术 ends in the partner subject and changes, while 语文同一班一天内错开书法美术 ends in
    // a different subject and does not.
    const std::vector<FileCase> cases = {
        {"schedule records: the subject field, not a teacher named after it",
         S,
         "美术",
         "绘画",
         {"[课程表]", "已排课表=2,1,美术,张三|2,2,书法美术,王美术|3,1,语文,美术",
          "手工排课=2,1,美术,张三", "已排节数=3"},
         {"[课程表]", "已排课表=2,1,绘画,张三|2,2,书法美术,王美术|3,1,语文,美术",
          "手工排课=2,1,绘画,张三", "已排节数=3"}},
        {"schedule records: the teacher field",
         T,
         "张三",
         "李四",
         {"[课程表]", "已排课表=2,1,语文,张三|2,2,张三,张三丰", "手工排课=2,2,张三,张三丰",
          "已排节数=2"},
         {"[课程表]", "已排课表=2,1,语文,李四|2,2,张三,张三丰", "手工排课=2,2,张三,张三丰",
          "已排节数=2"}},
        {"unplaced lessons: the subject of each item, the total untouched",
         S,
         "美术",
         "绘画",
         {"[未排课程]", "张三=七(1)班 美术 2 节,七(2)班 书法美术 1 节,", "美术=七(1)班 语文 1 节,",
          "未排总节数=4"},
         {"[未排课程]", "张三=七(1)班 绘画 2 节,七(2)班 书法美术 1 节,", "美术=七(1)班 语文 1 节,",
          "未排总节数=4"}},
        {"unplaced lessons: the teacher keys in place",
         T,
         "张三",
         "李四",
         {"[未排课程]", "张三=七(1)班 语文 2 节,", "张三丰=七(2)班 张三 1 节,", "未排总节数=3"},
         {"[未排课程]", "李四=七(1)班 语文 2 节,", "张三丰=七(2)班 张三 1 节,", "未排总节数=3"}},
        {"the totals row word is no name inside 未排总节数",
         S,
         "总节数",
         "合计",
         {"[未排课程]", "张三=七(1)班 总节数 1 节,", "未排总节数=1"},
         {"[未排课程]", "张三=七(1)班 合计 1 节,", "未排总节数=1"}},
        {"a teacher named like the total's key leaves the key alone",
         T,
         "未排总节数",
         "王五",
         {"[未排课程]", "未排总节数=1"},
         {"[未排课程]", "未排总节数=1"}},
        {"subject and class conditions: who and subject partners",
         S,
         "美术",
         "绘画",
         {"[条件设置]",
          "科目条件=美术,一天不超过,1,是|书法美术,排在前,3,否|语文,同节课内错开,美术,否|"
          "语文,同一班一天内错开,书法美术,是|美术,不排在,星期五下午,否",
          "教师条件=美术,一天不超过,2,否",
          "班级条件=七(1)班 美术,指定排在,星期一第1节,是|七(1)班 书法美术,不排在,星期二,否"},
         {"[条件设置]",
          "科目条件=绘画,一天不超过,1,是|书法美术,排在前,3,否|语文,同节课内错开,绘画,否|"
          "语文,同一班一天内错开,书法美术,是|绘画,不排在,星期五下午,否",
          "教师条件=美术,一天不超过,2,否",
          "班级条件=七(1)班 绘画,指定排在,星期一第1节,是|七(1)班 书法美术,不排在,星期二,否"}},
        {"teacher conditions: who and teacher partners, the condition count keys",
         T,
         "张三",
         "李四",
         {"[条件设置]", "科目条件=张三,一天不超过,1,是",
          "教师条件=张三,排在前,3,是|张三丰,尽量错开,张三,否|张三丰,尽量同时与,张三丰,否",
          "[老师条件复杂度]", "张三=1", "张三丰=2"},
         {"[条件设置]", "科目条件=张三,一天不超过,1,是",
          "教师条件=李四,排在前,3,是|张三丰,尽量错开,李四,否|张三丰,尽量同时与,张三丰,否",
          "[老师条件复杂度]", "李四=1", "张三丰=2"}},
        {"priority keys: subject, kind and reference run together",
         S,
         "美术",
         "绘画",
         {"[科目条件优先级]", "美术一天不超过1=2", "美术=2", "书法美术排在前3=1", "书法美术=1",
          "语文同节课内错开美术=3", "语文同一班一天内错开书法美术=1", "语文=4"},
         {"[科目条件优先级]", "绘画一天不超过1=2", "绘画=2", "书法美术排在前3=1", "书法美术=1",
          "语文同节课内错开绘画=3", "语文同一班一天内错开书法美术=1", "语文=4"}},
        {"assignments: entry subjects, the part-time mark kept",
         S,
         "美术",
         "绘画",
         {"[教师任课设置]", "教师名单=张三,美术,",
          "张三=4|七(1)班 美术 2 节,七(2)班 书法美术 2 节,", "美术=1|兼职 美术(兼) 1 节",
          "教师数=2"},
         {"[教师任课设置]", "教师名单=张三,美术,",
          "张三=4|七(1)班 绘画 2 节,七(2)班 书法美术 2 节,", "美术=1|兼职 绘画(兼) 1 节",
          "教师数=2"}},
        {"assignments: roster names and teacher keys in place",
         T,
         "张三",
         "李四",
         {"[教师任课设置]", "教师名单=张三丰,张三", "张三丰=2|七(1)班 张三 2 节",
          "张三=5|七(1)班 语文 5 节", "教师数=2"},
         {"[教师任课设置]", "教师名单=张三丰,李四", "张三丰=2|七(1)班 张三 2 节",
          "李四=5|七(1)班 语文 5 节", "教师数=2"}},
        {"class teachers: subject inside the key, class heads never",
         S,
         "美术",
         "绘画",
         {"[班级任课]", "七(1)班美术教师=张三", "七(2)班书法美术教师=张三", "兼职美术教师=美术",
          "七(1)班班主任教师=美术"},
         {"[班级任课]", "七(1)班绘画教师=张三", "七(2)班书法美术教师=张三", "兼职绘画教师=美术",
          "七(1)班班主任教师=美术"}},
        {"class teachers: the teacher values, class heads too",
         T,
         "张三",
         "李四",
         {"[班级任课]", "七(1)班语文教师=张三", "七(1)班数学教师=张三丰", "七(1)班班主任教师=张三"},
         {"[班级任课]", "七(1)班语文教师=李四", "七(1)班数学教师=张三丰",
          "七(1)班班主任教师=李四"}},
        {"allocation keys: class text followed by the subject",
         S,
         "美术",
         "绘画",
         {"[课程分配设置]", "七(1)班美术=已分配", "七(2)班书法美术=已分配", "兼职美术=已分配"},
         {"[课程分配设置]", "七(1)班绘画=已分配", "七(2)班书法美术=已分配", "兼职绘画=已分配"}},
        {"teacher complexity keys",
         T,
         "张三",
         "李四",
         {"[老师课程复杂度]", "张三丰=3", "张三=5"},
         {"[老师课程复杂度]", "张三丰=3", "李四=5"}},
        {"subject rows, weekly period keys and the part-time list",
         S,
         "美术",
         "绘画",
         {"[科目设置]", "科目1=美术", "科目2=书法美术", "科目数=2", "[各科周课时设置]",
          "兼职美术节数=1", "七年级美术节数=2", "七年级书法美术节数=2", "高一年级美术节数=1",
          "[兼职科目]", "兼职=书法美术,美术,美术,"},
         {"[科目设置]", "科目1=绘画", "科目2=书法美术", "科目数=2", "[各科周课时设置]",
          "兼职绘画节数=1", "七年级绘画节数=2", "七年级书法美术节数=2", "高一年级绘画节数=1",
          "[兼职科目]", "兼职=书法美术,绘画,绘画,"}},
        {"group members change, group names and their keys do not",
         T,
         "张三",
         "李四",
         {"[分组设置]", "老师组=张三组,", "[老师分组]", "张三组=张三,张三丰,"},
         {"[分组设置]", "老师组=张三组,", "[老师分组]", "张三组=李四,张三丰,"}},
        {"a subject rename leaves teachers, groups and the profile alone",
         S,
         "美术",
         "绘画",
         {"[学校名称]", "校名=美术学校", "[分组设置]", "老师组=美术组,", "[老师分组]",
          "美术组=美术,", "[老师条件复杂度]", "美术=1"},
         {"[学校名称]", "校名=美术学校", "[分组设置]", "老师组=美术组,", "[老师分组]",
          "美术组=美术,", "[老师条件复杂度]", "美术=1"}},
        {"a section named like the teacher keeps its header",
         T,
         "张三",
         "李四",
         {"[张三]", "张三=张三"},
         {"[张三]", "张三=张三"}},
    };
    // The third field of a condition can be a partner name, as after 同节课内错开, or a count, as after
    // 一天不超过. A partner is renamed like the name in front, but only in the conditions of the same
    // kind: a subject rename skips 教师条件 even where a teacher there is called 美术.
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        StoredFile stored(crlf(c.before));
        StoreBatch file = stored.open();
        // The result tells whether the rename was acceptable, not whether a name was found: the
        // section [张三] stays as it is and the call still returns true.
        EXPECT_TRUE(rename_in_file(file, c.kind, q(c.from), q(c.to)));
        EXPECT_EQ(file.plain_text(), crlf(c.after));
    }
}

// A name that is in use already: the two names' items become one, where the existing one
// stands, and nothing either of them had is dropped.
TEST(RenameInFile, ANewNameInUseJoinsBothWithoutLosingEither) {
    constexpr RenameKind S = RenameKind::Subject;
    constexpr RenameKind T = RenameKind::Teacher;
    // Numbers under both names are added: 5 and 3 make complexity 8, totals 5 and 4 make 9, weekly
    // periods 2 and 1 make 3. Lists are joined with the entries of the name already in use first.
    // The counters follow the rows, so 教师数 goes from 3 to 2 and 科目数 from 4 to 3, and the rows
    // below the removed 科目1 are renumbered.
    const std::vector<FileCase> cases = {
        {"counts and complexities add up",
         T,
         "张三",
         "李四",
         {"[老师课程复杂度]", "张三=5", "王五=1", "李四=3", "[老师条件复杂度]", "李四=1", "张三=2"},
         {"[老师课程复杂度]", "王五=1", "李四=8", "[老师条件复杂度]", "李四=3"}},
        {"unplaced lessons of both",
         T,
         "张三",
         "李四",
         {"[未排课程]", "李四=七(2)班 数学 1 节,", "张三=七(1)班 语文 2 节,", "未排总节数=3"},
         {"[未排课程]", "李四=七(2)班 数学 1 节,七(1)班 语文 2 节,", "未排总节数=3"}},
        {"assignments: one roster name, totals added, entries of both",
         T,
         "张三",
         "李四",
         {"[教师任课设置]", "教师名单=张三,李四,王五", "张三=5|七(1)班 语文 5 节",
          "李四=4|七(2)班 数学 4 节", "王五=0|", "教师数=3"},
         {"[教师任课设置]", "教师名单=李四,王五", "李四=9|七(2)班 数学 4 节,七(1)班 语文 5 节",
          "王五=0|", "教师数=2"}},
        {"group members once",
         T,
         "张三",
         "李四",
         {"[老师分组]", "语文组=张三,李四,", "数学组=张三,"},
         {"[老师分组]", "语文组=李四,", "数学组=李四,"}},
        {"subject rows: the renamed row goes, the rows below move up",
         S,
         "美术",
         "绘画",
         {"[科目设置]", "科目1=美术", "科目2=语文", "科目3=绘画", "科目4=数学", "科目数=4"},
         {"[科目设置]", "科目1=语文", "科目2=绘画", "科目3=数学", "科目数=3"}},
        {"weekly periods add up; one class-subject key each",
         S,
         "美术",
         "绘画",
         {"[各科周课时设置]", "七年级美术节数=2", "兼职美术节数=1", "七年级绘画节数=1",
          "[课程分配设置]", "七(1)班美术=已分配", "七(1)班绘画=已分配", "[班级任课]",
          "七(1)班美术教师=张三", "七(1)班绘画教师=李四"},
         {"[各科周课时设置]", "兼职绘画节数=1", "七年级绘画节数=3", "[课程分配设置]",
          "七(1)班绘画=已分配", "[班级任课]", "七(1)班绘画教师=李四"}},
        {"priorities: the subject's sum adds up, a shared condition keeps the higher",
         S,
         "美术",
         "绘画",
         {"[科目条件优先级]", "美术一天不超过1=3", "美术=3", "绘画一天不超过1=1", "绘画=4"},
         {"[科目条件优先级]", "绘画一天不超过1=3", "绘画=7"}},
    };
    // Some values are not added. 七(1)班绘画教师 holds one teacher, and the one stored under the new
    // name stays. A priority condition present under both names keeps the larger of 3 and 1, while
    // the subject's own figure is the sum 3 + 4 = 7, so that figure is not recomputed from the
    // conditions.
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.what);
        StoredFile stored(crlf(c.before));
        StoreBatch file = stored.open();
        EXPECT_TRUE(rename_in_file(file, c.kind, q(c.from), q(c.to)));
        EXPECT_EQ(file.plain_text(), crlf(c.after));
    }
}

TEST(RenameInFile, RefusesWhatTheFileCannotHoldAndChangesNothing) {
    const QString plain =
        crlf({"[科目设置]", "科目1=美术", "[未排课程]", "张三=七(1)班 美术 1 节,"});
    struct Case {
        RenameKind kind;
        const char* from;
        const char* to;
        bool accepted;
    };
    // Comma, |, blank, =, [ and line breaks all have a meaning in the stored text: a subject 绘,画
    // would read back as two fields of a schedule record, and 李=四 would end its key at 李. Renaming
    // a name to itself is accepted and changes nothing.
    const std::vector<Case> cases = {
        {RenameKind::Subject, "美术", "绘,画", false},
        {RenameKind::Subject, "美术", "绘|画", false},
        {RenameKind::Subject, "美术", "绘 画", false},
        {RenameKind::Teacher, "张三", "李=四", false},
        {RenameKind::Teacher, "张三", "[李四", false},
        {RenameKind::Teacher, "张三", "李\r\n四", false},
        // Keys of the teacher-keyed sections that name no teacher.
        {RenameKind::Teacher, "张三", "教师名单", false},
        {RenameKind::Teacher, "张三", "教师数", false},
        {RenameKind::Teacher, "张三", "未排总节数", false},
        {RenameKind::Subject, "美术", "总节数", false},
        {RenameKind::Subject, "美术", "", true},
        {RenameKind::Subject, "", "绘画", true},
        {RenameKind::Subject, "美术", "美术", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
        StoredFile stored(plain);
        StoreBatch file = stored.open();
        EXPECT_EQ(rename_in_file(file, c.kind, q(c.from), q(c.to)), c.accepted);
        EXPECT_EQ(file.plain_text(), plain);
    }

    TempHome home;
    StoreBatch missing(home.file(QStringLiteral("无.PKB")), kDataPassword);
    EXPECT_FALSE(rename_in_file(missing, RenameKind::Subject, q("美术"), q("绘画")));
}

TEST(ApplyPendingRenames, AppliesEntriesInOrderSoChainsAndSwapsComeOutRight) {
    StoredFile stored(crlf({"[科目设置]", "科目1=美术", "科目2=书法美术", "[老师课程复杂度]",
                            "张三=5", "李四=3", "张三丰=1"}));
    StoreBatch file = stored.open();

    // The second entry finds 绘画 only because the first has already turned 美术 into it, so the row
    // ends as 艺术. Entries that are not exactly one pair, 不成对 without an @ and a@b@c with two,
    // change nothing and are still removed from the list.
    QStringList subjects = {q("美术@绘画"), q("绘画@艺术"), q("不成对"), q("a@b@c")};
    EXPECT_TRUE(apply_pending_renames(file, RenameKind::Subject, subjects));
    EXPECT_TRUE(subjects.isEmpty());
    // Two teachers trade names through a third one.
    QStringList teachers = {q("张三@临时"), q("李四@张三"), q("临时@李四")};
    // Through 临时 the 5 of 张三 reaches 李四 and the 3 of 李四 reaches 张三. Without the detour the first
    // entry would join both under 李四 with 8, and the two could not be parted again.
    EXPECT_TRUE(apply_pending_renames(file, RenameKind::Teacher, teachers));
    EXPECT_TRUE(teachers.isEmpty());

    EXPECT_EQ(file.plain_text(), crlf({"[科目设置]", "科目1=艺术", "科目2=书法美术",
                                       "[老师课程复杂度]", "李四=5", "张三=3", "张三丰=1"}));
}

// ---------------------------------------------------------------------------------------------
// The board: the grid and every copy of it kept in memory.

class RenameOnBoard : public ::testing::Test {
  protected:
    // Builds a board of one day, two morning periods and two classes, with its lessons in rows 2
    // and 3, columns 1 and 2. The cells hold what a rename can meet: a fixed lesson, a lesson
    // whose names contain the renamed ones, an excluded cell and, at 3,2, a teacher called 美术.
    void SetUp() override {
        // Subscribed before the grid is built, so the counter can include changes made by this
        // setup; a test that looks at grid_changes sets it to zero first.
        watch = tt.grid.changes().subscribe([this] { ++grid_changes; });
        GridShape shape;
        shape.morning = 2;
        shape.days = 1;
        shape.classes = {q("七(1)班"), q("七(2)班")};
        tt.grid.build(shape);
        tt.grid.set_text(2, 1, lesson_text(q("美术"), q("张三")));
        tt.grid.set_background(2, 1, grid_colour::fixed_lesson);
        tt.grid.set_text(2, 2, lesson_text(q("书法美术"), q("张三丰")));
        tt.grid.set_text(3, 1, kExcludedText);
        tt.grid.set_text(3, 2, lesson_text(q("语文"), q("美术")));
        tt.master_grid_snapshot = tt.grid.texts();
        tt.lesson_list = {entry(q("张三"), q("七(1)班 美术 1 节,七(2)班 书法美术 2 节,")),
                          entry(q("张三丰"), q("七(2)班 美术 1 节,"))};
        LessonEntry item;
        item.teacher = q("张三");
        item.subject = q("美术");
        item.class_name = q("七(1)班");
        item.number = 1;
        tt.teacher_assignment_list = {item};
        RunResult run;
        // A stored run repeats the lessons in the record form of 已排课表 and has its own list of
        // unplaced lessons. A rename has to reach both, or the run would keep the old name.
        run.cells = q("2,1,美术,张三|2,2,书法美术,张三丰");
        run.unplaced_lessons = tt.lesson_list;
        tt.schedule_run_results = {run};
        tt.swap_logs.set_teachers(q("张三丰,张三,"));
    }

    // In lesson_list the subject field carries a whole list of items such as 七(1)班 美术 1 节, and
    // class and number are not filled in. The teacher_assignment_list entry in SetUp uses the same
    // type with a single subject, class and number, so a rename has to treat the field differently
    // in the two lists.
    static LessonEntry entry(const QString& teacher, const QString& items) {
        LessonEntry e;
        e.teacher = teacher;
        e.subject = items;
        return e;
    }

    OpenTimetable tt;
    // How often the grid told its views to repaint.
    int grid_changes = 0;
    // Declared last and so destroyed first, while the grid and the counter its callback increments
    // still exist.
    ModelChanges::Subscription watch;
};

TEST_F(RenameOnBoard, SubjectRenameTouchesOnlyThatSubject) {
    rename_on_board(tt, RenameKind::Subject, q("美术"), q("绘画"));

    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(q("绘画"), q("张三")));
    EXPECT_TRUE(tt.grid.is_fixed(2, 1));
    EXPECT_EQ(tt.grid.text(2, 2), lesson_text(q("书法美术"), q("张三丰")));
    EXPECT_EQ(tt.grid.text(3, 1), kExcludedText);
    // Here 美术 is the teacher of 语文. A subject rename that searched the whole cell text would
    // change him too.
    EXPECT_EQ(tt.grid.text(3, 2), lesson_text(q("语文"), q("美术")));
    EXPECT_EQ(tt.master_grid_snapshot, tt.grid.texts());

    const QList<LessonEntry> lessons = {
        entry(q("张三"), q("七(1)班 绘画 1 节,七(2)班 书法美术 2 节,")),
        entry(q("张三丰"), q("七(2)班 绘画 1 节,"))};
    EXPECT_EQ(tt.lesson_list, lessons);
    EXPECT_EQ(tt.teacher_assignment_list[0].subject, q("绘画"));
    EXPECT_EQ(tt.schedule_run_results[0].cells, q("2,1,绘画,张三|2,2,书法美术,张三丰"));
    EXPECT_EQ(tt.schedule_run_results[0].unplaced_lessons, lessons);
    EXPECT_EQ(tt.swap_logs.teachers(), q("张三丰,张三,"));
}

TEST_F(RenameOnBoard, TeacherRenameTouchesOnlyThatTeacher) {
    rename_on_board(tt, RenameKind::Teacher, q("张三"), q("李四"));

    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(q("美术"), q("李四")));
    EXPECT_TRUE(tt.grid.is_fixed(2, 1));
    EXPECT_EQ(tt.grid.text(2, 2), lesson_text(q("书法美术"), q("张三丰")));
    EXPECT_EQ(tt.master_grid_snapshot, tt.grid.texts());
    EXPECT_EQ(tt.lesson_list[0].teacher, q("李四"));
    EXPECT_EQ(tt.lesson_list[1].teacher, q("张三丰"));
    EXPECT_EQ(tt.teacher_assignment_list[0].teacher, q("李四"));
    EXPECT_EQ(tt.schedule_run_results[0].cells, q("2,1,美术,李四|2,2,书法美术,张三丰"));
    EXPECT_EQ(tt.schedule_run_results[0].unplaced_lessons[0].teacher, q("李四"));
    EXPECT_EQ(tt.swap_logs.teachers(), q("张三丰,李四,"));
}

TEST_F(RenameOnBoard, TeacherTakingAnExistingNameJoinsHisUnplacedLessons) {
    rename_on_board(tt, RenameKind::Teacher, q("张三"), q("张三丰"));

    // The two list entries become one, so a teacher has a single entry. 张三丰 keeps his own item in
    // front and gets both items of 张三 behind it.
    const QList<LessonEntry> lessons = {
        entry(q("张三丰"), q("七(2)班 美术 1 节,七(1)班 美术 1 节,七(2)班 书法美术 2 节,"))};
    EXPECT_EQ(tt.lesson_list, lessons);
    EXPECT_EQ(tt.schedule_run_results[0].unplaced_lessons, lessons);
    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(q("美术"), q("张三丰")));
    EXPECT_EQ(tt.swap_logs.teachers(), q("张三丰,"));
}

TEST_F(RenameOnBoard, RenameInTimetableQueuesValidRenamesOnly) {
    rename_in_timetable(tt, RenameKind::Subject, q("美术"), q("绘画"));
    rename_in_timetable(tt, RenameKind::Teacher, q("张三"), q("李四"));
    EXPECT_EQ(tt.pending_subject_renames, QStringList{q("美术@绘画")});
    EXPECT_EQ(tt.pending_teacher_renames, QStringList{q("张三@李四")});

    const QStringList texts = tt.grid.texts();
    // 李四 onto itself is no change, comma and blank would break the stored records, and @ would
    // break the old@new form of the queue. 教师名单 and 未排总节数 are keys that stand beside teacher names
    // in their sections, so a teacher of that name could not be told from them.
    for (const char* refused : {"", "李四", "王,五", "王 五", "王@五", "教师名单", "未排总节数"}) {
        SCOPED_TRACE(refused);
        rename_in_timetable(tt, RenameKind::Teacher, q("李四"), q(refused));
        EXPECT_EQ(tt.grid.texts(), texts);
        EXPECT_EQ(tt.pending_teacher_renames, QStringList{q("张三@李四")});
    }
    // The subject grid's totals row must never pass for a subject.
    for (const auto& [from, to] : {std::pair{"总节数", "合计"}, std::pair{"绘画", "总节数"}}) {
        SCOPED_TRACE(std::string(from) + " -> " + to);
        // No cell holds 总节数, so for the first pair an unchanged grid proves little; the unchanged
        // queue is what shows the refusal. rename_in_file() does accept 总节数 as the old name, so
        // this check has to happen before queuing.
        rename_in_timetable(tt, RenameKind::Subject, q(from), q(to));
        EXPECT_EQ(tt.grid.texts(), texts);
        EXPECT_EQ(tt.pending_subject_renames, QStringList{q("美术@绘画")});
    }
}

// A rename typed in a setup window changes lessons the board shows behind that window; the
// board on screen is told, or it keeps painting the old name.
TEST_F(RenameOnBoard, RenameInTimetableHasTheBoardShownAgain) {
    for (const auto& [kind, from, to] : {std::tuple{RenameKind::Subject, "美术", "绘画"},
                                         std::tuple{RenameKind::Teacher, "张三", "李四"}}) {
        SCOPED_TRACE(std::string(from) + " -> " + to);
        // Drops what the setup and the previous round counted. Both rounds work on one board, so
        // the second renames the teacher of a lesson whose subject is already 绘画. One notice is
        // enough to pass; further ones are allowed.
        grid_changes = 0;
        rename_in_timetable(tt, kind, q(from), q(to));
        EXPECT_GE(grid_changes, 1);
    }
}

// What reads the file beside the board (the scheduler, the daily check) sees the names the board
// shows, while the disk and the queues wait for the save.
TEST(ReadWithPendingRenames, AppliesBothQueuesInMemoryOnly) {
    StoredFile stored(crlf({"[科目设置]", "科目数=2", "科目1=美术", "科目2=书法美术",
                            "[教师任课设置]", "教师名单=张三,张三丰", "张三=2|七(1)班 美术 2 节",
                            "张三丰=1|七(1)班 书法美术 1 节", "教师数=2"}));
    OpenTimetable tt;
    tt.pending_subject_renames = {q("美术@绘画")};
    tt.pending_teacher_renames = {q("张三@李四")};
    StoreBatch file = stored.open();
    // Both queues are applied to this batch, and tt keeps them because the next save still needs
    // them. Emptying them here would leave the old names on the disk for good.
    read_with_pending_renames(file, tt);

    EXPECT_EQ(file.read(q("科目设置"), q("科目1")), q("绘画"));
    EXPECT_EQ(file.read(q("科目设置"), q("科目2")), q("书法美术"));
    EXPECT_EQ(file.read(q("教师任课设置"), q("教师名单")), q("李四,张三丰"));
    EXPECT_EQ(file.read(q("教师任课设置"), q("李四")), q("2|七(1)班 绘画 2 节"));
    EXPECT_EQ(tt.pending_subject_renames, QStringList{q("美术@绘画")});
    EXPECT_EQ(tt.pending_teacher_renames, QStringList{q("张三@李四")});
    EXPECT_EQ(stored.open().read(q("科目设置"), q("科目1")), q("美术"));
}

// An entry an earlier version kept as an input method typed it, with a full-width blank after the
// subject, names that subject for every reader, and the subject's rename reaches it; 书法美术's
// entry beside it stays.
TEST(RenameInFile, ReachesTheSubjectOfAnEntryTypedWithAFullWidthBlank) {
    StoredFile stored(crlf({"[科目设置]", "科目数=2", "科目1=美术", "科目2=书法美术",
                            "[教师任课设置]", "教师名单=张三", "教师数=1",
                            "张三=3|七(1)班 美术\u3000 2 节,七(1)班 书法美术\u3000 1 节,"}));
    StoreBatch file = stored.open();
    // Establishes that the reader drops the full-width blank and sees 美术 before anything is
    // renamed. A rename comparing the raw text between two ordinary blanks would find 美术 with the
    // extra character attached and miss it.
    ASSERT_EQ(read_teacher_assignments(file, q("张三"))->entries.value(0).subject, q("美术"));
    ASSERT_TRUE(rename_in_file(file, RenameKind::Subject, q("美术"), q("绘画")));
    const std::optional<TeacherAssignmentValue> value = read_teacher_assignments(file, q("张三"));
    ASSERT_TRUE(value.has_value());
    ASSERT_EQ(value->entries.size(), 2);
    EXPECT_EQ(value->entries[0].subject, q("绘画"));
    EXPECT_EQ(value->entries[1].subject, q("书法美术"));
}

// ---------------------------------------------------------------------------------------------
// Saving: the queues made on the board reach the file by whole names.

// Where a name may still stand after its row went: the windows refuse a rename onto it.
TEST(NameStillHeld, WholeNamesOnTheBoardUnplacedOrInTheFileAsTheNextSaveLeavesIt) {
    constexpr RenameKind S = RenameKind::Subject;
    constexpr RenameKind T = RenameKind::Teacher;
    using School = std::function<void(test::FixtureSchool&)>;
    using Steps = std::function<void(OpenTimetable&)>;
    // A case shapes the school before it is written and then acts on the loaded timetable; these
    // two are the defaults that change neither.
    const School as_is = [](test::FixtureSchool&) {};
    const Steps nothing = [](OpenTimetable&) {};
    struct Case {
        const char* what;
        School school;
        Steps steps;
        RenameKind kind;
        const char* name;
        bool held;
    };
    // A name can be held by the grid and the file, by lesson_list alone or by a teacher's
    // assignment alone. One duty is enough to hold 美术 after its row and lesson are gone; with 张三
    // removed as well, the name is free. A waiting rename counts as done, which frees 美术 and holds
    // 绘画.
    const std::vector<Case> cases = {
        {"a subject of the file and the board", as_is, nothing, S, "美术", true},
        {"a name inside a subject's name", as_is, nothing, S, "书法", false},
        {"a name inside a teacher's name", as_is, nothing, T, "张", false},
        {"a teacher of the file and the board", as_is, nothing, T, "张三", true},
        {"a teacher nobody has", as_is, nothing, T, "李四", false},
        {"a waiting rename takes the old name away", as_is,
         [](OpenTimetable& tt) {
             rename_in_timetable(tt, RenameKind::Subject, q("美术"), q("绘画"));
         },
         S, "美术", false},
        {"and gives the new one", as_is,
         [](OpenTimetable& tt) {
             rename_in_timetable(tt, RenameKind::Subject, q("美术"), q("绘画"));
         },
         S, "绘画", true},
        {"a subject only among the unplaced lessons", as_is,
         [](OpenTimetable& tt) {
             tt.lesson_list.append({q("王五"), q("七(2)班 素描 1 节")});
         },
         S, "素描", true},
        {"a teacher only among the unplaced lessons", as_is,
         [](OpenTimetable& tt) {
             tt.lesson_list.append({q("王五"), q("七(2)班 素描 1 节")});
         },
         T, "王五", true},
        {"a subject whose row went but a teacher still teaches it",
         [](test::FixtureSchool& s) {
             s.subjects.removeFirst();
             s.placed.removeFirst();
         },
         nothing, S, "美术", true},
        {"a subject no row, lesson or assignment names any more",
         [](test::FixtureSchool& s) {
             s.subjects.removeFirst();
             s.placed.removeFirst();
             s.teachers.removeFirst();
         },
         nothing, S, "美术", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        PromptRecorder prompts;
        test::FixtureSchool s;
        s.grades = {{2, q("2+1+0")}};
        // 美术, 张三 and the lesson of both must come first in their lists, because the cases above
        // take them out with removeFirst().
        s.subjects = {{q("美术"), {2}}, {q("书法美术"), {1}}};
        // The explicit 2 gives the duty its periods even in the case that removes the 美术 row, from
        // which the count would otherwise come.
        s.teachers = {{q("张三"), {{q("七(1)班"), q("美术"), 2}}},
                      {q("张三丰"), {{q("七(1)班"), q("书法美术")}}}};
        s.placed = {{2, 1, q("美术"), q("张三")}, {2, 2, q("书法美术"), q("张三丰")}};
        c.school(s);
        const QString path = test::timetable_path(q("甲"));
        ASSERT_TRUE(s.write(path));
        OpenTimetable tt;
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        // Nothing is saved after these steps, so name_still_held() itself has to work out what the
        // file will hold once the queues are applied.
        c.steps(tt);
        EXPECT_EQ(name_still_held(tt, c.kind, q(c.name)), c.held);
    }
}

TEST(RenameAndSave, SaveTimetableAppliesTheQueuesByWholeNames) {
    TempHome home;
    PromptRecorder prompts;
    test::FixtureSchool s;
    s.grades = {{2, q("2+1+0")}};
    s.subjects = {{q("美术"), {2}}, {q("书法美术"), {1}}};
    s.teachers = {{q("张三"), {{q("七(1)班"), q("美术")}, {q("七(2)班"), q("美术")}}},
                  {q("张三丰"), {{q("七(1)班"), q("书法美术")}, {q("七(2)班"), q("书法美术")}}}};
    s.placed = {{2, 1, q("美术"), q("张三")}, {2, 2, q("书法美术"), q("张三丰")}};
    const QString path = test::timetable_path(q("甲"));
    ASSERT_TRUE(s.write(path));
    OpenTimetable tt;
    ASSERT_TRUE(load_timetable_file(tt, path, true));

    rename_in_timetable(tt, RenameKind::Subject, q("美术"), q("绘画"));
    rename_in_timetable(tt, RenameKind::Teacher, q("张三"), q("李四"));
    ASSERT_TRUE(save_timetable(tt));
    // Left in place, the pairs would be applied again by the next save and would catch a 美术 or 张三
    // added in the meantime.
    EXPECT_TRUE(tt.pending_subject_renames.isEmpty());
    EXPECT_TRUE(tt.pending_teacher_renames.isEmpty());

    const StoreBatch file(path, kDataPassword);
    EXPECT_EQ(file.read(q("课程表"), q("已排课表")), q("2,1,绘画,李四|2,2,书法美术,张三丰"));
    EXPECT_EQ(file.read(q("科目设置"), q("科目1")), q("绘画"));
    EXPECT_EQ(file.read(q("科目设置"), q("科目2")), q("书法美术"));
    EXPECT_EQ(file.read(q("教师任课设置"), q("教师名单")), q("李四,张三丰"));
    // 张三丰 has no explicit periods: one period of 书法美术 in each of two classes gives the total 2.
    // Neither his key nor his subject may change, though both contain a renamed name.
    EXPECT_EQ(file.read(q("教师任课设置"), q("张三丰")),
              q("2|七(1)班 书法美术 1 节,七(2)班 书法美术 1 节,"));
    // Subject and teacher meet in one line here, the subject inside the key and the teacher as the
    // value, so both renames have to reach it.
    EXPECT_EQ(file.read(q("班级任课"), q("七(1)班绘画教师")), q("李四"));
    EXPECT_EQ(file.read(q("班级任课"), q("七(1)班书法美术教师")), q("张三丰"));
    EXPECT_EQ(file.read(q("各科周课时设置"), q("七年级书法美术节数")), q("1"));

    // Loaded again, the board shows what it showed before the save.
    OpenTimetable reopened;
    ASSERT_TRUE(load_timetable_file(reopened, path, true));
    EXPECT_EQ(reopened.grid.texts(), tt.grid.texts());
}

TEST(RenameAndSave, SubjectTakingAnotherSubjectsNameSavesOneSubjectWithBothPeriods) {
    TempHome home;
    PromptRecorder prompts;
    test::FixtureSchool s;
    s.grades = {{2, q("2+1+0")}};
    s.subjects = {{q("美术"), {2}}, {q("书法美术"), {1}}, {q("语文"), {5}}};
    s.teachers = {{q("张三"), {{q("七(1)班"), q("美术")}}},
                  {q("张三丰"), {{q("七(1)班"), q("书法美术")}}}};
    s.placed = {{2, 1, q("美术"), q("张三")}, {2, 2, q("书法美术"), q("张三丰")}};
    const QString path = test::timetable_path(q("甲"));
    ASSERT_TRUE(s.write(path));
    OpenTimetable tt;
    ASSERT_TRUE(load_timetable_file(tt, path, true));

    // The new name is taken: 美术 already has a row, periods, a teacher and a lesson. The rename is
    // therefore a join, in which the row 科目2=书法美术 disappears and 语文 moves up into its place.
    rename_in_timetable(tt, RenameKind::Subject, q("书法美术"), q("美术"));
    ASSERT_TRUE(save_timetable(tt));

    const StoreBatch file(path, kDataPassword);
    EXPECT_EQ(file.read(q("科目设置"), q("科目1")), q("美术"));
    EXPECT_EQ(file.read(q("科目设置"), q("科目2")), q("语文"));
    EXPECT_EQ(file.read(q("科目设置"), q("科目数")), q("2"));
    // The grade's periods add up, 2 + 1 = 3, but the duties checked below stay with their
    // teachers: 2 periods for 张三 and 1 for 张三丰.
    EXPECT_EQ(file.read(q("各科周课时设置"), q("七年级美术节数")), q("3"));
    EXPECT_EQ(file.read(q("教师任课设置"), q("张三")).section(u'|', 1), q("七(1)班 美术 2 节,"));
    EXPECT_EQ(file.read(q("教师任课设置"), q("张三丰")).section(u'|', 1), q("七(1)班 美术 1 节,"));
    EXPECT_EQ(file.read(q("课程表"), q("已排课表")), q("2,1,美术,张三|2,2,美术,张三丰"));

    OpenTimetable reopened;
    ASSERT_TRUE(load_timetable_file(reopened, path, true));
    EXPECT_EQ(reopened.grid.texts(), tt.grid.texts());
}

TEST(RenameAndSave, SaveFromTheTeacherLayoutAppliesTeacherRenamesFirst) {
    // What the save does not rebuild (groups, class heads, the schedule) carries the new name
    // only through the queue; the teacher whose name holds the old one keeps his own.
    StoredFile stored(crlf({"[课程表]", "已排课表=2,1,语文,张三|2,2,数学,张三丰", "[班级任课]",
                            "七(1)班班主任教师=张三", "七(2)班班主任教师=张三丰", "[老师分组]",
                            "语文组=张三,张三丰,"}));
    StoreBatch file = stored.open();
    AssignmentTeacherLayout grid;
    grid.rows = {{q("李四"), q("5"), {q("七(1)班 语文 5 节")}},
                 {q("张三丰"), q("4"), {q("七(2)班 数学 4 节")}}};
    grid.entry_columns = 1;
    QStringList pending = {q("张三@李四")};

    // The pair is passed apart from the grid because nothing in the rows tells that 李四 used to be
    // 张三. The save empties the list, so the same pair is not run again later.
    save_assignments_from_teacher_layout(file, pending, grid);
    EXPECT_TRUE(pending.isEmpty());
    EXPECT_EQ(file.read(q("课程表"), q("已排课表")), q("2,1,语文,李四|2,2,数学,张三丰"));
    EXPECT_EQ(file.read(q("班级任课"), q("七(1)班班主任教师")), q("李四"));
    EXPECT_EQ(file.read(q("班级任课"), q("七(2)班班主任教师")), q("张三丰"));
    EXPECT_EQ(file.read(q("老师分组"), q("语文组")), q("李四,张三丰,"));
    // The stored text had no roster at all; this one comes from the rows of the grid, in their
    // order.
    EXPECT_EQ(file.read(q("教师任课设置"), q("教师名单")), q("李四,张三丰"));
}

}  // namespace
}  // namespace qinghe
