/*
 * Checks the guard that decides whether a command may go ahead. On a locked timetable it returns
 * false and shows the message for the command's kind; on an unlocked one it returns true and shows
 * nothing. A table of kinds and exact messages drives the tests, and a recorder collects the
 * prompts.
 */
#include "timetable/lock_guard.h"

#include <gtest/gtest.h>

#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

struct GuardCase {
    LockMessage kind;
    const char16_t* text;  // nullptr: refused without a message
};

// The punctuation differs between the variants (ASCII in the first, full-width in the others).
const GuardCase kCases[] = {
    {LockMessage::Command, u"课表已经锁定,不能进行此操作!若要解锁,请点击“菜单|解锁课表”"},
    {LockMessage::SaveSettings, u"课表已经锁定，未保存设置，若要保存，请执行 文件－解锁课表 。"},
    {LockMessage::SetMembers, u"课表已经锁定，不能设置，若要设置，请执行 文件－解锁课表 。"},
    {LockMessage::SetGroups, u"课表已经锁定，不能设置，若要设置分组，请执行 文件－解锁课表 。"},
    {LockMessage::Silent, nullptr},
};

TEST(LockGuard, ALockedTimetableRefusesWithTheMessageOfTheCommandsKind) {
    OpenTimetable tt;
    tt.set_locked(true);
    ASSERT_EQ(tt.lock_caption(), QStringLiteral("解锁课表"));
    for (const GuardCase& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        // A new recorder for each case, so that a kind is compared with its own messages alone.
        PromptRecorder prompts;
        EXPECT_FALSE(pass_lock_guard(tt, c.kind));
        const QStringList expected =
            c.text ? QStringList{QString::fromUtf16(c.text)} : QStringList{};
        EXPECT_EQ(prompts.messages(), expected);
        // A silent refusal must open no prompt at all, the other kinds exactly one.
        EXPECT_EQ(prompts.shown().size(), expected.size());
    }
}

TEST(LockGuard, TheCommandWithoutAKindIsAMenuCommand) {
    OpenTimetable tt;
    tt.set_locked(true);
    PromptRecorder prompts;
    EXPECT_FALSE(pass_lock_guard(tt));
    // Relies on the Command entry standing first in the table.
    EXPECT_EQ(prompts.messages(), QStringList{QString::fromUtf16(kCases[0].text)});
}

TEST(LockGuard, AnUnlockedTimetablePassesSilently) {
    OpenTimetable tt;
    ASSERT_EQ(tt.lock_caption(), QStringLiteral("锁定课表"));
    PromptRecorder prompts;
    for (const GuardCase& c : kCases) EXPECT_TRUE(pass_lock_guard(tt, c.kind));
    tt.set_locked(true);
    tt.set_locked(false);
    EXPECT_TRUE(pass_lock_guard(tt));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

}  // namespace
}  // namespace qinghe
