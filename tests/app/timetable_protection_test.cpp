/*
 * Exercises the two protections of a timetable, its open password and its lock, with scripted
 * answers in place of dialogs. The fixture writes a tiny school into a temporary home, loads it
 * and clears the recorded prompts; a test then queues answers, runs a command and compares the
 * dialogs, the lock caption and the file on disk. Answers have to be queued before the call that
 * takes them, in the order the dialogs appear. A second OpenTimetable, loaded from the same path,
 * shows what the next start would find, since the two share nothing but the files.
 */
#include "app/timetable_protection.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <optional>

#include "app/timetable_lifecycle.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "support/timetable_files.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using Kind = PromptRecorder::Kind;
using test::section_lines;
using test::timetable_path;

const QString kMismatch = QStringLiteral("前后两次输入的密码不一致");
// The refusals for clearing and for unlocking differ in wording, so a test that expects one cannot
// pass on the other.
const QString kClearRefused = QStringLiteral("密码错误,不能打开课表!");
const QString kUnlockRefused = QStringLiteral("密码错误!");
const QString kNoLockPassword = QStringLiteral("请填入密码!");
// The caption names the action on offer, not the state: a locked timetable shows "unlock" and an
// unlocked one shows "lock".
const QString kLocked = QStringLiteral("解锁课表");
const QString kUnlocked = QStringLiteral("锁定课表");

// Keeps the last state the timetable reported to its shell, so the tests can tell that the window
// was informed as well as the caption changed.
class LockShell : public RecordingShell {
  public:
    void lock_changed(bool locked) override { shown = locked; }
    // Empty means lock_changed has not been called since construction or the last reset, which is
    // a different result from a call with false.
    std::optional<bool> shown;
};

// One class, one period a day, one lesson.
test::FixtureSchool tiny_school() {
    test::FixtureSchool s;
    s.grades = {{1, QStringLiteral("1+0+0")}};
    s.subjects = {{QStringLiteral("语文"), {5}}};
    s.teachers = {{QStringLiteral("张三"), {{QStringLiteral("七(1)班"), QStringLiteral("语文")}}}};
    s.placed = {{2, 1, QStringLiteral("语文"), QStringLiteral("张三")}};
    return s;
}

// Reads the item from the file rather than from the open timetable, so a command that changed its
// memory alone would be noticed.
QString stored_password(const QString& path) {
    return read_store_item(path, kDataPassword, QStringLiteral("操作密码"), QStringLiteral("密码"));
}

// Drops questions and messages and keeps the text inputs in the order shown, so index 0 is the
// first one asked. The list holds copies and stays usable after prompts.clear().
QList<PromptRecorder::Shown> inputs_of(const PromptRecorder& p) {
    QList<PromptRecorder::Shown> out;
    for (const auto& s : p.shown()) {
        if (s.kind == Kind::InputText) out.append(s);
    }
    return out;
}

class TimetableProtection : public ::testing::Test {
  protected:
    void SetUp() override {
        // The shell is attached before loading, so it is already in place for whatever the load
        // reports.
        tt.set_shell(&shell);
        ASSERT_TRUE(open_new(tiny_school()));
    }

    // Writes the school as timetable 甲 and opens it as at start.
    bool open_new(const test::FixtureSchool& s) {
        // The same name is used on each call, so a test that calls this again replaces the file
        // written by SetUp.
        path = timetable_path(QStringLiteral("甲"));
        if (!s.write(path)) return false;
        // load_timetable is given no path. It finds the file through the last timetable in the
        // options, so this has to be set first.
        OptionsIni().set_last_timetable(path);
        const bool loaded = load_timetable(tt);
        // Dialogs from loading are forgotten here, which lets the tests count their own prompts
        // from zero.
        prompts.clear();
        return loaded;
    }

    // Loads a timetable file into a second, fresh timetable as the next start would.
    bool reload(OpenTimetable& other, const QString& file) {
        // This also changes the stored last timetable for the rest of the test, not just for the
        // timetable being loaded.
        OptionsIni().set_last_timetable(file);
        return load_timetable(other);
    }

