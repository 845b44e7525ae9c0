// The statistics window as the office uses it: opened from the menu and from the attendance
// window, a range chosen and queried, the summary printed and the grid exported; and its grid
// following every change of what it shows, whoever made it.
#include "attendance/attendance_statistics_window.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>
#include <functional>

#include "app/main_window.h"
#include "app/timetable_lifecycle.h"
#include "attendance/attendance_database.h"
#include "platform/printing_qt.h"
#include "platform/workbook_reader.h"
#include "store/options_ini.h"
#include "support/fixture_school.h"
#include "support/grid_cells.h"
#include "support/gui_steps.h"
#include "support/office_convert.h"
#include "support/pdf_text.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using namespace Qt::Literals::StringLiterals;

class StatisticsWindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        test::FixtureSchool school;
        school.teachers = {{u"张三"_s, {}}, {u"李四"_s, {}}};
        path = home.file(u"课表.PKB"_s);
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        window = std::make_unique<MainWindow>(tt);
        window->set_program_end([](int) {});
        window->show();
        QApplication::processEvents();
        prompts.clear();
    }
    void TearDown() override { window.reset(); }

    void make_database() {
        AttendanceDb::Failure failure;
        QString error;
        auto db = AttendanceDb::create(locate_attendance_database(OptionsIni(), path), {}, &failure,
                                       &error);
        ASSERT_NE(db, nullptr);
        const auto add = [&](const QString& name, QDate day, const QString& item, int periods) {
            AttendanceRecord r;
            r.name = name;
            r.date = day;
            r.item = item;
            r.periods = periods;
            ASSERT_TRUE(db->insert(r));
        };
        add(u"张三"_s, QDate(2017, 9, 1), u"代课"_s, 3);
        add(u"李四"_s, QDate(2017, 9, 30), u"事假"_s, 2);
    }
    AttendanceStatisticsWindow* statistics() const {
        return window->findChild<AttendanceStatisticsWindow*>();
    }
    template <typename T>
    T* in(const QString& name) const {
        return test::child<T>(*statistics(), name);
    }
    void set_range(const QStringList& texts) {
        const QStringList boxes = {u"代课_年框"_s,  u"代课_月框"_s,  u"代课_日框"_s,
                                   u"代课_年框1"_s, u"代课_月框1"_s, u"代课_日框1"_s};
        for (int i = 0; i < 6; ++i) in<QComboBox>(boxes[i])->setCurrentText(texts[i]);
    }
    void click(const QString& button) {
        QTest::mouseClick(in<QPushButton>(button), Qt::LeftButton);
    }
    QString cell(int row, int col) const {
        const QAbstractItemModel* m = statistics()->grid()->model();
        return m->data(m->index(row, col)).toString();
    }
    // The grid shows what the window holds, cell by cell, and no teacher is chosen in it.
    void expect_grid_follows_results() const {
        const QList<QStringList> held = statistics()->grid_texts();
        const QAbstractItemModel* m = statistics()->grid()->model();
        ASSERT_EQ(m->rowCount(), held.size());
        ASSERT_EQ(m->columnCount(), held.front().size());
        for (int r = 0; r < held.size(); ++r) {
            for (int c = 0; c < held.front().size(); ++c) {
                EXPECT_EQ(cell(r, c), held[r].value(c)) << r << "," << c;
            }
        }
        EXPECT_EQ(in<QLabel>(u"选择位置"_s)->text(), u"0"_s);
    }

    test::TempHome home;
    test::ScopedDataHome data_home{home.file(u"xdg"_s)};
    PromptRecorder prompts;
    OpenTimetable tt;
    QString path;
    std::unique_ptr<MainWindow> window;
};

