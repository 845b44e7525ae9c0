// Every window grid follows its model: a change made on the model alone, with no call to the
// window, reaches the view as a dataChanged or, when the shape changed, a reset.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTableView>
#include <functional>
#include <memory>

#include "scheduling/conditions_window.h"
#include "scheduling/weekday_condition_window.h"
#include "setup/assignment_window.h"
#include "setup/subject_settings_window.h"
#include "support/window_fixture.h"

namespace qinghe {
namespace {

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// The class page as the by-weekday window sees it, with nothing chosen.
class QuietClassPage : public ClassPageLink {
  public:
    ConditionKind class_condition_kind() const override { return ConditionKind::Unknown; }
    QStringList class_subjects() const override { return {}; }
    QString class_subject() const override { return {}; }
    void show_class_subject(const QString&) override {}
    QList<ClassTick> class_ticks() const override { return {}; }
    void set_class_ticked(int, bool) override {}
    AddOutcome add_class_condition_at(const QString&, int) override { return {}; }
};

// A window, the view of its grid, a change made on the grid's model alone, and the text the
// model holds for the view's cell.
struct Shown {
    // Owns the window. The view and both functions point into it, so they are usable only while
    // this object lives.
    std::unique_ptr<QWidget> window;
    QTableView* view = nullptr;
    std::function<void()> change;
    std::function<QString(int row, int col)> model_text;
};

// The base fixture supplies the timetable tt. Each case builds its own window from it, whatever
// window type the fixture is named for.
class WindowModelsFollowTest : public test::WindowTest<AssignmentWindow> {
  protected:
    void SetUp() override {
        test::FixtureSchool s;
        s.type = u8("初中");
        s.grades = {{2, u8("4+3+0")}};
        // The school needs real content: the case that clears every entry can only cause a change
        // if teachers hold assignments.
        s.subjects = {{u8("语文"), {5}}, {u8("数学"), {4}}};
        s.teachers = {
            {u8("张三"), {{u8("七(1)班"), u8("语文")}, {u8("七(2)班"), u8("数学")}}},
            {u8("李四"), {{u8("七(2)班"), u8("语文")}}},
        };
        open_school(s);
    }