    // Locks tt and checks that it worked. No value answers "no" to the password question; a value
    // answers "yes" and is then typed in. The ASSERT macros return from the function they stand
    // in, which therefore has to be void.
    void lock(std::optional<QString> password) {
        prompts.answer_question(password.has_value());
        if (password) prompts.answer_text(*password);
        ASSERT_TRUE(toggle_timetable_lock(tt));
        ASSERT_EQ(tt.lock_caption(), kLocked);
        prompts.clear();
    }

    // Members are destroyed in reverse order, so tt goes before the shell it points to, and the
    // temporary home goes last.
    test::TempHome home;
    PromptRecorder prompts;
    LockShell shell;
    OpenTimetable tt;
    QString path;
};

// ---- the open password ----

TEST_F(TimetableProtection, SettingThePasswordAsksTwiceMaskedAndProtectsTheNextLoad) {
    // One answer for each of the two dialogs; the second must repeat the first.
    prompts.answer_text(QStringLiteral("pw-1"));
    prompts.answer_text(QStringLiteral("pw-1"));
    ASSERT_TRUE(set_open_password(tt));

    const auto asked = inputs_of(prompts);
    // An assertion rather than an expectation, because the lines below index into the list.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].text, QStringLiteral("请输入本课表的密码"));
    EXPECT_EQ(asked[1].text, QStringLiteral("请再输一遍本课表的密码"));
    for (const auto& a : asked) {
        EXPECT_EQ(a.caption, QStringLiteral("课表密码"));
        EXPECT_TRUE(a.masked);
    }
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(stored_password(path), QStringLiteral("pw-1"));

    OpenTimetable next;
    prompts.clear();
    // Queued before the load, which asks for the password while it runs. Opening asks once, unlike
    // setting, where a second entry confirms the first.
    prompts.answer_text(QStringLiteral("pw-1"));
    ASSERT_TRUE(reload(next, path));
    ASSERT_EQ(inputs_of(prompts).size(), 1);
    EXPECT_EQ(inputs_of(prompts)[0].text, QStringLiteral("请输入“甲”课表的操作密码"));
}

// Starts from a stored password, so that a refused change can be told apart from a removal.
TEST_F(TimetableProtection, DifferingAnswersKeepTheStoredPassword) {
    ASSERT_TRUE(write_store_item(path, kDataPassword, QStringLiteral("操作密码"),
                                 QStringLiteral("密码"), QStringLiteral("old")));
    // Taken after "old" is written. Comparing whole files also catches a rewrite that leaves the
    // password alone but alters something else.
    const QByteArray bytes = test::file_bytes(path);
    // A missing value stands for a cancelled dialog. Cancelling after "a" counts as a differing
    // answer, not as a quiet way out, and the last pair shows that a trailing space is not
    // trimmed.
    const std::pair<std::optional<QString>, std::optional<QString>> cases[] = {
        {QStringLiteral("a"), QStringLiteral("b")},
        {QStringLiteral("a"), std::nullopt},
        {QString(), QStringLiteral("a")},
        {QStringLiteral("a"), QStringLiteral("a ")},
    };
    for (const auto& [first, second] : cases) {
        SCOPED_TRACE(first.value_or("-").toStdString() + "/" + second.value_or("-").toStdString());
        prompts.clear();
        prompts.answer_text(first);
        prompts.answer_text(second);
        EXPECT_FALSE(set_open_password(tt));
        EXPECT_EQ(prompts.messages(), QStringList{kMismatch});
        EXPECT_EQ(test::file_bytes(path), bytes);
    }
}

TEST_F(TimetableProtection, TwoEmptyAnswersRemoveThePassword) {
    // Cancelling both dialogs has the same effect as leaving both empty: the two answers agree on
    // nothing, and that removes the password.
    for (const std::optional<QString>& answer :
         {std::optional(QString()), std::optional<QString>()}) {
        SCOPED_TRACE(answer ? "empty" : "cancelled");
        // Written again in each pass, because the pass before has just removed it.
        ASSERT_TRUE(write_store_item(path, kDataPassword, QStringLiteral("操作密码"),
                                     QStringLiteral("密码"), QStringLiteral("old")));
        prompts.clear();
        prompts.answer_text(answer);
        prompts.answer_text(answer);
        EXPECT_TRUE(set_open_password(tt));
        EXPECT_TRUE(prompts.messages().isEmpty());
        EXPECT_TRUE(stored_password(path).isEmpty());

        // The load is the real proof of removal: it succeeds without an input dialog and without a
        // queued answer.
        OpenTimetable next;
        prompts.clear();
        ASSERT_TRUE(reload(next, path));
        EXPECT_TRUE(inputs_of(prompts).isEmpty());
    }
}

