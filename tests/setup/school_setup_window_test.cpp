/*
 * Drives the school setup window with clicks, keys and list choices over a timetable opened from a
 * real file, then looks at the widgets, the stored items, the board in memory and the recorded
 * prompts. SetUp opens a three-grade 初中 and shows the window; tests that need another profile or a
 * fresh start call open or SetUp again. Both 按钮4 and 班级_下一步 check the entries first, but 按钮4 saves
 * and stays open, while 班级_下一步 goes on to the subject settings. Widgets are looked up by object
 * name, so those names are part of what is tested.
 */
#include "setup/school_setup_window.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <string>

#include "app/timetable_lifecycle.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/gui_steps.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "timetable/frame_change.h"
#include "timetable/open_timetable.h"

namespace qinghe {

namespace {

using test::choose;
using test::FixtureSchool;
using test::TempHome;

const QString kSaved = QStringLiteral("已经保存!");
const QString kLockedSave =
    QStringLiteral("课表已经锁定，未保存设置，若要保存，请执行 文件－解锁课表 。");

// The type and the grades vary, but teacher and lesson stay tied to 七(1)班. That class exists under
// 初中; a save that renames the classes leaves the lesson without a place.
FixtureSchool school(const QString& type, const QList<test::FixtureGrade>& grades) {
    FixtureSchool s;
    s.type = type;
    s.grades = grades;
    s.days = 5;
    s.term = QStringLiteral("2010-2011学年度第一学期");
    s.school_name = QStringLiteral("青禾中学");
    s.subjects = {{QStringLiteral("语文"), {5, 5, 5}}};
    s.teachers = {{QStringLiteral("张三"), {{QStringLiteral("七(1)班"), QStringLiteral("语文")}}}};
    s.placed = {{2, 1, QStringLiteral("语文"), QStringLiteral("张三")}};
    return s;
}

// The window over a timetable opened from a real file.
class SchoolSetupWindowTest : public test::WindowTest<SchoolSetupWindow> {
  public:
    // The file has to be opened before the window is shown, since the window fills its boxes from
    // the stored profile. The reload function handed over is the one a save uses to read the
    // timetable again.
    void open(const FixtureSchool& s) {
        open_school(s);
        show_window(reload_timetable);
    }
    void SetUp() override {
        open(school(QStringLiteral("初中"), {{2, QStringLiteral("4+3+0")},
                                             {1, QStringLiteral("3+3+0")},
                                             {3, QStringLiteral("4+2+1")}}));
    }

    // Uses EXPECT because the ASSERT macros return without a value, which a function returning a
    // pointer cannot do. A missing or differently typed widget is therefore reported by its name,
    // and null is still returned to the caller.
    template <typename T>
    T* child(const char16_t* name) const {
        T* w = window->findChild<T*>(QString::fromUtf16(name));
        EXPECT_NE(w, nullptr) << QString::fromUtf16(name).toStdString();
        return w;
    }
    // These accessors are public because the gap table's lambdas reach them through a
    // SchoolSetupWindowTest reference. GoogleTest derives a class for each test, and protected
    // members could not be used from there through a reference to the base.
    QComboBox* type_box() const { return child<QComboBox>(u"组合框1"); }
    QComboBox* grade_box() const { return child<QComboBox>(u"组合框2"); }
    QComboBox* days_box() const { return child<QComboBox>(u"组合框3"); }
    QLineEdit* name_box() const { return child<QLineEdit>(u"编辑框1"); }
    QComboBox* start_box() const { return child<QComboBox>(u"组合框9"); }
    QComboBox* end_box() const { return child<QComboBox>(u"组合框10"); }
    QComboBox* term_box() const { return child<QComboBox>(u"组合框11"); }
    QTableWidget* grid() const { return child<QTableWidget>(u"高级表格1"); }

    void click(const char16_t* button) {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    }

    // An editable box has both a chosen index and an edit text. Both are reset, so neither a list
    // choice nor typed text is left for the window to read.
    static void clear_box(QComboBox* box) {
        box->setCurrentIndex(-1);
        box->clearEditText();
    }

    QStringList row_texts(int row) const {
        QStringList out;
        // A cell without an item counts as an empty text, so the list always has one entry per
        // column and can be compared with a complete row.
        for (int c = 0; c < grid()->columnCount(); ++c) {
            const QTableWidgetItem* item = grid()->item(row, c);
            out.append(item ? item->text() : QString());
        }
        return out;
    }