TEST_F(StatisticsWindowTest, TheMenuOpensItAndARangeIsQueriedPrintedAndExported) {
    make_database();
    window->commands().item(u"考勤|查询统计考勤"_s)->trigger();
    ASSERT_NE(statistics(), nullptr);
    EXPECT_TRUE(statistics()->isModal());
    EXPECT_EQ(statistics()->windowTitle(), u"考勤查询与统计"_s);
    EXPECT_TRUE(prompts.messages().isEmpty());
    // Today's first run: both teachers and the totals row, nothing to count.
    EXPECT_EQ(statistics()->grid()->model()->rowCount(), 4);
    EXPECT_EQ(in<QLabel>(u"总人数"_s)->text(), u"2"_s);

    set_range({u"2017"_s, u"9"_s, u"1"_s, u"2017"_s, u"9"_s, u"30"_s});
    click(u"按钮1"_s);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(cell(1, 0), u"张三"_s);
    EXPECT_EQ(cell(1, 1), u"2017-9-1至2017-9-30"_s);
    EXPECT_EQ(cell(1, 2), u"3"_s);
    EXPECT_EQ(cell(2, 8), u"2"_s);
    EXPECT_EQ(cell(3, 0), u"合  计"_s);
    EXPECT_EQ(cell(3, 2), u"3"_s);

    statistics()->grid()->setCurrentIndex(statistics()->grid()->model()->index(2, 0));
    EXPECT_EQ(in<QLabel>(u"选择位置"_s)->text(), u"2"_s);
    statistics()->grid()->setCurrentIndex(statistics()->grid()->model()->index(3, 0));
    EXPECT_EQ(in<QLabel>(u"选择位置"_s)->text(), u"0"_s);

    // The summary names the range shown, not what the boxes hold now.
    if (!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty()) {
        in<QComboBox>(u"代课_日框1"_s)->setCurrentText(u"15"_s);
        QtPrinting printing(false);
        install_printing(&printing);
        // Without a printer the document goes into the folder the user chooses.
        prompts.answer_path(home.path());
        const QString pdf = home.file(u"考勤汇总.pdf"_s);
        click(u"按钮3"_s);
        install_printing(nullptr);
        ASSERT_TRUE(QFileInfo::exists(pdf));
        const QString text = test::pdf_text(pdf);
        EXPECT_TRUE(text.contains(u"考勤汇总"_s)) << test::s(text);
        EXPECT_TRUE(text.contains(u"2017年9月1日至2017年9月30日"_s)) << test::s(text);
        EXPECT_TRUE(text.contains(u"张三:代课3节"_s)) << test::s(text);
    }

    prompts.clear();
    const QString chosen = home.file(u"考勤统计"_s);
    prompts.answer_path(chosen);
    click(u"按钮2"_s);
    EXPECT_EQ(prompts.messages(), QStringList{u"导出完成"_s});
    const QString book = chosen + u".xlsx"_s;
    const auto sheet = read_first_sheet(book);
    ASSERT_TRUE(sheet.has_value());
    EXPECT_EQ(sheet->cell_text(u"a1"_s), u"姓名"_s);
    EXPECT_EQ(sheet->cell_text(u"c2"_s), u"3"_s);
    EXPECT_EQ(sheet->cell_text(u"a4"_s), u"合  计"_s);

    if (!test::office_program().isEmpty()) {
        const QString out = home.file(u"csv"_s);
        const test::OfficeConversion conversion =
            test::convert_with_office(book, u"csv:Text - txt - csv (StarCalc):44,34,76,1"_s, out);
        ASSERT_TRUE(conversion.ok) << test::s(conversion.output);
        QFile csv(out + u"/考勤统计.csv"_s);
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        const QStringList lines = QString::fromUtf8(csv.readAll()).remove(u'"').split(u'\n');
        ASSERT_GE(lines.size(), 4);
        EXPECT_TRUE(lines[0].startsWith(u"姓名,起止日期,代课(节)"_s)) << test::s(lines[0]);
        EXPECT_TRUE(lines[1].startsWith(u"张三,2017-9-1至2017-9-30,3,"_s)) << test::s(lines[1]);
        EXPECT_TRUE(lines[3].startsWith(u"合  计,,3,"_s)) << test::s(lines[3]);
    }
}

TEST_F(StatisticsWindowTest, WithoutADatabaseItSaysSoAndCreatesNothingAndEmptyBoxesAreRefused) {
    window->commands().item(u"考勤|查询统计考勤"_s)->trigger();
    ASSERT_NE(statistics(), nullptr);
    EXPECT_EQ(prompts.messages(), QStringList{u"未进行考勤登记!"_s});
    EXPECT_EQ(statistics()->grid()->model()->rowCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(locate_attendance_database(OptionsIni(), path)));

    prompts.clear();
    in<QComboBox>(u"代课_月框1"_s)->setCurrentText(QString());
    click(u"按钮1"_s);
    EXPECT_EQ(prompts.messages(), QStringList{u"请选择起止日期!"_s});
    EXPECT_EQ(statistics()->grid()->model()->rowCount(), 1);
    statistics()->close();
}

