// What the conditions window's tests share: a small school, the pages' controls by name and a
// fixture that reads and works the window as the user does.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "conditions_fixture.h"
#include "scheduling/conditions_window.h"
#include "scheduling/weekday_condition_window.h"
#include "support/fixture_school.h"
#include "support/grid_cells.h"
#include "support/qt_printers.h"
#include "support/window_fixture.h"

namespace qinghe::test {

inline QString u(const char* utf8) {
    return QString::fromUtf8(utf8);
}

inline const QString kLockSaveMessage =
    u("课表已经锁定，未保存设置，若要保存，请执行 文件－解锁课表 。");
inline const QString kLockCommandMessage =
    u("课表已经锁定,不能进行此操作!若要解锁,请点击“菜单|解锁课表”");

// Two classes of 初中 over five days of 3+3 periods; 七(2)班 keeps 星期一 period 3 free and
// 七(1)班 星期二 period 3; 音乐 is part-time.
inline FixtureSchool small_school() {
    FixtureSchool f;
    f.grades = {{2, u("3+3+0")}};
    f.days = 5;
    f.subjects = {{u("语文"), {5}}, {u("数学"), {4}}, {u("英语"), {4}}, {u("音乐"), {1}, true}};
    f.teachers = {{u("张三"), {{u("七(1)班"), u("语文")}, {u("七(2)班"), u("语文")}}},
                  {u("李四"), {{u("七(1)班"), u("数学"), 6}, {u("七(2)班"), u("数学"), 5}}},
                  {u("王小明"), {{u("七(1)班"), u("英语")}, {u("七(2)班"), u("英语")}}}};
    f.excluded = {{4, 2}, {4, 3}};
    return f;
}

struct DraftCase {
    const char* who;
    const char* kind;
    const char* reference;
    const char* flag;
    const char* message;
    const char* focus;  // "" when the refusal puts the focus nowhere in particular
};

// Where a page composes a condition: its tab, four boxes (who, kind, reference, flag), its add
// button and its grid; `away` is a control that holds the focus before the add, or nullptr.
struct DraftPage {
    int index;
    const char* boxes[4];
    const char* add;
    const char* grid;
    const char* away;
};

class ConditionsWindowTest : public WindowTest<ConditionsWindow> {
  protected:
    ConditionsWindowTest() { path = home.file(u("课表文件/条件.PKB")); }

    void open(const FixtureSchool& school = small_school()) {
        open_school(school);
        reopen();
    }
    void reopen() {
        show_window();
        prompts.clear();
    }
    QString plain() const { return file().plain_text(); }

    template <class T>
    T* find(const char* name) const {
        T* w = window->findChild<T*>(u(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    QComboBox* box(const char* name) const { return find<QComboBox>(name); }
    QString text(const char* name) const {
        QComboBox* b = box(name);
        return b->isEditable() || b->currentIndex() >= 0 ? b->currentText() : QString();
    }
    // Sets a box as a program would, without the box's item-chosen handler.
    void put(const char* name, const char* value) {
        QComboBox* b = box(name);
        const QSignalBlocker quiet(b);
        b->setCurrentIndex(b->findText(u(value)));
        if (b->isEditable()) b->setEditText(u(value));
    }
    // Chooses an item as the user does, running the box's handler.
    void choose(const char* name, const char* value) {
        QComboBox* b = box(name);
        const int index = b->findText(u(value));
        ASSERT_GE(index, 0) << value;
        b->setCurrentIndex(index);
        Q_EMIT b->activated(index);
    }
    void click(const char* name) { QTest::mouseClick(find<QPushButton>(name), Qt::LeftButton); }
    void page(int index) { find<QTabWidget>("高级选择夹1")->setCurrentIndex(index); }
    void tick(int index, bool on = true) {
        find<QListWidget>("选择列表框1")
            ->item(index)
            ->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    void select_row(const char* grid_name, int row) {
        test::click_cell(find<QTableView>(grid_name), row, 0);
    }
    QStringList rows(const char* grid_name) const {
        const QTableView* grid = find<QTableView>(grid_name);
        QStringList out;
        for (int r = 0; r < test::row_count(grid); ++r) {
            out.append(test::row_texts(grid, r).join(u','));
        }
        return out;
    }
    QColor text_colour(const char* grid_name, int row, int col) const {
        return test::cell_foreground(find<QTableView>(grid_name), row, col);
    }
    int current_row(const char* grid_name) const {
        return test::current_row(find<QTableView>(grid_name));
    }
    // The named control that holds the input focus (an editable box's line edit counts as the box).
    QString focused() const {
        QWidget* w = QApplication::focusWidget();
        while (w && w->objectName().isEmpty()) w = w->parentWidget();
        return w ? w->objectName() : QString();
    }
    QString label(const char* name) const { return find<QLabel>(name)->text(); }

    // Each case on a fresh window: the add shows exactly the refusal, puts the focus where the
    // case says and adds no row.
    void expect_add_refusals(const DraftPage& p, const std::vector<DraftCase>& cases) {
        for (const DraftCase& c : cases) {
            SCOPED_TRACE(c.message);
            reopen();
            if (p.index != 0) page(p.index);
            put(p.boxes[0], c.who);
            put(p.boxes[1], c.kind);
            put(p.boxes[2], c.reference);
            put(p.boxes[3], c.flag);
            if (p.away) find<QPushButton>(p.away)->setFocus();
            click(p.add);
            EXPECT_EQ(prompts.messages(), QStringList{u(c.message)});
            if (*c.focus) {
                EXPECT_EQ(s(focused()), c.focus);
            }
            EXPECT_TRUE(rows(p.grid).isEmpty());
        }
    }

    // Runs `body` on the by-weekday window that the next action opens modally, then lets it go.
    void on_weekday_window(std::function<void(WeekdayConditionWindow&)> body) {
        QTimer::singleShot(0, [this, body] {
            auto* w = qobject_cast<WeekdayConditionWindow*>(QApplication::activeModalWidget());
            ASSERT_NE(w, nullptr);
            weekday_opened = true;
            body(*w);
            if (w->isVisible()) w->reject();
        });
    }

    bool weekday_opened = false;
};

}  // namespace qinghe::test
