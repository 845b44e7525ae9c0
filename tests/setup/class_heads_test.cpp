// Class heads: which classes the window lists and how a class head is stored beside the subject
// teachers of 班级任课.
#include "setup/class_heads.h"

#include <gtest/gtest.h>

#include <QFile>

#include "app/timetable_lifecycle.h"
#include "setup/assignments.h"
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

// A profile with only the items given; an empty value leaves the item out.
QString profile_file(const TempHome& home, const QString& type, const QString& grade_count) {
    const QString path = home.file(u"课表.PKB"_s);
    QFile empty(path);
    EXPECT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    StoreBatch file(path, kDataPassword);
    if (!type.isEmpty()) file.write(u"学校类型"_s, u"类型"_s, type);
    if (!grade_count.isEmpty()) file.write(u"年级数"_s, u"数量"_s, grade_count);
    EXPECT_TRUE(file.commit());
    return path;
}

struct ListCase {
    const char* what;
    QString type;
    QString grade_count;
    QList<int> loaded_classes;  // class count of each loaded grade
    QStringList listed;
};

TEST(ClassHeadClasses, NamedUnderTheStoredTypeForTheStoredGradeCount) {
    const ListCase cases[] = {
        {"pre-school grade",
         u"小学(有学前班)"_s,
         u"2"_s,
         {2, 1},
         {u"学前(1)班"_s, u"学前(2)班"_s, u"一(1)班"_s}},
        {"senior grades",
         u"完全中学"_s,
         u"6"_s,
         {0, 0, 1, 1, 0, 0},
         {u"九(1)班"_s, u"高一(1)班"_s}},
        // Without 年级数 six grades are listed, whatever else was loaded; without a type the
        // grades are numbered from one.
        {"no count, no type", {}, {}, {1, 0, 0, 0, 0, 1, 1}, {u"一(1)班"_s, u"六(1)班"_s}},
        // A count beyond the loaded frame lists no classes for the grades that are not there.
        {"count beyond the frame", u"初中"_s, u"40000"_s, {1, 1}, {u"七(1)班"_s, u"八(1)班"_s}},
        {"count not a number", u"初中"_s, u"三"_s, {1, 1}, {}},
        {"count below zero", u"初中"_s, u"-2"_s, {1, 1}, {}},
    };
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        QList<GradeRecord> grades;
        for (int classes : c.loaded_classes) grades.append(GradeRecord{classes});
        const StoreBatch file(profile_file(home, c.type, c.grade_count), kDataPassword);
        EXPECT_EQ(class_head_classes(file, grades), c.listed);
    }
}

// A school of two classes with three teachers; 七(1)班 has 李四 as its class head.
FixtureSchool heads_school() {
    FixtureSchool s;
    s.type = u"初中"_s;
    s.grades = {{2}};
    s.subjects = {{u"语文"_s, {5}}};
    s.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                  {u"李四"_s, {{u"七(2)班"_s, u"语文"_s}}}};
    s.extra = {{u"班级任课"_s, u"七(1)班班主任教师"_s, u"李四"_s}};
    return s;
}

class ClassHeadStore : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(heads_school().write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        prompts.clear();
    }
    QString head(const QString& class_name) const {
        return read_class_head(StoreBatch(path, kDataPassword), class_name);
    }

    TempHome home;
    QString path = test::timetable_path(u"班主任"_s);
    PromptRecorder prompts;
    OpenTimetable tt;
};

TEST_F(ClassHeadStore, StoresWhatTheBoxHoldsUnderTheClassKey) {
    EXPECT_EQ(head(u"七(1)班"_s), u"李四"_s);
    EXPECT_EQ(head(u"七(2)班"_s), QString());

    // Any typed text is stored, teacher or not.
    EXPECT_TRUE(save_class_head(tt, u"七(2)班"_s, u"赵老师"_s));
    EXPECT_EQ(head(u"七(2)班"_s), u"赵老师"_s);
    // An empty box clears the class head and keeps the key.
    EXPECT_TRUE(save_class_head(tt, u"七(1)班"_s, QString()));
    EXPECT_EQ(head(u"七(1)班"_s), QString());
    EXPECT_TRUE(test::section_lines(path, u"班级任课"_s).contains(u"七(1)班班主任教师="_s));
    // The subject teachers of the section stay.
    EXPECT_EQ(StoreBatch(path, kDataPassword).read(u"班级任课"_s, u"七(1)班语文教师"_s), u"张三"_s);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(ClassHeadStore, RefusesWhatWouldBeLostOrBreakTheFile) {
    struct Case {
        const char* what;
        bool locked;
        QString class_name;
        QString head;
        QStringList messages;
    };
    const Case cases[] = {
        {"locked", true, u"七(1)班"_s, u"张三"_s, {lock_message_text(LockMessage::SetMembers)}},
        // No class chosen: nothing to store, nothing to say.
        {"no class", false, QString(), u"张三"_s, {}},
        {"a list separator",
         false,
         u"七(1)班"_s,
         u"张三,王五"_s,
         {u"班主任姓名“张三,王五”不能含有“,”,请修改后再试!"_s}},
        {"a line break",
         false,
         u"七(1)班"_s,
         u"张三\r\n[课程表]"_s,
         {u"班主任姓名“张三\r\n[课程表]”不能含有换行,请修改后再试!"_s}},
    };
    const QByteArray before = test::file_bytes(path);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        tt.locked = c.locked;
        EXPECT_FALSE(save_class_head(tt, c.class_name, c.head));
        EXPECT_EQ(prompts.messages(), c.messages);
        EXPECT_EQ(test::file_bytes(path), before);
    }
}

TEST_F(ClassHeadStore, AWriteThatDoesNotReachTheFileIsReported) {
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_FALSE(save_class_head(tt, u"七(2)班"_s, u"张三"_s));
    EXPECT_EQ(prompts.messages(), QStringList{u"课表文件无法写入,设置没有保存!"_s});
    EXPECT_FALSE(QFile::exists(path));
}

TEST_F(ClassHeadStore, ClassHeadsOutliveTheAssignmentSave) {
    ASSERT_TRUE(save_class_head(tt, u"七(2)班"_s, u"张三"_s));
    StoreBatch file(path, kDataPassword);
    AssignmentTeacherLayout grid;
    grid.rows = {{u"王五"_s, u"5"_s, {u"七(1)班 语文 5 节"_s}}};
    grid.entry_columns = 1;
    QStringList pending;
    save_assignments_from_teacher_layout(file, pending, grid);
    ASSERT_TRUE(file.commit());
    EXPECT_EQ(head(u"七(1)班"_s), u"李四"_s);
    EXPECT_EQ(head(u"七(2)班"_s), u"张三"_s);
}

}  // namespace
}  // namespace qinghe
