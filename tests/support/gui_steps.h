// Steps a user takes through the program's windows, shared by the GUI tests that walk them.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QByteArray>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <functional>
#include <utility>

namespace qinghe {

class MainWindow;
class SchoolSetupWindow;

namespace test {

// Points the desktop's data folder into the test's own folder, so no launcher entry lands in
// the real home.
class ScopedDataHome {
  public:
    explicit ScopedDataHome(const QString& path) : old_(qgetenv("XDG_DATA_HOME")) {
        qputenv("XDG_DATA_HOME", path.toUtf8());
    }
    ~ScopedDataHome() {
        if (old_.isNull()) {
            qunsetenv("XDG_DATA_HOME");
        } else {
            qputenv("XDG_DATA_HOME", old_);
        }
    }

  private:
    QByteArray old_;
};

// The program never ends because a window closed while the main window is still hidden; the
// test runs under the same rule.
class ScopedNoQuitOnLastWindow {
  public:
    ScopedNoQuitOnLastWindow() : old_(QApplication::quitOnLastWindowClosed()) {
        QApplication::setQuitOnLastWindowClosed(false);
    }
    ~ScopedNoQuitOnLastWindow() { QApplication::setQuitOnLastWindowClosed(old_); }

  private:
    bool old_;
};

// Runs `answer` on the modal window of type T once its exec() shows it. The window is closed
// afterwards whatever the answer did, so a failed step never leaves the test waiting on it.
template <typename T>
void answer_modal(std::function<void(T&)> answer, int tries = 500) {
    QTimer::singleShot(0, [answer = std::move(answer), tries]() mutable {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Typing goes to the active window, as it does for a user.
            w->activateWindow();
            (void)QTest::qWaitForWindowActive(w);
            answer(*w);
            if (w->isVisible()) w->reject();
            return;
        }
        if (tries > 0) answer_modal<T>(std::move(answer), tries - 1);
    });
}

template <typename T>
T* child(const QWidget& w, const QString& name) {
    T* found = w.findChild<T*>(name);
    EXPECT_NE(found, nullptr) << name.toStdString();
    return found;
}

// Chooses an item from the keyboard, as a user stepping through the list does, so the box's
// item-chosen handlers run.
void choose(QComboBox* box, const QString& text);
// Types over a line edit's text.
void replace_text(QLineEdit* box, const QString& text);
// Opens a grid cell's editor with a double click, types the text and leaves it with Enter.
void type_into_cell(QAbstractItemView* grid, int row, int col, const QString& text);
// Logs in with the account every program folder has until a login is set up.
void answer_login_with_built_in_account(std::function<void()> after = {});
// Fills 学校设置 with one grade of two classes, three morning periods on two days.
void fill_school_setup(SchoolSetupWindow& w);
// Clicks a tool-bar button of the main window.
void click_tool(MainWindow& window, const QString& name);

}  // namespace test
}  // namespace qinghe
