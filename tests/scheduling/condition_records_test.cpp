/*
 * Tests condition records from their stored text up to the command that clears them. The first
 * tests parse and format single records and lists; the next read the three lists from a timetable
 * file, save grids back and check the sections derived from them. Most saving tests open a
 * StoreBatch on a StoredFile and pass it to save_conditions. Some then commit and look at the file
 * again, while others read the result from the batch itself. The last tests run the clear command
 * on an OpenTimetable and record the prompts it shows.
 */
#include "scheduling/condition_records.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "conditions_fixture.h"
#include "setup/assignments.h"
#include "support/prompt_recorder.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using test::crlf;
using test::file_bytes;
using test::s;
using test::section_items;
using test::StoredFile;

// This section holds two sorts of item: one per condition, keyed by subject, kind and reference,
// and one per subject with the sum of its priorities.
const QString kPriority = assignment_keys::kSubjectPriority;
const QString kTeacherCount = condition_keys::kTeacherConditionCount;
const QString kConditions = condition_keys::kConditions;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// The arguments follow the stored field order. Leaving out the flag gives the same record as
// parsing a text with three fields.
ConditionRecord rec(const char* who, const char* kind, const char* reference,
                    const char* flag = "") {
    return make_condition_record(u(who), u(kind), u(reference), u(flag));
}

// The priority stands beside the record because it is not part of the list text; it is saved in
// the priority section.
SubjectConditionRow subject_row(const char* who, const char* kind, const char* reference,
                                const char* flag, const char* priority) {
    return {rec(who, kind, reference, flag), u(priority)};
}

// ---------------------------------------------------------------------------------------------
// The stored text of one record and of a list.

struct ParseCase {
    const char* text;
    // Subjects are read with 4, teachers and classes with 3.
    int min_fields;
    std::optional<ConditionRecord> record;
};

// Only the number of fields decides, not what they hold: ",,," splits into four empty fields and
// is accepted, while a record one field short is refused. Fields beyond the fourth are dropped.
TEST(ConditionRecordCodecTest, RecordsNeedTheirFewestFields) {
    const std::vector<ParseCase> cases = {
        {"语文,一天不超过,2,是", 4, rec("语文", "一天不超过", "2", "是")},
        {"语文,一天不超过,2", 4, std::nullopt},
        {"张三,排在前,3", 3, rec("张三", "排在前", "3")},
        {"七(1)班 语文,指定排在,星期二第3节", 3, rec("七(1)班 语文", "指定排在", "星期二第3节")},
        {"张三,排在前", 3, std::nullopt},
        {"", 3, std::nullopt},
        {",,,", 4, rec("", "", "", "")},
        // Only a name with "," could give more; the fields after the flag carry nothing.
        {"语文,不排在,星期五,否,x", 4, rec("语文", "不排在", "星期五", "否")},
    };
    for (const ParseCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parse_condition_record(u(c.text), c.min_fields), c.record);
    }
}

// The defaults are filled in while writing; the record itself keeps its empty fields. The priority
// key fills an empty reference with the same 0 as the list text, so both name the same condition.
// The flag is not part of the key.
TEST(ConditionRecordCodecTest, EmptyReferenceAndFlagAreStoredAsZeroAndNo) {
    EXPECT_EQ(s(format_condition_record(rec("数学", "不连排", "", ""))), "数学,不连排,0,否");
    EXPECT_EQ(s(format_condition_record(rec("张三", "尽量错开", "李四", "是"))),
              "张三,尽量错开,李四,是");
    EXPECT_EQ(s(condition_priority_key(rec("数学", "不连排", ""))), "数学不连排0");
    EXPECT_EQ(s(condition_priority_key(rec("语文", "一天不超过", "2"))), "语文一天不超过2");
}

// Holds for records with all four fields filled. A shorter teacher or class record gains a flag
// when written, so it would not come back the same.
TEST(ConditionRecordCodecTest, WrittenListsReadBackUnchanged) {
    const std::vector<const char*> lists = {
        "",
        "语文,一天不超过,2,是",
        "语文,一天不超过,2,是|数学,不排在,星期五下午,否",
        "七(1)班 所有科目,不排在,星期一第1节,是|七(2)班 语文,排在前,3,否",
    };
    for (const char* text : lists) {
        SCOPED_TRACE(text);
        EXPECT_EQ(s(format_condition_list(parse_condition_list(u(text), 4))), text);
    }
}

