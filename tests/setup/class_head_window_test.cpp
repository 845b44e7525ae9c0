// 班主任 as the user works it: choosing classes and teachers, storing, the lock and the step
// on to the scheduling conditions.
#include "setup/class_head_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/timetable_lifecycle.h"
#include "setup/class_heads.h"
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

// 小学(有学前班) with a pre-school class and two first-grade classes; 学前(1)班 is headed by
// 李四, 一(1)班 by a name that is no teacher.
FixtureSchool heads_school() {
    // 一(2)班 gets no class head at all, which gives the tests a class whose box starts empty. Each
    // extra item names a section, a key and a value.
    FixtureSchool s;
    s.type = u"小学(有学前班)"_s;
    s.grades = {{1}, {2}};
    s.subjects = {{u"语文"_s, {5, 5}}};
    s.teachers = {{u"张三"_s, {{u"学前(1)班"_s, u"语文"_s}}},
                  {u"李四"_s, {{u"一(1)班"_s, u"语文"_s}}},
                  {u"王五"_s, {{u"一(2)班"_s, u"语文"_s}}}};
    s.extra = {{u"班级任课"_s, u"学前(1)班班主任教师"_s, u"李四"_s},
               {u"班级任课"_s, u"一(1)班班主任教师"_s, u"钱老师"_s}};
    return s;
}

QStringList texts(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out.append(list->item(i)->text());
    return out;
}

// No selection gives an empty string, so a test can compare with QString() and needs no separate
// check.
QString chosen(const QListWidget* list) {
    const QList<QListWidgetItem*> items = list->selectedItems();
    return items.isEmpty() ? QString() : items.first()->text();
}

// Each test starts with the school loaded and the window already shown. The order in SetUp
// matters: the path is set before the school is opened, the window comes up after the data it
// lists, and the prompts are cleared last so that a test sees only its own messages.
class ClassHeadWindowTest : public test::WindowTest<ClassHeadWindow> {
  protected:
    void SetUp() override {
        path = test::timetable_path(u"班主任"_s);
        open_school(heads_school());
        show_window();
        prompts.clear();
    }

    // Looks a widget up by its object name and type. A miss is reported with the name that was
    // asked for, since the null result alone would not tell which widget is absent.
    template <class T>
    T* find(const char16_t* name) const {
        T* w = window->findChild<T*>(QString::fromUtf16(name));
        EXPECT_NE(w, nullptr) << QString::fromUtf16(name).toStdString();
        return w;
    }
    QListWidget* classes() const { return find<QListWidget>(u"列表框1"); }
    QListWidget* teachers() const { return find<QListWidget>(u"列表框2"); }
    QLineEdit* head_box() const { return find<QLineEdit>(u"编辑框1"); }
    void click(const char16_t* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    // Chooses an item with the mouse, as the user does.
    void pick(QListWidget* list, const QString& text) {
        // The item is scrolled into view first, because its rectangle is in viewport coordinates
        // and a click outside the visible part would not reach it.
        const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
        ASSERT_FALSE(found.isEmpty()) << text.toStdString();
        list->scrollToItem(found.first());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(found.first()).center());
    }
    // Opens the file anew on each call, so the answer is what reached the disk and not what the
    // window still holds.
    QString stored(const QString& class_name) const {
        return read_class_head(StoreBatch(path, kDataPassword), class_name);
    }
};

// Class heads are stored for two of the classes, yet the box stays empty until a class is chosen.
TEST_F(ClassHeadWindowTest, ListsEveryClassAndTeacherWithNothingChosen) {
    EXPECT_EQ(window->windowTitle(), u"班主任"_s);
    EXPECT_EQ(texts(classes()), (QStringList{u"学前(1)班"_s, u"一(1)班"_s, u"一(2)班"_s}));
    EXPECT_EQ(texts(teachers()), (QStringList{u"张三"_s, u"李四"_s, u"王五"_s}));
    EXPECT_EQ(chosen(classes()), QString());
    EXPECT_EQ(chosen(teachers()), QString());
    EXPECT_EQ(head_box()->text(), QString());
}

// The box and the teacher list can differ: the box follows the class, while the list moves only
// when the class head is found in it. 李四 therefore stays chosen for 一(1)班 and 一(2)班, though
// neither has that class head.
TEST_F(ClassHeadWindowTest, ChoosingAClassShowsItsHeadAndChoosesThatTeacher) {
    pick(classes(), u"学前(1)班"_s);
    EXPECT_EQ(head_box()->text(), u"李四"_s);
    EXPECT_EQ(chosen(teachers()), u"李四"_s);

    // A head who is no teacher shows as stored; the teacher choice stays.
    pick(classes(), u"一(1)班"_s);
    EXPECT_EQ(head_box()->text(), u"钱老师"_s);
    EXPECT_EQ(chosen(teachers()), u"李四"_s);

    pick(classes(), u"一(2)班"_s);
    EXPECT_EQ(head_box()->text(), QString());
    EXPECT_EQ(chosen(teachers()), u"李四"_s);
}

