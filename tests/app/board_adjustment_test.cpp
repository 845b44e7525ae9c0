#include <gtest/gtest.h>

#include <QApplication>
#include <QBrush>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <memory>

#include "app/main_window.h"
#include "app/timetable_lifecycle.h"
#include "board/master_grid_view.h"
#include "board/personal_timetable_window.h"
#include "platform/cell_table_model_qt.h"
#include "platform/printing.h"
#include "platform/printing_qt.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::s;

// The user's way through the board: clicks on the grid on screen, colours read from what the
// view shows, hints from the status bar.
class BoardAdjustment : public test::MainWindowOnSchool {
  protected:
    void SetUp() override {
        test::FixtureSchool school;
        school.grades = {{2, QStringLiteral("2+2+0")}};
        school.days = 2;
        school.placed = {{2, 1, u"语文"_s, u"张三"_s},
                         {3, 1, u"数学"_s, u"李四"_s},
                         {4, 1, u"英语"_s, u"王五"_s},
                         {2, 3, u"数学"_s, u"李四"_s},
                         {3, 2, u"语文"_s, u"张三"_s}};
        school.conditions = {{u"科目条件"_s, u"语文,不排在,星期二,是|"_s}};
        open_in_window(school);
    }

    // The colour the user sees in the cell.
    QColor shown(int row, int col) const {
        const QAbstractItemModel* model = window->grid_view()->model();
        return model->data(model->index(row, col), Qt::BackgroundRole).value<QBrush>().color();
    }
    QString shown_text(int row, int col) const {
        const QAbstractItemModel* model = window->grid_view()->model();
        return model->data(model->index(row, col), MasterGridModel::RawTextRole).toString();
    }
    QString pane(int n) const { return window->status_pane(n)->text(); }
};

TEST_F(BoardAdjustment, AClickColoursTheWeekAndAClickOnBlueExchanges) {
    click_cell(2, 1);
    EXPECT_EQ(shown(2, 1), colorref_to_qcolor(grid_colour::picked));
    EXPECT_EQ(shown(4, 1), colorref_to_qcolor(grid_colour::swap_target));
    EXPECT_EQ(shown(3, 1), colorref_to_qcolor(grid_colour::blocked_target));
    EXPECT_EQ(shown(2, 3), colorref_to_qcolor(grid_colour::blocked_target));
    EXPECT_EQ(shown(2, 2), colorref_to_qcolor(grid_colour::white)) << "another class";
    EXPECT_EQ(s(pane(3)), "提示:绿色格子的课可以与蓝色格子的课对调");
    EXPECT_EQ(s(pane(4)), "提示:点击鼠标右键打开班级课表");
    EXPECT_EQ(s(pane(0)), "本节课有 1 节语文");

    click_cell(4, 1);
    EXPECT_EQ(shown_text(4, 1), lesson_text(u"语文"_s, u"张三"_s));
    EXPECT_EQ(shown_text(2, 1), lesson_text(u"英语"_s, u"王五"_s));
    EXPECT_EQ(shown(4, 1), colorref_to_qcolor(grid_colour::picked));
    EXPECT_TRUE(prompts.shown().isEmpty());

    // A yellow cell explains itself and nothing moves.
    click_cell(2, 3);
    EXPECT_EQ(s(prompts.last_message()), "根据设置的条件,语文 不排在 星期二所以不能调换!");
    EXPECT_EQ(shown_text(2, 3), lesson_text(u"数学"_s, u"李四"_s));
}

// The swapped layout picks nothing, and the hint says so rather than invite a swap.
TEST_F(BoardAdjustment, TheSwappedLayoutShowsOnlyTheHints) {
    window->commands().item(u"显示|表头换向"_s)->trigger();
    const GridPos at = tt.grid.to_view(2, 1);
    click_cell(at.row, at.col);
    EXPECT_EQ(shown(at.row, at.col), colorref_to_qcolor(grid_colour::white));
    EXPECT_EQ(s(pane(3)), "提示:表头换向时不能调课,再按一次“换表头”即可调课");
    EXPECT_EQ(s(pane(4)), "提示:点击鼠标右键打开班级课表");
}

// Printing that lets a test look at the windows while the print dialog would be up.
class PrintingWithDialogUp : public Printing {
  public:
    explicit PrintingWithDialogUp(std::function<void()> meanwhile)
        : meanwhile_(std::move(meanwhile)) {}
    PrintOutcome print(const PrintPage&, const QString&) override {
        meanwhile_();
        return PrintOutcome::cancelled;
    }

  private:
    std::function<void()> meanwhile_;
};

