// The set-up every window test repeats: a program folder, recorded prompts, a timetable opened
// from a written fixture school and the window under test on it, or the main window on it.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QString>
#include <QTest>
#include <memory>
#include <utility>

#include "app/main_window.h"
#include "app/timetable_lifecycle.h"
#include "board/master_grid_view.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/gui_steps.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"

namespace qinghe::test {

// W is built from the open timetable and any further arguments given to show_window().
template <typename W>
class WindowTest : public ::testing::Test {
  protected:
    // Writes the school to `path` and opens it as the program does; what the opening showed is
    // forgotten, so a test reads only what its own steps show.
    void open_school(const FixtureSchool& school) {
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        prompts.clear();
    }

    // A new window on the open timetable, shown and active: grid editors commit when they lose
    // the focus and typing goes to the active window, so it must hold the focus.
    template <typename... Args>
    void show_window(Args&&... args) {
        window = std::make_unique<W>(tt, std::forward<Args>(args)...);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }

    StoreBatch file() const { return StoreBatch(path, kDataPassword); }

    TempHome home;
    // Launcher entries the program writes land in the test's folder.
    ScopedDataHome data_home{home.file(QStringLiteral("xdg"))};
    QString path = home.file(QStringLiteral("课表.PKB"));
    PromptRecorder prompts;
    RecordedTimetable tt;
    std::unique_ptr<W> window;
};

// The program as the office sees it: the main window on a timetable opened from a fixture school.
class MainWindowOnSchool : public ::testing::Test {
  protected:
    // Writes the school to `path`, opens it as the program does and shows the main window on
    // it, on the master grid's page when `grid_page`; what the opening showed is forgotten.
    void open_in_window(const FixtureSchool& school, bool grid_page = true) {
        ASSERT_TRUE(school.write(path));
        reopen_in_window(grid_page);
    }
    // Opens `path` again as a restarted program would, with a new main window on it.
    void reopen_in_window(bool grid_page = true) {
        window.reset();
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        window = std::make_unique<MainWindow>(tt);
        window->set_program_end([](int) {});
        window->show();
        if (grid_page) window->show_page(1);
        QApplication::processEvents();
        prompts.clear();
    }
    void TearDown() override { window.reset(); }

    // A click on the master grid as the user gives it, in the layout shown.
    void click_cell(int row, int col) {
        MasterGridView* view = window->grid_view();
        const QModelIndex index = view->model()->index(row, col);
        view->scrollTo(index);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(index).center());
    }

    TempHome home;
    ScopedDataHome data_home{home.file(QStringLiteral("xdg"))};
    QString path = home.file(QStringLiteral("课表.PKB"));
    PromptRecorder prompts;
    OpenTimetable tt;
    std::unique_ptr<MainWindow> window;
};

}  // namespace qinghe::test