TEST_F(ClassHeadWindowTest, StoresTheChosenTeacherOrTheTypedName) {
    pick(classes(), u"一(2)班"_s);
    pick(teachers(), u"王五"_s);
    EXPECT_EQ(head_box()->text(), u"王五"_s);
    click(u"按钮1");
    EXPECT_EQ(stored(u"一(2)班"_s), u"王五"_s);

    pick(classes(), u"学前(1)班"_s);
    // 李四 is the chosen teacher at this point, so storing 孙老师 proves that the button takes the text
    // of the box and not the list choice.
    head_box()->setText(u"孙老师"_s);
    click(u"按钮1");
    EXPECT_EQ(stored(u"学前(1)班"_s), u"孙老师"_s);
    EXPECT_TRUE(test::section_lines(path, u"班级任课"_s).contains(u"学前(1)班班主任教师=孙老师"_s));
    EXPECT_TRUE(prompts.messages().isEmpty());

    // Without a chosen class nothing is stored.
    const QByteArray before = test::file_bytes(path);
    // A new window is the way back to a state without a chosen class, since the old one has had a
    // choice since the first click.
    window = std::make_unique<ClassHeadWindow>(tt);
    window->show();
    head_box()->setText(u"张三"_s);
    click(u"按钮1");
    EXPECT_EQ(test::file_bytes(path), before);
}

// Return in a dialog's text box can set off a default button, so the test also checks that the
// window stays open. The class head of 学前(1)班 must not change with it.
TEST_F(ClassHeadWindowTest, EnterInTheBoxStoresTheTypedNameForTheChosenClass) {
    pick(classes(), u"一(2)班"_s);
    head_box()->setText(u"孙老师"_s);
    QTest::keyClick(head_box(), Qt::Key_Return);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(stored(u"一(2)班"_s), u"孙老师"_s);
    EXPECT_EQ(stored(u"学前(1)班"_s), u"李四"_s);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// Clicking an item that is already chosen changes no selection, so a window listening only for
// selection changes would leave the box empty. The click itself has to fill it.
TEST_F(ClassHeadWindowTest, ClickingTheTeacherLeftChosenPutsTheNameIntoTheBox) {
    pick(classes(), u"学前(1)班"_s);
    pick(classes(), u"一(2)班"_s);
    ASSERT_EQ(chosen(teachers()), u"李四"_s);
    ASSERT_EQ(head_box()->text(), QString());
    pick(teachers(), u"李四"_s);
    EXPECT_EQ(head_box()->text(), u"李四"_s);
    click(u"按钮1");
    EXPECT_EQ(stored(u"一(2)班"_s), u"李四"_s);
}

// There are two ways in. The menu command is refused with a message before a window appears, while
// the guided step opens the window even when locked. Inside it, choosing still works and only
// storing is refused, with a different message.
TEST_F(ClassHeadWindowTest, LockedTheMenuRefusesButTheGuidedStepBrowses) {
    tt.locked = true;
    bool shown = false;
    auto close_when_shown = [&] {
        // The timer is set before the call under test because a modal window blocks that call
        // until it closes. It fires in the window's own event loop, notes that the window was
        // there and closes it.
        QTimer::singleShot(0, [&] {
            auto* w = qobject_cast<ClassHeadWindow*>(QApplication::activeModalWidget());
            shown = w != nullptr;
            if (w) w->reject();
        });
    };
    close_when_shown();
    open_class_head_window(tt);
    // The refused command ran no event loop for the timer, so it is let run here. Left waiting, it
    // could fire later and be mixed up with the second call.
    QApplication::processEvents();
    EXPECT_FALSE(shown);
    EXPECT_EQ(prompts.messages(), QStringList{lock_message_text(LockMessage::Command)});

    close_when_shown();
    show_class_head_window(tt);
    EXPECT_TRUE(shown);

    prompts.clear();
    const QByteArray before = test::file_bytes(path);
    pick(classes(), u"学前(1)班"_s);
    EXPECT_EQ(head_box()->text(), u"李四"_s);
    pick(teachers(), u"张三"_s);
    click(u"按钮1");
    EXPECT_EQ(prompts.messages(), QStringList{lock_message_text(LockMessage::SetMembers)});
    EXPECT_EQ(test::file_bytes(path), before);
}

// Next drops the typed 张三 without asking or storing, closes the window and asks the shell once for
// the conditions window.
TEST_F(ClassHeadWindowTest, NextClosesWithoutStoringAndAsksForTheConditions) {
    RecordingShell shell;
    tt.set_shell(&shell);
    pick(classes(), u"一(2)班"_s);
    head_box()->setText(u"张三"_s);
    const QByteArray before = test::file_bytes(path);
    click(u"按钮2");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(shell.opened(ShellWindow::Conditions), 1);
    EXPECT_EQ(test::file_bytes(path), before);
    // The shell is a local of this test and the timetable outlives it, so the pointer is taken
    // back before the shell is destroyed.
    tt.set_shell(nullptr);
}

}  // namespace
}  // namespace qinghe
