/*
 * Tests the login rules without a window: each test sets up a login file in a temporary home, asks
 * for its state, a login check or a settings change, and compares the answer and the file. The
 * rules turn on three meanings of that file: missing stands for the built-in account, an empty
 * name for a login switched off, a name for a stored account. An empty file left behind by a
 * change would therefore switch the login off, which is why the tests of changes look at the file
 * as well as at the outcome. The most thorough test stops or fails a change at one step after
 * another and checks what remains.
 */
#include "app/login.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "platform/file_io.h"
#include "store/item_store.h"
#include "store/program_paths.h"
#include "support/fault_injection.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"

namespace qinghe {
namespace {

using Outcome = LoginSettingsOutcome;

// These texts are spelled out here and not taken from the login code, so a changed section name or
// wording there makes the comparisons fail.
const QString kSection = QStringLiteral("登录设置");
const QString kWrongPassword = QStringLiteral("登录密码错误！");
const QString kWrongBuiltIn = QStringLiteral("登录密码错误,初始密码:5907");
const QString kSaved = QStringLiteral("修改成功,请记住修改后的登录密码!");
const QString kNotSaved = QStringLiteral("登录设置无法保存!");
const QString kDisabled = QStringLiteral("已经取消登录,系统启动时将不再打开登录窗口!");
const QString kReset = QStringLiteral("已经恢复到初始登录设置,用户名:admin,密码:5907!");

// The members are public because the case tables reach them through a LoginTest&, which protected
// access would not allow from a test's own derived class.
class LoginTest : public ::testing::Test {
  public:
    // A login file holding exactly these two items.
    void put_account(const QString& name, const QString& password) {
        // Starting from an empty file removes an earlier account, so calling this twice in one
        // test does not mix old and new items.
        test::put_file_bytes(login_path(), QByteArray());
        StoreBatch file(login_path(), kDataPassword);
        // A failing ASSERT_TRUE returns from this helper alone; the calling test records the
        // failure and runs on.
        ASSERT_TRUE(file.write(kSection, QStringLiteral("用户名"), name));
        ASSERT_TRUE(file.write(kSection, QStringLiteral("登录密码"), password));
        ASSERT_TRUE(file.commit());
    }
    // Bytes that do not open with the data password.
    void put_damaged_file() { test::put_file_bytes(login_path(), QByteArray(64, 'x')); }

    QString plain_login_file() const {
        // Opens the file anew, so a test compares what was really stored and not what the save
        // reported.
        return StoreBatch(login_path(), kDataPassword).plain_text();
    }

