// Adding conditions on the subject, teacher and class pages, and what each page refuses.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "conditions_window_fixture.h"
#include "scheduling/conditions_window.h"
#include "scheduling/engine.h"
#include "scheduling/weekday_condition_window.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/grid_cells.h"
#include "support/qt_printers.h"
#include "support/schedule_checker.h"

namespace qinghe {
namespace {

using namespace test;

// ---------------------------------------------------------------------------------------------
// Adding on the subject page.

TEST_F(ConditionsWindowTest, SubjectAddRefusesAnIncompleteOrUnsafeCondition) {
    // Each case gives name, kind, reference and flag, then the expected message and the box to
    // correct. The first four leave one box empty each. The others are complete but still refused:
    // a subject staggered against itself, characters that would split a stored record, or a word
    // where a number is needed.
    open();
    const std::vector<DraftCase> cases = {
        {"", "一天不超过", "2", "是", "请选择设置条件的科目!", "组合框1"},
        {"语文", "", "2", "是", "请选择设置的条件!", "组合框2"},
        {"语文", "一天不超过", "", "是", "请选择节数!", "组合框3"},
        {"语文", "一天不超过", "2", "", "请选择调整时是否按此条件!", "组合框4"},
        {"语文", "同节课内错开", "语文", "是", "错开的课程不能是同一科目!", ""},
        {"物,理", "一天不超过", "2", "是", "科目名称“物,理”不能含有“,”,请修改后再试!", "组合框1"},
        {"物 理", "一天不超过", "2", "是", "科目名称“物 理”不能含有空格,请修改后再试!", "组合框1"},
        {"语文", "一天不超过", "2|3", "是", "参照值“2|3”不能含有“,”“|”或换行,请重新选择!",
         "组合框3"},
        // A count or a period typed as a word would read as 0.
        {"语文", "排在后", "abc", "是", "参照值“abc”不是数字,请重新选择!", "组合框3"},
        {"语文", "一节课不超过", "二", "是", "参照值“二”不是数字,请重新选择!", "组合框3"},
    };
    expect_add_refusals(
        {0, {"组合框1", "组合框2", "组合框3", "组合框4"}, "按钮3", "高级表格1", "按钮4"}, cases);
}

TEST_F(ConditionsWindowTest, SubjectDuplicatesAndContradictionsAreRefusedOnTheirRow) {
    open();
    // Clearing the prompts first ties the messages checked later to the latest add alone. The
    // priority box is set to 2 each time, which is why the expected rows end in 2.
    auto add = [&](const char* who, const char* kind, const char* reference) {
        prompts.clear();
        put("组合框1", who);
        put("组合框2", kind);
        put("组合框3", reference);
        put("组合框4", "是");
        put("组合框14", "2");
        click("按钮3");
    };
    add("语文", "一天不超过", "2");
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(rows("高级表格1"), names({"语文,一天不超过,2,是,2"}));
    EXPECT_EQ(text_colour("高级表格1", 0, 3), QColor(Qt::red));

    add("数学", "排在前", "3");
    add("语文", "一天不超过", "3");
    // A subject's daily limit is a duplicate even when the number differs: 3 is refused because 语文
    // already has 2, and that row becomes current. 不排在 is compared with its time, so 星期二 and 星期一
    // can stand side by side.
    EXPECT_EQ(prompts.messages(), names({"已经有此条件！"}));
    EXPECT_EQ(current_row("高级表格1"), 0);

    add("语文", "不排在", "星期二");
    add("语文", "不排在", "星期一");
    EXPECT_TRUE(prompts.messages().isEmpty());

    // 数学 already has 排在前 in row 1, so 排在后 is refused and that row, not the newest one, becomes
    // current.
    add("数学", "排在后", "5");
    EXPECT_EQ(prompts.messages(), names({"条件矛盾,不能添加！"}));
    EXPECT_EQ(current_row("高级表格1"), 1);
    EXPECT_EQ(rows("高级表格1"), names({"语文,一天不超过,2,是,2", "数学,排在前,3,是,2",
                                        "语文,不排在,星期二,是,2", "语文,不排在,星期一,是,2"}));
}

TEST_F(ConditionsWindowTest, AllSubjectsAddsRowsUntilTheFirstDuplicate) {
    open();
    put("组合框1", "英语");
    put("组合框2", "不连排");
    put("组合框3", "1");
    put("组合框4", "否");
    click("按钮3");
    // 所有科目 takes the subjects one by one: 语文 and 数学 get rows, then 英语 is found in row 0 and the
    // add stops. Rows added before the stop are kept, and the subject box shows the name that
    // caused it.
    put("组合框1", "所有科目");
    click("按钮3");
    EXPECT_EQ(prompts.messages(), names({"已经有此条件！"}));
    EXPECT_EQ(s(text("组合框1")), "英语");
    EXPECT_EQ(current_row("高级表格1"), 0);
    EXPECT_EQ(rows("高级表格1"),
              names({"英语,不连排,1,否,", "语文,不连排,1,否,", "数学,不连排,1,否,"}));
    EXPECT_EQ(text_colour("高级表格1", 2, 3), QColor(Qt::blue));
}

TEST_F(ConditionsWindowTest, ChangingNeedsACurrentRowOnEveryPage) {
    open();
    const std::vector<std::pair<int, const char*>> pages = {
        {0, "按钮5"}, {1, "按钮8"}, {2, "按钮13"}};
    for (const auto& [index, button] : pages) {
        prompts.clear();
        page(index);
        click(button);
        EXPECT_EQ(prompts.messages(), names({"请选择要修改的条件！"}));
    }
}

TEST_F(ConditionsWindowTest, ChangingASubjectRowWritesTheBoxesAsTheyAre) {
    open();
    put("组合框1", "语文");
    put("组合框2", "一天不超过");
    put("组合框3", "2");
    put("组合框4", "是");
    click("按钮3");
    select_row("高级表格1", 0);
    put("组合框2", "不连排");
    put("组合框3", "");
    put("组合框4", "");
    put("组合框14", "4");
    // Changing a row does not demand complete boxes as adding does: the empty reference and flag
    // are written as they are. The empty flag comes out blue here, whereas the model tests expect
    // black for a teacher row loaded without one.
    click("按钮5");
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(rows("高级表格1"), names({"语文,不连排,,,4"}));
    EXPECT_EQ(text_colour("高级表格1", 0, 3), QColor(Qt::blue));
    // A name typed into the box never reaches the row.
    put("组合框1", "语,文");
    // The name is still checked, because a comma in it would add a field to the stored condition
    // and shift those after it.
    click("按钮5");
    EXPECT_EQ(prompts.messages(), names({"科目名称“语,文”不能含有“,”,请修改后再试!"}));
    EXPECT_EQ(rows("高级表格1"), names({"语文,不连排,,,4"}));
}

// ---------------------------------------------------------------------------------------------
// Adding on the teacher page.

TEST_F(ConditionsWindowTest, TeacherAddRefusals) {
    // 3节 is refused although it starts with a digit: the whole reference has to be a number. 尽量错开
    // takes a teacher as its reference, so that text is checked for separators instead.
    open();
    const std::vector<DraftCase> cases = {
        {"", "一天不超过", "2", "是", "请选择设置条件的老师!", "组合框5"},
        {"张三", "", "2", "是", "请选择设置的条件!", "组合框6"},
        {"张三", "一天不超过", "", "是", "请选择条件的参照值!", "组合框7"},
        {"张三", "一天不超过", "2", "", "请选择条调整时是否采用!", "组合框8"},
        {"张三", "尽量错开", "张三", "是", "错开的老师不能是同一个人!", ""},
        {"张 三", "一天不超过", "2", "是", "教师姓名“张 三”不能含有空格,请修改后再试!", "组合框5"},
        {"张三", "尽量错开", "李|四", "是", "参照值“李|四”不能含有“,”“|”或换行,请重新选择!",
         "组合框7"},
        {"张三", "排在前", "3节", "是", "参照值“3节”不是数字,请重新选择!", "组合框7"},
    };
    expect_add_refusals(
        {1, {"组合框5", "组合框6", "组合框7", "组合框8"}, "按钮10", "高级表格2", nullptr}, cases);
}

TEST_F(ConditionsWindowTest, TeacherNumbersMayDifferButNotRepeatOrContradict) {
    open();
    page(1);
    auto add = [&](const char* who, const char* kind, const char* reference) {
        prompts.clear();
        put("组合框5", who);
        put("组合框6", kind);
        put("组合框7", reference);
        put("组合框8", "否");
        click("按钮10");
    };
    // Teacher limits are compared with their number: 4 and 5 for 张三 both stay, and only the second
    // 4 is a duplicate. Subjects are stricter, as a second 一天不超过 is refused there even with
    // another number.
    add("张三", "一天不超过", "4");
    add("张三", "一天不超过", "5");
    EXPECT_TRUE(prompts.messages().isEmpty());
    add("张三", "一天不超过", "4");
    EXPECT_EQ(prompts.messages(), names({"已经有此条件！"}));
    EXPECT_EQ(current_row("高级表格2"), 0);
    add("李四", "排在后", "2");
    add("李四", "排在前", "3");
    EXPECT_EQ(prompts.messages(), names({"条件矛盾,不能添加！"}));
    EXPECT_EQ(current_row("高级表格2"), 2);
    // 所有教师 goes teacher by teacher and stops at the first one it contradicts.
    add("王小明", "排在前", "2");
    add("所有教师", "排在后", "6");
    // 张三 and 李四 get 排在后 with 6; the earlier row of 李四 has 2, so it is no duplicate. 王小明 has 排在前 in
    // row 3, which stops the add with that name in the box and that row current.
    EXPECT_EQ(prompts.messages(), names({"条件矛盾,不能添加！"}));
    EXPECT_EQ(rows("高级表格2"),
              names({"张三,一天不超过,4,否", "张三,一天不超过,5,否", "李四,排在后,2,否",
                     "王小明,排在前,2,否", "张三,排在后,6,否", "李四,排在后,6,否"}));
    EXPECT_EQ(s(text("组合框5")), "王小明");
    EXPECT_EQ(current_row("高级表格2"), 3);
}

// ---------------------------------------------------------------------------------------------
// Adding on the class page.

struct ClassCase {
    std::vector<int> ticked;
    const char* subject;
    const char* kind;
    const char* weekday;
    const char* period;
    const char* flag;
    const char* message;
    const char* focus;
};

TEST_F(ConditionsWindowTest, ClassAddRefusals) {
    open();
    const std::vector<ClassCase> cases = {
        {{}, "语文", "排在前", "", "3", "是", "请选择设置条件的班级!", "选择列表框1"},
        {{0}, "", "排在前", "", "3", "是", "请选择设置条件的科目!", "组合框13"},
        {{0}, "语文", "", "星期一", "3", "是", "请选择的条件!", "组合框10"},
        {{0}, "语文", "不排在", "", "3", "是", "请设置星期!", "组合框12"},
        {{0}, "语文", "不排在", "星期一", "3", "", "请设置调课时是否受此条件限制!", "组合框9"},
        {{0},
         "语,文",
         "不排在",
         "星期一",
         "3",
         "是",
         "科目名称“语,文”不能含有“,”,请修改后再试!",
         "组合框13"},
        // A fixed position needs one subject and one numbered period to be placed at all.
        {{0},
         "所有科目",
         "指定排在",
         "星期一",
         "2",
         "是",
         "指定排在的课只能是一门科目,不能选择所有科目!",
         "组合框13"},
        {{0},
         "语文",
         "指定排在",
         "星期一",
         "上午",
         "是",
         "指定排在必须选择具体的节次(数字),不能选择整天、上午、下午或晚上!",
         "组合框11"},
        {{0},
         "语文",
         "指定排在",
         "星期一",
         "",
         "是",
         "指定排在必须选择具体的节次(数字),不能选择整天、上午、下午或晚上!",
         "组合框11"},
    };
    for (const ClassCase& c : cases) {
        SCOPED_TRACE(c.message);
        // Starting each case with a fresh window keeps the ticks and box texts of one case from
        // leaking into the next.
        reopen();
        page(2);
        for (int i : c.ticked) tick(i);
        put("组合框13", c.subject);
        put("组合框10", c.kind);
        // 排在前 and 排在后 take no weekday: the box is off for them.
        box("组合框12")->setEnabled(*c.kind == 0 || u(c.kind) != u("排在前"));
        put("组合框12", c.weekday);
        put("组合框11", c.period);
        // The flag box starts on 是, so an empty flag has to be written explicitly to reach its
        // refusal.
        put("组合框9", c.flag);
        click("按钮15");
        EXPECT_EQ(prompts.messages(), QStringList{u(c.message)});
        EXPECT_EQ(s(focused()), c.focus);
        EXPECT_TRUE(rows("高级表格3").isEmpty());
    }
}

TEST_F(ConditionsWindowTest, ClassPageStartsWithChineseAndYesAndListsEveryClass) {
    open();
    EXPECT_EQ(s(text("组合框13")), "语文");
    EXPECT_EQ(s(text("组合框9")), "是");
    const QListWidget* list = find<QListWidget>("选择列表框1");
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(s(list->item(1)->text()), "七(2)班");
    EXPECT_EQ(list->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(box("组合框13")->findText(u("音乐")), -1);
    EXPECT_EQ(box("组合框1")->itemText(0), u("所有科目"));
    EXPECT_EQ(box("组合框5")->itemText(0), u("所有教师"));
}

TEST_F(ConditionsWindowTest, ClassWithThePeriodKeptFreeStopsTheAddAfterEarlierClasses) {
    open();
    page(2);
    tick(0);
    tick(1);
    // Subject and flag are left at the page's starting values, 语文 and 是, which appear in the row
    // below. 七(1)班 is handled first and its row stays when 七(2)班 ends the add; 添加成功 is not shown.
    put("组合框10", "不排在");
    put("组合框12", "星期一");
    put("组合框11", "3");
    click("按钮15");
    EXPECT_EQ(prompts.messages(),
              names({"七(2)班星期一第3节已经设置为不排课,所以七(2)班不能添加此条件!"}));
    EXPECT_EQ(rows("高级表格3"), names({"七(1)班 语文,不排在,星期一第3节,是"}));
}

TEST_F(ConditionsWindowTest, ClassRowsAlreadyThereAreSkippedSilently) {
    open();
    page(2);
    tick(0);
    choose("组合框10", "排在前");
    EXPECT_FALSE(box("组合框12")->isEnabled());
    // 排在前 needs a period number, so 上午 is answered with a prompt and the box falls back to 1.
    choose("组合框11", "上午");
    EXPECT_EQ(prompts.messages(), names({"请选择数字项"}));
    EXPECT_EQ(s(text("组合框11")), "1");
    put("组合框11", "3");
    prompts.clear();
    click("按钮15");
    EXPECT_EQ(prompts.messages(), names({"添加成功"}));
    // 七(1)班 already has this row, so this add brings only 七(2)班 and still reports success. The
    // third click finds nothing to add and shows no message, unlike the subject and teacher pages,
    // which prompt for a duplicate.
    tick(1);
    prompts.clear();
    click("按钮15");
    EXPECT_EQ(prompts.messages(), names({"添加成功"}));
    prompts.clear();
    click("按钮15");
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(rows("高级表格3"), names({"七(1)班 语文,排在前,3,是", "七(2)班 语文,排在前,3,是"}));

    select_row("高级表格3", 1);
    choose("组合框10", "排在后");
    put("组合框11", "4");
    click("按钮13");
    EXPECT_EQ(rows("高级表格3"), names({"七(1)班 语文,排在前,3,是", "七(2)班 语文,排在后,4,是"}));
    EXPECT_EQ(text_colour("高级表格3", 1, 3), QColor(Qt::red));

    // A fixed position changed from a row for every subject has no single lesson to place.
    put("组合框13", "所有科目");
    click("按钮15");
    prompts.clear();
    select_row("高级表格3", 2);
    // The weekday box went off when 排在前 was chosen, and 指定排在 needs a weekday, so the box is
    // switched on by hand before it is filled.
    box("组合框12")->setEnabled(true);
    put("组合框10", "指定排在");
    put("组合框12", "星期三");
    put("组合框11", "2");
    click("按钮13");
    EXPECT_EQ(prompts.messages(), names({"指定排在的课只能是一门科目,不能选择所有科目!"}));
    EXPECT_EQ(s(rows("高级表格3").value(2)), "七(1)班 所有科目,排在后,4,是");
}

}  // namespace
}  // namespace qinghe