TEST_F(TimetableProtection, ClearingWithTheRightPasswordRemovesIt) {
    ASSERT_TRUE(write_store_item(path, kDataPassword, QStringLiteral("操作密码"),
                                 QStringLiteral("密码"), QStringLiteral("pw-1")));
    // Clearing asks once, and the answer is compared with the stored password instead of with a
    // second entry.
    prompts.answer_text(QStringLiteral("pw-1"));
    ASSERT_TRUE(clear_open_password(tt));
    const auto asked = inputs_of(prompts);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("请输入本课表的操作密码"));
    EXPECT_EQ(asked[0].caption, QStringLiteral("填写密码"));
    EXPECT_FALSE(asked[0].masked);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_TRUE(stored_password(path).isEmpty());
}

TEST_F(TimetableProtection, ClearingWithAWrongAnswerChangesNothing) {
    ASSERT_TRUE(write_store_item(path, kDataPassword, QStringLiteral("操作密码"),
                                 QStringLiteral("密码"), QStringLiteral("pw-1")));
    const QByteArray bytes = test::file_bytes(path);
    // A different password, an empty answer and a cancelled dialog end alike: the refusal is shown
    // and the file stays byte for byte the same.
    for (const std::optional<QString>& answer :
         {std::optional(QStringLiteral("pw-2")), std::optional(QString()),
          std::optional<QString>()}) {
        SCOPED_TRACE(answer.value_or("cancelled").toStdString());
        prompts.clear();
        prompts.answer_text(answer);
        EXPECT_FALSE(clear_open_password(tt));
        EXPECT_EQ(prompts.messages(), QStringList{kClearRefused});
        EXPECT_EQ(test::file_bytes(path), bytes);
    }
}

// With no password stored there is nothing to confirm, so the call succeeds at once and shows no
// dialog of any kind.
TEST_F(TimetableProtection, ClearingWithoutAPasswordAsksNothing) {
    EXPECT_TRUE(clear_open_password(tt));
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_TRUE(stored_password(path).isEmpty());
}

// ---- the lock ----

TEST_F(TimetableProtection, LockingWithoutAPasswordUnlocksWithoutAQuestion) {
    // Declining a password still locks. It only means that unlocking will need no answer later.
    prompts.answer_question(false);
    ASSERT_TRUE(toggle_timetable_lock(tt));
    ASSERT_EQ(prompts.messages(), QStringList{QStringLiteral("是否设置密码?")});
    EXPECT_TRUE(inputs_of(prompts).isEmpty());
    EXPECT_EQ(tt.lock_caption(), kLocked);
    EXPECT_EQ(shell.shown, true);
    // The toggle writes to the file itself, without a separate save. The password line is present
    // even when empty, next to the flag, which is 真 for locked and 假 for unlocked.
    EXPECT_EQ(section_lines(path, QStringLiteral("锁定课表")),
              (QStringList{QStringLiteral("密码="), QStringLiteral("是否锁定=真")}));

    prompts.clear();
    ASSERT_TRUE(toggle_timetable_lock(tt));
    // shown() covers questions, inputs and messages alike, so this unlock ran without a single
    // dialog.
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(tt.lock_caption(), kUnlocked);
    EXPECT_EQ(shell.shown, false);
    EXPECT_EQ(section_lines(path, QStringLiteral("锁定课表")),
              (QStringList{QStringLiteral("密码="), QStringLiteral("是否锁定=假")}));
}