    // Google Test builds a new fixture for each test, so a test starts in its own home without a
    // login file. The tests named for a missing file rely on that and prepare nothing.
    test::TempHome home;
};

// One way of preparing the file and what must follow from it: the state and the two texts the
// window starts with.
struct StateCase {
    const char* what;
    std::function<void(LoginTest&)> prepare;
    LoginFileState state;
    QString name_box;
    QString password_box;
};

// The name alone separates Disabled from Account: a password without a name is Disabled, a name
// without a password is Account. With an account the password box starts empty; in the other
// states both boxes hold the built-in account.
TEST_F(LoginTest, TheLoginFileDecidesTheStateAndTheWindowsFirstTexts) {
    const QString admin = QStringLiteral("admin");
    const QString initial = QStringLiteral("5907");
    const StateCase cases[] = {
        {"no file", [](LoginTest&) {}, LoginFileState::Missing, admin, initial},
        {"empty file", [](LoginTest&) { test::put_file_bytes(login_path(), QByteArray()); },
         LoginFileState::Disabled, admin, initial},
        {"both items empty", [](LoginTest& t) { t.put_account({}, {}); }, LoginFileState::Disabled,
         admin, initial},
        {"a password without a name", [](LoginTest& t) { t.put_account({}, QStringLiteral("pw")); },
         LoginFileState::Disabled, admin, initial},
        // Whatever cannot be read reads as an empty name.
        {"damaged file", [](LoginTest& t) { t.put_damaged_file(); }, LoginFileState::Disabled,
         admin, initial},
        {"an account", [](LoginTest& t) { t.put_account(QStringLiteral("张老师"), u"密码"_qs); },
         LoginFileState::Account, QStringLiteral("张老师"), QString()},
        {"an account without a password",
         [](LoginTest& t) { t.put_account(QStringLiteral("A"), {}); }, LoginFileState::Account,
         QStringLiteral("A"), QString()},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Clears the previous row's file. The "no file" row depends on this, as its prepare step
        // does nothing.
        QFile::remove(login_path());
        c.prepare(*this);
        EXPECT_EQ(login_file_state(), c.state);
        // A missing file still needs a login, with the built-in account; Disabled is the one state
        // that skips it.
        EXPECT_EQ(login_needed(), c.state != LoginFileState::Disabled);
        const LoginTexts texts = initial_login_texts();
        EXPECT_EQ(texts.name, c.name_box);
        EXPECT_EQ(texts.password, c.password_box);
    }
}

struct CheckCase {
    QString name;
    QString password;
    bool accepted;
};

// Both texts must match exactly here. A different case, a trailing space or one more digit is
// refused, and a wrong name gets the same message as a wrong password.
TEST_F(LoginTest, WithoutALoginFileOnlyTheBuiltInAccountLogsIn) {
    const CheckCase cases[] = {
        {u"admin"_qs, u"5907"_qs, true},   {u"admin"_qs, u""_qs, false},
        {u"admin"_qs, u"5907 "_qs, false}, {u"admin"_qs, u"59070"_qs, false},
        {u"Admin"_qs, u"5907"_qs, false},  {u""_qs, u"5907"_qs, false},
        {u"admin "_qs, u"5907"_qs, false},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE((c.name + u'/' + c.password).toStdString());
        const LoginCheck check = check_login(c.name, c.password);
        EXPECT_EQ(check.outcome, c.accepted ? LoginOutcome::Accepted : LoginOutcome::Refused);
        EXPECT_EQ(check.message, c.accepted ? QString() : kWrongBuiltIn);
    }
}

// The name is not compared once an account is stored: "admin" or an empty name passes with the
// stored password. The built-in password stops working at the same time.
TEST_F(LoginTest, WithAStoredAccountOnlyThePasswordDecides) {
    put_account(u"张老师"_qs, u"Ab1="_qs);
    const CheckCase cases[] = {
        {u"张老师"_qs, u"Ab1="_qs, true}, {u"admin"_qs, u"Ab1="_qs, true},
        {u""_qs, u"Ab1="_qs, true},       {u"张老师"_qs, u"ab1="_qs, false},
        {u"张老师"_qs, u"Ab1"_qs, false}, {u"张老师"_qs, u""_qs, false},
        {u"admin"_qs, u"5907"_qs, false}, {u"张老师"_qs, u" Ab1="_qs, false},
    };
    for (const CheckCase& c : cases) {
        SCOPED_TRACE((c.name + u'/' + c.password).toStdString());
        const LoginCheck check = check_login(c.name, c.password);
        EXPECT_EQ(check.outcome, c.accepted ? LoginOutcome::Accepted : LoginOutcome::Refused);
        EXPECT_EQ(check.message, c.accepted ? QString() : kWrongPassword);
    }
}

// Ignored is a third outcome beside Accepted and Refused: even the built-in password is not
// accepted, and no message is given.
TEST_F(LoginTest, ALoginSwitchedOffIgnoresTheLoginButton) {
    put_account({}, {});
    for (const QString& pw : {u"5907"_qs, u""_qs, u"x"_qs}) {
        const LoginCheck check = check_login(u"admin"_qs, pw);
        EXPECT_EQ(check.outcome, LoginOutcome::Ignored);
        EXPECT_TRUE(check.message.isEmpty());
    }
}

// The list holds a shorter, a longer, a differently cased and a space-padded text, so comparing
// prefixes, trimming or ignoring case would each fail here.
TEST_F(LoginTest, TheCurrentPasswordMatchesExactly) {
    put_account(u"A"_qs, u"pass 1"_qs);
    EXPECT_TRUE(matches_stored_login_password(u"pass 1"_qs));
    for (const QString& text : {u""_qs, u"pass"_qs, u"Pass 1"_qs, u"pass 1 "_qs, u"pass 12"_qs}) {
        EXPECT_FALSE(matches_stored_login_password(text)) << text.toStdString();
    }
}

struct RefusalCase {
    QString name;
    QString password;
    QString again;
    Outcome outcome;
    QString message;
};

// Several rows break more than one rule, so the outcome shows which check wins. An empty name with
// an empty password and the repetition "x" must give NameRefused, not one of the later refusals.
TEST_F(LoginTest, SavingRefusesAnIncompleteAccountAndLeavesTheFileAlone) {
    const QString empty_name = u"用户名不能为空!"_qs;
    const QString empty_password = u"登录密码不能为空!"_qs;
    const QString differ = u"再次输入的新密码不一致,请重新输入新密码!"_qs;
    // U+E78D goes into the login file as "?": the name or password could never be typed again.
    const QString unkept = QString(QChar(0xE78D));
    // Builds the expected message, which names the field and shows the offending character itself.
    const auto not_kept = [&](const QString& what) {
        return what + u"含有不能保存的字符“"_qs + unkept +
               u"”(GBK编码里没有这个字),请修改后再试!"_qs;
    };
    // The checks run in this order: name, password, repetition.
    const RefusalCase cases[] = {
        {u""_qs, u"b"_qs, u"b"_qs, Outcome::NameRefused, empty_name},
        {u""_qs, u""_qs, u"x"_qs, Outcome::NameRefused, empty_name},
        {u"a"_qs, u""_qs, u""_qs, Outcome::PasswordRefused, empty_password},
        {u"a"_qs, u""_qs, u"x"_qs, Outcome::PasswordRefused, empty_password},
        {u"a"_qs + unkept, u"b"_qs, u"b"_qs, Outcome::NameRefused, not_kept(u"用户名"_qs)},
        {u"a"_qs, unkept, unkept, Outcome::PasswordRefused, not_kept(u"登录密码"_qs)},
        {u"a"_qs, u"b"_qs, u""_qs, Outcome::PasswordsDiffer, differ},
        {u"a"_qs, u"b"_qs, u"B"_qs, Outcome::PasswordsDiffer, differ},
        {u"a"_qs, u"b"_qs, u"b "_qs, Outcome::PasswordsDiffer, differ},
    };
    for (const bool with_account : {false, true}) {
        QFile::remove(login_path());
        if (with_account) put_account(u"旧"_qs, u"old"_qs);
        const QByteArray before = test::file_bytes(login_path());
        // The rows share one file without a reset between them, since a refusal must leave it
        // untouched.
        for (const RefusalCase& c : cases) {
            SCOPED_TRACE((c.name + u'/' + c.password + u'/' + c.again).toStdString());
            const LoginSettingsResult r = save_login_settings(c.name, c.password, c.again);
            EXPECT_EQ(r.outcome, c.outcome);
            EXPECT_EQ(r.message, c.message);
            // Checked apart from the bytes because a refusal must not create a file either: an
            // empty one would mean that the login is off.
            EXPECT_EQ(QFile::exists(login_path()), with_account);
            EXPECT_EQ(test::file_bytes(login_path()), before);
        }
    }
}

TEST_F(LoginTest, SavingWithoutAFileCreatesItWithTheNewAccount) {
    const LoginSettingsResult r = save_login_settings(u"A"_qs, u"B"_qs, u"B"_qs);
    EXPECT_EQ(r.outcome, Outcome::Done);
    EXPECT_EQ(r.message, kSaved);
    // Comparing the whole text also fixes the order of the two items and the CRLF line ends.
    EXPECT_EQ(plain_login_file(), u"[登录设置]\r\n用户名=A\r\n登录密码=B\r\n"_qs);
    EXPECT_EQ(login_file_state(), LoginFileState::Account);
    EXPECT_EQ(check_login(u"A"_qs, u"B"_qs).outcome, LoginOutcome::Accepted);
    // The message changes with the state: once an account is stored, a refusal no longer mentions
    // the built-in password.
    EXPECT_EQ(check_login(u"admin"_qs, u"5907"_qs).message, kWrongPassword);
}

TEST_F(LoginTest, SavingReplacesTheAccountAndKeepsAnyTextIntact) {
    put_account(u"旧"_qs, u"old"_qs);
    // "=", spaces at either end and Chinese must come back exactly as typed.
    const QString name = u" 教务处 "_qs;
    // In the file "=" also stands between an item's name and its value, so this one must be read
    // back as part of the value.
    const QString password = u" 密=码 "_qs;
    ASSERT_EQ(save_login_settings(name, password, password).outcome, Outcome::Done);
    EXPECT_EQ(stored_login_name(), name);
    EXPECT_TRUE(matches_stored_login_password(password));
    EXPECT_EQ(check_login(name, password).outcome, LoginOutcome::Accepted);
    EXPECT_EQ(check_login(name, u"old"_qs).outcome, LoginOutcome::Refused);
    EXPECT_EQ(initial_login_texts().name, name);
}

// A damaged file reads as a login switched off, yet neither saving nor switching off may overwrite
// it. Its bytes must survive both attempts.
TEST_F(LoginTest, AFailedSaveSaysSoAndChangesNothing) {
    put_damaged_file();
    const QByteArray damaged = test::file_bytes(login_path());
    LoginSettingsResult r = save_login_settings(u"A"_qs, u"B"_qs, u"B"_qs);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.message, kNotSaved);
    EXPECT_EQ(test::file_bytes(login_path()), damaged);

