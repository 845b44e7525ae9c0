// A row flagged 调课时采用 = 是 binds every hand road alike: the master grid, the class window's
// weekday columns and its 缓冲区 colour a target by the same judgement that refuses the click,
// whatever the row's kind, and a row of 所有科目 or 所有教师 binds each subject or teacher.
#include <gtest/gtest.h>

#include <QBrush>
#include <QComboBox>
#include <QTableView>
#include <QTest>
#include <optional>
#include <ostream>
#include <string>

#include "app/main_window.h"
#include "board/personal_timetable.h"
#include "board/personal_timetable_window.h"
#include "support/fixture_school.h"
#include "support/qt_printers.h"
#include "support/window_fixture.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;
using test::s;

// Three classes, three days of 3 + 2 periods; row r is period r - 1, 七(1)班 is column 1 on
// Monday, 4 on Tuesday and 7 on Wednesday.
//
//                七(1)班 Mon    七(2)班 Mon   七(1)班 Tue   七(2)班 Tue  七(3)班 Tue  七(2)班 Wed
//   period 1     语文 张三
//   period 2                    数学 李四     语文 张三                               体育 孙八
//   period 3                                  英语 王五     数学 李四    语文 钱七
//   period 5                                  数学 李四
//
// 七(1)班's 体育 of 赵六 waits in the 缓冲区. Exchanging 语文 of Monday period 1 with 英语 of
// Tuesday period 3 breaks nothing but the rows a case adds.
constexpr GridPos kChinese{2, 1};
constexpr GridPos kEnglish{4, 4};

test::FixtureSchool three_classes() {
    test::FixtureSchool school;
    school.grades = {{3, u"3+2+0"_s}};
    school.days = 3;
    school.subjects = {{u"语文"_s, {2}}, {u"英语"_s, {1}}, {u"数学"_s, {2}}, {u"体育"_s, {1}}};
    school.teachers = {
        {u"张三"_s, {{u"七(1)班"_s, u"语文"_s, 2}}},
        {u"王五"_s, {{u"七(1)班"_s, u"英语"_s, 1}}},
        {u"李四"_s, {{u"七(1)班"_s, u"数学"_s, 1}, {u"七(2)班"_s, u"数学"_s, 2}}},
        {u"钱七"_s, {{u"七(3)班"_s, u"语文"_s, 1}}},
        {u"孙八"_s, {{u"七(2)班"_s, u"体育"_s, 1}}},
        {u"赵六"_s, {{u"七(1)班"_s, u"体育"_s, 1}}},
    };
    school.placed = {{2, 1, u"语文"_s, u"张三"_s}, {3, 4, u"语文"_s, u"张三"_s},
                     {4, 4, u"英语"_s, u"王五"_s}, {6, 4, u"数学"_s, u"李四"_s},
                     {4, 5, u"数学"_s, u"李四"_s}, {3, 2, u"数学"_s, u"李四"_s},
                     {4, 6, u"语文"_s, u"钱七"_s}, {3, 8, u"体育"_s, u"孙八"_s}};
    school.extra = {{u"未排课程"_s, u"赵六"_s, u"七(1)班 体育 1 节"_s},
                    {u"未排课程"_s, u"未排总节数"_s, u"1"_s}};
    return school;
}

const QString kPrefix = u"根据设置的条件,"_s;
const QString kTail = u"所以不能调换!"_s;

Colorref colour_of(const QModelIndex& index) {
    const QColor c = index.data(Qt::BackgroundRole).value<QBrush>().color();
    return static_cast<Colorref>(c.red() | c.green() << 8 | c.blue() << 16);
}

// The main window on the school, with the class window on 七(1)班 when a road asks for it.
class OnTheBoard : public test::MainWindowOnSchool {
  protected:
    void open(const QString& list, const QString& rows) {
        test::FixtureSchool school = three_classes();
        school.conditions = {{list, rows}};
        open_in_window(school);
    }

    void open_class_window() {
        window->commands().item(u"课表|打开班级课表"_s)->trigger();
        personal = window->findChild<PersonalTimetableWindow*>();
        ASSERT_NE(personal, nullptr);
        auto* classes = personal->findChild<QComboBox*>(u"组合框1"_s);
        classes->setCurrentText(u"七(1)班"_s);
        Q_EMIT classes->activated(classes->currentIndex());
    }
    // The class window's cell of a master cell of 七(1)班, or its 缓冲区 cell of period 1.
    QModelIndex window_cell(GridPos at) const {
        const PersonalTimetable& week = personal->timetable();
        return personal->grid()->model()->index(week.row_of_period(at.row - 1),
                                                tt.grid.day_of_column(at.col));
    }
    QModelIndex buffer_cell() const {
        const PersonalTimetable& week = personal->timetable();
        return personal->grid()->model()->index(week.row_of_period(1), week.buffer_column());
    }
    QString buffer_text() const {
        const PersonalTimetable& week = personal->timetable();
        return week.text(week.row_of_period(1), week.buffer_column());
    }
    void click_window(const QModelIndex& index) {
        QTableView& grid = *personal->grid();
        grid.scrollTo(index);
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.visualRect(index).center());
    }

    PersonalTimetableWindow* personal = nullptr;
};