    // Kept in the fixture so that it outlives the by-weekday window, which is built with it inside
    // a case.
    QuietClassPage class_page;
};

QTableView* grid_view(QWidget& window, const char* name) {
    auto* view = window.findChild<QTableView*>(QString::fromUtf8(name));
    // A failed EXPECT does not stop the helper, so a null view can be returned. The test loop
    // checks for it before using the view.
    EXPECT_NE(view, nullptr) << name;
    return view;
}

TEST_F(WindowModelsFollowTest, AModelChangeAloneReachesTheView) {
    struct Case {
        const char* name;
        std::function<Shown()> show;
        // Decides which signal is required, and whether the row count has to differ afterwards.
        bool reshaped;  // rows added or removed: a reset, otherwise a dataChanged
    };
    const Case cases[] = {
        {"assignments, every entry cleared",
         [this] {
             auto w = std::make_unique<AssignmentWindow>(tt);
             AssignmentGrid& grid = w->grid();
             // The view is looked up while w still owns the window. Moving the unique_ptr
             // afterwards does not move the window itself, so the view pointer and the captured
             // grid reference stay valid.
             Shown s{nullptr, grid_view(*w, "高级表格1"), [&grid] { grid.clear_all(); },
                     [&grid](int r, int c) { return grid.text(r + 1, c); }};
             s.window = std::move(w);
             return s;
         },
         false},
        {"assignments, a teacher row added",
         [this] {
             auto w = std::make_unique<AssignmentWindow>(tt);
             AssignmentGrid& grid = w->grid();
             // Row r of the view is row r + 1 of the assignment grid, so the text function shifts
             // by one. The grids of the other windows are read without a shift.
             Shown s{nullptr, grid_view(*w, "高级表格1"), [&grid] { grid.add_teacher_row(); },
                     [&grid](int r, int c) { return grid.text(r + 1, c); }};
             s.window = std::move(w);
             return s;
         },
         true},
        {"subject conditions, a row appended",
         [this] {
             auto w = std::make_unique<ConditionsWindow>(tt);
             ConditionGrid& grid = w->model().subject;
             Shown s{nullptr, grid_view(*w, "高级表格1"),
                     [&grid] {
                         grid.append_row({u8("语文"), u8("一天不超过"), u8("2")});
                     },
                     [&grid](int r, int c) { return grid.text(r, c); }};
             s.window = std::move(w);
             return s;
         },
         true},
        {"teacher conditions, a cell rewritten",
         [this] {
             auto w = std::make_unique<ConditionsWindow>(tt);
             ConditionGrid& grid = w->model().teacher;
             // The row is added while the case is being prepared, before any signal is recorded.
             // Only the later rewrite of its third cell, from 3 to 4, counts as the change.
             grid.append_row({u8("张三"), u8("一天不超过"), u8("3")});
             Shown s{nullptr, grid_view(*w, "高级表格2"), [&grid] { grid.set_text(0, 2, u8("4")); },
                     [&grid](int r, int c) { return grid.text(r, c); }};
             s.window = std::move(w);
             return s;
         },
         false},
        {"class conditions, every row removed",
         [this] {
             auto w = std::make_unique<ConditionsWindow>(tt);
             ConditionGrid& grid = w->model().klass;
             // Gives clear() a row to remove; without it the row count would stay the same and the
             // case would fail.
             grid.append_row({u8("七(1)班 语文"), u8("不排在"), u8("星期一")});
             Shown s{nullptr, grid_view(*w, "高级表格3"), [&grid] { grid.clear(); },
                     [&grid](int r, int c) { return grid.text(r, c); }};
             s.window = std::move(w);
             return s;
         },
         true},
        {"subjects, a row inserted",
         [this] {
             auto w = std::make_unique<SubjectSettingsWindow>(tt);
             SubjectGridEditor& editor = w->editor();
             Shown s{nullptr, grid_view(*w, "高级表格1"),
                     [&editor] {
                         // insert_row_above takes no row of its own, so the current cell is set
                         // first. Both steps together form the one change.
                         editor.set_current_cell(1, 0);
                         editor.insert_row_above();
                     },
                     [&editor](int r, int c) { return editor.grid().text(r, c); }};
             s.window = std::move(w);
             return s;
         },
         true},
        {"subjects, the current row moved",
         [this] {
             auto w = std::make_unique<SubjectSettingsWindow>(tt);
             SubjectGridEditor& editor = w->editor();
             // Moving the current cell neither adds nor removes a row, so it must arrive as a
             // dataChanged without a reset.
             Shown s{nullptr, grid_view(*w, "高级表格1"),
                     [&editor] { editor.set_current_cell(2, 1); },
                     [&editor](int r, int c) { return editor.grid().text(r, c); }};
             s.window = std::move(w);
             return s;
         },
         false},
        {"weekdays, a period marked",
         [this] {
             auto w = std::make_unique<WeekdayConditionWindow>(class_page, tt);
             WeekdayGrid& grid = w->grid();
             // Marking a period alters a cell's text in place and keeps the grid's shape.
             Shown s{nullptr, grid_view(*w, "高级表格1"),
                     [&grid] { grid.toggle(1, 1, ConditionKind::Unknown); },
                     [&grid](int r, int c) { return grid.text(r, c); }};
             s.window = std::move(w);
             return s;
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The window is built anew for each case, so no case sees the changes of another.
        Shown s = c.show();
        ASSERT_NE(s.view, nullptr);
        QAbstractItemModel* model = s.view->model();
        const int rows_before = model->rowCount();
        // The spies are attached after the window is complete, so signals sent while it was being
        // filled are not counted.
        QSignalSpy data(model, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(model, &QAbstractItemModel::modelReset);

        s.change();

        if (c.reshaped) {
            // At least one signal is asked for, not exactly one, because a single change may be
            // announced in several steps.
            EXPECT_GE(resets.count(), 1);
            EXPECT_NE(model->rowCount(), rows_before);
        } else {
            EXPECT_GE(data.count(), 1);
            // A reset would make the view drop its selection and current cell, so a mere change of
            // text must not cause one.
            EXPECT_EQ(resets.count(), 0);
        }
        for (int r = 0; r < model->rowCount(); ++r) {
            for (int col = 0; col < model->columnCount(); ++col) {
                // A signal alone does not show that the view reads the new state. After the change
                // each cell is therefore compared with the text the model holds.
                EXPECT_EQ(model->index(r, col).data().toString(), s.model_text(r, col))
                    << r << "," << col;
            }
        }
    }
}

}  // namespace
}  // namespace qinghe
