/*
 * Drives the conditions window through its widgets, looked up by object name, and checks grid
 * rows, cell colours, focus, recorded prompts and the stored timetable file. A fixture school is
 * written to a file in a temporary home, loaded, and shown in a window that the helpers fill and
 * click. The by-weekday window is modal, so its checks are queued on a timer before the choice
 * that opens it and run while that choice is still in progress. Prompts pile up in one recorder
 * until cleared, so a test clears them before a step whose messages it wants to see alone. The
 * last test saves conditions and lets the scheduler run on them.
 */
#include "scheduling/conditions_window.h"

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

#include "app/timetable_lifecycle.h"
#include "scheduling/engine.h"
#include "scheduling/weekday_condition_window.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/grid_cells.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/schedule_checker.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using test::FixtureSchool;
using test::TempHome;

using test::s;

QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Expected rows and prompts are compared as whole lists, so a missing, extra or reordered entry
// fails the test as well as a wrong text.
QStringList names(std::initializer_list<const char*> items) {
    QStringList out;
    for (const char* i : items) out.append(u(i));
    return out;
}

// The save and next buttons show the first text on a locked timetable, while opening the window
// shows the second. They are compared character for character, down to the mix of full-width and
// ASCII punctuation.
const QString kLockSaveMessage = u("课表已经锁定，未保存设置，若要保存，请执行 文件－解锁课表 。");
const QString kLockCommandMessage = u("课表已经锁定,不能进行此操作!若要解锁,请点击“菜单|解锁课表”");

// Two classes of 初中 over five days of 3+3 periods; 七(2)班 keeps 星期一 period 3 free and
// 七(1)班 星期二 period 3; 音乐 is part-time.
FixtureSchool small_school() {
    FixtureSchool f;
    f.grades = {{2, u("3+3+0")}};
    f.days = 5;
    // The trailing true makes 音乐 the part-time subject. The class page does not offer it, so the
    // by-weekday window lists three subjects plus 所有科目, four items in all.
    f.subjects = {{u("语文"), {5}}, {u("数学"), {4}}, {u("英语"), {4}}, {u("音乐"), {1}, true}};
    // The weekly totals matter to the daily-limit proposals: 张三 has 5+5=10 lessons, an even two a
    // day over five days, while the explicit 6 and 5 give 李四 11, which does not divide evenly.
    f.teachers = {{u("张三"), {{u("七(1)班"), u("语文")}, {u("七(2)班"), u("语文")}}},
                  {u("李四"), {{u("七(1)班"), u("数学"), 6}, {u("七(2)班"), u("数学"), 5}}},
                  {u("王小明"), {{u("七(1)班"), u("英语")}, {u("七(2)班"), u("英语")}}}};
    // Each pair is a timetable row and column. Lessons start at row 2, so period 3 is row 4;
    // columns go class by class within a day, so column 2 is 七(2)班 on 星期一 and column 3 is 七(1)班 on
    // 星期二.
    f.excluded = {{4, 2}, {4, 3}};
    return f;
}

struct DraftCase {
    const char* who;
    const char* kind;
    const char* reference;
    const char* flag;
    const char* message;
    const char* focus;  // "" when the refusal puts the focus nowhere in particular
};

// Where a page composes a condition: its tab, four boxes (who, kind, reference, flag), its add
// button and its grid; `away` is a control that holds the focus before the add, or nullptr.
struct DraftPage {
    int index;
    const char* boxes[4];
    const char* add;
    const char* grid;
    const char* away;
};

class ConditionsWindowTest : public ::testing::Test {
  protected:
    // Takes the same route as real data: the school goes to disk first and is then loaded from
    // there. gtest's ASSERT macros need a function returning void, which is why this helper and
    // reopen() return nothing.
    void open(const FixtureSchool& school = small_school()) {
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        reopen();
    }
    // Gives the test a new window with untouched boxes over the same timetable. The wait for
    // activation is needed because Qt reports no focus widget while the window is inactive, and
    // focused() would then be empty. Clearing the prompts last makes the test's own steps the
    // first thing recorded.
    void reopen() {
        window = std::make_unique<ConditionsWindow>(tt);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        prompts.clear();
    }
    // The whole store as text. Tests take it before and after a step and compare the two to show
    // that the file was not written.
    QString plain() const { return StoreBatch(path, kDataPassword).plain_text(); }