    r = disable_login_window();
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.message, kNotSaved);
    EXPECT_EQ(test::file_bytes(login_path()), damaged);
}

TEST_F(LoginTest, AFailedFirstSaveLeavesNoEmptyFileThatWouldSwitchTheLoginOff) {
    // A line break cannot be stored, so the write fails after the empty file was made.
    const QString broken = u"a\nb"_qs;
    const LoginSettingsResult r = save_login_settings(u"A"_qs, broken, broken);
    EXPECT_EQ(r.outcome, Outcome::Failed);
    EXPECT_EQ(r.message, kNotSaved);
    EXPECT_FALSE(QFile::exists(login_path()));
    EXPECT_TRUE(login_needed());
    // The file is missing again, so the built-in account still logs in. With an empty file left
    // over, this check would give Ignored.
    EXPECT_EQ(check_login(u"admin"_qs, u"5907"_qs).outcome, LoginOutcome::Accepted);
}

// What the login file stands for: missing, or its plain text.
QString held_login_file() {
    // The marker keeps a missing file apart from an empty one, whose plain text could otherwise
    // look the same in a comparison.
    if (!QFile::exists(login_path())) return u"(no file)"_qs;
    return StoreBatch(login_path(), kDataPassword).plain_text();
}

struct InterruptedChangeCase {
    const char* what;
    std::function<void(LoginTest&)> prepare;
    std::function<LoginSettingsResult()> change;
    QString after;  // what the file holds once the change is done
};