// ---- Exchanges: the master grid and the class window's weekday columns ----

struct ExchangeCase {
    std::string what;
    QString list;  // 科目条件, 教师条件 or 班级条件
    QString rows;
    std::optional<QString> reason;  // nothing: the exchange is allowed
    GridPos picked = kChinese;
    GridPos target = kEnglish;
};

void PrintTo(const ExchangeCase& c, std::ostream* os) {
    *os << c.what;
}

QList<ExchangeCase> exchange_cases() {
    const QString sub = u"科目条件"_s, tea = u"教师条件"_s, cls = u"班级条件"_s;
    return {
        {"class 不排在 of 所有科目", cls, u"七(1)班 所有科目,不排在,星期二第3节,是"_s,
         u"语文 不排在 星期二第3节"_s},
        {"class 排在前 of 所有科目", cls, u"七(1)班 所有科目,排在前,2,是"_s, u""_s},
        {"class 排在后 2 keeps the last two periods, not from period 2 on", cls,
         u"七(1)班 语文,排在后,2,是"_s, u""_s},
        {"teacher 排在前", tea, u"张三,排在前,2,是"_s, u"张三 排在前 2 节"_s},
        {"teacher 排在后", tea, u"王五,排在后,4,是"_s, u"王五 排在后 4 节"_s, kEnglish, kChinese},
        {"subject 不连排", sub, u"语文,不连排,1,是"_s, u"语文 不连排"_s},
        {"teacher 排在前 of 所有教师", tea, u"所有教师,排在前,2,是"_s, u"所有教师 排在前 2 节"_s},
        {"teacher 不排在 of 所有教师", tea, u"所有教师,不排在,星期二,是"_s,
         u"张三 不排在 星期二"_s},
        {"subject 同节课内错开 of 所有科目", sub, u"所有科目,同节课内错开,数学,是"_s,
         u"语文 同节课内错开 数学,如果调换, 星期二第3节语文与数学将处于同一节,"_s},
        {"subject 一节课不超过 of 所有科目", sub, u"所有科目,一节课不超过,1,是"_s,
         u"语文 一节课不超过 1 节,调整后 星期二第3节课的 语文 将超过1节,"_s},
        {"rows flagged 否, of another class or of another day refuse nothing", cls,
         u"七(1)班 所有科目,排在前,1,否|七(2)班 所有科目,排在前,1,是|"
         u"七(1)班 所有科目,不排在,星期三,是"_s,
         std::nullopt},
    };
}

// The class window joins the reason and the tail with one comma, never a second one.
QString class_window_message(const QString& reason) {
    const QString said = kPrefix + reason;
    return said + (said.endsWith(u',') || said.endsWith(u'，') ? QString() : u","_s) + kTail;
}

class FlaggedRowsEveryRoad : public OnTheBoard,
                             public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(FlaggedRowsEveryRoad, TheMasterGridColoursAndRefusesByTheRow) {
    const ExchangeCase& c = GetParam();
    open(c.list, c.rows);
    const QStringList before = tt.grid.texts();
    const QString picked_text = tt.grid.text(c.picked.row, c.picked.col);
    const QString target_text = tt.grid.text(c.target.row, c.target.col);

    click_cell(c.picked.row, c.picked.col);
    EXPECT_EQ(tt.grid.background(c.target.row, c.target.col),
              c.reason ? grid_colour::blocked_target : grid_colour::swap_target);
    click_cell(c.target.row, c.target.col);

    if (c.reason) {
        EXPECT_EQ(s(prompts.messages().join(u'\n')), s(kPrefix + *c.reason + kTail));
        EXPECT_EQ(tt.grid.texts(), before) << "no lesson moved";
    } else {
        EXPECT_TRUE(prompts.messages().isEmpty());
        EXPECT_EQ(tt.grid.text(c.picked.row, c.picked.col), target_text);
        EXPECT_EQ(tt.grid.text(c.target.row, c.target.col), picked_text);
    }
}