    template <class T>
    T* find(const char* name) const {
        // A wrong name or widget type gives null and is reported with the name asked for. EXPECT
        // is used since ASSERT cannot stand in a function that returns a value.
        T* w = window->findChild<T*>(u(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QComboBox* box(const char* name) const { return find<QComboBox>(name); }
    QString text(const char* name) const {
        // An editable box may hold typed text that matches no item, so its text counts even with
        // no current index. A fixed list counts only when an item is chosen.
        QComboBox* b = box(name);
        return b->isEditable() || b->currentIndex() >= 0 ? b->currentText() : QString();
    }
    // Sets a box as a program would, without the box's item-chosen handler.
    void put(const char* name, const char* value) {
        QComboBox* b = box(name);
        // With signals blocked, the window does not refill choices, open the by-weekday window or
        // prompt, so a test can set up combinations that choosing by hand would alter.
        const QSignalBlocker quiet(b);
        // A value that is not in the list gives index -1 and clears the choice. The typed text has
        // to be set after this, because changing the index rewrites it; that is how a value such
        // as “2|3” gets into an editable box.
        b->setCurrentIndex(b->findText(u(value)));
        if (b->isEditable()) b->setEditText(u(value));
    }
    // Chooses an item as the user does, running the box's handler.
    void choose(const char* name, const char* value) {
        QComboBox* b = box(name);
        const int index = b->findText(u(value));
        ASSERT_GE(index, 0) << value;
        // Changing the index from code does not emit activated, which Qt keeps for choices by the
        // user, so the signal is sent by hand. The call returns when the handler does: a choice
        // that opens the by-weekday window holds the test here until that window closes.
        b->setCurrentIndex(index);
        Q_EMIT b->activated(index);
    }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    void page(int index) { find<QTabWidget>("高级选择夹1")->setCurrentIndex(index); }
    void tick(int index, bool on = true) {
        find<QListWidget>("选择列表框1")
            ->item(index)
            ->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    void select_row(const char* grid_name, int row) {
        test::click_cell(find<QTableView>(grid_name), row, 0);
    }
    // One string per row with the cells joined by commas. Subject rows have a fifth cell, filled
    // from 组合框14; teacher and class rows have four.
    QStringList rows(const char* grid_name) const {
        const QTableView* grid = find<QTableView>(grid_name);
        QStringList out;
        for (int r = 0; r < test::row_count(grid); ++r) {
            out.append(test::row_texts(grid, r).join(u','));
        }
        return out;
    }
    QColor text_colour(const char* grid_name, int row, int col) const {
        return test::cell_foreground(find<QTableView>(grid_name), row, col);
    }
    int current_row(const char* grid_name) const {
        return test::current_row(find<QTableView>(grid_name));
    }
    // The named control that holds the input focus (an editable box's line edit counts as the box).
    QString focused() const {
        // Climbs from the focused widget to the nearest ancestor with a name. The result is empty
        // when nothing in the application has the focus.
        QWidget* w = QApplication::focusWidget();
        while (w && w->objectName().isEmpty()) w = w->parentWidget();
        return w ? w->objectName() : QString();
    }
    QString label(const char* name) const { return find<QLabel>(name)->text(); }

    // Each case on a fresh window: the add shows exactly the refusal, puts the focus where the
    // case says and adds no row.
    void expect_add_refusals(const DraftPage& p, const std::vector<DraftCase>& cases) {
        // Rebuilding the window for each case keeps boxes, focus and prompts of one case from
        // leaking into the next, so a case depends on its own four values alone.
        for (const DraftCase& c : cases) {
            SCOPED_TRACE(c.message);
            reopen();
            // The subject page, index 0, is already in front when the window opens.
            if (p.index != 0) page(p.index);
            put(p.boxes[0], c.who);
            put(p.boxes[1], c.kind);
            put(p.boxes[2], c.reference);
            put(p.boxes[3], c.flag);
            // Parks the focus elsewhere first, so that finding it on the expected box afterwards
            // shows the refusal put it there rather than the box having had it from the start.
            if (p.away) find<QPushButton>(p.away)->setFocus();
            click(p.add);
            // Comparing with a one-element list also catches a second prompt following the first.
            EXPECT_EQ(prompts.messages(), QStringList{u(c.message)});
            if (*c.focus) {
                EXPECT_EQ(s(focused()), c.focus);
            }
            EXPECT_TRUE(rows(p.grid).isEmpty());
        }
    }

    // Runs `body` on the by-weekday window that the next action opens modally, then lets it go.
    void on_weekday_window(std::function<void(WeekdayConditionWindow&)> body) {
        // Must be called before the action that opens the window. The zero timer fires once an
        // event loop runs, which is the modal window's own loop, since the opening call does not
        // return until that window closes. The body is captured by value because this function has
        // returned by then.
        QTimer::singleShot(0, [this, body] {
            auto* w = qobject_cast<WeekdayConditionWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            // Lets the test assert afterwards that the body ran; without it, a window that never
            // opened would pass with none of its checks made.
            weekday_opened = true;
            body(*w);
            // Ends the modal loop so that the blocked choose() in the test can return. A body that
            // has already closed the window skips this.
            if (w->isVisible()) w->reject();
        });
    }

    // Order matters among these members: path is built from home, and the window, declared after
    // the timetable it was given, is destroyed before it.
    TempHome home;
    QString path = home.file(u("课表文件/条件.PKB"));
    PromptRecorder prompts;
    OpenTimetable tt;
    std::unique_ptr<ConditionsWindow> window;
    bool weekday_opened = false;
};

// ---------------------------------------------------------------------------------------------
// Adding on the subject page.

TEST_F(ConditionsWindowTest, SubjectAddRefusesAnIncompleteOrUnsafeCondition) {
    open();
    // The stored form explains the refused characters: a comma parts the fields of a condition, a
    // bar parts one condition from the next, and in class rows a space parts class from subject. A
    // name or reference value containing one of them could not be split back correctly.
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
    };
    expect_add_refusals(
        {0, {"组合框1", "组合框2", "组合框3", "组合框4"}, "按钮3", "高级表格1", "按钮4"}, cases);
}

TEST_F(ConditionsWindowTest, SubjectDuplicatesAndContradictionsAreRefusedOnTheirRow) {
    open();
    // Clearing the prompts first means messages() afterwards belongs to the latest add alone. The
    // flag and the fifth value stay the same in all the adds.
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
    // The flag cell is red for 是 and blue otherwise, including when it is empty.
    EXPECT_EQ(text_colour("高级表格1", 0, 3), QColor(Qt::red));

    add("数学", "排在前", "3");
    // Same subject and kind with 3 in place of 2 still counts as a duplicate: a subject has one
    // daily limit. The refusal makes the existing row current instead of changing it.
    add("语文", "一天不超过", "3");
    EXPECT_EQ(prompts.messages(), names({"已经有此条件！"}));
    EXPECT_EQ(current_row("高级表格1"), 0);

    // Unlike the daily limit, 不排在 may be repeated for one subject as long as the time differs, so
    // both days are added.
    add("语文", "不排在", "星期二");
    add("语文", "不排在", "星期一");
    EXPECT_TRUE(prompts.messages().isEmpty());

    // 数学 already has 排在前 3 in row 1, and no period can be within the first three and also after
    // the fifth. That row becomes current.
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
    // Works through 语文, 数学, 英语 in turn. The first two are new and stay in the grid; 英语 already has
    // this row, so the run stops there, with the box showing 英语 and its row 0 current.
    put("组合框1", "所有科目");
    click("按钮3");
    EXPECT_EQ(prompts.messages(), names({"已经有此条件！"}));
    EXPECT_EQ(s(text("组合框1")), "英语");
    EXPECT_EQ(current_row("高级表格1"), 0);
    // The fifth cell is empty because 组合框14 was never filled in this test.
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
        // The grids are empty here, so there is no row that could be current and the button has
        // nothing to change.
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
    // The add button refuses an empty reference or flag; the change button writes both to the row
    // as empty cells. Its check for separators in the subject name still applies, as the end of
    // this test shows.
    put("组合框3", "");
    put("组合框4", "");
    put("组合框14", "4");
    click("按钮5");
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(rows("高级表格1"), names({"语文,不连排,,,4"}));
    EXPECT_EQ(text_colour("高级表格1", 0, 3), QColor(Qt::blue));
    // A name typed into the box never reaches the row.
    put("组合框1", "语,文");
    click("按钮5");
    EXPECT_EQ(prompts.messages(), names({"科目名称“语,文”不能含有“,”,请修改后再试!"}));
    EXPECT_EQ(rows("高级表格1"), names({"语文,不连排,,,4"}));
}

// ---------------------------------------------------------------------------------------------
// Adding on the teacher page.

TEST_F(ConditionsWindowTest, TeacherAddRefusals) {
    open();
    // Each case spoils one value of an otherwise acceptable draft, so the prompt can be tied to
    // one check. The last one shows that a reference value is checked for separators even where it
    // should be a teacher's name.
    const std::vector<DraftCase> cases = {
        {"", "一天不超过", "2", "是", "请选择设置条件的老师!", "组合框5"},
        {"张三", "", "2", "是", "请选择设置的条件!", "组合框6"},
        {"张三", "一天不超过", "", "是", "请选择条件的参照值!", "组合框7"},
        {"张三", "一天不超过", "2", "", "请选择条调整时是否采用!", "组合框8"},
        {"张三", "尽量错开", "张三", "是", "错开的老师不能是同一个人!", ""},
        {"张 三", "一天不超过", "2", "是", "教师姓名“张 三”不能含有空格,请修改后再试!", "组合框5"},
        {"张三", "尽量错开", "李|四", "是", "参照值“李|四”不能含有“,”“|”或换行,请重新选择!",
         "组合框7"},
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
    add("张三", "一天不超过", "4");
    // A teacher may have daily limits of both 4 and 5, where the subject page would refuse the
    // second. Here a duplicate needs the same teacher, kind and number.
    add("张三", "一天不超过", "5");
    EXPECT_TRUE(prompts.messages().isEmpty());
    add("张三", "一天不超过", "4");
    EXPECT_EQ(prompts.messages(), names({"已经有此条件！"}));
    EXPECT_EQ(current_row("高级表格2"), 0);
    add("李四", "排在后", "2");
    // Refused although period 3 would satisfy both numbers: for one teacher, 排在前 against an
    // existing 排在后 is a contradiction in itself. The existing row, index 2, becomes current.
    add("李四", "排在前", "3");
    EXPECT_EQ(prompts.messages(), names({"条件矛盾,不能添加！"}));
    EXPECT_EQ(current_row("高级表格2"), 2);
    // 所有教师 goes teacher by teacher and stops at the first one it contradicts.
    add("王小明", "排在前", "2");
    // 张三 and 李四 each get 排在后 6; 李四's earlier 排在后 2 has another number and does not stand in the
    // way. 王小明 has 排在前 2 in row 3, so the run stops there and the two rows already added remain.
    add("所有教师", "排在后", "6");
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
    // Indexes into 选择列表框1, where 0 is 七(1)班 and 1 is 七(2)班. An empty list leaves no class chosen.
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
        reopen();
        page(2);
        for (int i : c.ticked) tick(i);
        put("组合框13", c.subject);
        // put() skips the handler that would switch the weekday box on or off and, for kinds such
        // as 不排在, open the by-weekday window. The weekday box is therefore switched by hand below.
        put("组合框10", c.kind);
        // 排在前 and 排在后 take no weekday: the box is off for them.
        box("组合框12")->setEnabled(*c.kind == 0 || u(c.kind) != u("排在前"));
        put("组合框12", c.weekday);
        put("组合框11", c.period);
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
    // The part-time subject is left out of the class page's box.
    EXPECT_EQ(box("组合框13")->findText(u("音乐")), -1);
    EXPECT_EQ(box("组合框1")->itemText(0), u("所有科目"));
    EXPECT_EQ(box("组合框5")->itemText(0), u("所有教师"));
}

TEST_F(ConditionsWindowTest, ClassWithThePeriodKeptFreeStopsTheAddAfterEarlierClasses) {
    open();
    page(2);
    tick(0);
    tick(1);
    // Subject 语文 and flag 是 are not set here; they are the values the page opens with.
    put("组合框10", "不排在");
    put("组合框12", "星期一");
    put("组合框11", "3");
    click("按钮15");
    // 七(1)班 comes first and has no kept-free period on 星期一, so its row is added. 七(2)班 keeps
    // period 3 free and ends the add, with this refusal as the one prompt and no 添加成功 for the
    // earlier row.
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
    // 排在前 needs a number, so choosing 上午 is refused at once and the box falls back to 1. This
    // happens in the handler, before anything is added.
    choose("组合框11", "上午");
    EXPECT_EQ(prompts.messages(), names({"请选择数字项"}));
    EXPECT_EQ(s(text("组合框11")), "1");
    put("组合框11", "3");
    prompts.clear();
    click("按钮15");
    EXPECT_EQ(prompts.messages(), names({"添加成功"}));
    // 七(1)班 is still ticked and already has the row. The next add skips it and reports success for
    // 七(2)班 alone; the add after that finds nothing new and shows no prompt at all.
    tick(1);
    prompts.clear();
    click("按钮15");
    EXPECT_EQ(prompts.messages(), names({"添加成功"}));
    prompts.clear();
    click("按钮15");
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(rows("高级表格3"), names({"七(1)班 语文,排在前,3,是", "七(2)班 语文,排在前,3,是"}));

    // The row has to be selected before the boxes are set, because selecting it loads the row's
    // own values into them.
    select_row("高级表格3", 1);
    choose("组合框10", "排在后");
    put("组合框11", "4");
    click("按钮13");
    EXPECT_EQ(rows("高级表格3"), names({"七(1)班 语文,排在前,3,是", "七(2)班 语文,排在后,4,是"}));
    EXPECT_EQ(text_colour("高级表格3", 1, 3), QColor(Qt::red));

    // A fixed position changed from a row for every subject has no single lesson to place.
    put("组合框13", "所有科目");
    // The boxes still hold 排在后 and 4, so this adds 七(1)班 所有科目,排在后,4,是 as row 2, the row changed
    // next.
    click("按钮15");
    prompts.clear();
    select_row("高级表格3", 2);
    // A 排在后 row leaves the weekday box off. With it on and filled, 所有科目 is the one thing wrong
    // with the changed condition.
    box("组合框12")->setEnabled(true);
    put("组合框10", "指定排在");
    put("组合框12", "星期三");
    put("组合框11", "2");
    click("按钮13");
    EXPECT_EQ(prompts.messages(), names({"指定排在的课只能是一门科目,不能选择所有科目!"}));
    EXPECT_EQ(s(rows("高级表格3").value(2)), "七(1)班 所有科目,排在后,4,是");
}

// ---------------------------------------------------------------------------------------------
// Choices, explanations and what a selected row loads.

TEST_F(ConditionsWindowTest, SubjectKindRefillsTheChoicesAndExplains) {
    open();
    choose("组合框2", "不排在");
    EXPECT_EQ(box("组合框3")->count(), 28);
    EXPECT_FALSE(find<QLabel>("标签4")->isVisible());
    EXPECT_EQ(s(label("标签11")), "说明:设置此条件的科目课不能排在后面参照值设置的时间");
    choose("组合框2", "一天不超过");
    EXPECT_EQ(box("组合框3")->count(), 15);
    EXPECT_TRUE(find<QLabel>("标签4")->isVisible());

    choose("组合框1", "数学");
    // Nothing in this test sets the flag box, yet it stands at 是 once a reference is chosen.
    choose("组合框3", "2");
    EXPECT_EQ(s(text("组合框4")), "是");
    EXPECT_EQ(s(label("标签11")), "说明:此条件表示各班数学每天的节数不超过2节");
    // The number stays when another number kind is chosen.
    choose("组合框2", "排在前");
    EXPECT_EQ(s(label("标签11")), "说明:此条件表示数学排在第2节之前（包括第2节）");

    choose("组合框2", "同节课内错开");
    EXPECT_EQ(box("组合框3")->count(), 3);
    // The box now lists subjects. Choosing the one already in 组合框1 is refused straight away,
    // without waiting for the add button.
    prompts.clear();
    choose("组合框3", "数学");
    EXPECT_EQ(prompts.messages(), names({"错开的课程不能是同一科目!"}));
}

TEST_F(ConditionsWindowTest, TeacherPageProposesTheDailyLimitFromTheWeeklyTotal) {
    open();
    page(1);
    choose("组合框5", "李四");
    choose("组合框6", "一天不超过");
    // 李四 teaches 11 lessons a week: three a day fit them into five days.
    EXPECT_EQ(s(text("组合框7")), "3");
    EXPECT_EQ(s(label("标签3")), "节");
    EXPECT_EQ(s(label("标签12")), "说明:此条件表示李四的课每天都不超过3节");
    // The proposal follows the teacher while the kind stays: 11 lessons over five days round up to
    // 3 for 李四, and 10 over five give exactly 2 for 张三.
    choose("组合框5", "张三");
    EXPECT_EQ(s(text("组合框7")), "2");
    // The daily limit is not carried over to this kind; the reference starts again at 1.
    choose("组合框6", "排在前");
    EXPECT_EQ(s(text("组合框7")), "1");
    EXPECT_EQ(box("组合框7")->count(), 20);
    choose("组合框6", "尽量错开");
    EXPECT_EQ(s(label("标签3")), "的课");
    EXPECT_EQ(box("组合框7")->itemText(0), u("张三"));
    prompts.clear();
    choose("组合框7", "张三");
    EXPECT_EQ(prompts.messages(), names({"错开的老师不能是同一个人!"}));
    EXPECT_EQ(s(text("组合框8")), "是");
}

TEST_F(ConditionsWindowTest, SelectedRowsLoadTheBoxesAndTheSummary) {
    FixtureSchool school = small_school();
    school.conditions = {
        {u("科目条件"), u("语文,一天不超过,2,是|数学,一天不超过,2,否|数学,不连排,0,否")},
        {u("教师条件"), u("张三,不排在,星期一上午,是|王小明,不排在,星期一上午,否")},
        {u("班级条件"), u("七(1)班 语文,指定排在,星期二第3节,是|七(2)班 数学,排在前,3,否")}};
    open(school);

    select_row("高级表格1", 1);
    EXPECT_EQ(s(text("组合框1")), "数学");
    EXPECT_EQ(s(text("组合框2")), "一天不超过");
    EXPECT_EQ(s(text("组合框3")), "2");
    EXPECT_EQ(s(text("组合框4")), "否");
    EXPECT_EQ(s(label("标签11")), "说明:此条件表示各班数学每天的节数不超过2节");
    // The summary groups rows by kind and reference value. 语文 and 数学 share 一天不超过 2 and form one
    // group even though their flags differ, and 不连排 0 makes a second group.
    EXPECT_EQ(s(find<QTableView>("高级表格1")->toolTip()),
              "科目条件1:一天不超过2节 的科目:\r\n  语文 数学 \r\n\r\n科目条件2:不连排0\r\n");

    page(1);
    select_row("高级表格2", 0);
    EXPECT_EQ(s(text("组合框7")), "星期一上午");
    // The two-character name is padded with two spaces inside so that it lines up with the
    // three-character 王小明.
    EXPECT_EQ(s(find<QTableView>("高级表格2")->toolTip()),
              "老师条件1:不排在星期一上午 的老师:\r\n  张  三 王小明 \r\n\r\n");

    page(2);
    // Visiting row 1 first fills the boxes with other values, so the checks below can pass only if
    // selecting row 0 reloads them. The stored 星期二第3节 is split between the weekday and period
    // boxes.
    select_row("高级表格3", 1);
    select_row("高级表格3", 0);
    EXPECT_EQ(s(text("组合框10")), "指定排在");
    EXPECT_EQ(s(text("组合框12")), "星期二");
    EXPECT_EQ(s(text("组合框11")), "3");
    EXPECT_EQ(s(text("组合框13")), "语文");
    EXPECT_TRUE(find<QTableView>("高级表格3")->toolTip().contains(u("的班级有:\r\n  七(1)班 ")));
}

// ---------------------------------------------------------------------------------------------
// Grid commands.

TEST_F(ConditionsWindowTest, PopUpMenuShowsTheItemsOfThePlaceAndFillsAndRecommends) {
    FixtureSchool school = small_school();
    school.conditions = {
        {u("科目条件"), u("语文,一天不超过,2,否|数学,排在前,3,否|英语,不连排,1,否")},
        {u("教师条件"), u("张三,一天不超过,9,否|李四,一天不超过,9,否|李四,排在前,3,否")}};
    open(school);
    // One menu serves the grids and the class list. Which of its items are visible is decided by
    // the place that asked for it.
    QMenu* menu = window->findChild<QMenu*>(u("表格"));
    ASSERT_NE(menu, nullptr);
    // Collects the visible texts and closes the menu, so that the next request starts from a
    // closed one.
    auto shown = [&] {
        QStringList out;
        for (QAction* a : menu->actions()) {
            if (a->isVisible()) out.append(a->text());
        }
        menu->close();
        return out;
    };
    auto action = [&](const char* text) {
        for (QAction* a : menu->actions()) {
            if (a->text() == u(text)) return a;
        }
        return static_cast<QAction*>(nullptr);
    };

    QTableView* subjects = find<QTableView>("高级表格1");
    Q_EMIT subjects->customContextMenuRequested({5, 5});
    EXPECT_EQ(shown(), names({"向下填充", "向上填充", "设为推荐值", "全部设为推荐值"}));
    // The grid refuses typed text, so the fill takes the stored 否 of row 0 rather than the 是 tried
    // here, and the rows below keep 否.
    test::set_current_cell(subjects, 0, 3);
    EXPECT_FALSE(test::commit_text(subjects, 0, 3, u("是")));
    action("向下填充")->trigger();
    // The grid shows the model: a cell typed into the widget alone is no condition.
    EXPECT_EQ(rows("高级表格1").value(2), u("英语,不连排,1,否,0"));
    action("设为推荐值")->trigger();  // not on the teacher page: nothing
    EXPECT_EQ(rows("高级表格2").value(0), u("张三,一天不超过,9,否"));
    // Works with the subject page still in front, unlike the single-row command. Both daily limits
    // drop from 9 to the proposals, 2 for 张三 and 3 for 李四, while the 排在前 row keeps its 3.
    action("全部设为推荐值")->trigger();
    EXPECT_EQ(rows("高级表格2"),
              names({"张三,一天不超过,2,否", "李四,一天不超过,3,否", "李四,排在前,3,否"}));

    page(1);
    QTableView* teachers = find<QTableView>("高级表格2");
    // On the flag cell of the 排在前 row only the fill commands are offered; on the number of a daily
    // limit, checked next, the recommendation commands return.
    test::set_current_cell(teachers, 2, 3);
    Q_EMIT teachers->customContextMenuRequested({5, 5});
    EXPECT_EQ(shown(), names({"向下填充", "向上填充"}));
    test::set_current_cell(teachers, 0, 2);
    Q_EMIT teachers->customContextMenuRequested({5, 5});
    EXPECT_EQ(shown(), names({"向下填充", "向上填充", "设为推荐值", "全部设为推荐值"}));
    test::set_current_cell(teachers, 1, 3);
    action("向上填充")->trigger();
    EXPECT_EQ(text_colour("高级表格2", 0, 3), QColor(Qt::blue));
    EXPECT_EQ(text_colour("高级表格2", 1, 3), QColor(Qt::blue));

    page(2);
    Q_EMIT find<QListWidget>("选择列表框1")->customContextMenuRequested({5, 5});
    EXPECT_EQ(shown(), names({"全部勾上", "全部取消", "反选"}));
    // Inverting a fully ticked list leaves nothing ticked. Ticking item 0 and inverting again then
    // leaves item 1 alone ticked, which shows that both directions of the inversion work.
    action("全部勾上")->trigger();
    action("反选")->trigger();
    tick(0);
    action("反选")->trigger();
    EXPECT_EQ(find<QListWidget>("选择列表框1")->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(find<QListWidget>("选择列表框1")->item(1)->checkState(), Qt::Checked);
}

TEST_F(ConditionsWindowTest, FillDownWritesTheValueBelowInRed) {
    FixtureSchool school = small_school();
    school.conditions = {
        {u("科目条件"), u("语文,一天不超过,2,否|数学,排在前,3,是|英语,不连排,1,否")}};
    open(school);
    QMenu* menu = window->findChild<QMenu*>(u("表格"));
    test::set_current_cell(find<QTableView>("高级表格1"), 1, 3);
    // The first action is 向下填充. Filling from row 1 changes row 2 below it and leaves row 0 above
    // as it was.
    menu->actions().at(0)->trigger();
    // The conditions were loaded without a fifth value, and such rows show 0 there.
    EXPECT_EQ(rows("高级表格1").value(2), u("英语,不连排,1,是,0"));
    EXPECT_EQ(text_colour("高级表格1", 2, 3), QColor(Qt::red));
    EXPECT_EQ(rows("高级表格1").value(0), u("语文,一天不超过,2,否,0"));
}

TEST_F(ConditionsWindowTest, DeleteButtonsWorkOnTheirPageOnly) {
    FixtureSchool school = small_school();
    school.conditions = {{u("科目条件"), u("语文,一天不超过,2,否|数学,排在前,3,是")},
                         {u("教师条件"), u("张三,一天不超过,4,否")},
                         {u("班级条件"), u("七(1)班 语文,排在前,3,是|七(2)班 语文,排在前,3,是|"
                                           "七(2)班 数学,排在后,2,是")}};
    open(school);
    const QString before = plain();
    click("按钮4");  // no current row: nothing
    EXPECT_EQ(rows("高级表格1").size(), 2);
    select_row("高级表格1", 0);
    click("按钮4");
    EXPECT_EQ(rows("高级表格1"), names({"数学,排在前,3,是,0"}));
    page(1);
    // No teacher row has been selected, so this button does not depend on a current row as 按钮4
    // does.
    click("按钮7");
    EXPECT_TRUE(rows("高级表格2").isEmpty());
    page(2);
    select_row("高级表格3", 1);
    click("按钮14");
    EXPECT_EQ(rows("高级表格3"), names({"七(1)班 语文,排在前,3,是", "七(2)班 数学,排在后,2,是"}));
    // The row after the deleted one moves up and becomes current, so the current index stays 1.
    EXPECT_EQ(test::current_row(find<QTableView>("高级表格3")), 1);
    EXPECT_EQ(test::current_column(find<QTableView>("高级表格3")), 1);
    click("按钮12");
    EXPECT_TRUE(rows("高级表格3").isEmpty());
    EXPECT_EQ(test::column_count(find<QTableView>("高级表格3")), 4);
    EXPECT_TRUE(prompts.messages().isEmpty());
    // Deleting touches the grids alone; the file changes on saving.
    EXPECT_TRUE(plain() == before);
}

TEST_F(ConditionsWindowTest, ClassListDropsDownWhileItOrItsButtonHasTheFocus) {
    open();
    page(2);
    QListWidget* list = find<QListWidget>("选择列表框1");
    EXPECT_EQ(list->height(), 22);
    // The click gives the focus to the button, which is enough to drop the list from 22 to 150
    // pixels. Moving the focus to an unrelated box folds it again.
    click("按钮16");
    EXPECT_EQ(list->height(), 150);
    box("组合框10")->setFocus();
    EXPECT_EQ(list->height(), 22);
    list->setFocus();
    EXPECT_EQ(list->height(), 150);
    box("组合框10")->setFocus();
    EXPECT_EQ(list->height(), 22);
}

// ---------------------------------------------------------------------------------------------
// Saving, closing and the lock.

TEST_F(ConditionsWindowTest, SaveWritesTheGridsAndStaysOpen) {
    open();
    put("组合框1", "语文");
    put("组合框2", "一天不超过");
    put("组合框3", "2");
    put("组合框4", "是");
    put("组合框14", "3");
    click("按钮3");
    click("按钮2");
    EXPECT_EQ(prompts.messages(), names({"已经保存设置的条件!"}));
    EXPECT_TRUE(window->isVisible());
    // Reads from the file rather than from the window. The fifth cell is not part of the condition
    // string: it is stored apart, under the subject's own name.
    const StoreBatch file(path, kDataPassword);
    EXPECT_EQ(s(file.read(u("条件设置"), u("科目条件"))), "语文,一天不超过,2,是");
    EXPECT_EQ(s(file.read(u("科目条件优先级"), u("语文"))), "3");
}

TEST_F(ConditionsWindowTest, NextSavesExplainsTheNextStepsAndCloses) {
    open();
    page(1);
    put("组合框5", "张三");
    put("组合框6", "排在前");
    put("组合框7", "4");
    put("组合框8", "否");
    click("按钮10");
    click("按钮11");
    EXPECT_EQ(
        prompts.messages(),
        QStringList{u("如果在一周的课表里有不安排课的节次，现在就可以在主窗口工具栏点击\"设不排\""
                      "后，在不排课的节次里点击鼠标；如果有某些课是固定的，可以在主窗口工具栏"
                      "点击\"人工排\"手动预排部分特定的课。然后再点击\"自动排\"进行电脑排课。"
                      "如果两种情况都没有，现在就可以进行自动排课。")});
    EXPECT_FALSE(window->isVisible());
    // Distinguishes closing through the next button, which saves, from merely being hidden.
    EXPECT_EQ(window->result(), QDialog::Accepted);
    const StoreBatch file(path, kDataPassword);
    EXPECT_EQ(s(file.read(u("条件设置"), u("教师条件"))), "张三,排在前,4,否");
    EXPECT_EQ(s(file.read(u("老师条件复杂度"), u("张三"))), "1");
}

TEST_F(ConditionsWindowTest, CancelClosesWithoutWriting) {
    open();
    const QString before = plain();
    put("组合框1", "语文");
    put("组合框2", "不连排");
    put("组合框3", "1");
    put("组合框4", "是");
    click("按钮3");
    // The unsaved row is dropped without asking, hence the check for no prompts.
    click("按钮1");
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(plain() == before);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(ConditionsWindowTest, AFailedSaveIsReportedNotAnnouncedAsDone) {
    open();
    // Points the open timetable at a file that does not exist after everything has loaded, so that
    // just the writing fails. The next button must then leave the window open, keeping the
    // conditions on screen.
    tt.current_timetable_path = home.file(u("课表文件/不在.PKB"));
    click("按钮2");
    EXPECT_EQ(prompts.messages(), names({"课表文件无法写入,条件没有保存!"}));
    prompts.clear();
    click("按钮11");
    EXPECT_EQ(prompts.messages(), names({"课表文件无法写入,条件没有保存!"}));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(ConditionsWindowTest, LockedTimetableRefusesSaveNextAndOpening) {
    open();
    // Locked after the window is already open, since a locked timetable would refuse to open it,
    // as the end of this test checks.
    tt.set_locked(true);
    const QString before = plain();
    put("组合框1", "语文");
    put("组合框2", "不连排");
    put("组合框3", "1");
    put("组合框4", "是");
    click("按钮3");  // editing the grids is not refused
    EXPECT_EQ(rows("高级表格1").size(), 1);
    click("按钮2");
    click("按钮11");
    EXPECT_EQ(prompts.messages(), QStringList({kLockSaveMessage, kLockSaveMessage}));
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(plain() == before);

    prompts.clear();
    bool shown = false;
    // Guards against a hang: should a modal window open after all, the timer records it and closes
    // it, so that the call below returns and the test fails normally.
    QTimer::singleShot(0, [&] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            shown = true;
            w->close();
        }
    });
    open_conditions_window(tt);
    EXPECT_FALSE(shown);
    EXPECT_EQ(prompts.messages(), QStringList{kLockCommandMessage});
}

// ---------------------------------------------------------------------------------------------
// The by-weekday window.

QTableView* weekday_view(WeekdayConditionWindow& w) {
    // Both windows use names such as 高级表格1, 组合框1 and 选择列表框1. Searching from the by-weekday window
    // keeps these apart from the widgets of the conditions window.
    return w.findChild<QTableView*>(QStringLiteral("高级表格1"));
}

using test::click_cell;

QColor background(QTableView* view, int row, int col) {
    return test::cell_background(view, row, col);
}

const QColor kWhite(255, 255, 255);
// The shade of a period kept free; a cell in this colour takes no mark when clicked.
const QColor kGrey(0x60, 0x60, 0x60);
const QColor kYellow(255, 255, 0);

TEST_F(ConditionsWindowTest, WeekdayWindowMirrorsTheClassPageAndShadesKeptFreePeriods) {
    open();
    page(2);
    tick(0);
    tick(1);
    on_weekday_window([&](WeekdayConditionWindow& w) {
        QTableView* view = weekday_view(w);
        // Row 0 holds the weekday names and column 0 the period names, so six periods and five
        // days make 7 by 6, and cell (3, 2) is period 3 on 星期二.
        EXPECT_EQ(test::row_count(view), 7);
        EXPECT_EQ(test::column_count(view), 6);
        EXPECT_EQ(s(test::cell_text(view, 0, 0)), "节次");
        EXPECT_EQ(s(test::cell_text(view, 0, 5)), "星期五");
        EXPECT_EQ(s(test::cell_text(view, 6, 0)), "第6节");
        EXPECT_EQ(s(w.findChild<QLabel*>(u("标签2"))->text()), "不排在:");
        EXPECT_EQ(s(w.findChild<QLabel*>(u("标签1"))->text()), "操作说明:请在表格内点击");
        auto* subject = w.findChild<QComboBox*>(u("组合框1"));
        EXPECT_EQ(s(subject->currentText()), "语文");
        EXPECT_EQ(s(subject->itemText(0)), "所有科目");
        EXPECT_EQ(subject->count(), 4);
        // White until the classes change, even with ticked classes keeping periods free.
        EXPECT_EQ(background(view, 3, 1), kWhite);

        auto* list = w.findChild<QListWidget*>(u("选择列表框1"));
        ASSERT_EQ(list->count(), 2);
        EXPECT_EQ(list->item(1)->checkState(), Qt::Checked);
        list->item(1)->setCheckState(Qt::Unchecked);
        // 七(1)班 alone keeps 星期二 period 3 free.
        EXPECT_EQ(background(view, 3, 2), kGrey);
        EXPECT_EQ(background(view, 3, 1), kWhite);
        list->item(1)->setCheckState(Qt::Checked);
        // With both classes ticked, 七(1)班's kept-free 星期二 turns yellow while 七(2)班's 星期一 is grey.
        EXPECT_EQ(background(view, 3, 2), kYellow);
        EXPECT_EQ(background(view, 3, 1), kGrey);
        // The tick reaches the class page.
        list->item(0)->setCheckState(Qt::Unchecked);
        EXPECT_EQ(background(view, 3, 2), kWhite);

        click_cell(view, 3, 1);  // grey: no reaction
        click_cell(view, 0, 2);  // header: no reaction
        EXPECT_EQ(s(test::cell_text(view, 3, 1)), "");
        // A click on a free cell toggles its mark. The mark's text follows the kind: 不排 here, 指定
        // for 指定排在.
        click_cell(view, 2, 2);
        EXPECT_EQ(s(test::cell_text(view, 2, 2)), "不排");
        click_cell(view, 2, 2);
        EXPECT_EQ(s(test::cell_text(view, 2, 2)), "");

        // Index 2 is 数学, after 所有科目 and 语文. Emitting activated by hand stands for the user's
        // choice and carries it to 组合框13 on the class page.
        subject->setCurrentIndex(2);
        Q_EMIT subject->activated(2);
    });
    // The body above runs inside this call. The checks after it see what the by-weekday window
    // left behind on the class page.
    choose("组合框10", "不排在");
    EXPECT_TRUE(weekday_opened);
    EXPECT_EQ(find<QListWidget>("选择列表框1")->item(0)->checkState(), Qt::Unchecked);
    EXPECT_EQ(find<QListWidget>("选择列表框1")->item(1)->checkState(), Qt::Checked);
    EXPECT_EQ(s(text("组合框13")), "数学");
}

TEST_F(ConditionsWindowTest, WeekdayWindowShowsTheWholeWeekWithoutScrolling) {
    open();
    page(2);
    tick(0);
    on_weekday_window([&](WeekdayConditionWindow& w) {
        QTableView* view = weekday_view(w);
        ASSERT_EQ(test::column_count(view), 6);
        // A scroll bar maximum of 0 means there is nothing to scroll to sideways.
        EXPECT_EQ(view->horizontalScrollBar()->maximum(), 0);
        const QRect friday = test::cell_rect(view, 1, 5);
        EXPECT_LE(friday.right(), view->viewport()->width());
        // 星期五 must be about as wide as the period column, with one pixel of slack, so a last
        // column squeezed into the remaining space would fail.
        EXPECT_GE(friday.width(), test::cell_rect(view, 1, 0).width() - 1);
    });
    choose("组合框10", "不排在");
    EXPECT_TRUE(weekday_opened);
}

TEST_F(ConditionsWindowTest, WeekdayMarksAddOneRowEachPeriodByPeriod) {
    open();
    page(2);
    tick(0);
    on_weekday_window([&](WeekdayConditionWindow& w) {
        QTableView* view = weekday_view(w);
        click_cell(view, 1, 1);
        click_cell(view, 1, 2);
        click_cell(view, 2, 1);
        EXPECT_EQ(s(test::cell_text(view, 1, 1)), "指定");
        QTest::mouseClick(w.findChild<QPushButton*>(u("按钮2")), Qt::LeftButton);
        // Three marks are added by one press and give a single 添加成功. The marks are then emptied
        // and the window stays open for more.
        EXPECT_EQ(prompts.messages(), names({"添加成功"}));
        EXPECT_EQ(s(test::cell_text(view, 1, 1)), "");
        EXPECT_TRUE(w.isVisible());
        // 关闭 closes the window.
        QTest::mouseClick(w.findChild<QPushButton*>(u("按钮1")), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    });
    choose("组合框10", "指定排在");
    EXPECT_TRUE(weekday_opened);
    // The rows go through the weekdays of period 1 before reaching period 2.
    EXPECT_EQ(rows("高级表格3"),
              names({"七(1)班 语文,指定排在,星期一第1节,是", "七(1)班 语文,指定排在,星期二第1节,是",
                     "七(1)班 语文,指定排在,星期一第2节,是"}));
}

TEST_F(ConditionsWindowTest, WeekdayRefusalsRepeatOncePerMarkedCell) {
    open();
    page(2);
    on_weekday_window([&](WeekdayConditionWindow& w) {
        QTableView* view = weekday_view(w);
        // No class is ticked on the class page, so each of the two marked cells is tried as a
        // condition of its own and refused with its own prompt.
        click_cell(view, 1, 1);
        click_cell(view, 4, 3);
        QTest::mouseClick(w.findChild<QPushButton*>(u("按钮2")), Qt::LeftButton);
        EXPECT_EQ(prompts.messages(), names({"请选择设置条件的班级!", "请选择设置条件的班级!"}));

        // A fixed position for every subject at once is refused for each mark as well.
        prompts.clear();
        w.findChild<QListWidget*>(u("选择列表框1"))->item(1)->setCheckState(Qt::Checked);
        auto* subject = w.findChild<QComboBox*>(u("组合框1"));
        subject->setCurrentIndex(0);
        Q_EMIT subject->activated(0);
        click_cell(view, 1, 1);
        QTest::mouseClick(w.findChild<QPushButton*>(u("按钮2")), Qt::LeftButton);
        EXPECT_EQ(prompts.messages(), names({"指定排在的课只能是一门科目,不能选择所有科目!"}));

        // 清除表格 empties the marks and keeps the colours.
        click_cell(view, 2, 2);
        QTest::mouseClick(w.findChild<QPushButton*>(u("按钮3")), Qt::LeftButton);
        EXPECT_EQ(s(test::cell_text(view, 2, 2)), "");
        // Grey because 七(2)班, ticked above, keeps period 3 on 星期一 free.
        EXPECT_EQ(background(view, 3, 1), kGrey);
    });
    choose("组合框10", "指定排在");
    EXPECT_TRUE(weekday_opened);
    EXPECT_TRUE(rows("高级表格3").isEmpty());
}

// ---------------------------------------------------------------------------------------------
// What the window adds reaches the scheduler.

TEST_F(ConditionsWindowTest, ConditionsAddedHereBindTheScheduler) {
    FixtureSchool school;
    // Five periods over five days give 25 places per class for 5+4+4+2=15 lessons. Without Friday
    // 七(2)班 still has 20 places, and its four 数学 lessons at one a day just fill Monday to
    // Thursday, so both conditions can be met together.
    school.grades = {{2, u("3+2+0")}};
    school.days = 5;
    school.subjects = {{u("语文"), {5}}, {u("数学"), {4}}, {u("英语"), {4}}, {u("体育"), {2}}};
    school.teachers = {{u("甲"), {{u("七(1)班"), u("语文")}}},
                       {u("乙"), {{u("七(2)班"), u("语文")}}},
                       {u("丙"), {{u("七(1)班"), u("数学")}}},
                       {u("丁"), {{u("七(2)班"), u("数学")}}},
                       {u("戊"), {{u("七(1)班"), u("英语")}, {u("七(2)班"), u("英语")}}},
                       {u("己"), {{u("七(1)班"), u("体育")}, {u("七(2)班"), u("体育")}}}};
    open(school);

    put("组合框1", "数学");
    put("组合框2", "一天不超过");
    put("组合框3", "1");
    put("组合框4", "是");
    click("按钮3");
    // 七(2)班 has no lessons on Fridays, whatever the subject.
    page(2);
    tick(1);
    put("组合框13", "所有科目");
    put("组合框10", "不排在");
    put("组合框12", "星期五");
    // The period box is left as it opens, and the condition then covers the whole of Friday.
    click("按钮15");
    click("按钮2");
    // Adding on the subject page gives no prompt, so the two expected here come from the class add
    // and the save. The test stops if either is missing, as the runs below would then prove
    // nothing.
    ASSERT_EQ(prompts.messages(), names({"添加成功", "已经保存设置的条件!"}));

    for (std::uint64_t seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        // Starts each seed from the same run count, so the seed is what differs between the runs.
        tt.schedule_run_count = 0;
        run_auto_schedule(tt, seed);
        const StoreBatch file(path, kDataPassword);
        EXPECT_EQ(test::check_schedule(tt, file), QStringList());
        int lessons = 0;
        // A column is one class on one day, so counting 数学 down a column checks the daily limit
        // directly. Lessons begin at column 1 and row 2.
        for (int col = 1; col < tt.grid.column_count(); ++col) {
            int maths = 0;
            for (int row = 2; row < tt.grid.row_count(); ++row) {
                const auto lesson = split_lesson(tt.grid.text(row, col));
                // Cells that hold no lesson are passed over.
                if (!lesson) continue;
                ++lessons;
                if (lesson->subject == u"数学") ++maths;
                if (tt.grid.class_of_column(col) == u"七(2)班" && tt.grid.day_of_column(col) == 5) {
                    ADD_FAILURE() << "七(2)班 has a lesson on Friday";
                }
            }
            EXPECT_LE(maths, 1) << "column " << col;
        }
        // The two classes have 30 lessons a week between them. Without this bound, an empty or
        // nearly empty timetable would satisfy the checks on Friday and 数学.
        EXPECT_GT(lessons, 20);
    }
}

}  // namespace
}  // namespace qinghe