// A bad record is dropped without losing those after it. The first text splits at "|" into six
// pieces: three are empty and one has only two fields, which leaves two records.
TEST(ConditionRecordCodecTest, MalformedAndEmptyRecordsAreSkipped) {
    const QList<ConditionRecord> subjects =
        parse_condition_list(u("|语文,一天不超过,2,是||数学,排在前|英语,排在后,4,否|"), 4);
    EXPECT_EQ(subjects, (QList<ConditionRecord>{rec("语文", "一天不超过", "2", "是"),
                                                rec("英语", "排在后", "4", "否")}));
    const QList<ConditionRecord> teachers = parse_condition_list(u("张三,排在前,3|李四"), 3);
    EXPECT_EQ(teachers, QList<ConditionRecord>{rec("张三", "排在前", "3")});
}

// ---------------------------------------------------------------------------------------------
// Reading the three lists.

TEST(ReadStoredConditionsTest, SubjectsNeedTheFlagTeachersAndClassesDoNot) {
    // The same three-field form is dropped from the subject list (数学) but kept in the teacher list
    // (张三), where the flag is left empty.
    StoredFile f(crlf({"[条件设置]", "科目条件=语文,一天不超过,2,是|数学,排在前,3",
                       "教师条件=张三,一天不超过,4|李四,尽量错开,张三,否",
                       "班级条件=七(1)班 语文,指定排在,星期二第3节|坏"}));
    const StoredConditions c = read_stored_conditions(f.open());
    EXPECT_EQ(c.subject, QList<ConditionRecord>{rec("语文", "一天不超过", "2", "是")});
    EXPECT_EQ(c.teacher, (QList<ConditionRecord>{rec("张三", "一天不超过", "4"),
                                                 rec("李四", "尽量错开", "张三", "否")}));
    EXPECT_EQ(c.klass, QList<ConditionRecord>{rec("七(1)班 语文", "指定排在", "星期二第3节")});
}

// A list that was never stored reads as empty and is no error.
TEST(ReadStoredConditionsTest, NothingStoredGivesThreeEmptyLists) {
    StoredFile f;
    const StoredConditions c = read_stored_conditions(f.open());
    EXPECT_TRUE(c.subject.isEmpty());
    EXPECT_TRUE(c.teacher.isEmpty());
    EXPECT_TRUE(c.klass.isEmpty());
}

// ---------------------------------------------------------------------------------------------
// Saving the grids.

TEST(SaveConditionsTest, EmptyGridsWriteTheThreeKeysEmptyAndDropOldDerivedItems) {
    // The file starts with values in every section that a save touches, so anything left over
    // shows up below.
    StoredFile f(crlf({"[学校类型]", "类型=初中", "[科目条件优先级]", "语文=5", "语文一天不超过2=5",
                       "[老师条件复杂度]", "张三=2", "[条件设置]", "科目条件=语文,一天不超过,2,是",
                       "教师条件=张三,排在前,3,否", "班级条件=七(1)班 语文,不排在,星期一,是"}));
    StoreBatch file = f.open();
    ASSERT_TRUE(save_conditions(file, {}, {}, {}));
    ASSERT_TRUE(file.commit());

    // Opened again after the commit, so the checks see what reached the file.
    const StoreBatch after = f.open();
    // The list keys must stay, with empty values, while the two derived sections lose all their
    // items. Those are rebuilt from the grids on each save; otherwise 语文=5 would outlive its last
    // condition.
    EXPECT_EQ(section_items(after, kConditions),
              test::names({"科目条件=", "教师条件=", "班级条件="}));
    EXPECT_TRUE(after.keys(kPriority).isEmpty());
    EXPECT_TRUE(after.keys(kTeacherCount).isEmpty());
    EXPECT_EQ(s(after.read(u("学校类型"), u("类型"))), "初中");
}

TEST(SaveConditionsTest, WritesListsAndDerivedSectionsInOrder) {
    StoredFile f(crlf({"[学校类型]", "类型=初中"}));
    StoreBatch file = f.open();
    ASSERT_TRUE(save_conditions(file,
                                {subject_row("语文", "一天不超过", "2", "是", "2"),
                                 subject_row("数学", "不排在", "星期五下午", "否", "1")},
                                {rec("张三", "一天不超过", "4", "是")},
                                {rec("七(1)班 语文", "排在前", "3", "否")}));
    ASSERT_TRUE(file.commit());
    // Comparing the whole text pins the order as well: teacher counts, then priorities, then the
    // lists, all after the section that was already there. Each condition's priority comes before
    // its subject's sum.
    EXPECT_EQ(s(f.plain()),
              s(crlf({"[学校类型]", "类型=初中", "[老师条件复杂度]", "张三=1", "[科目条件优先级]",
                      "语文一天不超过2=2", "语文=2", "数学不排在星期五下午=1", "数学=1",
                      "[条件设置]", "科目条件=语文,一天不超过,2,是|数学,不排在,星期五下午,否",
                      "教师条件=张三,一天不超过,4,是", "班级条件=七(1)班 语文,排在前,3,否"})));
}

