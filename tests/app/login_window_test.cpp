/*
 * Drives the login window and the login settings window with key and mouse events and checks what
 * a user would see and what ends up in the login file. A test puts the file in place before it
 * builds a window, because the first texts and the form shown depend on it. Widgets are looked up
 * by object name, and the messages the windows show are collected by the fixture's recorder. The
 * settings tests then read the file back, and one opens a login window afterwards to show that the
 * next login uses the new account.
 */
#include "app/login_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "app/login.h"
#include "app/login_settings_window.h"
#include "store/item_store.h"
#include "store/program_paths.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

// Compared as whole texts, so punctuation counts: this one ends in a full-width exclamation mark,
// while the other messages in these tests use the ASCII one.
const QString kWrongPassword = QStringLiteral("登录密码错误！");
const QString kWrongBuiltIn = QStringLiteral("登录密码错误,初始密码:5907");

// Public members again let the lambdas of a case table work on the fixture through a reference.
class LoginWindowTest : public ::testing::Test {
  public:
    void put_account(const QString& name, const QString& password) {
        test::put_file_bytes(login_path(), QByteArray());
        StoreBatch file(login_path(), kDataPassword);
        ASSERT_TRUE(file.write(u"登录设置"_qs, u"用户名"_qs, name));
        ASSERT_TRUE(file.write(u"登录设置"_qs, u"登录密码"_qs, password));
        ASSERT_TRUE(file.commit());
    }
    QString stored(const QString& key) const {
        return read_store_item(login_path(), kDataPassword, u"登录设置"_qs, key);
    }

