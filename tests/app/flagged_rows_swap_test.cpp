#include <gtest/gtest.h>

#include <QBrush>
#include <QComboBox>
#include <QTableView>
#include <QTest>
#include <ostream>
#include <string>

#include "app/main_window.h"
#include "board/master_grid_view.h"
#include "board/personal_timetable.h"
#include "board/personal_timetable_window.h"
#include "board/swap_rules.h"
#include "platform/cell_table_model_qt.h"
#include "scheduling/condition_records.h"
#include "support/fixture_school.h"
#include "support/qt_printers.h"
#include "support/window_fixture.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::s;

// Three classes, three days of 3 + 2 periods: 七(1)班 is column 1 on Monday and column 4 on
// Tuesday; row r is period r - 1.
//
//                Monday         Tuesday 七(1)班    七(2)班       七(3)班
//   period 1     语文 张三
//   period 2                    语文 张三
//   period 3                    英语 王五          数学 李四      语文 钱七
//   period 5                    数学 李四
//
// Exchanging 语文 of Monday period 1 with 英语 of Tuesday period 3 breaks no condition of its
// own; each case adds two flagged rows of one kind, the first kept by the exchange and the
// second broken by it.
constexpr GridPos kChinese{2, 1};
constexpr GridPos kEnglish{4, 4};

test::FixtureSchool three_classes() {
    test::FixtureSchool school;
    school.grades = {{3, u"3+2+0"_s}};
    school.days = 3;
    school.placed = {{2, 1, u"语文"_s, u"张三"_s}, {3, 4, u"语文"_s, u"张三"_s},
                     {4, 4, u"英语"_s, u"王五"_s}, {6, 4, u"数学"_s, u"李四"_s},
                     {4, 5, u"数学"_s, u"李四"_s}, {4, 6, u"语文"_s, u"钱七"_s}};
    return school;
}

struct TwoRows {
    std::string what;
    QString list;  // 科目条件, 教师条件 or 班级条件
    QString kept;  // the first flagged row, which the exchange keeps
    QString broken;
    QString reason;  // the second row's, in the refusal
    GridPos picked = kChinese;
    GridPos target = kEnglish;
};

// A failing row is named by what it tries, not by its bytes.
void PrintTo(const TwoRows& row, std::ostream* os) {
    *os << row.what;
}

QList<TwoRows> two_rows_of_each_kind() {
    const QString sub = u"科目条件"_s, tea = u"教师条件"_s, cls = u"班级条件"_s;
    return {
        {"subject 不排在", sub, u"语文,不排在,星期一下午,是"_s, u"语文,不排在,星期二上午,是"_s,
         u"语文 不排在 星期二上午"_s},
        {"subject 排在前", sub, u"语文,排在前,4,是"_s, u"语文,排在前,2,是"_s,
         u"语文 排在前 2 节"_s},
        {"subject 排在前 of 所有科目 after the subject's own", sub, u"语文,排在前,4,是"_s,
         u"所有科目,排在前,2,是"_s, u"语文 排在前 2 节"_s},
        {"subject 排在后", sub, u"语文,排在后,4,是"_s, u"语文,排在后,2,是"_s, u"语文 排在后 2 节"_s,
         kEnglish, kChinese},
        {"subject 一节课不超过", sub, u"语文,一节课不超过,3,是"_s, u"语文,一节课不超过,1,是"_s,
         u"语文 一节课不超过 1 节,调整后 星期二第3节课的 语文 将超过1节,"_s},
        {"subject 一天不超过", sub, u"语文,一天不超过,3,是"_s, u"语文,一天不超过,1,是"_s,
         u"语文 一天不超过 1 节,调整后 星期二 语文 将超过1节,"_s},
        {"subject 同节课内错开", sub, u"语文,同节课内错开,体育,是"_s,
         u"语文,同节课内错开,数学,是"_s,
         u"语文 同节课内错开 数学,如果调换, 星期二第3节语文与数学将处于同一节,"_s},
        {"subject 同一班一天内错开", sub, u"语文,同一班一天内错开,体育,是"_s,
         u"语文,同一班一天内错开,数学,是"_s,
         u"语文 同一班一天内错开 数学,如果调换,语文与数学将排在星期二同一天"_s},
        {"teacher 不排在", tea, u"张三,不排在,星期三,是"_s, u"张三,不排在,星期二,是"_s,
         u"张三 不排在 星期二"_s},
        {"teacher 尽量错开", tea, u"张三,尽量错开,赵六,是"_s, u"张三,尽量错开,李四,是"_s,
         u"张三 尽量错开 李四"_s},
        {"teacher 一天不超过", tea, u"张三,一天不超过,3,是"_s, u"张三,一天不超过,1,是"_s,
         u"张三 一天不超过1 节，若调整，张三星期二将超过1节课，"_s},
        {"class 不排在", cls, u"七(1)班 语文,不排在,星期三,是"_s,
         u"七(1)班 语文,不排在,星期二第3节,是"_s, u"语文 不排在 星期二第3节"_s},
        {"class 排在前", cls, u"七(1)班 语文,排在前,4,是"_s, u"七(1)班 语文,排在前,2,是"_s, {}},
        {"class 排在后", cls, u"七(1)班 语文,排在后,3,是"_s, u"七(1)班 语文,排在后,2,是"_s, {}},
    };
}