TEST(SaveConditionsTest, EmptyReferenceSavesAsZeroAndItsPriorityIsFoundAgain) {
    StoredFile f;
    StoreBatch file = f.open();
    ASSERT_TRUE(save_conditions(file, {subject_row("数学", "不连排", "", "", "4")}, {}, {}));
    ASSERT_TRUE(file.commit());

    const StoreBatch after = f.open();
    const StoredConditions c = read_stored_conditions(after);
    ASSERT_EQ(c.subject.size(), 1);
    // The row went in with an empty reference and flag and comes back with 0 and 否.
    EXPECT_EQ(c.subject[0], rec("数学", "不连排", "0", "否"));
    // The key is made from the record as read back, yet it must match the one saved from the empty
    // reference: both are 数学不连排0. A failed lookup would give the fallback "0" instead of "4".
    EXPECT_EQ(s(after.read(kPriority, condition_priority_key(c.subject[0]), u("0"))), "4");
}

TEST(SaveConditionsTest, SubjectPrioritiesAddUpWithEmptyCountingZero) {
    StoredFile f;
    StoreBatch file = f.open();
    ASSERT_TRUE(save_conditions(file,
                                {subject_row("语文", "一天不超过", "2", "是", "2"),
                                 subject_row("语文", "排在前", "3", "否", "3"),
                                 subject_row("语文", "不连排", "1", "否", ""),
                                 subject_row("英语", "排在后", "4", "否", "")},
                                {}, {}));
    // The three rows of 语文 give 2 + 3 + 0 = 5. The batch is not committed here, so reading from it
    // must show the values just written.
    EXPECT_EQ(s(file.read(kPriority, u("语文"))), "5");
    // A subject whose only priority is empty still gets a sum.
    EXPECT_EQ(s(file.read(kPriority, u("英语"))), "0");
    EXPECT_EQ(s(file.read(kPriority, u("语文排在前3"))), "3");
    // The per-condition item keeps the empty priority as it was in the grid.
    EXPECT_TRUE(file.keys(kPriority).contains(u("语文不连排1")));
    // Reading an item with an empty value returns the fallback, just as for a missing key. Only
    // the key list above can show that the item exists.
    EXPECT_EQ(s(file.read(kPriority, u("语文不连排1"), u("x"))), "x");
}

TEST(SaveConditionsTest, TeacherRowsAreCountedPerTeacher) {
    StoredFile f;
    StoreBatch file = f.open();
    ASSERT_TRUE(save_conditions(
        file, {},
        {rec("张三", "排在前", "3", "是"), rec("李四", "排在后", "2", "否"),
         rec("张三", "一天不超过", "4", "否"), rec("张三", "尽量错开", "李四", "是")},
        {}));
    // Only the first field counts: 李四 is also the reference in one of 张三's rows, but that adds
    // nothing to the count of 李四.
    EXPECT_EQ(section_items(file, kTeacherCount), test::names({"张三=3", "李四=1"}));
}

TEST(SaveConditionsTest, ThreeFieldTeacherAndClassRecordsSaveBackWithNo) {
    StoredFile f(crlf({"[条件设置]", "科目条件=", "教师条件=张三,一天不超过,4",
                       "班级条件=七(1)班 语文,指定排在,星期二第3节"}));
    StoreBatch file = f.open();
    const StoredConditions c = read_stored_conditions(file);
    // Reading leaves the missing flag empty. The 否 appears only on saving, so a save without edits
    // still changes such records.
    EXPECT_TRUE(c.teacher.value(0).binds_adjustment.isEmpty());
    ASSERT_TRUE(save_conditions(file, {}, c.teacher, c.klass));
    EXPECT_EQ(s(file.read(kConditions, u("教师条件"))), "张三,一天不超过,4,否");
    EXPECT_EQ(s(file.read(kConditions, u("班级条件"))), "七(1)班 语文,指定排在,星期二第3节,否");
}

