// 老师分组 and 分组设置 as the user works them: checks, group choice, the member buttons, the
// check menu, the group names, the lock and the steps of the guided setup.
#include "setup/teacher_group_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/timetable_lifecycle.h"
#include "setup/group_names_window.h"
#include "setup/teacher_groups.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "support/timetable_files.h"
#include "support/window_fixture.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::StringLiterals;
using test::FixtureSchool;
using test::TempHome;

// Four teachers in roster order 张三, 李四, 王五, 赵六; 语文组 holds 张三 and 王五.
FixtureSchool groups_school() {
    FixtureSchool s;
    s.grades = {{2}};
    s.subjects = {{u"语文"_s, {5}}, {u"数学"_s, {5}}};
    s.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                  {u"李四"_s, {{u"七(1)班"_s, u"数学"_s}}},
                  {u"王五"_s, {{u"七(2)班"_s, u"语文"_s}}},
                  {u"赵六"_s, {{u"七(2)班"_s, u"数学"_s}}}};
    // Both values are lists in which a comma follows each name, the last one too. 数学组 is listed
    // but has no entry in 老师分组, so it serves as the group without members.
    s.extra = {{u"分组设置"_s, u"老师组"_s, u"语文组,数学组,"_s},
               {u"老师分组"_s, u"语文组"_s, u"张三,王五,"_s}};
    return s;
}

// Rows are read from top to bottom, so a comparison with the result checks their order as well as
// their names.
QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out.append(list->item(i)->text());
    return out;
}

// The tests work on a timetable file at path that is opened as tt, with the window shown over it.
// They press its widgets and then compare what the window shows with what a separate read of the
// file gives.
class TeacherGroupWindowTest : public test::WindowTest<TeacherGroupWindow> {
  protected:
    void SetUp() override {
        path = test::timetable_path(u"分组"_s);
        open_school(groups_school());
        reopen();
    }
    // Prompts are cleared last, so a test counts just the messages its own actions cause.
    void reopen() {
        show_window();
        prompts.clear();
    }