// A range that ends before it begins is told and queried not at all: the grid, its count and
// the teacher chosen in it stay as the last query left them.
TEST_F(StatisticsWindowTest, ARangeTheWrongWayRoundIsToldAndTheGridKeepsWhatItShowed) {
    make_database();
    window->commands().item(u"考勤|查询统计考勤"_s)->trigger();
    ASSERT_NE(statistics(), nullptr);
    set_range({u"2017"_s, u"9"_s, u"1"_s, u"2017"_s, u"9"_s, u"30"_s});
    click(u"按钮1"_s);
    statistics()->grid()->setCurrentIndex(statistics()->grid()->model()->index(2, 0));
    const QList<QStringList> shown = statistics()->grid_texts();
    ASSERT_EQ(cell(1, 2), u"3"_s);

    const QStringList reversed[] = {
        {u"2017"_s, u"9"_s, u"30"_s, u"2017"_s, u"9"_s, u"1"_s},
        {u"2018"_s, u"1"_s, u"1"_s, u"2017"_s, u"12"_s, u"31"_s},
    };
    for (const QStringList& range : reversed) {
        SCOPED_TRACE(range.join(u' ').toStdString());
        prompts.clear();
        set_range(range);
        click(u"按钮1"_s);
        EXPECT_EQ(prompts.messages(), QStringList{u"开始日期晚于结束日期,请重新选择起止日期!"_s});
        EXPECT_EQ(statistics()->grid_texts(), shown);
        EXPECT_EQ(in<QLabel>(u"总人数"_s)->text(), u"2"_s);
        EXPECT_EQ(in<QLabel>(u"选择位置"_s)->text(), u"2"_s);
    }
    // One day is a range.
    prompts.clear();
    set_range({u"2017"_s, u"9"_s, u"30"_s, u"2017"_s, u"9"_s, u"30"_s});
    click(u"按钮1"_s);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(cell(2, 8), u"2"_s);
    statistics()->close();
}