TEST_F(TimetableProtection, LockingWithAPasswordStoresIt) {
    // Two dialogs follow each other here, first the question whether to set a password, then the
    // input for it.
    prompts.answer_question(true);
    prompts.answer_text(QStringLiteral("k-1"));
    ASSERT_TRUE(toggle_timetable_lock(tt));
    const auto asked = inputs_of(prompts);
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].text, QStringLiteral("请输入本课表的锁定密码:"));
    EXPECT_EQ(asked[0].caption, QStringLiteral("表锁定密码"));
    EXPECT_FALSE(asked[0].masked);
    EXPECT_EQ(tt.lock_caption(), kLocked);
    EXPECT_EQ(section_lines(path, QStringLiteral("锁定课表")),
              (QStringList{QStringLiteral("密码=k-1"), QStringLiteral("是否锁定=真")}));
}

TEST_F(TimetableProtection, LockingWithAnEmptyPasswordIsRefused) {
    const QByteArray bytes = test::file_bytes(path);
    // Loading may already have reported a state. After the reset, a value can come only from a
    // toggle in the loop below.
    shell.shown.reset();
    for (const std::optional<QString>& answer :
         {std::optional(QString()), std::optional<QString>()}) {
        SCOPED_TRACE(answer ? "empty" : "cancelled");
        prompts.clear();
        // Saying "yes" and then giving no text is refused, whereas saying "no" would have locked
        // without a password.
        prompts.answer_question(true);
        prompts.answer_text(answer);
        EXPECT_FALSE(toggle_timetable_lock(tt));
        // The question is itself recorded among the messages, so only the last entry is compared.
        EXPECT_EQ(prompts.last_message(), kNoLockPassword);
        EXPECT_EQ(tt.lock_caption(), kUnlocked);
        EXPECT_FALSE(shell.shown.has_value());
        EXPECT_EQ(test::file_bytes(path), bytes);
    }
}

// U+E78D goes into the file as "?": a password holding it could never be typed again.
TEST_F(TimetableProtection, APasswordTheFileCannotKeepIsRefusedNamingTheCharacter) {
    const QString unkept = QString(QChar(0xE78D));
    // The character follows two ordinary letters, so the expected message shows that it names the
    // offending character and not the whole password.
    const QString password = u"pw"_qs + unkept;
    const QString refused =
        u"密码含有不能保存的字符“"_qs + unkept + u"”(GBK编码里没有这个字),请修改后再试!"_qs;
    const QByteArray bytes = test::file_bytes(path);
    // Both entries are equal, so the refusal cannot come from the comparison of the two.
    prompts.answer_text(password);
    prompts.answer_text(password);
    EXPECT_FALSE(set_open_password(tt));
    EXPECT_EQ(prompts.last_message(), refused);
    prompts.answer_question(true);
    prompts.answer_text(password);
    EXPECT_FALSE(toggle_timetable_lock(tt));
    EXPECT_EQ(prompts.last_message(), refused);
    EXPECT_EQ(tt.lock_caption(), kUnlocked);
    // One comparison at the end covers both refused commands, since neither may have written.
    EXPECT_EQ(test::file_bytes(path), bytes);
}

TEST_F(TimetableProtection, UnlockingNeedsTheLockPassword) {
    lock(QStringLiteral("k-1"));
    // Taken after locking, so the bytes already hold the password and the flag.
    const QByteArray bytes = test::file_bytes(path);
    for (const std::optional<QString>& answer :
         {std::optional(QStringLiteral("k-2")), std::optional(QString()),
          std::optional<QString>()}) {
        SCOPED_TRACE(answer.value_or("cancelled").toStdString());
        prompts.clear();
        prompts.answer_text(answer);
        EXPECT_FALSE(toggle_timetable_lock(tt));
        ASSERT_EQ(inputs_of(prompts).size(), 1);
        EXPECT_EQ(inputs_of(prompts)[0].text, QStringLiteral("请填入本课表的锁定密码:"));
        EXPECT_EQ(inputs_of(prompts)[0].caption, QStringLiteral("表锁定密码"));
        // The refusal is the sole message: unlocking does not ask whether to set a password, as
        // locking does.
        EXPECT_EQ(prompts.messages(), QStringList{kUnlockRefused});
        EXPECT_EQ(tt.lock_caption(), kLocked);
        EXPECT_EQ(test::file_bytes(path), bytes);
    }

    prompts.clear();
    prompts.answer_text(QStringLiteral("k-1"));
    ASSERT_TRUE(toggle_timetable_lock(tt));
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(tt.lock_caption(), kUnlocked);
    // Unlocking empties the stored password together with the flag, so the old password does not
    // carry over to a later lock.
    EXPECT_EQ(section_lines(path, QStringLiteral("锁定课表")),
              (QStringList{QStringLiteral("密码="), QStringLiteral("是否锁定=假")}));
}