    // Reads the file rather than the window or the timetable, so it shows what a save really
    // wrote.
    QString stored(const char16_t* section, const QString& key) const {
        return read_store_item(path, kDataPassword, QString::fromUtf16(section), key);
    }
};

TEST_F(SchoolSetupWindowTest, ShowsTheStoredProfile) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("学校设置"));
    EXPECT_EQ(window->size(), QSize(566, 422));
    // Equal minimum and maximum sizes are what keeps the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());

    EXPECT_EQ(type_box()->currentText(), QStringLiteral("初中"));
    EXPECT_EQ(grade_box()->currentText(), QStringLiteral("3"));
    EXPECT_EQ(days_box()->currentText(), QStringLiteral("5"));
    EXPECT_EQ(name_box()->text(), QStringLiteral("青禾中学"));
    EXPECT_EQ(start_box()->currentText(), QStringLiteral("2010"));
    EXPECT_EQ(end_box()->currentText(), QStringLiteral("2011"));
    EXPECT_EQ(term_box()->currentText(), QStringLiteral("一"));

    EXPECT_EQ(type_box()->count(), 7);
    EXPECT_EQ(type_box()->itemText(0), QStringLiteral("小学(有学前班)"));
    // The grade list keeps its first items until a type is chosen.
    EXPECT_EQ(grade_box()->count(), 7);
    EXPECT_EQ(days_box()->count(), 7);
    EXPECT_EQ(start_box()->count(), 91);
    EXPECT_EQ(start_box()->itemText(0), QStringLiteral("2000"));
    EXPECT_EQ(end_box()->itemText(90), QStringLiteral("2091"));
    EXPECT_EQ(term_box()->count(), 2);

    QStringList header;
    for (int c = 0; c < grid()->columnCount(); ++c) {
        header.append(grid()->horizontalHeaderItem(c)->text());
    }
    EXPECT_EQ(header, (QStringList{"年级", "班数", "上午节数", "下午节数", "晚上节数"}));
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(row_texts(0), (QStringList{"七年级", "2", "4", "3", "0"}));
    EXPECT_EQ(row_texts(1), (QStringList{"八年级", "1", "3", "3", "0"}));
    EXPECT_EQ(row_texts(2), (QStringList{"九年级", "3", "4", "2", "1"}));
    EXPECT_EQ(grid()->item(1, 2)->textAlignment(), int(Qt::AlignCenter));
    // The label names the row for the eye only.
    EXPECT_FALSE(grid()->item(0, 0)->flags() & Qt::ItemIsEditable);
    EXPECT_TRUE(grid()->item(0, 1)->flags() & Qt::ItemIsEditable);