    // Shows the window as the active one, so focus and keys go where a user's would.
    static void show_active(QWidget& w) {
        // The order matters: a window is shown, then asked to become active, and activation
        // arrives later through the event loop. Until then hasFocus() is false for its boxes, so
        // the wait comes before any focus check.
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    template <typename T>
    static T* child(const QWidget& w, const QString& name) {
        // Name and type must both match, so a label with the right name is not found as a line
        // edit. EXPECT_NE is used because the ASSERT macros work only in functions returning void.
        T* found = w.findChild<T*>(name);
        EXPECT_NE(found, nullptr) << name.toStdString();
        return found;
    }
    static QStringList label_texts(const QWidget& w) {
        QStringList out;
        // Includes labels nested in other widgets. Their order is not relied on: callers ask
        // whether a text is contained.
        for (const QLabel* l : w.findChildren<QLabel*>()) out.append(l->text());
        return out;
    }
    // Types as a keyboard or an input method would, Chinese included.
    static void type(QWidget* box, const QString& text) {
        // One press and release per character, sent straight to the given box without moving the
        // focus there. The character travels as the event's text, since Chinese has no key code.
        // Sending them singly matters for the settings window, which reacts to the password's last
        // keystroke.
        for (QChar c : text) {
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
    static void replace_text(QLineEdit* box, const QString& text) {
        // Goes through the keyboard instead of setText(), so the box sees the same editing as from
        // a user: select everything, delete, then type.
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        type(box, text);
    }

    test::TempHome home;
    // Lives as long as the test, so a test that loops over cases clears it before it counts
    // messages.
    PromptRecorder prompts;
};

// ---- LoginWindow ----

TEST_F(LoginWindowTest, WithoutALoginFileTheBuiltInAccountIsFilledInAndLogsInAtOnce) {
    LoginWindow w;
    show_active(w);
    auto* name = child<QLineEdit>(w, u"用户名框"_qs);
    auto* password = child<QLineEdit>(w, u"密码框"_qs);
    EXPECT_EQ(w.windowTitle(), u"青禾排课系统(登录)"_qs);
    EXPECT_TRUE(label_texts(w).contains(u"系统登录"_qs));
    EXPECT_TRUE(label_texts(w).contains(u"登录用户:"_qs));
    EXPECT_TRUE(label_texts(w).contains(u"登录密码:"_qs));
    EXPECT_EQ(child<QPushButton>(w, u"按钮1"_qs)->text(), u"登录"_qs);
    EXPECT_EQ(child<QPushButton>(w, u"按钮2"_qs)->text(), u"取消"_qs);
    EXPECT_EQ(name->text(), u"admin"_qs);
    EXPECT_EQ(password->text(), u"5907"_qs);
    // displayText() is what the box paints and text() what it holds: four stars here stand for the
    // four characters.
    EXPECT_EQ(password->displayText(), u"****"_qs);

    QTest::mouseClick(child<QPushButton>(w, u"按钮1"_qs), Qt::LeftButton);
    // A new QDialog already has the result Rejected, so Accepted can only come from the login.
    EXPECT_EQ(w.result(), QDialog::Accepted);
    EXPECT_FALSE(w.isVisible());
    EXPECT_EQ(prompts.shown().size(), 0);
}

// Each refusal must show its message, empty the password box, keep the focus there and leave the
// window open, so that the user can type again at once.
TEST_F(LoginWindowTest, AWrongPasswordIsRefusedUntilTheRightOneIsTyped) {
    struct Case {
        const char* what;
        std::function<void(LoginWindowTest&)> prepare;
        QString name_shown;
        QString refusal;
        QStringList wrong_passwords;
        QString right_password;
    };
    const Case cases[] = {
        {"built-in account",
         [](LoginWindowTest&) {},
         u"admin"_qs,
         kWrongBuiltIn,
         {u"1234"_qs, u"59070"_qs},
         u"5907"_qs},
        // A case-changed password is another password.
        {"stored account",
         [](LoginWindowTest& t) { t.put_account(u"张老师"_qs, u"Ab9密"_qs); },
         u"张老师"_qs,
         kWrongPassword,
         {u"ab9密"_qs, u"Ab9"_qs},
         u"Ab9密"_qs},
    };
    // The files are not removed between rows. The built-in row needs a missing file and therefore
    // has to come first.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.prepare(*this);
        prompts.clear();
        LoginWindow w;
        show_active(w);
        auto* name = child<QLineEdit>(w, u"用户名框"_qs);
        auto* password = child<QLineEdit>(w, u"密码框"_qs);
        EXPECT_EQ(name->text(), c.name_shown);

        for (const QString& wrong : c.wrong_passwords) {
            // Replacing matters on the first pass: the window starts with the built-in password
            // filled in, and typing alone would add to it.
            replace_text(password, wrong);
            EXPECT_EQ(password->displayText(), QString(wrong.size(), u'*'));
            QTest::keyClick(password, Qt::Key_Return);
            EXPECT_EQ(prompts.last_message(), c.refusal);
            EXPECT_EQ(password->text(), QString());
            EXPECT_TRUE(password->hasFocus());
            EXPECT_TRUE(w.isVisible());
        }
        // Two wrong passwords per case give two messages. The same count after the login shows
        // that success adds none.
        EXPECT_EQ(prompts.messages().size(), 2);

        // Plain typing is enough, because the last refusal emptied the box.
        type(password, c.right_password);
        // Key_Enter is the keypad's key and Key_Return, used above, the main one; both must
        // trigger the login.
        QTest::keyClick(password, Qt::Key_Enter);
        EXPECT_EQ(w.result(), QDialog::Accepted);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(prompts.messages().size(), 2);
    }
}

TEST_F(LoginWindowTest, TheNameBoxCannotBeChangedAndEnterThereMovesToThePassword) {
    put_account(u"张老师"_qs, u"pw"_qs);
    LoginWindow w;
    show_active(w);
    auto* name = child<QLineEdit>(w, u"用户名框"_qs);
    auto* password = child<QLineEdit>(w, u"密码框"_qs);
    EXPECT_TRUE(name->isReadOnly());
    name->setFocus();
    // Real key events are needed here: a read-only box ignores them, while setText() would still
    // change it.
    type(name, u"admin"_qs);
    QTest::keyClick(name, Qt::Key_Backspace);
    EXPECT_EQ(name->text(), u"张老师"_qs);

    // The password box is still empty, so a login attempt would be refused with a message. Finding
    // no prompt afterwards shows that Return here just moves the focus.
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_TRUE(password->hasFocus());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(prompts.shown().size(), 0);

    // The name typed nowhere decides nothing: the password alone logs in.
    type(password, u"pw"_qs);
    QTest::mouseClick(child<QPushButton>(w, u"按钮1"_qs), Qt::LeftButton);
    EXPECT_EQ(w.result(), QDialog::Accepted);
}

TEST_F(LoginWindowTest, CancellingOrClosingTheWindowIsNoLogin) {
    const std::function<void(LoginWindow&)> ways[] = {
        [](LoginWindow& w) {
            QTest::mouseClick(w.findChild<QPushButton*>(u"按钮2"_qs), Qt::LeftButton);
        },
        [](LoginWindow& w) { QTest::keyClick(&w, Qt::Key_Escape); },
        [](LoginWindow& w) { w.close(); },
    };
    // Each way gets its own window, because the one before is already closed.
    for (const auto& way : ways) {
        LoginWindow w;
        show_active(w);
        way(w);
        // Rejected is also the result of a dialog nobody has touched, so the visibility check
        // below is what shows that the window really closed.
        EXPECT_EQ(w.result(), QDialog::Rejected);
        EXPECT_FALSE(w.isVisible());
        EXPECT_EQ(prompts.shown().size(), 0);
    }
}

// ---- LoginSettingsWindow ----

struct SettingsBoxes {
    // Looks the widgets up once. The window owns them, so it must outlive this object, and the
    // tests declare it first. Switching forms keeps the same widgets, which lets one lookup serve
    // before and after.
    explicit SettingsBoxes(const QWidget& w)
        : name(w.findChild<QLineEdit*>(u"编辑框1"_qs)),
          password(w.findChild<QLineEdit*>(u"编辑框2"_qs)),
          again(w.findChild<QLineEdit*>(u"编辑框3"_qs)),
          name_label(w.findChild<QLabel*>(u"标签1"_qs)),
          password_label(w.findChild<QLabel*>(u"标签2"_qs)),
          again_label(w.findChild<QLabel*>(u"标签3"_qs)),
          save(w.findChild<QPushButton*>(u"按钮1"_qs)),
          disable(w.findChild<QPushButton*>(u"按钮2"_qs)),
          reset(w.findChild<QPushButton*>(u"按钮3"_qs)) {}

    bool buttons_enabled() const {
        return save->isEnabled() && disable->isEnabled() && reset->isEnabled();
    }
    // Not the opposite of buttons_enabled(): with one button enabled and two disabled, both
    // functions return false, so a half-switched form fails either check.
    bool buttons_disabled() const {
        return !save->isEnabled() && !disable->isEnabled() && !reset->isEnabled();
    }
    QStringList labels() const {
        return {name_label->text(), password_label->text(), again_label->text()};
    }

    QLineEdit* name;
    QLineEdit* password;
    QLineEdit* again;
    QLabel* name_label;
    QLabel* password_label;
    QLabel* again_label;
    QPushButton* save;
    QPushButton* disable;
    QPushButton* reset;
};

// In the order that labels() returns them: name, password, repetition.
const QStringList kNewAccountLabels = {u"新登录名:"_qs, u"新登录密码:"_qs, u"再输一遍新密码:"_qs};

TEST_F(LoginWindowTest, ANewAccountIsSavedAndTheNextLoginAsksForIt) {
    LoginSettingsWindow settings;
    show_active(settings);
    SettingsBoxes b(settings);
    EXPECT_EQ(settings.windowTitle(), u"登录设置"_qs);
    // Without a login file there is no current password to ask for, so the new-account form opens
    // at once.
    EXPECT_FALSE(settings.asking_current_password());
    EXPECT_TRUE(b.again->isVisible());
    EXPECT_TRUE(b.buttons_enabled());
    EXPECT_EQ(b.labels(), kNewAccountLabels);
    EXPECT_EQ(b.save->text(), u"修改设置"_qs);
    EXPECT_EQ(b.disable->text(), u"取消登录窗口"_qs);
    EXPECT_EQ(b.reset->text(), u"恢复初始"_qs);

    type(b.name, u"教务处"_qs);
    type(b.password, u"x7"_qs);
    type(b.again, u"x7"_qs);
    EXPECT_EQ(b.password->displayText(), u"**"_qs);
    EXPECT_EQ(b.again->displayText(), u"**"_qs);
    EXPECT_EQ(b.name->displayText(), u"教务处"_qs);
    QTest::mouseClick(b.save, Qt::LeftButton);
    // Comparing the whole list also shows that there was exactly one message.
    EXPECT_EQ(prompts.messages(), QStringList{u"修改成功,请记住修改后的登录密码!"_qs});
    EXPECT_EQ(settings.result(), QDialog::Accepted);
    EXPECT_EQ(stored(u"用户名"_qs), u"教务处"_qs);
    EXPECT_EQ(stored(u"登录密码"_qs), u"x7"_qs);

    LoginWindow login;
    show_active(login);
    EXPECT_EQ(login.findChild<QLineEdit*>(u"用户名框"_qs)->text(), u"教务处"_qs);
    // With a stored account the name is filled in but the password is not, unlike with the
    // built-in account.
    EXPECT_EQ(login.findChild<QLineEdit*>(u"密码框"_qs)->text(), QString());
}

TEST_F(LoginWindowTest, AnIncompleteAccountIsRefusedAndTheFieldGetsTheFocus) {
    struct Case {
        QString name, password, again;
        QString message;
        const char* focused;
        QString password_after, again_after;
    };
    // A missing name or password keeps what was typed elsewhere. When the repetition differs, both
    // password boxes are emptied and the focus goes to the first of them, since either could hold
    // the typing error.
    const Case cases[] = {
        {{}, u"a"_qs, u"a"_qs, u"用户名不能为空!"_qs, "编辑框1", u"a"_qs, u"a"_qs},
        {u"A"_qs, {}, u"a"_qs, u"登录密码不能为空!"_qs, "编辑框2", {}, u"a"_qs},
        {u"A"_qs,
         u"a"_qs,
         u"b"_qs,
         u"再次输入的新密码不一致,请重新输入新密码!"_qs,
         "编辑框2",
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        prompts.clear();
        LoginSettingsWindow settings;
        show_active(settings);
        SettingsBoxes b(settings);
        type(b.name, c.name);
        type(b.password, c.password);
        type(b.again, c.again);
        QTest::mouseClick(b.save, Qt::LeftButton);
        EXPECT_EQ(prompts.messages(), QStringList{c.message});
        EXPECT_TRUE(settings.isVisible());
        // The object name is a narrow string in the table, so it is decoded as UTF-8 to match the
        // Chinese name.
        EXPECT_TRUE(settings.findChild<QLineEdit*>(QString::fromUtf8(c.focused))->hasFocus());
        EXPECT_EQ(b.password->text(), c.password_after);
        EXPECT_EQ(b.again->text(), c.again_after);
        // Also covers the next row, which needs a missing file to get the new-account form.
        EXPECT_FALSE(QFileInfo::exists(login_path()));
    }
}

TEST_F(LoginWindowTest, WithAnAccountTheCurrentPasswordOpensTheFormOnItsLastKeystroke) {
    put_account(u"张老师"_qs, u"Ab9"_qs);
    LoginSettingsWindow settings;
    show_active(settings);
    SettingsBoxes b(settings);
    EXPECT_TRUE(settings.asking_current_password());
    EXPECT_FALSE(b.again->isVisible());
    EXPECT_FALSE(b.again_label->isVisible());
    EXPECT_TRUE(b.buttons_disabled());
    EXPECT_EQ(b.name->text(), u"张老师"_qs);
    EXPECT_EQ(b.name_label->text(), u"原登录名:"_qs);
    EXPECT_EQ(b.password_label->text(), u"请填原登录密码:"_qs);
    EXPECT_TRUE(b.password->hasFocus());

    // A wrong password does not switch, and disabled buttons do nothing.
    type(b.password, u"ab9"_qs);
    EXPECT_TRUE(settings.asking_current_password());
    // A reset would delete the file, so finding it still there shows that the click had no effect.
    // The absence of prompts also shows that a wrong current password is not reported while it is
    // typed.
    QTest::mouseClick(b.reset, Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(login_path()));
    EXPECT_EQ(prompts.shown().size(), 0);

    // The first two characters of "Ab9" are not enough. The 9 pressed below completes the password
    // and opens the form without Return or a button.
    replace_text(b.password, u"Ab"_qs);
    EXPECT_TRUE(settings.asking_current_password());
    EXPECT_EQ(b.password->displayText(), u"**"_qs);
    QTest::keyClick(b.password, Qt::Key_9);
    EXPECT_FALSE(settings.asking_current_password());
    EXPECT_TRUE(b.again->isVisible());
    EXPECT_TRUE(b.again_label->isVisible());
    EXPECT_TRUE(b.buttons_enabled());
    EXPECT_EQ(b.labels(), kNewAccountLabels);
    // The switch must empty the boxes: they held the old name and the password just typed, which
    // would otherwise become part of the new account.
    EXPECT_EQ(b.name->text(), QString());
    EXPECT_EQ(b.password->text(), QString());
    EXPECT_EQ(b.again->text(), QString());
    EXPECT_TRUE(b.name->hasFocus());

    // Typing the old password again in the new form is an ordinary new password.
    type(b.password, u"Ab9"_qs);
    // If the form still compared the text with the stored password, this typing would empty the
    // boxes again.
    EXPECT_EQ(b.password->text(), u"Ab9"_qs);
    EXPECT_EQ(prompts.shown().size(), 0);
}

TEST_F(LoginWindowTest, SwitchingTheLoginOffAndRestoringTheBuiltInAccount) {
    put_account(u"张老师"_qs, u"pw"_qs);
    {
        LoginSettingsWindow settings;
        show_active(settings);
        SettingsBoxes b(settings);
        // Typing the password opens the form. Before that the buttons are disabled and the click
        // below would do nothing.
        type(b.password, u"pw"_qs);
        QTest::mouseClick(b.disable, Qt::LeftButton);
        EXPECT_EQ(prompts.last_message(), u"已经取消登录,系统启动时将不再打开登录窗口!"_qs);
        EXPECT_EQ(settings.result(), QDialog::Accepted);
    }
    // Checked besides the items, since an item that cannot be read may come back empty too. The
    // file must stay: without it the built-in account would apply.
    EXPECT_TRUE(QFileInfo::exists(login_path()));
    EXPECT_EQ(stored(u"用户名"_qs), QString());
    EXPECT_EQ(stored(u"登录密码"_qs), QString());
    EXPECT_FALSE(login_needed());
    {
        // No account: the new-account form at once, and 恢复初始 asks nothing.
        LoginSettingsWindow settings;
        show_active(settings);
        SettingsBoxes b(settings);
        EXPECT_FALSE(settings.asking_current_password());
        EXPECT_TRUE(b.buttons_enabled());
        QTest::mouseClick(b.reset, Qt::LeftButton);
        EXPECT_EQ(prompts.last_message(), u"已经恢复到初始登录设置,用户名:admin,密码:5907!"_qs);
        EXPECT_EQ(settings.result(), QDialog::Accepted);
    }
    // Removing the file, not emptying it, is what brings the login back.
    EXPECT_FALSE(QFileInfo::exists(login_path()));
    EXPECT_TRUE(login_needed());
}

TEST_F(LoginWindowTest, ClosingTheSettingsWindowChangesNothing) {
    put_account(u"张老师"_qs, u"pw"_qs);
    const QByteArray before = test::file_bytes(login_path());
    LoginSettingsWindow settings;
    show_active(settings);
    SettingsBoxes b(settings);
    // Opens the new-account form, so the name typed next is an unsaved change there and closing
    // has something to discard.
    type(b.password, u"pw"_qs);
    type(b.name, u"新名"_qs);
    settings.close();
    EXPECT_EQ(settings.result(), QDialog::Rejected);
    EXPECT_EQ(test::file_bytes(login_path()), before);
    EXPECT_EQ(prompts.shown().size(), 0);
}

}  // namespace
}  // namespace qinghe
