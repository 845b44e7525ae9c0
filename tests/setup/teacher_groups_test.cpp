// Teacher groups as the timetable file keeps them: the names in 分组设置, the members in 老师分组.
#include "setup/teacher_groups.h"

#include <gtest/gtest.h>

#include <QFile>

#include "app/timetable_lifecycle.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "support/timetable_files.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::StringLiterals;
using test::FixtureSchool;
using test::TempHome;

const QString kPickGroup = u"请选择分组!"_s;

// Two groups; 语文组 holds 甲老师 and 乙老师, 英语组 has an empty entry, a group no longer
// listed (体育组) keeps its members.
FixtureSchool groups_school() {
    FixtureSchool s;
    s.grades = {{1}};
    // The list and the entries differ on purpose: 数学组 is listed without an entry, while 英语组 and
    // 体育组 have entries without being listed.
    s.extra = {{u"分组设置"_s, u"老师组"_s, u"语文组,数学组,"_s},
               {u"老师分组"_s, u"语文组"_s, u"甲老师,乙老师,"_s},
               {u"老师分组"_s, u"英语组"_s, QString()},
               {u"老师分组"_s, u"体育组"_s, u"丙老师,"_s}};
    return s;
}

// Calls the group functions directly on tt, with no window, and reads the results back from the
// file at path.
class TeacherGroupStore : public ::testing::Test {
  protected:
    void SetUp() override {
        // The file must exist before it is loaded. A failed assertion in SetUp also keeps the test
        // body from running.
        ASSERT_TRUE(groups_school().write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        prompts.clear();
    }
    QStringList members(const QString& group) const {
        return read_group_members(StoreBatch(path, kDataPassword), group);
    }
    QStringList names() const { return read_group_names(StoreBatch(path, kDataPassword)); }

    // Members are built in the order written and destroyed in reverse, so home is there before
    // path is worked out and goes after tt.
    TempHome home;
    QString path = test::timetable_path(u"分组"_s);
    PromptRecorder prompts;
    OpenTimetable tt;
};

TEST_F(TeacherGroupStore, MembersReadInStoredOrderAndMissingEntriesReadEmpty) {
    EXPECT_EQ(names(), (QStringList{u"语文组"_s, u"数学组"_s}));
    EXPECT_EQ(members(u"语文组"_s), (QStringList{u"甲老师"_s, u"乙老师"_s}));
    // No entry at all and, on the next line, an entry with an empty value both read as no members.
    EXPECT_EQ(members(u"数学组"_s), QStringList());
    EXPECT_EQ(members(u"英语组"_s), QStringList());
    EXPECT_EQ(members(u"体育组"_s), QStringList{u"丙老师"_s});
    EXPECT_EQ(members(QString()), QStringList());
}

TEST_F(TeacherGroupStore, AddingStoresTheCheckedTeachersInPlaceOfTheFormerMembers) {
    // 丁老师 is new, 甲老师 stays and 乙老师 drops out. The order given is the order stored, and the entry
    // keeps its place as the first line of its section.
    EXPECT_EQ(save_group_members(tt, u"语文组"_s, {u"丁老师"_s, u"甲老师"_s}), MemberSave::Stored);
    EXPECT_EQ(test::section_lines(path, u"老师分组"_s).first(), u"语文组=丁老师,甲老师,"_s);
    // A group without an entry gets one.
    EXPECT_EQ(save_group_members(tt, u"数学组"_s, {u"乙老师"_s}), MemberSave::Stored);
    EXPECT_EQ(members(u"数学组"_s), QStringList{u"乙老师"_s});
    EXPECT_TRUE(prompts.messages().isEmpty());

    // With nobody checked nothing is written and the members stay.
    const QByteArray before = test::file_bytes(path);
    // Kept is a result of its own, apart from Refused: nothing was written, but nothing went wrong
    // and no message is shown.
    EXPECT_EQ(save_group_members(tt, u"语文组"_s, {}), MemberSave::Kept);
    EXPECT_EQ(test::file_bytes(path), before);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

// The line stays as 语文组= instead of being removed, and the other groups keep their members.
TEST_F(TeacherGroupStore, ClearingKeepsTheKeyWithNoMembers) {
    EXPECT_TRUE(clear_group_members(tt, u"语文组"_s));
    EXPECT_TRUE(test::section_lines(path, u"老师分组"_s).contains(u"语文组="_s));
    EXPECT_EQ(members(u"语文组"_s), QStringList());
    EXPECT_EQ(members(u"体育组"_s), QStringList{u"丙老师"_s});
}

TEST_F(TeacherGroupStore, MemberCommandsRefuseWhileLockedOrWithoutAGroup) {
    struct Case {
        const char* what;
        bool locked;
        QString group;
        QString message;
    };
    const Case cases[] = {
        {"locked", true, u"语文组"_s, lock_message_text(LockMessage::SetMembers)},
        // The lock is told first.
        {"locked, no group", true, QString(), lock_message_text(LockMessage::SetMembers)},
        {"no group", false, QString(), kPickGroup},
    };
    const QByteArray before = test::file_bytes(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        tt.locked = c.locked;
        prompts.clear();
        // A teacher is passed so that an empty selection cannot be the reason for the refusal.
        // Saving and clearing each show one message, hence two per case.
        EXPECT_EQ(save_group_members(tt, c.group, {u"丁老师"_s}), MemberSave::Refused);
        EXPECT_FALSE(clear_group_members(tt, c.group));
        EXPECT_EQ(prompts.messages(), (QStringList{c.message, c.message}));
        EXPECT_EQ(test::file_bytes(path), before);
    }
}

TEST_F(TeacherGroupStore, AWriteThatDoesNotReachTheFileIsReported) {
    // The timetable is already loaded when its file goes. A write must then fail and not create
    // the file anew.
    ASSERT_TRUE(QFile::remove(path));
    // A failed write gives the same result as a locked timetable or a missing group; the message
    // is what tells them apart.
    EXPECT_EQ(save_group_members(tt, u"语文组"_s, {u"丁老师"_s}), MemberSave::Refused);
    EXPECT_FALSE(clear_group_members(tt, u"语文组"_s));
    EXPECT_FALSE(save_group_names(tt, {u"语文组"_s}));
    const QString failed = u"课表文件无法写入,设置没有保存!"_s;
    EXPECT_EQ(prompts.messages(), (QStringList{failed, failed, failed}));
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(TeacherGroupStore, SavingNamesLeavesTheMembersAlone) {
    // A group dropped from the list keeps its members and shows them again when listed anew.
    EXPECT_TRUE(save_group_names(tt, {u"数学组"_s}));
    EXPECT_EQ(names(), QStringList{u"数学组"_s});
    EXPECT_EQ(members(u"语文组"_s), (QStringList{u"甲老师"_s, u"乙老师"_s}));
    EXPECT_TRUE(save_group_names(tt, {u"数学组"_s, u"语文组"_s}));
    // The names are stored in the order given, so 语文组 now comes after 数学组.
    EXPECT_EQ(test::section_lines(path, u"分组设置"_s), QStringList{u"老师组=数学组,语文组,"_s});

    // An empty list is stored as an empty value.
    EXPECT_TRUE(save_group_names(tt, {}));
    EXPECT_EQ(test::section_lines(path, u"分组设置"_s), QStringList{u"老师组="_s});
    EXPECT_EQ(names(), QStringList());
}

// Names are added to a plain list, so no timetable is needed. A group name ends up in a
// comma-separated list and as the key before "=", where a comma, an equals sign or a leading "["
// would be read as part of the file's structure.
TEST(GroupNames, AddingKeepsOneOfEachExactNameAndRefusesUnsafeOnes) {
    PromptRecorder prompts;
    struct Case {
        QString typed;
        bool added;
        QString message;
    };
    const Case cases[] = {
        {u"语文组"_s, true, {}},
        {u"语文组"_s, false, {}},
        {QString(), false, {}},
        // Names differing only in blanks are different names.
        {u"语文组 "_s, true, {}},
        {u" 语文组"_s, true, {}},
        {u"语,文组"_s, false, u"分组名称“语,文组”不能含有“,”,请修改后再试!"_s},
        {u"语文=组"_s, false, u"分组名称“语文=组”不能含有“=”,请修改后再试!"_s},
        {u"[语文组"_s, false, u"分组名称“[语文组”不能以“[”开头,请修改后再试!"_s},
    };
    // The list carries over from case to case, so their order matters: the second 语文组 is refused
    // because the first is already there.
    QStringList names;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        prompts.clear();
        EXPECT_EQ(add_group_name(names, c.typed), c.added);
        // A repeated or empty name is refused without a message, while one with a forbidden
        // character is explained to the user.
        EXPECT_EQ(prompts.last_message(), c.message);
    }
    EXPECT_EQ(names, (QStringList{u"语文组"_s, u"语文组 "_s, u" 语文组"_s}));
}

}  // namespace
}  // namespace qinghe