    // Both the widget class and the object name must match. A miss is reported with EXPECT_NE
    // because the ASSERT_ macros cannot be used in a function that returns a value.
    template <class T>
    T* find(const char16_t* name) const {
        T* w = window->findChild<T*>(QString::fromUtf16(name));
        EXPECT_NE(w, nullptr) << QString::fromUtf16(name).toStdString();
        return w;
    }
    QListWidget* teachers() const { return find<QListWidget>(u"选择列表框1"); }
    QListWidget* members() const { return find<QListWidget>(u"列表框1"); }
    QComboBox* groups() const { return find<QComboBox>(u"组合框1"); }
    void click(const char16_t* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    // setCurrentIndex alone emits no activated signal, which Qt keeps for a choice made by the
    // user, so it is emitted by hand. This also makes choosing the current group again count as a
    // choice.
    void choose(const QString& group) {
        QComboBox* box = groups();
        const int index = box->findText(group);
        // findText gives -1 for a group that is not offered. The assertion then leaves this
        // helper, but the calling test goes on.
        ASSERT_GE(index, 0);
        box->setCurrentIndex(index);
        Q_EMIT box->activated(index);
    }
    // Rows count from 0 in roster order: 0 is 张三, 1 李四, 2 王五 and 3 赵六.
    void tick(int row, bool on = true) {
        teachers()->item(row)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    // The names come in row order, whatever the order in which they were ticked.
    QStringList checked() const {
        QStringList out;
        for (int i = 0; i < teachers()->count(); ++i) {
            if (teachers()->item(i)->checkState() == Qt::Checked)
                out.append(teachers()->item(i)->text());
        }
        return out;
    }
    // Each call opens a new batch on the path instead of asking the window, so a list changed on
    // screen alone does not pass for a stored one.
    QStringList stored(const QString& group) const {
        return read_group_members(StoreBatch(path, kDataPassword), group);
    }
    // Runs `body` on the group-name window once it is shown modally; false when none came.
    bool on_names_window(const std::function<void(GroupNamesWindow&)>& body) {
        bool opened = false;
        // The timer is queued before the click because the click does not return while the modal
        // window is open; the callback runs inside that window's own event loop.
        QTimer::singleShot(0, [&] {
            // With no modal window, or one of another class, the cast gives null and opened stays
            // false.
            auto* w = qobject_cast<GroupNamesWindow*>(QApplication::activeModalWidget());
            if (!w) return;
            opened = true;
            body(*w);
            // A body may leave the window open. Closing it here lets the click below return.
            if (w->isVisible()) w->reject();
        });
        click(u"按钮4");
        // When no window came, the timer has not fired yet. It must run now, while opened and
        // body, which it holds by reference, still exist.
        QApplication::processEvents();
        return opened;
    }
};

TEST_F(TeacherGroupWindowTest, OpensWithEveryTeacherUncheckedAndNoGroupChosen) {
    EXPECT_EQ(window->windowTitle(), u"老师分组"_s);
    EXPECT_EQ(texts(teachers()), (QStringList{u"张三"_s, u"李四"_s, u"王五"_s, u"赵六"_s}));
    EXPECT_EQ(checked(), QStringList());
    EXPECT_EQ(groups()->count(), 2);
    // A QComboBox takes its first item as current when it is filled, so an empty text beside two
    // entries shows that the window cleared the choice.
    EXPECT_EQ(groups()->currentText(), QString());
    EXPECT_EQ(members()->count(), 0);
}

TEST_F(TeacherGroupWindowTest, ChoosingAGroupListsItsMembersAndLeavesTheChecksAlone) {
    // 李四 is not in 语文组. If choosing a group also set the checks, 张三 and 王五 would appear in
    // checked() below.
    tick(1);
    choose(u"语文组"_s);
    EXPECT_EQ(texts(members()), (QStringList{u"张三"_s, u"王五"_s}));
    EXPECT_EQ(checked(), QStringList{u"李四"_s});
    // Another group replaces the list; choosing writes nothing.
    const QByteArray before = test::file_bytes(path);
    choose(u"数学组"_s);
    EXPECT_EQ(members()->count(), 0);
    EXPECT_EQ(test::file_bytes(path), before);
}

// Rows 3 and 1 are ticked in that order, yet 李四 comes before 赵六. The former members 张三 and 王五 are
// replaced, not added to.
TEST_F(TeacherGroupWindowTest, AddStoresTheCheckedTeachersInRosterOrder) {
    choose(u"语文组"_s);
    tick(3);
    tick(1);
    click(u"按钮1");
    EXPECT_EQ(texts(members()), (QStringList{u"李四"_s, u"赵六"_s}));
    EXPECT_EQ(stored(u"语文组"_s), (QStringList{u"李四"_s, u"赵六"_s}));

    // Nobody checked: the list empties, the stored members stay.
    tick(3, false);
    tick(1, false);
    click(u"按钮1");
    EXPECT_EQ(members()->count(), 0);
    EXPECT_EQ(stored(u"语文组"_s), (QStringList{u"李四"_s, u"赵六"_s}));

    // The list on screen is already empty here, while the file still has two members. Choosing the
    // group again fills the list, so the empty list after 按钮2 is that button's doing.
    choose(u"语文组"_s);
    click(u"按钮2");
    EXPECT_EQ(members()->count(), 0);
    EXPECT_EQ(stored(u"语文组"_s), QStringList());
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(TeacherGroupWindowTest, MemberButtonsNeedAGroupAndAnUnlockedTimetable) {
    // With 张三 checked, the refusals below cannot come from an empty selection.
    tick(0);
    click(u"按钮1");
    click(u"按钮2");
    EXPECT_EQ(prompts.messages(), (QStringList{u"请选择分组!"_s, u"请选择分组!"_s}));

    // Locked, the window still browses the groups but changes nothing, list included.
    tt.locked = true;
    prompts.clear();
    choose(u"语文组"_s);
    click(u"按钮1");
    click(u"按钮2");
    const QString locked = lock_message_text(LockMessage::SetMembers);
    EXPECT_EQ(prompts.messages(), (QStringList{locked, locked}));
    EXPECT_EQ(texts(members()), (QStringList{u"张三"_s, u"王五"_s}));
    EXPECT_EQ(stored(u"语文组"_s), (QStringList{u"张三"_s, u"王五"_s}));
}

TEST_F(TeacherGroupWindowTest, TheCheckMenuChecksInvertsAndClears) {
    auto* menu = find<QMenu>(u"分组编辑");
    auto item = [&](const char16_t* name) {
        auto* action = menu->findChild<QAction*>(QString::fromUtf16(name));
        EXPECT_NE(action, nullptr);
        return action;
    };
    // The right button on the teacher list pops the menu up where it was pressed.
    QWidget* viewport = teachers()->viewport();
    // The event goes to the viewport, the child widget that receives mouse input for a list. It
    // carries the point twice, in viewport and in screen coordinates.
    QContextMenuEvent press(QContextMenuEvent::Mouse, QPoint(10, 10),
                            viewport->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(viewport, &press);
    // sendEvent has already returned while the menu is still visible, so the window must show it
    // without waiting for it to close.
    EXPECT_TRUE(menu->isVisible());
    menu->hide();

    item(u"全选")->trigger();
    EXPECT_EQ(checked().size(), 4);
    // With 李四 unchecked, three of four are on; inverting turns those off and leaves 李四 as the one
    // checked.
    tick(1, false);
    item(u"反选")->trigger();
    EXPECT_EQ(checked(), QStringList{u"李四"_s});
    item(u"全部取消")->trigger();
    EXPECT_EQ(checked(), QStringList());
}

TEST_F(TeacherGroupWindowTest, TheGroupNameWindowKeepsItsListUntilSaved) {
    const bool opened = on_names_window([&](GroupNamesWindow& w) {
        EXPECT_EQ(w.windowTitle(), u"分组设置"_s);
        // This window has its own 列表框1 and 按钮4, so lookups start from w and not from the fixture's
        // find().
        auto* box = w.findChild<QLineEdit*>(u"编辑框1"_s);
        auto* list = w.findChild<QListWidget*>(u"列表框1"_s);
        auto button = [&](const char16_t* name) {
            QTest::mouseClick(w.findChild<QPushButton*>(QString::fromUtf16(name)), Qt::LeftButton);
        };
        EXPECT_EQ(texts(list), (QStringList{u"语文组"_s, u"数学组"_s}));
        box->setText(u"英语组"_s);
        button(u"按钮1");
        // The second press finds the same name still in the box and must not list it twice.
        button(u"按钮1");
        EXPECT_EQ(box->text(), u"英语组"_s);
        EXPECT_EQ(texts(list), (QStringList{u"语文组"_s, u"数学组"_s, u"英语组"_s}));

        // 删除 takes only a chosen name.
        list->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        button(u"按钮2");
        EXPECT_EQ(list->count(), 3);
        // Without a flag setCurrentRow also selects the row, so this time 数学组 is removed.
        list->setCurrentRow(1);
        button(u"按钮2");
        EXPECT_EQ(texts(list), (QStringList{u"语文组"_s, u"英语组"_s}));
        EXPECT_EQ(read_group_names(StoreBatch(path, kDataPassword)).size(), 2);

        button(u"按钮4");
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(test::section_lines(path, u"分组设置"_s),
                  QStringList{u"老师组=语文组,英语组,"_s});
        // 清空 without 保存 is lost with the window.
        button(u"按钮3");
        EXPECT_EQ(list->count(), 0);
    });
    ASSERT_TRUE(opened);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(test::section_lines(path, u"分组设置"_s), QStringList{u"老师组=语文组,英语组,"_s});
    // The group box shows the saved names at once, and again when the window opens again.
    EXPECT_EQ(groups()->findText(u"数学组"_s), -1);
    // 英语组 stands at index 1, right after 语文组, because 数学组 is gone.
    EXPECT_EQ(groups()->findText(u"英语组"_s), 1);
    reopen();
    EXPECT_EQ(groups()->findText(u"数学组"_s), -1);
    EXPECT_EQ(groups()->findText(u"英语组"_s), 1);
}

// A group made in 分组设置 is offered as soon as that window closes, without reopening this one.
TEST_F(TeacherGroupWindowTest, TheGroupBoxFollowsTheGroupNamesAsSoonAsTheyAreSaved) {
    struct Case {
        const char* name;
        // Prepares the change without carrying it out: it types a name or selects a row, and the
        // loop below presses the matching button.
        std::function<void(QLineEdit*, QListWidget*)> edit;
        bool save;
        QStringList offered;
        // The group still chosen after the window closes, empty when that group was removed.
        QString chosen;
        QStringList members;
    };
    const Case cases[] = {
        {"a new group",
         [](QLineEdit* box, QListWidget*) { box->setText(u"英语组"_s); },
         true,
         {u"语文组"_s, u"数学组"_s, u"英语组"_s},
         u"语文组"_s,
         {u"张三"_s, u"王五"_s}},
        {"the chosen group taken out",
         [](QLineEdit*, QListWidget* list) { list->setCurrentRow(0); },
         true,
         {u"数学组"_s},
         QString(),
         {}},
        {"a new group not saved",
         [](QLineEdit* box, QListWidget*) { box->setText(u"英语组"_s); },
         false,
         {u"语文组"_s, u"数学组"_s},
         u"语文组"_s,
         {u"张三"_s, u"王五"_s}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a newly opened school, since an earlier one may have saved other
        // names.
        open_school(groups_school());
        reopen();
        choose(u"语文组"_s);
        ASSERT_TRUE(on_names_window([&](GroupNamesWindow& w) {
            auto* box = w.findChild<QLineEdit*>(u"编辑框1"_s);
            auto* list = w.findChild<QListWidget*>(u"列表框1"_s);
            c.edit(box, list);
            // An empty name box means the case selected a row to delete. For "the chosen group
            // taken out" that is row 0, 语文组, so 按钮2 is pressed; a typed name leads to 按钮1.
            const char16_t* button = box->text().isEmpty() ? u"按钮2" : u"按钮1";
            QTest::mouseClick(w.findChild<QPushButton*>(QString::fromUtf16(button)),
                              Qt::LeftButton);
            if (c.save) {
                QTest::mouseClick(w.findChild<QPushButton*>(u"按钮4"_s), Qt::LeftButton);
            }
        }));
        QStringList offered;
        for (int i = 0; i < groups()->count(); ++i) offered.append(groups()->itemText(i));
        EXPECT_EQ(offered, c.offered);
        EXPECT_EQ(groups()->currentText(), c.chosen);
        EXPECT_EQ(texts(members()), c.members);
    }
}

// In a QDialog the Return key can press a default button. The window must stay open, and the
// second Return must not add the name again.
TEST_F(TeacherGroupWindowTest, EnterInTheNameBoxAddsTheTypedNameOnce) {
    ASSERT_TRUE(on_names_window([&](GroupNamesWindow& w) {
        auto* box = w.findChild<QLineEdit*>(u"编辑框1"_s);
        box->setText(u"英语组"_s);
        QTest::keyClick(box, Qt::Key_Return);
        QTest::keyClick(box, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(texts(w.findChild<QListWidget*>(u"列表框1"_s)),
                  (QStringList{u"语文组"_s, u"数学组"_s, u"英语组"_s}));
    }));
    // Enter adds to the list only; the file waits for 保存.
    EXPECT_EQ(read_group_names(StoreBatch(path, kDataPassword)).size(), 2);
}

TEST_F(TeacherGroupWindowTest, AnEmptiedAndSavedNameListLeavesTheGroupBoxEmpty) {
    ASSERT_TRUE(on_names_window([](GroupNamesWindow& w) {
        QTest::mouseClick(w.findChild<QPushButton*>(u"按钮3"_s), Qt::LeftButton);
        QTest::mouseClick(w.findChild<QPushButton*>(u"按钮4"_s), Qt::LeftButton);
    }));
    // The key stays with an empty value; it is not removed.
    EXPECT_EQ(test::section_lines(path, u"分组设置"_s), QStringList{u"老师组="_s});
    // The members of the groups no longer listed stay in the file.
    EXPECT_EQ(stored(u"语文组"_s), (QStringList{u"张三"_s, u"王五"_s}));
    reopen();
    EXPECT_EQ(groups()->count(), 0);
    // A teacher is checked so that the missing group is what stops 按钮1. With no groups to offer,
    // the user gets the same message as when none was chosen.
    tick(0);
    click(u"按钮1");
    EXPECT_EQ(prompts.messages(), QStringList{u"请选择分组!"_s});
}

TEST_F(TeacherGroupWindowTest, LockedTheMenuStillOpensItButNotTheGroupNames) {
    tt.locked = true;
    bool shown = false;
    // Queued first, because open_teacher_group_window does not return until its modal window is
    // closed. That window is a second one beside the fixture's.
    QTimer::singleShot(0, [&] {
        auto* w = qobject_cast<TeacherGroupWindow*>(QApplication::activeModalWidget());
        shown = w != nullptr;
        if (w) w->reject();
    });
    open_teacher_group_window(tt);
    EXPECT_TRUE(shown);
    EXPECT_TRUE(prompts.messages().isEmpty());

    // Here the click opens nothing, so the helper returns false and the empty body is not run.
    EXPECT_FALSE(on_names_window([](GroupNamesWindow&) {}));
    EXPECT_EQ(prompts.messages(), QStringList{lock_message_text(LockMessage::SetGroups)});
}

TEST_F(TeacherGroupWindowTest, TheStepButtonsCloseWithoutStoringAndAskForTheNextWindow) {
    struct Case {
        const char16_t* button;
        // How often the shell must be asked for each window; the 0 checks that a button does not
        // ask for the other one's.
        int assignments;
        int class_heads;
    };
    const Case cases[] = {{u"按钮5", 1, 0}, {u"按钮6", 0, 1}};
    const QByteArray before = test::file_bytes(path);
    for (const Case& c : cases) {
        // The button pressed in the round before closed the window, so each round needs a new one.
        reopen();
        RecordingShell shell;
        tt.set_shell(&shell);
        choose(u"语文组"_s);
        // Leaves a change that was not added: 语文组 chosen with 王五 alone checked. Storing it on
        // closing would alter the bytes compared at the end.
        tick(2);
        click(c.button);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_EQ(shell.opened(ShellWindow::Assignments), c.assignments);
        EXPECT_EQ(shell.opened(ShellWindow::ClassHeads), c.class_heads);
        // The shell is local to this round, so tt must let go of the pointer before it is
        // destroyed.
        tt.set_shell(nullptr);
    }
    EXPECT_EQ(test::file_bytes(path), before);
}

}  // namespace
}  // namespace qinghe