// Opening and querying when the database is missing or cannot answer, a day the month does
// not have, and an export without a file name.
TEST_F(StatisticsWindowTest, FailuresAreReportedAndLeaveAReadableWindow) {
    using Kind = PromptRecorder::Kind;
    struct Case {
        const char* name;
        std::function<void()> before;  // ahead of the opening
        std::function<void()> steps;   // in the open window
        QList<Kind> kinds;             // of what was shown, in order
        QStringList starts;            // how each message starts
        QString count;                 // 总人数 at the end
    };
    const auto no_database = [] {};
    // A database made by another program, whose names sort by an order of that program's
    // own: it opens with all its columns, and every query that groups or sorts names fails.
    const auto empty_database = [this] {
        sqlite3* db = nullptr;
        const QByteArray file = QFile::encodeName(locate_attendance_database(OptionsIni(), path));
        ASSERT_EQ(sqlite3_open(file.constData(), &db), SQLITE_OK);
        const auto reversed = [](void*, int a_size, const void* a, int b_size, const void* b) {
            return -QByteArray(static_cast<const char*>(a), a_size)
                        .compare(QByteArray(static_cast<const char*>(b), b_size));
        };
        ASSERT_EQ(sqlite3_create_collation(db, "倒序", SQLITE_UTF8, nullptr, reversed), SQLITE_OK);
        const QByteArray table = QString(kAttendanceTableStatement)
                                     .replace(u"姓名 TEXT(20)"_s, u"姓名 TEXT(20) COLLATE 倒序"_s)
                                     .toUtf8();
        const int made = sqlite3_exec(db, table.constData(), nullptr, nullptr, nullptr);
        sqlite3_close(db);
        ASSERT_EQ(made, SQLITE_OK);
    };
    const auto nothing = [] {};
    const Case cases[] = {
        {"no database: the columns are sized for their headers all the same",
         no_database,
         nothing,
         {Kind::Information},
         {u"未进行考勤登记!"_s},
         u"0"_s},
        {"the first query fails: reported, and no count below zero",
         empty_database,
         nothing,
         {Kind::Information, Kind::Information},
         // The copy, which needs that order to be made, cannot be taken either.
         {u"考勤数据文件无法备份:\n"_s, u"考勤记录无法读取:\n"_s},
         u"0"_s},
        {"a day the month does not have: no count of the earlier query stays",
         [this] { make_database(); },
         [this] {
             ASSERT_EQ(in<QLabel>(u"总人数"_s)->text(), u"2"_s);
             set_range({u"2026"_s, u"2"_s, u"1"_s, u"2026"_s, u"2"_s, u"31"_s});
             click(u"按钮1"_s);
         },
         {Kind::Information},
         {u"日期不正确!"_s},
         u"0"_s},
        {"an empty range box: the grid and its count both go",
         [this] { make_database(); },
         [this] {
             set_range({u"2026"_s, u"2"_s, u"1"_s, u"2026"_s, QString(), u"28"_s});
             click(u"按钮1"_s);
         },
         {Kind::Information},
         {u"请选择起止日期!"_s},
         u"0"_s},
        {"an export without a file name asks for one with the question notice",
         [this] { make_database(); },
         [this] { click(u"按钮2"_s); },
         {Kind::SaveFile, Kind::QuestionNotice},
         {u"请填入保存的文件名！"_s},
         u"2"_s},
    };
    // A header wider than a column is by default.
    OptionsIni options;
    ASSERT_TRUE(options.file().write(u"考勤数据库"_s, u"补充项目"_s, u"外出学习培训|缺旷|次"_s));
    const int wide = 137;  // 9.1 × the 15 bytes of "外出学习培训(次)"
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A program of its own for each case: the connection stays open for a program's run.
        window.reset();
        QFile::remove(locate_attendance_database(OptionsIni(), path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        window = std::make_unique<MainWindow>(tt);
        window->set_program_end([](int) {});
        window->show();
        c.before();
        prompts.clear();
        window->commands().item(u"考勤|查询统计考勤"_s)->trigger();
        ASSERT_NE(statistics(), nullptr);
        c.steps();
        QList<Kind> kinds;
        for (const PromptRecorder::Shown& shown : prompts.shown()) kinds << shown.kind;
        EXPECT_EQ(kinds, c.kinds);
        const QStringList messages = prompts.messages();
        ASSERT_EQ(messages.size(), c.starts.size());
        for (int i = 0; i < messages.size(); ++i) {
            EXPECT_TRUE(messages[i].startsWith(c.starts[i])) << test::s(messages[i]);
        }
        EXPECT_EQ(in<QLabel>(u"总人数"_s)->text(), c.count);
        EXPECT_GE(statistics()->grid()->columnWidth(16), wide);
        statistics()->close();
        QApplication::processEvents();
    }
}

// A change of what the window shows, made with no call to the window, reaches the grid: a
// reset when rows or columns come or go, otherwise a dataChanged.
TEST_F(StatisticsWindowTest, TheGridFollowsAChangeOfItsResultsAlone) {
    make_database();
    window->commands().item(u"考勤|查询统计考勤"_s)->trigger();
    ASSERT_NE(statistics(), nullptr);
    AttendanceStatisticsGrid& results = statistics()->model();
    const QList<QStringList> today = results.rows();
    ASSERT_EQ(today.size(), 3);
    QList<QStringList> month = today;
    month[0] = QStringList{u"张三"_s, u"2017-9-1至2017-9-30"_s, u"3"_s};
    QStringList more_headers = results.headers();
    more_headers << u"外出学习培训(次)"_s;

    struct Case {
        const char* name;
        std::function<void()> change;
        bool reshaped;  // rows or columns added or removed: a reset, otherwise a dataChanged
    };
    const Case cases[] = {
        {"another range's sums", [&] { results.set_rows(month); }, false},
        {"a refused query's empty grid", [&] { results.set_rows({}); }, true},
        {"an extra item's column", [&] { results.set_headers(more_headers); }, true},
        {"sums again", [&] { results.set_rows(today); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTableView* grid = statistics()->grid();
        if (grid->model()->rowCount() > 2) grid->setCurrentIndex(grid->model()->index(1, 0));
        test::expect_model_tells(grid, c.reshaped, c.change);
        expect_grid_follows_results();
    }
    statistics()->close();
}

// A query, answered, refused or failed, changes what the grid shows once, and the grid follows.
TEST_F(StatisticsWindowTest, EachQueryAnnouncesOnceAndTheGridFollows) {
    make_database();
    window->commands().item(u"考勤|查询统计考勤"_s)->trigger();
    ASSERT_NE(statistics(), nullptr);
    int announced = 0;
    const ModelChanges::Subscription watch =
        statistics()->model().changes().subscribe([&] { ++announced; });

    struct Step {
        const char* name;
        QStringList range;
        QString message;  // what the query says, or nothing
        int rows;         // below the header row afterwards
    };
    const Step steps[] = {
        {"a month queried", {u"2017"_s, u"9"_s, u"1"_s, u"2017"_s, u"9"_s, u"30"_s}, {}, 3},
        {"a day the month does not have",
         {u"2017"_s, u"9"_s, u"1"_s, u"2017"_s, u"9"_s, u"31"_s},
         u"日期不正确!"_s,
         0},
        {"the month again", {u"2017"_s, u"9"_s, u"1"_s, u"2017"_s, u"9"_s, u"30"_s}, {}, 3},
        {"an empty box",
         {u"2017"_s, u"9"_s, u"1"_s, u"2017"_s, {}, u"30"_s},
         u"请选择起止日期!"_s,
         0},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        QTableView* grid = statistics()->grid();
        if (grid->model()->rowCount() > 2) {
            // A teacher chosen anew, wherever the last query left the current cell.
            grid->setCurrentIndex(grid->model()->index(0, 0));
            grid->setCurrentIndex(grid->model()->index(1, 0));
            EXPECT_EQ(in<QLabel>(u"选择位置"_s)->text(), u"1"_s);
        }
        set_range(s.range);
        prompts.clear();
        announced = 0;

        click(u"按钮1"_s);

        EXPECT_EQ(announced, 1);
        EXPECT_EQ(prompts.messages(), s.message.isEmpty() ? QStringList() : QStringList{s.message});
        EXPECT_EQ(statistics()->model().rows().size(), s.rows);
        expect_grid_follows_results();
    }
    statistics()->close();
}

}  // namespace
}  // namespace qinghe
