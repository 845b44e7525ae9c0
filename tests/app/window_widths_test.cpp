// Every window of the program is wide enough for its whole title beside the title bar's icon
// and buttons, at the application's font and at a larger one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "app/about_window.h"
#include "app/login_settings_window.h"
#include "app/login_window.h"
#include "app/main_window.h"
#include "app/options_window.h"
#include "app/timetable_lifecycle.h"
#include "app/tutorial_download_window.h"
#include "app/tutorials.h"
#include "attendance/attendance_database.h"
#include "attendance/attendance_statistics_window.h"
#include "attendance/attendance_window.h"
#include "board/board_windows.h"
#include "board/lesson_filter_window.h"
#include "board/personal_timetable.h"
#include "board/personal_timetable_window.h"
#include "board/preplace_window.h"
#include "output/notice_print_window.h"
#include "platform/attendance_db.h"
#include "platform/window_width_qt.h"
#include "scheduling/conditions_window.h"
#include "scheduling/weekday_condition_window.h"
#include "setup/add_assignment_window.h"
#include "setup/assignment_grid.h"
#include "setup/assignment_window.h"
#include "setup/class_head_window.h"
#include "setup/group_names_window.h"
#include "setup/school_setup_window.h"
#include "setup/subject_settings_window.h"
#include "setup/teacher_group_window.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "support/gui_steps.h"
#include "support/qt_printers.h"
#include "support/window_fixture.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;

// What the title bar needs, measured here at the application's font as it stands.
int title_needs(const QString& title) {
    return QFontMetrics(QApplication::font()).horizontalAdvance(title) + title_bar_margin();
}

// Shown as the program shows it, the window is as wide as its title needs; one the user may
// resize cannot be made narrower than that either.
void expect_wide_enough(QWidget& w, bool own_least_size = false) {
    SCOPED_TRACE(w.windowTitle().toStdString());
    ASSERT_FALSE(w.windowTitle().isEmpty());
    w.show();
    QApplication::processEvents();
    const int needs = title_needs(w.windowTitle());
    EXPECT_GE(w.width(), needs);
    if (!own_least_size) {
        EXPECT_GE(w.minimumWidth(), needs);
    }
}

class WindowWidthsTest : public test::WindowTest<QWidget> {
  protected:
    void SetUp() override {
        test::FixtureSchool school;
        school.grades = {{2, u"3+3+0"_s}};
        school.subjects = {{u"语文"_s, {4}}, {u"数学"_s, {4}}};
        school.teachers = {{u"张三"_s, {{u"七(1)班"_s, u"语文"_s}}},
                           {u"李四"_s, {{u"七(2)班"_s, u"数学"_s}}}};
        school.placed = {{2, 1, u"语文"_s, u"张三"_s}};
        open_school(school);
        AttendanceDb::Failure failure;
        QString error;
        auto db = AttendanceDb::create(locate_attendance_database(OptionsIni(), path), {}, &failure,
                                       &error);
        ASSERT_NE(db, nullptr) << error.toStdString();
        attendance.set(std::move(db), path);
    }

    // Every window, built as the program builds it, checked while it is shown.
    void check_every_window() {
        QWidget grid_stand_in;
        BoardWindows board_windows;
        const std::function<std::unique_ptr<QWidget>()> windows[] = {
            [] { return std::make_unique<LoginWindow>(); },
            [] { return std::make_unique<LoginSettingsWindow>(); },
            [] { return std::make_unique<AboutWindow>(); },
            [] { return std::make_unique<OptionsWindow>(); },
            [] {
                return std::make_unique<TutorialDownloadWindow>(FtpAccount{},
                                                                TutorialVideo::School);
            },
            [&] { return std::make_unique<SchoolSetupWindow>(tt, reload_timetable); },
            [&] { return std::make_unique<SubjectSettingsWindow>(tt); },
            [&] { return std::make_unique<AssignmentWindow>(tt); },
            [&] { return std::make_unique<TeacherGroupWindow>(tt); },
            [&] { return std::make_unique<GroupNamesWindow>(tt); },
            [&] { return std::make_unique<ClassHeadWindow>(tt); },
            [&] { return std::make_unique<ConditionsWindow>(tt); },
            [&] {
                return std::make_unique<LessonFilterWindow>(tt, board_windows,
                                                            [](const QString&) {});
            },
            [&] { return std::make_unique<PreplaceWindow>(tt, board_windows, &grid_stand_in); },
            [&] {
                return std::make_unique<PersonalTimetableWindow>(tt, board_windows, std::nullopt);
            },
            [&] { return std::make_unique<AttendanceStatisticsWindow>(tt, attendance); },
            [&] { return std::make_unique<AttendanceWindow>(tt, attendance, nullptr); },
        };
        for (const auto& make : windows) {
            std::unique_ptr<QWidget> w = make();
            expect_wide_enough(*w);
        }

        // The windows opened from another window, on what that one holds.
        PersonalTimetable view(tt, board_windows, std::nullopt);
        PlacementStatisticsWindow statistics(view);
        expect_wide_enough(statistics);

        AssignmentWindow assignments(tt);
        AddAssignmentWindow add(tt, assignments);
        expect_wide_enough(add);

        AssignmentGrid teachers;
        teachers.load_teacher_layout(file());
        NoticePrintWindow notice(tt, teachers);
        expect_wide_enough(notice);

        ConditionsWindow conditions(tt);
        conditions.show();
        bool weekday_seen = false;
        test::answer_modal<WeekdayConditionWindow>([&](WeekdayConditionWindow& w) {
            weekday_seen = true;
            expect_wide_enough(w);
        });
        test::choose(conditions.findChild<QComboBox*>(u"组合框10"_s), u"不排在"_s);
        EXPECT_TRUE(weekday_seen);

        // The main window keeps a size of its own, which it returns to; with a timetable open
        // its title holds the file's path, which may be as long as any window.
        OpenTimetable none_open;
        MainWindow main(none_open);
        main.set_program_end([](int) {});
        expect_wide_enough(main, true);
    }

    AttendanceConnection attendance;
};

TEST_F(WindowWidthsTest, EveryWindowIsAsWideAsItsTitleNeeds) {
    check_every_window();
}

TEST_F(WindowWidthsTest, ALargerSystemFontWidensTheWindowsWithIt) {
    const QFont before = QApplication::font();
    QFont larger = before;
    larger.setPointSizeF(before.pointSizeF() * 2);
    QApplication::setFont(larger);
    check_every_window();
    QApplication::setFont(before);
}

}  // namespace
}  // namespace qinghe