// A row with an empty first field stays in its list and, for subjects, keeps its own priority
// item, whose key is then just kind and reference: 排在前3. It must not disturb the sum of 语文, nor
// add a count under an empty teacher name.
TEST(SaveConditionsTest, RowWithoutWhoKeepsTheOtherSums) {
    StoredFile f;
    StoreBatch file = f.open();
    ASSERT_TRUE(save_conditions(file,
                                {subject_row("语文", "一天不超过", "2", "是", "2"),
                                 subject_row("", "排在前", "3", "否", "1")},
                                {rec("张三", "排在前", "3", "是"), rec("", "排在后", "2", "否")},
                                {}));
    EXPECT_EQ(s(file.read(kPriority, u("语文"))), "2");
    EXPECT_EQ(s(file.read(kPriority, u("排在前3"))), "1");
    EXPECT_EQ(section_items(file, kTeacherCount), test::names({"张三=1"}));
    // The record after "|" starts with a comma. It still has four fields, so the next read accepts
    // it.
    EXPECT_EQ(s(file.read(kConditions, u("科目条件"))), "语文,一天不超过,2,是|,排在前,3,否");
}

TEST(SaveConditionsTest, MissingFileRefusesEveryWrite) {
    // A batch with an empty path has no file behind it, and save_conditions must report that
    // through its result.
    StoreBatch file(QString(), kDataPassword);
    EXPECT_FALSE(
        save_conditions(file, {subject_row("语文", "一天不超过", "2", "是", "2")}, {}, {}));
}

// ---------------------------------------------------------------------------------------------
// 设置 | 删除 | 限制条件设置.

const QString kStoredConditions =
    crlf({"[科目条件优先级]", "语文=2", "[老师条件复杂度]", "张三=1", "[条件设置]",
          "科目条件=语文,一天不超过,2,是", "教师条件=张三,排在前,3,否",
          "班级条件=七(1)班 语文,不排在,星期一,是"});

// Clearing is narrower than saving empty grids: the class list stays, and so do the old priorities
// and teacher counts.
TEST(ClearSubjectTeacherConditionsTest, EmptiesSubjectAndTeacherListsOnly) {
    StoredFile f(kStoredConditions);
    OpenTimetable tt;
    tt.set_current_timetable_path(f.path());
    // The recorder has to exist before the call in order to catch a prompt from it.
    PromptRecorder recorder;
    EXPECT_TRUE(clear_subject_teacher_conditions(tt));
    EXPECT_TRUE(recorder.shown().isEmpty());
    // The test commits nothing itself, so the command must have written the file by the time it
    // returns.
    EXPECT_EQ(s(f.plain()),
              s(crlf({"[科目条件优先级]", "语文=2", "[老师条件复杂度]", "张三=1", "[条件设置]",
                      "科目条件=", "教师条件=", "班级条件=七(1)班 语文,不排在,星期一,是"})));
    const StoredConditions c = read_stored_conditions(f.open());
    EXPECT_TRUE(c.subject.isEmpty());
    EXPECT_TRUE(c.teacher.isEmpty());
    EXPECT_EQ(c.klass.size(), 1);
}

TEST(ClearSubjectTeacherConditionsTest, RefusedWhileLockedAndTheFileStaysByteForByte) {
    StoredFile f(kStoredConditions);
    // Raw bytes are compared instead of the decoded text, so a rewrite that changed only the
    // stored form would fail too.
    const QByteArray before = file_bytes(f.path());
    OpenTimetable tt;
    tt.set_current_timetable_path(f.path());
    tt.set_locked(true);
    PromptRecorder recorder;
    EXPECT_FALSE(clear_subject_teacher_conditions(tt));
    // Comparing the full list also proves that the message is shown just once.
    EXPECT_EQ(recorder.messages(),
              QStringList{u("课表已经锁定,不能进行此操作!若要解锁,请点击“菜单|解锁课表”")});
    EXPECT_EQ(file_bytes(f.path()), before);
}

// With no path set the command returns false, as it does when locked, but without a prompt. A
// caller cannot tell the two apart by the result.
TEST(ClearSubjectTeacherConditionsTest, NoOpenTimetableWritesNothingAndSaysNothing) {
    OpenTimetable tt;
    PromptRecorder recorder;
    EXPECT_FALSE(clear_subject_teacher_conditions(tt));
    EXPECT_TRUE(recorder.shown().isEmpty());
}

}  // namespace
}  // namespace qinghe
