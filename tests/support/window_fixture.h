// The set-up every window test repeats: a program folder, recorded prompts, a timetable opened
// from a written fixture school and the window under test on it.
#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QTest>
#include <memory>
#include <utility>

#include "app/timetable_lifecycle.h"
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

}  // namespace qinghe::test
