// A small school opened the way the program opens it, for the export and print tests.
#pragma once

#include <gtest/gtest.h>

#include "app/timetable_lifecycle.h"
#include "board/board_windows.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"

namespace qinghe::test {

// Two classes of 初中, five days of "3+3+0": 张三 teaches 语文 in both, 李明 and 李明华 数学 (a
// decoy pair of names), 欧阳明华 英语; one "不排" cell and one hand-placed lesson.
inline FixtureSchool small_school() {
    FixtureSchool s;
    s.grades = {{2, QStringLiteral("3+3+0")}};
    s.term = QStringLiteral("2024-2025学年第一学期");
    s.school_name = QStringLiteral("青禾中学");
    s.subjects = {{QStringLiteral("语文"), {5}},
                  {QStringLiteral("数学"), {5}},
                  {QStringLiteral("英语"), {4}}};
    s.teachers = {
        {QStringLiteral("张三"),
         {{QStringLiteral("七(1)班"), QStringLiteral("语文")},
          {QStringLiteral("七(2)班"), QStringLiteral("语文")}}},
        {QStringLiteral("李明"), {{QStringLiteral("七(1)班"), QStringLiteral("数学")}}},
        {QStringLiteral("李明华"), {{QStringLiteral("七(2)班"), QStringLiteral("数学")}}},
        {QStringLiteral("欧阳明华"), {{QStringLiteral("七(1)班"), QStringLiteral("英语")}}},
    };
    s.excluded = {{2, 2}};  // period 1, 星期一, 七(2)班
    s.hand_placed = {{3, 3, QStringLiteral("数学"), QStringLiteral("李明")}};  // period 2, 星期二
    s.placed = {
        {2, 1, QStringLiteral("语文"), QStringLiteral("张三")},    // period 1, 星期一, 七(1)班
        {4, 1, QStringLiteral("数学"), QStringLiteral("李明")},    // period 3, 星期一, 七(1)班
        {5, 2, QStringLiteral("数学"), QStringLiteral("李明华")},  // period 4, 星期一, 七(2)班
        {7, 10, QStringLiteral("英语"), QStringLiteral("欧阳明华")},  // period 6, 星期五, 七(2)班
    };
    s.extra = {
        {QStringLiteral("班级任课"), QStringLiteral("七(1)班班主任教师"), QStringLiteral("王芳")}};
    return s;
}

// Writes the school into the program folder and opens it as the program does.
class OutputTest : public ::testing::Test {
  protected:
    void open_school(const FixtureSchool& school) {
        path_ = home_.file(QStringLiteral("课表.PKB"));
        ASSERT_TRUE(school.write(path_));
        ASSERT_TRUE(load_timetable_file(tt_, path_, true));
        prompts_.clear();
    }

    TempHome home_;
    PromptRecorder prompts_;
    RecordedTimetable tt_;
    BoardWindows windows_;
    QString path_;
};

}  // namespace qinghe::test