TEST_F(TimetableProtection, TheLockAndItsPasswordComeFromTheFileAtLoad) {
    test::FixtureSchool s = tiny_school();
    // Puts the lock section into the school file directly, so that loading, and not an earlier
    // toggle, has to set the state.
    s.extra = {{QStringLiteral("锁定课表"), QStringLiteral("密码"), QStringLiteral("k-9")},
               {QStringLiteral("锁定课表"), QStringLiteral("是否锁定"), QStringLiteral("真")}};
    ASSERT_TRUE(open_new(s));
    EXPECT_EQ(tt.lock_caption(), kLocked);
    // The guard refuses as soon as the file is loaded; no command has to touch the lock first.
    EXPECT_FALSE(pass_lock_guard(tt));

    prompts.clear();
    prompts.answer_text(QStringLiteral("k-9"));
    ASSERT_TRUE(toggle_timetable_lock(tt));
    EXPECT_EQ(tt.lock_caption(), kUnlocked);

    // No save was made in between, so the unlocked state seen here was written by the toggle.
    OpenTimetable next;
    ASSERT_TRUE(reload(next, path));
    EXPECT_EQ(next.lock_caption(), kUnlocked);
}

TEST_F(TimetableProtection, ACopyOfALockedTimetableIsLockedToo) {
    lock(QStringLiteral("k-1"));
    prompts.answer_path(home.file(QStringLiteral("副本")));
    ASSERT_TRUE(save_timetable_as(tt));  // no lock check for a copy
    const QString copy = home.file(QStringLiteral("副本.PKB"));
    ASSERT_TRUE(QFileInfo::exists(copy));

    OpenTimetable next;
    prompts.clear();
    ASSERT_TRUE(reload(next, copy));
    EXPECT_TRUE(inputs_of(prompts).isEmpty());  // a lock password is no open password
    EXPECT_EQ(next.lock_caption(), kLocked);

    prompts.clear();
    // The refusal shows that the copy took over the password as well as the locked flag.
    prompts.answer_text(QStringLiteral("wrong"));
    EXPECT_FALSE(toggle_timetable_lock(next));
    EXPECT_EQ(prompts.last_message(), kUnlockRefused);
}

TEST_F(TimetableProtection, TheProtectionCommandsWorkWhileLocked) {
    // A lock without a password is enough here, as the commands below are tested against the
    // locked state, not against its password.
    lock(std::nullopt);
    prompts.answer_text(QStringLiteral("pw"));
    prompts.answer_text(QStringLiteral("pw"));
    EXPECT_TRUE(set_open_password(tt));
    EXPECT_EQ(stored_password(path), QStringLiteral("pw"));
    prompts.answer_text(QStringLiteral("pw"));
    EXPECT_TRUE(clear_open_password(tt));
    EXPECT_TRUE(stored_password(path).isEmpty());
    // The recorder was last cleared inside lock(), so this covers both the setting and the
    // clearing.
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(tt.lock_caption(), kLocked);
}

TEST_F(TimetableProtection, AFileThatCannotBeWrittenLeavesTheProtectionsAsTheyWere) {
    // With the file gone the commands have no target to update. Each must fail and keep the state
    // it found, rather than change the caption first and write afterwards.
    QFile::remove(path);

    prompts.answer_question(false);
    EXPECT_FALSE(toggle_timetable_lock(tt));
    EXPECT_EQ(tt.lock_caption(), kUnlocked);
    prompts.answer_text(QStringLiteral("pw"));
    prompts.answer_text(QStringLiteral("pw"));
    EXPECT_FALSE(set_open_password(tt));
    EXPECT_FALSE(clear_open_password(tt));
    // Nothing clears the recorder between the three calls, so the count spans them all.
    EXPECT_EQ(prompts.messages().size(), 3);
    // A failed write must not bring the file back, as a new one would hold the protection items
    // without the school.
    EXPECT_FALSE(QFileInfo::exists(path));
}

}  // namespace
}  // namespace qinghe