// The class window shows the lessons the board holds for its class, whichever layout the
// master grid is in: after 导出 has left it swapped, and while 打印 has it swapped under its
// dialog. A click in the week then picks, the grid going back to the layout it picks in.
TEST_F(BoardAdjustment, TheClassWindowShowsItsWeekWhicheverLayoutTheGridIsIn) {
    window->commands().item(u"课表|打开班级课表"_s)->trigger();
    auto* personal = window->findChild<PersonalTimetableWindow*>();
    ASSERT_NE(personal, nullptr);
    const QAbstractItemModel* cells = personal->grid()->model();
    const PersonalTimetable& week = personal->timetable();
    // The week of the class shown, as the board holds it and as the window shows it.
    const auto expect_board_week = [&](const char* when) {
        SCOPED_TRACE(when);
        const QString name = week.shown_name();
        int lessons = 0;
        for (int col = 1; col < tt.grid.column_count(); ++col) {
            if (tt.grid.class_of_column(col) != name) continue;
            for (int p = 1; p <= tt.grid.periods(); ++p) {
                const std::optional<Lesson> lesson = split_lesson(tt.grid.text(p + 1, col));
                if (lesson) ++lessons;
                const QString seen =
                    cells->data(cells->index(week.row_of_period(p), tt.grid.day_of_column(col)))
                        .toString();
                EXPECT_EQ(s(seen), lesson ? s(lesson->subject + u"\n\n"_s + lesson->teacher) : "")
                    << s(name) << " day " << tt.grid.day_of_column(col) << " period " << p;
            }
        }
        EXPECT_GT(lessons, 0) << "a class with lessons tells something";
        EXPECT_EQ(s(test::child<QLabel>(*personal, u"标签1"_s)->text()),
                  s(u"已排 "_s + QString::number(lessons) + u" 节"_s));
    };
    expect_board_week("opened");

    prompts.answer_path(home.file(u"全部.xlsx"_s));
    window->commands().item(u"课表|导出|所有课表"_s)->trigger();
    ASSERT_TRUE(tt.grid.transposed()) << "the export leaves the grid swapped";
    expect_board_week("after 导出");
    QTest::mouseClick(test::child<QPushButton>(*personal, u"下一班"_s), Qt::LeftButton);
    ASSERT_EQ(s(week.shown_name()), "七(2)班");
    expect_board_week("after 导出, the next class");
    QTest::mouseClick(test::child<QPushButton>(*personal, u"上一班"_s), Qt::LeftButton);

    bool printed = false;
    PrintingWithDialogUp under_dialog([&] {
        printed = true;
        ASSERT_TRUE(tt.grid.transposed()) << "the print swaps the grid";
        expect_board_week("during 打印");
    });
    install_printing(&under_dialog);
    window->commands().item(u"课表|打印|打印总课表"_s)->trigger();
    install_printing(nullptr);
    EXPECT_TRUE(printed);

    // 七(1)班's 语文 on Monday's first period: a click picks it, as the grid's hint says.
    window->commands().item(u"显示|表头换向"_s)->trigger();
    ASSERT_TRUE(tt.grid.transposed());
    const QModelIndex monday_first = cells->index(week.row_of_period(1), 1);
    QTest::mouseClick(personal->grid()->viewport(), Qt::LeftButton, {},
                      personal->grid()->visualRect(monday_first).center());
    EXPECT_FALSE(tt.grid.transposed());
    EXPECT_EQ(tt.grid.background(2, 1), grid_colour::picked);
    EXPECT_EQ(s(pane(3)), "提示:绿色格子的课可以与蓝色格子的课对调");
}

TEST_F(BoardAdjustment, DeletingTheLogFromTheMenuAsksFirst) {
    tt.swap_logs.set_classes(u"七(1)班,"_s);
    prompts.answer_question(true);
    window->commands().item(u"课表|删除调课记录"_s)->trigger();
    EXPECT_EQ(s(prompts.shown().last().text), "删除调课记录后不能恢复,确定要删除吗?");
    EXPECT_TRUE(tt.swap_logs.classes().isEmpty());
}

// The class window lists the logs as they are, whichever command deleted them.
TEST_F(BoardAdjustment, TheClassWindowFollowsTheLogsWhereverTheyAreDeleted) {
    struct Case {
        const char* name;
        std::function<void(PersonalTimetableWindow&)> remove;
    };
    const Case cases[] = {
        {"课表|删除调课记录",
         [this](PersonalTimetableWindow&) {
             window->commands().item(u"课表|删除调课记录"_s)->trigger();
         }},
        {"the window's 删除记录",
         [](PersonalTimetableWindow& w) {
             QTest::mouseClick(w.findChild<QPushButton*>(u"按钮2"_s), Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tt.swap_logs.set(u"七(1)班,七(2)班,"_s, u"张三,"_s);
        window->commands().item(u"课表|打开班级课表"_s)->trigger();
        auto* personal = window->findChild<PersonalTimetableWindow*>();
        ASSERT_NE(personal, nullptr);
        auto* classes = personal->findChild<QListWidget*>(u"列表框1"_s);
        auto* teachers = personal->findChild<QListWidget*>(u"列表框2"_s);
        auto* class_count = personal->findChild<QLabel*>(u"标签5"_s);
        auto* teacher_count = personal->findChild<QLabel*>(u"标签6"_s);
        ASSERT_TRUE(classes && teachers && class_count && teacher_count);
        EXPECT_EQ(classes->count(), 2);
        EXPECT_EQ(s(class_count->text()), "共 2 班");
        EXPECT_EQ(s(teacher_count->text()), "共 1 人");

        prompts.answer_question(true);
        c.remove(*personal);
        EXPECT_TRUE(tt.swap_logs.classes().isEmpty());
        EXPECT_EQ(classes->count(), 0);
        EXPECT_EQ(teachers->count(), 0);
        EXPECT_EQ(s(class_count->text()), "共 0 班");
        EXPECT_EQ(s(teacher_count->text()), "共 0 人");
        personal->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The class window's 打印 prints the week shown.
TEST_F(BoardAdjustment, TheClassWindowPrintsItsWeek) {
    QtPrinting pdf_printing(false);
    install_printing(&pdf_printing);
    click_cell(2, 1);
    window->commands().item(u"课表|打开班级课表"_s)->trigger();
    auto* personal = window->findChild<PersonalTimetableWindow*>();
    ASSERT_NE(personal, nullptr);
    ASSERT_TRUE(personal->print_button()->isEnabled());
    const QString pdf = home.file(u"七(1)班.pdf"_s);
    prompts.answer_path(pdf);
    QTest::mouseClick(personal->print_button(), Qt::LeftButton);
    EXPECT_TRUE(QFileInfo::exists(pdf));
    install_printing(nullptr);
}

}  // namespace
}  // namespace qinghe