const QString kPrefix = u"根据设置的条件,"_s;

// One row a test: the pick and the last click belong to the program, not to the timetable, so
// a fresh program for each row.
class FlaggedRowsSwap : public test::MainWindowOnSchool,
                        public ::testing::WithParamInterface<TwoRows> {
  protected:
    void open(const TwoRows& c) {
        test::FixtureSchool school = three_classes();
        school.conditions = {{c.list, c.kept + u'|' + c.broken}};
        open_in_window(school);
    }

    // What the swap rules say of the exchange with the first row alone: it must pass, so the
    // refusal can only come from the second.
    std::optional<QString> refusal_by_the_kept_row(const TwoRows& c) const {
        StoredConditions stored;
        QList<ConditionRecord>& rows = c.list == u"科目条件"_s   ? stored.subject
                                       : c.list == u"教师条件"_s ? stored.teacher
                                                                 : stored.klass;
        rows = parse_condition_list(c.kept);
        const SwapBoard board{tt.grid, tt.periods_per_day, tt.days_per_week};
        return swap_refusal(
            board, swap_conditions_from(stored, week_frame_of(tt.grid, tt.periods_per_day)),
            c.picked, c.target);
    }

    Colorref master_colour(GridPos at) const { return tt.grid.background(at.row, at.col); }
};

TEST_P(FlaggedRowsSwap, TheMasterGridRefusesByTheSecondRow) {
    const TwoRows& c = GetParam();
    SCOPED_TRACE(c.what);
    open(c);
    ASSERT_EQ(refusal_by_the_kept_row(c), std::nullopt);
    const QStringList before = tt.grid.texts();

    click_cell(c.picked.row, c.picked.col);
    EXPECT_EQ(master_colour(c.target), grid_colour::blocked_target);
    click_cell(c.target.row, c.target.col);

    EXPECT_EQ(s(prompts.messages().join(u'\n')), s(kPrefix + c.reason + u"所以不能调换!"_s));
    EXPECT_EQ(tt.grid.texts(), before) << "no lesson moved";
    EXPECT_EQ(master_colour(c.picked), grid_colour::blocked_target)
        << "seen from the other lesson, the exchange is refused too";
}

TEST_P(FlaggedRowsSwap, TheClassWindowRefusesByTheSecondRow) {
    const TwoRows& c = GetParam();
    SCOPED_TRACE(c.what);
    open(c);
    const QStringList before = tt.grid.texts();
    window->commands().item(u"课表|打开班级课表"_s)->trigger();
    auto* personal = window->findChild<PersonalTimetableWindow*>();
    ASSERT_NE(personal, nullptr);
    auto* classes = personal->findChild<QComboBox*>(u"组合框1"_s);
    classes->setCurrentText(u"七(1)班"_s);
    Q_EMIT classes->activated(classes->currentIndex());
    QTableView& grid = *personal->grid();
    const PersonalTimetable& week = personal->timetable();
    // The window's cell of a master cell of 七(1)班: its period's row, its weekday's column.
    const auto cell = [&](GridPos at) {
        return grid.model()->index(week.row_of_period(at.row - 1), tt.grid.day_of_column(at.col));
    };
    const auto click = [&](GridPos at) {
        const QModelIndex index = cell(at);
        grid.scrollTo(index);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
    };
    const auto shown_colour = [&](GridPos at) {
        const QColor colour = cell(at).data(Qt::BackgroundRole).value<QBrush>().color();
        return static_cast<Colorref>(colour.red() | colour.green() << 8 | colour.blue() << 16);
    };

    const QString shown_before = cell(c.target).data().toString();
    click(c.picked);
    EXPECT_EQ(shown_colour(c.target), grid_colour::blocked_target);
    click(c.target);

    // One comma between the reason and the tail, as the master grid shows it.
    const QString said = kPrefix + c.reason;
    const QString comma = said.endsWith(u',') || said.endsWith(u'，') ? QString() : u","_s;
    EXPECT_EQ(s(prompts.messages().join(u'\n')), s(said + comma + u"所以不能调换!"_s));
    EXPECT_EQ(tt.grid.texts(), before) << "no lesson moved";
    EXPECT_EQ(cell(c.target).data().toString(), shown_before) << "nor in the window";
}

INSTANTIATE_TEST_SUITE_P(EachKind, FlaggedRowsSwap, ::testing::ValuesIn(two_rows_of_each_kind()));

}  // namespace
}  // namespace qinghe