TEST_P(FlaggedRowsEveryRoad, TheClassWindowColoursAndRefusesByTheRow) {
    const ExchangeCase& c = GetParam();
    open(c.list, c.rows);
    open_class_window();
    const QStringList before = tt.grid.texts();
    const QString picked_text = tt.grid.text(c.picked.row, c.picked.col);
    const QString target_text = tt.grid.text(c.target.row, c.target.col);

    click_window(window_cell(c.picked));
    EXPECT_EQ(colour_of(window_cell(c.target)),
              c.reason ? grid_colour::blocked_target : grid_colour::swap_target);
    click_window(window_cell(c.target));

    if (c.reason) {
        EXPECT_EQ(s(prompts.messages().join(u'\n')), s(class_window_message(*c.reason)));
        EXPECT_EQ(tt.grid.texts(), before) << "no lesson moved";
    } else {
        EXPECT_TRUE(prompts.messages().isEmpty());
        EXPECT_EQ(tt.grid.text(c.picked.row, c.picked.col), target_text);
        EXPECT_EQ(tt.grid.text(c.target.row, c.target.col), picked_text);
    }
}

INSTANTIATE_TEST_SUITE_P(EachRow, FlaggedRowsEveryRoad, ::testing::ValuesIn(exchange_cases()));

// ---- The 缓冲区: its 体育 of 赵六 goes to a period of 七(1)班 ----

struct BufferCase {
    std::string what;
    QString list;
    QString rows;
    GridPos refused;  // a period the row keeps 体育 from
    GridPos free;     // a period no row keeps it from
};

void PrintTo(const BufferCase& c, std::ostream* os) {
    *os << c.what;
}

QList<BufferCase> buffer_cases() {
    const QString sub = u"科目条件"_s, tea = u"教师条件"_s, cls = u"班级条件"_s;
    return {
        {"subject 不排在", sub, u"体育,不排在,星期三,是"_s, {2, 7}, {3, 1}},
        {"subject 不排在 of the second row",
         sub,
         u"体育,不排在,星期一,是|体育,不排在,星期三,是"_s,
         {2, 7},
         {5, 4}},
        {"subject 一节课不超过", sub, u"体育,一节课不超过,1,是"_s, {3, 7}, {2, 7}},
        {"subject 同节课内错开", sub, u"体育,同节课内错开,数学,是"_s, {3, 1}, {2, 7}},
        {"subject 同一班一天内错开", sub, u"体育,同一班一天内错开,语文,是"_s, {3, 1}, {2, 7}},
        {"teacher 尽量错开", tea, u"赵六,尽量错开,李四,是"_s, {3, 1}, {2, 7}},
        {"teacher 排在前", tea, u"赵六,排在前,2,是"_s, {6, 7}, {2, 7}},
        {"class 不排在", cls, u"七(1)班 体育,不排在,星期三第1节,是"_s, {2, 7}, {3, 7}},
        {"class 排在前", cls, u"七(1)班 体育,排在前,2,是"_s, {6, 7}, {2, 7}},
        {"class 排在后 2 keeps the last two periods",
         cls,
         u"七(1)班 体育,排在后,2,是"_s,
         {4, 7},
         {5, 7}},
        {"class 不排在 of 所有科目",
         cls,
         u"七(1)班 所有科目,不排在,星期一第2节,是"_s,
         {3, 1},
         {2, 7}},
        {"subject 不排在 of 所有科目", sub, u"所有科目,不排在,星期三,是"_s, {2, 7}, {3, 1}},
        {"teacher 不排在 of 所有教师", tea, u"所有教师,不排在,星期三,是"_s, {2, 7}, {3, 1}},
    };
}

class FlaggedRowsBuffer : public OnTheBoard, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(FlaggedRowsBuffer, ColoursAndKeepsTheLessonByTheRow) {
    const BufferCase& c = GetParam();
    open(c.list, c.rows);
    open_class_window();
    const QStringList before = tt.grid.texts();
    const QString waiting = buffer_text();
    ASSERT_EQ(waiting, lesson_text(u"体育"_s, u"赵六"_s));

    click_window(buffer_cell());
    EXPECT_EQ(colour_of(window_cell(c.refused)), grid_colour::blocked_target);
    EXPECT_EQ(colour_of(window_cell(c.free)), grid_colour::swap_target);
    click_window(window_cell(c.refused));
    EXPECT_EQ(tt.grid.texts(), before) << "the refused period took nothing";
    EXPECT_EQ(buffer_text(), waiting);

    // The period the judgement left free takes the lesson.
    click_window(buffer_cell());
    click_window(window_cell(c.free));
    EXPECT_EQ(tt.grid.text(c.free.row, c.free.col), waiting);
    EXPECT_TRUE(buffer_text().isEmpty());
    EXPECT_TRUE(prompts.messages().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(EachRow, FlaggedRowsBuffer, ::testing::ValuesIn(buffer_cases()));

}  // namespace
}  // namespace qinghe