// A change of the account stopped at any step, by a crash or by a step that fails, leaves the
// login file as it was or as asked, never a third state: an empty file made on the way would
// switch the login off at the next start.
TEST_F(LoginTest, AChangeStoppedAtAnyStepLeavesTheOldOrTheNewAccount) {
    const QString account = u"[登录设置]\r\n用户名=甲\r\n登录密码=乙\r\n"_qs;
    const QString off = u"[登录设置]\r\n用户名=\r\n登录密码=\r\n"_qs;
    // Wraps the call with its arguments so that it has the same shape as disable_login_window and
    // fits the change field.
    const auto save = [] { return save_login_settings(u"甲"_qs, u"乙"_qs, u"乙"_qs); };
    const InterruptedChangeCase cases[] = {
        {"the first account", [](LoginTest&) {}, save, account},
        {"switching off without a file", [](LoginTest&) {}, disable_login_window, off},
        {"another account", [](LoginTest& t) { t.put_account(u"旧"_qs, u"old"_qs); }, save,
         account},
        {"an account where the login was off", [](LoginTest& t) { t.put_account({}, {}); }, save,
         account},
        {"switching an account off", [](LoginTest& t) { t.put_account(u"旧"_qs, u"old"_qs); },
         disable_login_window, off},
    };
    // Each case goes through three stages: a complete run that counts the points, one run stopped
    // at each point, and runs in which a step fails.
    for (const InterruptedChangeCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Drops the result, which the stopped runs do not look at. The failing runs call
        // c.change() directly because they check it.
        const auto change = [&c] { c.change(); };
        int points = 0;
        QString before;
        {
            // Each trial needs an untouched home. The prepare step writes to login_path(), so this
            // relies on that path following the innermost TempHome and not the fixture's.
            test::TempHome trial;
            c.prepare(*this);
            before = held_login_file();
            // Counting the points carries the change out in full, which is why the next line
            // already expects the finished content.
            points = static_cast<int>(test::fault_points_of(change).size());
            EXPECT_EQ(held_login_file(), c.after);
        }
        // With no points the loop below would run no trial and check nothing.
        EXPECT_GE(points, 3);
        QStringList left;
        for (int i = 0; i < points; ++i) {
            SCOPED_TRACE(i);
            test::TempHome trial;
            c.prepare(*this);
            ASSERT_TRUE(test::run_killed_at(i, change));
            left << held_login_file();
            EXPECT_TRUE(left.last() == before || left.last() == c.after) << test::s(left.last());
        }
        // Both contents must turn up among the trials. This shows that the points lie on both
        // sides of the moment the change takes effect; trials that all stopped early would satisfy
        // the check in the loop just as well.
        EXPECT_TRUE(left.contains(before));
        EXPECT_TRUE(left.contains(c.after));
        int steps = 0;
        {
            test::TempHome trial;
            c.prepare(*this);
            // Steps are counted apart from points, in a home of their own, because this run also
            // changes the file.
            steps = test::steps_of(change);
        }
        for (const int count : {1, -1}) {
            for (int i = 0; i < steps; ++i) {
                SCOPED_TRACE(testing::Message() << "step " << i << " of " << count);
                test::TempHome trial;
                c.prepare(*this);
                // Declared outside the block because it is checked after the failing object is
                // gone.
                LoginSettingsResult r{};
                {
                    // The block ends this object before held_login_file() reads the file, so the
                    // check itself runs outside its reach.
                    const test::FailingSteps failing(i, count);
                    r = c.change();
                    // Proves that a step did fail. Otherwise the trial would say nothing about
                    // failures.
                    ASSERT_FALSE(failing.failed().isEmpty());
                }
                EXPECT_EQ(r.outcome, Outcome::Failed);
                EXPECT_EQ(r.message, kNotSaved);
                // Stricter than for a stopped run: once a change reports failure, the new content
                // is not acceptable, only the old.
                EXPECT_EQ(held_login_file(), before);
            }
        }
    }
}