    EXPECT_EQ(child<QToolButton>(u"图形按钮1")->toolTip(), QStringLiteral("打开视频教程"));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// The two label rules meet in one window. Loading gives bare numerals after 学前班, while choosing a
// count builds the rows anew with full names. The preschool year takes the first row, so the
// fourth is 三年级.
TEST_F(SchoolSetupWindowTest, PreschoolRowsReadBareNumeralsUntilACountIsChosen) {
    open(school(QStringLiteral("小学(有学前班)"), {{1, QStringLiteral("3+3+0")},
                                                   {2, QStringLiteral("3+3+0")},
                                                   {2, QStringLiteral("3+3+0")}}));
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(grid()->item(0, 0)->text(), QStringLiteral("学前班"));
    EXPECT_EQ(grid()->item(1, 0)->text(), QStringLiteral("一"));
    EXPECT_EQ(grid()->item(2, 0)->text(), QStringLiteral("二"));

    choose(grade_box(), QStringLiteral("4"));
    ASSERT_EQ(grid()->rowCount(), 4);
    EXPECT_EQ(row_texts(0), (QStringList{"学前班", "1", "3", "3", "0"}));
    EXPECT_EQ(row_texts(1), (QStringList{"一年级", "1", "3", "3", "0"}));
    EXPECT_EQ(row_texts(3), (QStringList{"三年级", "1", "3", "3", "0"}));
}

TEST_F(SchoolSetupWindowTest, ChoosingAGradeCountResetsEveryRow) {
    // The first row was loaded as 2 classes with 4+3+0. Choosing a count does not trim the rows
    // but replaces them, so even a row that stays goes back to 1 class and 3+3+0.
    choose(grade_box(), QStringLiteral("2"));
    ASSERT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(row_texts(0), (QStringList{"七年级", "1", "3", "3", "0"}));
    EXPECT_EQ(row_texts(1), (QStringList{"八年级", "1", "3", "3", "0"}));
    choose(grade_box(), QStringLiteral("5"));
    ASSERT_EQ(grid()->rowCount(), 5);
    // Beyond the type's grades the names run on as the naming rule gives them.
    EXPECT_EQ(row_texts(3), (QStringList{"高一年级", "1", "3", "3", "0"}));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// Typed and left, a count rebuilds nothing: the click into the grid would otherwise reset the
// class counts the user came to fill in. Enter takes it.
TEST_F(SchoolSetupWindowTest, ATypedGradeCountIsTakenOnEnterNotWhenTheBoxIsLeft) {
    // Kept to show that leaving the box changes neither the number of rows nor a single cell.
    const QList<QStringList> before = {row_texts(0), row_texts(1), row_texts(2)};
    window->activateWindow();
    // Focus changes take effect in an active window, and the rest of the test depends on focus
    // leaving the box and coming back.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QLineEdit* edit = grade_box()->lineEdit();
    edit->setFocus(Qt::MouseFocusReason);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("2"));
    const QRect cell = grid()->visualItemRect(grid()->item(1, 1));
    // Item views receive mouse events on their viewport, and the cell's rectangle is given in
    // viewport coordinates, so the click goes there and not to the table itself.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    ASSERT_NE(QApplication::focusWidget(), grade_box());
    ASSERT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ((QList<QStringList>{row_texts(0), row_texts(1), row_texts(2)}), before);

    edit->setFocus(Qt::MouseFocusReason);
    // The line edit of an editable combo box passes its focus on to the box, so the key is sent to
    // whichever widget has the focus now.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(row_texts(1), (QStringList{"八年级", "1", "3", "3", "0"}));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

// A grade count typed as a Chinese input method types it (full-width digits, blanks of either
// width around it, a plus sign) is the count the list offers: Enter builds its rows, the box shows
// it as the list does, and the save stores it. A count the list does not offer builds nothing and
// the save's check names the box.
TEST_F(SchoolSetupWindowTest, ATypedGradeCountIsReadAsTheCountItShows) {
    const struct {
        const char* what;
        QString typed;
        int rows;  // the grade rows after Enter; 3 were loaded
        QString message;
    } cases[] = {
        {"a full-width digit", QStringLiteral("２"), 2, kSaved},
        {"ASCII blanks around", QStringLiteral(" 2 "), 2, kSaved},
        {"full-width blanks around", QStringLiteral("\u3000２\u3000"), 2, kSaved},
        {"a plus sign", QStringLiteral("+2"), 2, kSaved},
        {"a full-width plus sign", QStringLiteral("＋５"), 5, kSaved},
        {"a leading zero", QStringLiteral("02"), 2, kSaved},
        {"a negative count", QStringLiteral("-2"), 3, QStringLiteral("请选择年级数!")},
        {"a count with its unit", QStringLiteral("2个"), 3, QStringLiteral("请选择年级数!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Opens a new file and window for each case. A save in one case would otherwise change the
        // rows and the file the next one starts from.
        SetUp();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        QLineEdit* edit = grade_box()->lineEdit();
        test::replace_text(edit, c.typed);
        QTest::keyClick(edit, Qt::Key_Return);
        ASSERT_EQ(grid()->rowCount(), c.rows);
        // A count that is taken ends in the saved message; one that is refused ends in the message
        // about the count box. The expected message thus decides which set of checks applies.
        const bool taken = c.message == kSaved;
        if (taken) {
            // The box is rewritten in the list's own form, so ＋５ typed in full width reads 5 after
            // Enter.
            EXPECT_EQ(grade_box()->currentText(), QString::number(c.rows));
            EXPECT_EQ(row_texts(1), (QStringList{"八年级", "1", "3", "3", "0"}));
        }
        // Even a refused count brings no message on Enter; the complaint waits for the save.
        EXPECT_TRUE(prompts.shown().isEmpty());

        const QByteArray before = test::file_bytes(path);
        click(u"按钮4");
        EXPECT_EQ(prompts.messages(), QStringList{c.message});
        if (taken) {
            EXPECT_EQ(stored(u"年级数", QStringLiteral("数量")), QString::number(c.rows));
            EXPECT_EQ(stored(u"班级设置", QStringLiteral("八年级班级数")), QStringLiteral("1"));
        } else {
            EXPECT_EQ(test::file_bytes(path), before) << "nothing is saved";
        }
        EXPECT_EQ(grid()->rowCount(), c.rows) << "the rows the box shows are the rows saved";
    }
}

TEST_F(SchoolSetupWindowTest, ChoosingATypeOffersItsGradeCountsAndLeavesTheRows) {
    const QStringList before = row_texts(0);
    choose(type_box(), QStringLiteral("九年制学校"));
    EXPECT_EQ(grade_box()->count(), 9);
    choose(type_box(), QStringLiteral("高中"));
    ASSERT_EQ(grade_box()->count(), 3);
    EXPECT_EQ(grade_box()->itemText(2), QStringLiteral("3"));
    // The count and the rows stay as they were; the rows follow the new type once a count is
    // chosen.
    EXPECT_EQ(grade_box()->currentText(), QStringLiteral("3"));
    EXPECT_EQ(grid()->rowCount(), 3);
    EXPECT_EQ(row_texts(0), before);
    EXPECT_EQ(days_box()->currentText(), QStringLiteral("5"));

    // The box already reads 3, so its value does not change. Choosing it again must still rebuild
    // the rows with the new type's names; reacting to changed values alone would leave 七年级
    // standing.
    choose(grade_box(), QStringLiteral("3"));
    EXPECT_EQ(grid()->item(0, 0)->text(), QStringLiteral("高一年级"));
}

TEST_F(SchoolSetupWindowTest, ChoosingAStartYearSetsTheEndYear) {
    choose(start_box(), QStringLiteral("2015"));
    EXPECT_EQ(end_box()->currentText(), QStringLiteral("2016"));
    // The last start year is the edge case: 2090 needs 2091, which is the final item of the
    // end-year list.
    choose(start_box(), QStringLiteral("2090"));
    EXPECT_EQ(end_box()->currentText(), QStringLiteral("2091"));
}

TEST_F(SchoolSetupWindowTest, DeletingARowKeepsTheOthersAndTheSaveGoesByPosition) {
    // The row deleted is the one holding the current cell, whichever column that cell is in. Row
    // index 1 is 八年级.
    grid()->setCurrentCell(1, 2);
    click(u"按钮2");
    ASSERT_EQ(grid()->rowCount(), 2);
    EXPECT_EQ(row_texts(0), (QStringList{"七年级", "2", "4", "3", "0"}));
    EXPECT_EQ(row_texts(1), (QStringList{"九年级", "3", "4", "2", "1"}));
    // The count box follows the rows, going from 3 to 2, without the rebuild that choosing a count
    // would bring.
    EXPECT_EQ(grade_box()->currentText(), QStringLiteral("2"));

    click(u"按钮4");
    EXPECT_EQ(prompts.messages(), QStringList{kSaved});
    EXPECT_EQ(stored(u"年级数", QStringLiteral("数量")), QStringLiteral("2"));
    // The remaining second row is still labelled 九年级 in the grid, but it is stored under the key
    // of the second grade. Its 3 classes and 4+2+1 therefore land on 八年级, and the 九年级 key is gone.
    EXPECT_EQ(stored(u"班级设置", QStringLiteral("八年级班级数")), QStringLiteral("3"));
    EXPECT_EQ(stored(u"每天节数设置", QStringLiteral("八年级每天节数")), QStringLiteral("4+2+1"));
    EXPECT_EQ(stored(u"班级设置", QStringLiteral("九年级班级数")), QString());
}

TEST_F(SchoolSetupWindowTest, EachGapIsReportedAndTheUserPutOnIt) {
    // make_gap receives the running test so that it can work the widgets like a user would. A row
    // of -1 means the gap is not in the grid, and the cursor cell is then not checked.
    struct Case {
        const char* name;
        std::function<void(SchoolSetupWindowTest&)> make_gap;
        QString message;
        const char16_t* focus;      // object name of the control put in focus
        int row = -1, column = -1;  // the grid cell the cursor is put on
    };
    const Case cases[] = {
        {"type", [](SchoolSetupWindowTest& t) { clear_box(t.type_box()); },
         QStringLiteral("请选择学校类型!"), u"组合框1"},
        {"grade count", [](SchoolSetupWindowTest& t) { clear_box(t.grade_box()); },
         QStringLiteral("请选择年级数!"), u"组合框2"},
        {"grade count typed as a word",
         [](SchoolSetupWindowTest& t) {
             clear_box(t.grade_box());
             QTest::keyClicks(t.grade_box()->lineEdit(), QStringLiteral("three"));
         },
         QStringLiteral("请选择年级数!"), u"组合框2"},
        {"days", [](SchoolSetupWindowTest& t) { clear_box(t.days_box()); },
         QStringLiteral("请选择每周上课天数!"), u"组合框3"},
        {"name", [](SchoolSetupWindowTest& t) { t.name_box()->clear(); },
         QStringLiteral("请填入校名!"), u"编辑框1"},
        // The name is one line of the file: the field is named, not the file blamed.
        {"name with a pasted line break",
         [](SchoolSetupWindowTest& t) {
             // The one-line box can still receive a line break from the clipboard, so the case
             // pastes the text instead of typing it.
             QApplication::clipboard()->setText(QStringLiteral("青禾\r\n中学"));
             t.name_box()->selectAll();
             t.name_box()->paste();
         },
         QStringLiteral("校名不能含有换行,请把校名改成一行后再保存!"), u"编辑框1"},
        {"start year", [](SchoolSetupWindowTest& t) { clear_box(t.start_box()); },
         QStringLiteral("请选择学年度!"), u"组合框9"},
        {"end year", [](SchoolSetupWindowTest& t) { clear_box(t.end_box()); },
         QStringLiteral("请选择学年度!"), u"组合框10"},
        {"term", [](SchoolSetupWindowTest& t) { clear_box(t.term_box()); },
         QStringLiteral("请选择学期!"), u"组合框11"},
        {"two empty cells: the first in reading order",
         [](SchoolSetupWindowTest& t) {
             // Rows and columns are table indexes here, counting rows from 0. The cell at row 0,
             // column 4 is read before the one at row 1, column 3, so the cursor has to go there
             // although it was emptied second.
             t.grid()->item(1, 3)->setText(QString());
             t.grid()->item(0, 4)->setText(QString());
         },
         QStringLiteral("请在表格内填入数值!"), u"高级表格1", 0, 4},
    };
    // Both buttons run through the same cases, since moving on must be held back by a gap just as
    // saving is.
    for (const char16_t* button : {u"按钮4", u"班级_下一步"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ", " + QString::fromUtf16(button).toStdString());
            SetUp();
            const QByteArray before = test::file_bytes(path);
            // The focus starts on a control other than the expected one, the name box or, when the
            // name itself is the gap, the type box. Otherwise a focus that never moved would pass.
            name_box()->setFocus();
            if (QString::fromUtf16(c.focus) == u"编辑框1") type_box()->setFocus();
            c.make_gap(*this);
            // Drops whatever making the gap may have prompted, so the check below sees the
            // messages of the click alone.
            prompts.clear();

            click(button);
            EXPECT_EQ(prompts.messages(), QStringList{c.message});
            QWidget* focus = window->focusWidget();
            ASSERT_NE(focus, nullptr);
            QWidget* expected = child<QWidget>(c.focus);
            // A compound control such as a combo box or the table may have its focus on an inner
            // widget, so a descendant of the expected control is accepted too.
            EXPECT_TRUE(focus == expected || expected->isAncestorOf(focus))
                << focus->objectName().toStdString();
            if (c.row >= 0) {
                EXPECT_EQ(grid()->currentRow(), c.row);
                EXPECT_EQ(grid()->currentColumn(), c.column);
            }
            EXPECT_EQ(test::file_bytes(path), before) << "nothing is saved";
            EXPECT_TRUE(window->isVisible());
            EXPECT_EQ(tt.shell().opened(ShellWindow::SubjectSettings), 0);
        }
    }
}

TEST_F(SchoolSetupWindowTest, SaveWritesTheProfileReloadsAndStaysOpen) {
    choose(type_box(), QStringLiteral("职业高中"));
    // Chosen after the type, because the rows take the new names when a count is chosen. Each row
    // then stands at 1 class and 3+3+0, and the edits below change single cells of that.
    choose(grade_box(), QStringLiteral("3"));
    grid()->item(0, 2)->setText(QStringLiteral("4"));
    grid()->item(0, 3)->setText(QStringLiteral("4"));
    grid()->item(1, 4)->setText(QStringLiteral("2"));
    grid()->item(2, 1)->setText(QStringLiteral("3"));
    grid()->item(2, 2)->setText(QStringLiteral("5"));
    choose(days_box(), QStringLiteral("6"));
    name_box()->clear();
    // As an input method commits Chinese text.
    name_box()->insert(QStringLiteral("青禾职高"));
    // The end year is not chosen here. It follows the start year to 2016, which the stored term
    // shows.
    choose(start_box(), QStringLiteral("2015"));
    choose(term_box(), QStringLiteral("二"));
    // A lesson put on the board but never saved.
    tt.grid.set_text(3, 3, QStringLiteral("数学\r\n\r\n李四"));

    click(u"按钮4");
    // The new type names the classes anew: the stored lesson of 七(1)班 has no class left on the
    // board and waits among the unplaced lessons, as the user is told.
    EXPECT_EQ(prompts.messages(), (QStringList{displaced_lessons_message(1), kSaved}));
    EXPECT_EQ(stored(u"学校类型", QStringLiteral("类型")), QStringLiteral("职业高中"));
    EXPECT_EQ(stored(u"班级设置", QStringLiteral("高三年级班级数")), QStringLiteral("3"));
    EXPECT_EQ(stored(u"每天节数设置", QStringLiteral("高一年级每天节数")), QStringLiteral("4+4+0"));
    // The rows are 4+4+0, 3+3+2 and 5+2+0, so the largest value of each part gives 5+4+2.
    EXPECT_EQ(stored(u"每天节数设置", QStringLiteral("每天最高节数")), QStringLiteral("5+4+2"));
    EXPECT_EQ(stored(u"学期设置", QStringLiteral("学期")),
              QStringLiteral("2015-2016学年度第二学期"));
    EXPECT_EQ(stored(u"学校名称", QStringLiteral("校名")), QStringLiteral("青禾职高"));
    EXPECT_EQ(stored(u"每周上班天数", QStringLiteral("数量")), QStringLiteral("6"));

    EXPECT_EQ(tt.days_per_week, 6);
    EXPECT_EQ(tt.grid.class_of_column(1), QStringLiteral("高一(1)班"));
    EXPECT_EQ(tt.grid.text(3, 3), QString()) << "the board was read again from the file";
    EXPECT_EQ(tt.grid.text(2, 1), QString());
    ASSERT_EQ(tt.lesson_list.size(), 1);
    EXPECT_EQ(tt.lesson_list[0].subject, QStringLiteral("七(1)班 语文 1 节"));
    // The displaced lesson is in the file as well as in memory, stored under its teacher's name,
    // so it is not lost when the timetable is opened again.
    EXPECT_EQ(stored(u"未排课程", QStringLiteral("张三")), QStringLiteral("七(1)班 语文 1 节"));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(tt.shell().opened(ShellWindow::SubjectSettings), 0);
}

TEST_F(SchoolSetupWindowTest, NextSavesClosesAndOpensTheSubjectSettings) {
    // The stored lesson is on the first day, so dropping the fifth day displaces nothing and no
    // prompt is due.
    choose(days_box(), QStringLiteral("4"));
    click(u"班级_下一步");
    EXPECT_TRUE(prompts.shown().isEmpty()) << "no message on the way on";
    EXPECT_EQ(stored(u"每周上班天数", QStringLiteral("数量")), QStringLiteral("4"));
    EXPECT_EQ(tt.days_per_week, 4);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(tt.shell().opened(ShellWindow::SubjectSettings), 1);
    EXPECT_FALSE(tt.shell().busy());
}

TEST_F(SchoolSetupWindowTest, ALockedTimetableIsNotSaved) {
    tt.set_locked(true);
    // A change has to be pending, or the unchanged file and the 5 days still in memory further
    // down would say nothing about the lock.
    choose(days_box(), QStringLiteral("4"));
    const QByteArray before = test::file_bytes(path);

    click(u"按钮4");
    EXPECT_EQ(prompts.messages(), QStringList{kLockedSave});
    EXPECT_EQ(test::file_bytes(path), before);
    EXPECT_TRUE(window->isVisible());

    // 下一步 moves on without saving and without a word.
    prompts.clear();
    click(u"班级_下一步");
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(test::file_bytes(path), before);
    // Still the loaded 5 days: with a locked timetable the chosen 4 reaches neither the file nor
    // the timetable, yet the subject settings open.
    EXPECT_EQ(tt.days_per_week, 5);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(tt.shell().opened(ShellWindow::SubjectSettings), 1);
}

TEST_F(SchoolSetupWindowTest, ALockedTimetableStillChecksTheEntriesFirst) {
    tt.set_locked(true);
    // With both a lock and an empty name, the name is what gets reported: the entries are checked
    // before the lock is looked at.
    name_box()->clear();
    click(u"按钮4");
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("请填入校名!")});
}

}  // namespace
}  // namespace qinghe