TEST_F(LoginTest, AFolderThatCannotTakeTheFileFailsTheSave) {
    // Neither "missing" nor "folder" exists below the home, and a save is not expected to create
    // them.
    qputenv("QINGHE_HOME", (home.path() + u"/missing/folder"_qs).toUtf8());
    EXPECT_EQ(save_login_settings(u"A"_qs, u"B"_qs, u"B"_qs).outcome, Outcome::Failed);
    EXPECT_EQ(disable_login_window().outcome, Outcome::Failed);
    EXPECT_FALSE(QFile::exists(login_path()));
}

// Starting without a file and starting with an account must end in the same text: both items stay
// in the file, with empty values.
TEST_F(LoginTest, SwitchingTheLoginOffKeepsAFileWithBothItemsEmpty) {
    for (const bool with_account : {false, true}) {
        SCOPED_TRACE(with_account);
        QFile::remove(login_path());
        if (with_account) put_account(u"A"_qs, u"B"_qs);
        const LoginSettingsResult r = disable_login_window();
        EXPECT_EQ(r.outcome, Outcome::Done);
        EXPECT_EQ(r.message, kDisabled);
        EXPECT_EQ(plain_login_file(), u"[登录设置]\r\n用户名=\r\n登录密码=\r\n"_qs);
        EXPECT_FALSE(login_needed());
        EXPECT_EQ(check_login(u"admin"_qs, u"5907"_qs).outcome, LoginOutcome::Ignored);
    }
}

// The first pass has nothing to remove and must still report Done. It also ends without a file, so
// the second pass needs no cleaning up.
TEST_F(LoginTest, ResettingRemovesTheFileAndTheBuiltInAccountAppliesAgain) {
    for (const bool with_file : {false, true}) {
        SCOPED_TRACE(with_file);
        if (with_file) put_account(u"A"_qs, u"B"_qs);
        const LoginSettingsResult r = reset_login_settings();
        EXPECT_EQ(r.outcome, Outcome::Done);
        EXPECT_EQ(r.message, kReset);
        EXPECT_FALSE(QFile::exists(login_path()));
        EXPECT_EQ(login_file_state(), LoginFileState::Missing);
        EXPECT_EQ(check_login(u"admin"_qs, u"5907"_qs).outcome, LoginOutcome::Accepted);
    }
}

TEST_F(LoginTest, AResetThatCannotRemoveTheFileSaysSo) {
    // A folder in the file's place cannot be removed as a file.
    ASSERT_TRUE(QDir().mkpath(login_path() + u"/inside"_qs));
    const LoginSettingsResult r = reset_login_settings();
    EXPECT_EQ(r.outcome, Outcome::Failed);
    // The exact failure text is left open here; it must say something and must not claim success.
    EXPECT_NE(r.message, kReset);
    EXPECT_FALSE(r.message.isEmpty());
    EXPECT_TRUE(QFile::exists(login_path()));
}

}  // namespace
}  // namespace qinghe
