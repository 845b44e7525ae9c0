#include "setup/subject_settings_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "app/timetable_lifecycle.h"
#include "platform/workbook_reader.h"
#include "setup/subject_settings.h"
#include "setup/subject_workbook.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/grid_cells.h"
#include "support/layout_checks.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "support/timetable_files.h"
#include "support/window_fixture.h"
#include "timetable/open_timetable.h"

namespace qinghe {

namespace {

using test::FixtureSchool;
using test::TempHome;

const QString kLockedSave =
    QStringLiteral("课表已经锁定，未保存设置，若要保存，请执行 文件－解锁课表 。");

// Two grades of 初中 (3 and 2 classes); 数学 and 美术 on the board.
FixtureSchool junior_school() {
    FixtureSchool s;
    s.type = QStringLiteral("初中");
    s.grades = {{3, QStringLiteral("3+3+0")}, {2, QStringLiteral("3+3+0")}};
    s.subjects = {{QStringLiteral("数学"), {5, 4}}, {QStringLiteral("美术"), {1, 1}}};
    s.placed = {{2, 1, QStringLiteral("数学"), QStringLiteral("张三")},
                {2, 2, QStringLiteral("美术"), QStringLiteral("李四")}};
    return s;
}

class SubjectSettingsWindowTest : public test::WindowTest<SubjectSettingsWindow> {
  public:
    void SetUp() override {
        open_school(junior_school());
        show_window();
    }

    template <typename T>
    T* child(const char16_t* name) const {
        T* w = window->findChild<T*>(QString::fromUtf16(name));
        EXPECT_NE(w, nullptr) << QString::fromUtf16(name).toStdString();
        return w;
    }
    QTableView* grid() const { return child<QTableView>(u"高级表格1"); }
    QPushButton* button(const char16_t* name) const { return child<QPushButton>(name); }
    QAction* menu_item(const char16_t* name) const { return child<QAction>(name); }
    QString cell(int r, int c) const { return test::cell_text(grid(), r, c); }
    QStringList row_texts(int r) const { return test::row_texts(grid(), r); }

    void click_cell(int r, int c) { test::click_cell(grid(), r, c); }
    // Types into the cell's editor as a user does and leaves it with Enter.
    void type_into(int r, int c, const QString& text) {
        click_cell(r, c);
        grid()->edit(test::cell_index(grid(), r, c));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
        QTest::keyClick(editor, Qt::Key_Return);

        // The editor commits on a queued call.
        QApplication::processEvents();
    }
    QString stored(const char16_t* section, const QString& key) const {
        return read_store_item(path, kDataPassword, QString::fromUtf16(section), key);
    }
};

TEST_F(SubjectSettingsWindowTest, ShowsTheStoredSubjectsWithTheirControlsAndMenu) {
    EXPECT_EQ(window->windowTitle(), QStringLiteral("科目设置"));
    EXPECT_EQ(window->size(), QSize(678, 495));
    EXPECT_TRUE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    ASSERT_EQ(test::row_count(grid()), 4);
    EXPECT_EQ(row_texts(0), (QStringList{"科目\\节数", "兼职", "七年级(3)", "八年级(2)"}));
    EXPECT_EQ(row_texts(1), (QStringList{"数学", "", "5", "4"}));
    EXPECT_EQ(row_texts(3), (QStringList{"总节数", "0", "6", "5"}));
    EXPECT_EQ(test::cell_background(grid(), 1, 1), QColor(0, 255, 0));
    EXPECT_EQ(test::cell_background(grid(), 3, 2), QColor(255, 255, 0));
    EXPECT_EQ(test::cell_alignment(grid(), 1, 2), int(Qt::AlignCenter));
    // Header and totals are the grid's own; the names are typed from the first columns.
    EXPECT_FALSE(test::cell_editable(grid(), 0, 2));
    EXPECT_FALSE(test::cell_editable(grid(), 3, 0));
    EXPECT_TRUE(test::cell_editable(grid(), 1, 0));
    click_cell(1, 2);
    EXPECT_FALSE(test::cell_editable(grid(), 1, 0));
    click_cell(1, 1);
    EXPECT_TRUE(test::cell_editable(grid(), 1, 0));

    const std::vector<std::pair<const char16_t*, const char16_t*>> buttons = {
        {u"科目_上插一行", u"上插一行"}, {u"科目_下插一行", u"下插一行"}, {u"科目_保存", u"保存"},
        {u"科目_导出", u"导出"},         {u"科目_下一步", u"下一步"},
    };
    for (const auto& [name, caption] : buttons) {
        EXPECT_EQ(button(name)->text(), QString::fromUtf16(caption));
    }
    EXPECT_EQ(child<QGroupBox>(u"分组框1")->title(), QStringLiteral("说明"));
    EXPECT_TRUE(child<QLabel>(u"标签1")->text().startsWith(QStringLiteral("请在上面表格里")));
    EXPECT_EQ(child<QToolButton>(u"图形按钮1")->toolTip(), QStringLiteral("打开视频教程"));

    QStringList items;
    for (QAction* a : child<QMenu>(u"编辑")->actions()) items.append(a->objectName());
    EXPECT_EQ(items, (QStringList{"删除行", "插入行", "向右填充", "向下填充", "本行不排入课表",
                                  "恢复本行排入课表", "查看全校总课时量", "导出科目设置",
                                  "导出科目模板表", "导入科目设置"}));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(SubjectSettingsWindowTest, ResizingKeepsTheButtonsBesideTheGridAndTheHintBelow) {
    QRect small_grid;
    for (const QSize size : {QSize(900, 600), QSize(1200, 800)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        QApplication::processEvents();
        const QRect g = grid()->geometry();
        QGroupBox* hint = child<QGroupBox>(u"分组框1");
        // The buttons stand in one column right of the grid: three at its top, 下一步 at its
        // foot with 标签2 above it.
        const std::vector<const QWidget*> column = {
            button(u"科目_上插一行"), button(u"科目_下插一行"), button(u"科目_导出"),
            button(u"科目_下一步"), child<QWidget>(u"标签2")};
        test::expect_inside_window(window.get(), column);
        test::expect_inside_window(window.get(), {grid(), hint});
        test::expect_apart(column);
        for (const QWidget* control : column) {
            EXPECT_EQ(control->x(), button(u"科目_上插一行")->x()) << test::widget_name(control);
            EXPECT_GT(control->x(), g.right()) << test::widget_name(control);
        }
        EXPECT_EQ(button(u"科目_上插一行")->y(), g.top());
        EXPECT_EQ(button(u"科目_下一步")->geometry().bottom(), g.bottom());
        EXPECT_LT(child<QWidget>(u"标签2")->geometry().bottom(), button(u"科目_下一步")->y());
        // The hint lies below the grid, as wide as from its left to the buttons' right, and
        // its title fits.
        EXPECT_GT(hint->y(), g.bottom());
        EXPECT_EQ(hint->geometry().right(), button(u"科目_下一步")->geometry().right());
        test::expect_title_fits(hint);
        test::expect_apart({grid(), hint, button(u"科目_下一步")});
        if (small_grid.isNull()) {
            small_grid = g;
        } else {
            EXPECT_EQ(g.topLeft(), small_grid.topLeft());
            EXPECT_EQ(g.size() - small_grid.size(), QSize(300, 200));
        }
    }
}

TEST_F(SubjectSettingsWindowTest, TypedNameRenamesTheBoardAndEnterMovesDown) {
    type_into(1, 0, QStringLiteral("代数"));
    EXPECT_EQ(cell(1, 0), QStringLiteral("代数"));
    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(QStringLiteral("代数"), QStringLiteral("张三")));
    EXPECT_EQ(tt.pending_subject_renames, QStringList{QStringLiteral("数学@代数")});
    EXPECT_EQ(test::current_row(grid()), 2);

    // An edit left by a click elsewhere renames from the cell it was made in.
    click_cell(2, 0);
    grid()->edit(test::cell_index(grid(), 2, 0));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("绘画"));
    click_cell(1, 3);
    QApplication::processEvents();
    EXPECT_EQ(tt.pending_subject_renames.last(), QStringLiteral("美术@绘画"));
    EXPECT_EQ(tt.grid.text(2, 2), lesson_text(QStringLiteral("绘画"), QStringLiteral("李四")));
}

// A second row of one name would share that subject's stored keys (one row's periods lost at
// the save), and a rename onto another subject's name would merge the two subjects' entries and
// lessons in the whole file. Every road a name comes by keeps it as typing does (blanks of either
// width go) and refuses it naming both places; nothing changes.
TEST_F(SubjectSettingsWindowTest, ANameAnotherRowHasIsRefusedByEveryRoadAndChangesNothing) {
    enum class Road { Rename, NewRow, Import };
    struct Case {
        const char* what;
        Road road;
        QString spelt;    // how the second 美术 is entered
        QString message;  // the one message shown
    };
    const QString art = QStringLiteral("美术");
    const QString blank = QStringLiteral("美 术");
    const QString wide = QStringLiteral("美术") + QChar(0x3000);
    const QString renamed =
        QStringLiteral("科目名称“美术”已经在第2行,不能再用于第1行,请修改后再试!");
    const QString added = QStringLiteral("科目名称“美术”已经在第2行,不能再用于第3行,请修改后再试!");
    const QString imported = QStringLiteral(
        "电子表格里有以下内容不能导入,表格没有改动:\r\n"
        "A3: 科目名称“美术”已经在A2,不能再用于A3,请修改后再试!");
    const Case cases[] = {
        {"rename, same name", Road::Rename, art, renamed},
        {"rename, blank inside", Road::Rename, blank, renamed},
        {"rename, full-width blank after", Road::Rename, wide, renamed},
        {"new row, same name", Road::NewRow, art, added},
        {"new row, blank inside", Road::NewRow, blank, added},
        {"new row, full-width blank after", Road::NewRow, wide, added},
        {"import, same name", Road::Import, art, imported},
        {"import, blank inside", Road::Import, blank, imported},
        {"import, full-width blank after", Road::Import, wide, imported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        if (c.road == Road::NewRow) QTest::mouseClick(button(u"科目_下插一行"), Qt::LeftButton);
        QList<QStringList> rows;
        for (int r = 0; r < test::row_count(grid()); ++r) rows.append(row_texts(r));
        const QString workbook = home.file(QStringLiteral("科目.xlsx"));
        ASSERT_TRUE(
            subject_grid_workbook({row_texts(0), {"美术", "", "1", "1"}, {c.spelt, "", "2", "2"}})
                .save_as(workbook));
        const QByteArray before = test::file_bytes(path);
        prompts.clear();

        switch (c.road) {
            case Road::Rename:
                type_into(1, 0, c.spelt);
                break;
            case Road::NewRow:
                type_into(3, 0, c.spelt);
                break;
            case Road::Import:
                prompts.answer_path(workbook);
                menu_item(u"导入科目设置")->trigger();
                break;
        }
        EXPECT_EQ(prompts.messages(), QStringList{c.message});
        for (int r = 0; r < rows.size(); ++r) EXPECT_EQ(row_texts(r), rows[r]) << r;
        EXPECT_EQ(test::row_count(grid()), rows.size());
        EXPECT_EQ(tt.grid.text(2, 1), lesson_text(QStringLiteral("数学"), QStringLiteral("张三")));
        EXPECT_TRUE(tt.pending_subject_renames.isEmpty());
        EXPECT_EQ(test::file_bytes(path), before);
    }

    // A row may keep its own name, however it is spelt again.
    prompts.clear();
    type_into(2, 0, wide);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(cell(2, 0), art);

    QTest::mouseClick(button(u"科目_保存"), Qt::LeftButton);
    EXPECT_EQ(stored(u"科目设置", QStringLiteral("科目1")), QStringLiteral("数学"));
    EXPECT_EQ(stored(u"科目设置", QStringLiteral("科目2")), art);
}

// The grid has no headers to drag wider, so a long name must fit its column to be read whole.
TEST_F(SubjectSettingsWindowTest, ALongSubjectNameWidensItsColumn) {
    const int usual = grid()->columnWidth(0);
    const QString name = QStringLiteral("信息技术与通用技术综合实践");
    QTest::mouseClick(button(u"科目_下插一行"), Qt::LeftButton);
    type_into(3, 0, name);
    ASSERT_EQ(cell(3, 0), name);
    EXPECT_GT(grid()->columnWidth(0), usual);
    EXPECT_GE(grid()->columnWidth(0), grid()->fontMetrics().horizontalAdvance(name));
    // The other columns keep their width.
    EXPECT_EQ(grid()->columnWidth(2), usual);
}

TEST_F(SubjectSettingsWindowTest, ASecondEditOfTheSameCellRenamesFromTheFirstEditsName) {
    click_cell(1, 0);
    for (const QString& name : {QStringLiteral("代数"), QStringLiteral("算术")}) {
        grid()->edit(test::cell_index(grid(), 1, 0));
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setText(name);
        // The editor closes without the cursor leaving the cell.
        grid()->setFocus();
        QApplication::processEvents();
        ASSERT_EQ(test::current_row(grid()), 1);
    }
    EXPECT_EQ(tt.pending_subject_renames,
              (QStringList{QStringLiteral("数学@代数"), QStringLiteral("代数@算术")}));
    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(QStringLiteral("算术"), QStringLiteral("张三")));

    QTest::mouseClick(button(u"科目_保存"), Qt::LeftButton);
    EXPECT_EQ(stored(u"科目设置", QStringLiteral("科目1")), QStringLiteral("算术"));
    EXPECT_TRUE(tt.pending_subject_renames.isEmpty());
}

TEST_F(SubjectSettingsWindowTest, NumberCellRefusesLettersAndTheTotalsFollowEdits) {
    type_into(1, 2, QStringLiteral("5a"));
    EXPECT_EQ(cell(1, 2), QStringLiteral("0"));
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral("此格内只能填入整数阿拉伯数字或不填内容!")});
    EXPECT_EQ(cell(3, 2), QStringLiteral("1"));
    EXPECT_EQ(test::current_row(grid()), 2);

    // Enter on the last subject row, which has a name, adds a row below it.
    prompts.clear();
    type_into(2, 2, QStringLiteral("07"));
    ASSERT_EQ(test::row_count(grid()), 5);
    EXPECT_EQ(test::current_row(grid()), 3);
    EXPECT_EQ(cell(4, 2), QStringLiteral("7"));
    // Delete empties the current cell.
    click_cell(2, 2);
    QTest::keyClick(grid(), Qt::Key_Delete);
    EXPECT_EQ(cell(2, 2), QString());
    EXPECT_EQ(cell(4, 2), QStringLiteral("0"));
    EXPECT_TRUE(prompts.messages().isEmpty());

    // A pasted name passes the same check as a typed one.
    click_cell(2, 0);
    QApplication::clipboard()->setText(QStringLiteral("美,术"));
    QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(cell(2, 0), QStringLiteral("美术"));
    EXPECT_EQ(prompts.messages().size(), 1);
}

// Every row types one count into 数学's 七年级 cell and clicks 保存. Full-width digits, and blanks
// of either width around them, are the count: the cell, the file and the window opened again
// hold it in ASCII digits (leading zeros kept, as typed), a plus sign dropped. A minus sign, a
// unit, or a count past what any reader takes is refused with the message, the cell "0" and saved
// so, never read as 0 unseen.
TEST_F(SubjectSettingsWindowTest, ATypedCountIsReadAsTheNumberItShowsOrRefused) {
    const QString kept = QStringLiteral("0");
    const struct {
        const char* what;
        QString typed;
        QString stored;  // the cell and 七年级数学节数 after 保存
        bool refused;
    } cases[] = {
        {"a full-width digit", QStringLiteral("４"), QStringLiteral("4"), false},
        {"full-width and ASCII digits mixed", QStringLiteral("1２"), QStringLiteral("12"), false},
        {"a full-width zero first", QStringLiteral("０６"), QStringLiteral("06"), false},
        {"full-width blanks around", QStringLiteral("\u3000６\u3000"), QStringLiteral("6"), false},
        {"ASCII blanks around", QStringLiteral(" 3 "), QStringLiteral("3"), false},
        {"blanks alone", QStringLiteral("\u3000"), QString(), false},
        // As the school setup and the subject workbook read it.
        {"a plus sign", QStringLiteral("+4"), QStringLiteral("4"), false},
        {"a full-width plus sign", QStringLiteral("＋４"), QStringLiteral("4"), false},
        {"a plus sign before a zero", QStringLiteral("+05"), QStringLiteral("05"), false},
        {"a plus sign alone", QStringLiteral("+"), kept, true},
        {"a full-width minus", QStringLiteral("－1"), kept, true},
        {"a count with its unit", QStringLiteral("４节"), kept, true},
        {"two numbers", QStringLiteral("1 2"), kept, true},
        {"past what any count reads", QStringLiteral("99999999999"), kept, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_school(junior_school());
        show_window();
        type_into(1, 2, c.typed);
        EXPECT_EQ(prompts.messages(),
                  c.refused ? QStringList{QStringLiteral("此格内只能填入整数阿拉伯数字或不填内容!")}
                            : QStringList{});
        EXPECT_EQ(cell(1, 2), c.stored);
        EXPECT_EQ(cell(3, 2), QString::number(text_to_int(c.stored) + 1)) << "the totals";

        prompts.clear();
        QTest::mouseClick(button(u"科目_保存"), Qt::LeftButton);
        EXPECT_TRUE(prompts.messages().isEmpty());
        EXPECT_EQ(stored(u"各科周课时设置", QStringLiteral("七年级数学节数")), c.stored);

        window.reset();
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        show_window();
        EXPECT_EQ(cell(1, 2), c.stored) << "opened again";
        EXPECT_EQ(cell(3, 2), QString::number(text_to_int(c.stored) + 1)) << "opened again";
    }
}

TEST_F(SubjectSettingsWindowTest, RowCommandsAndTheMenuActOnTheCellUnderThePointer) {
    click_cell(1, 2);
    QTest::mouseClick(button(u"科目_下插一行"), Qt::LeftButton);
    ASSERT_EQ(test::row_count(grid()), 5);
    EXPECT_EQ(cell(3, 0), QString());
    EXPECT_EQ(test::current_row(grid()), 4);
    EXPECT_FALSE(button(u"科目_下插一行")->isEnabled());

    // The pop-up menu first makes the cell under the pointer current.
    const QRect art = test::cell_rect(grid(), 2, 1);
    Q_EMIT grid()->customContextMenuRequested(art.center());
    QMenu* menu = child<QMenu>(u"编辑");
    EXPECT_TRUE(menu->isVisible());
    menu->close();
    EXPECT_EQ(test::current_row(grid()), 2);
    EXPECT_TRUE(button(u"科目_下插一行")->isEnabled());
    menu_item(u"删除行")->trigger();
    EXPECT_EQ(row_texts(2), (QStringList{"", "", "", ""}));
    EXPECT_EQ(tt.grid.text(2, 2), QString());
    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(QStringLiteral("数学"), QStringLiteral("张三")));

    click_cell(1, 2);
    menu_item(u"本行不排入课表")->trigger();
    EXPECT_EQ(test::cell_background(grid(), 1, 3), QColor(0, 255, 0));
    menu_item(u"向右填充")->trigger();
    EXPECT_EQ(cell(1, 3), QStringLiteral("5"));

    prompts.clear();
    menu_item(u"查看全校总课时量")->trigger();
    // 5 × 3 classes + 5 × 2 classes.
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("全校总共课时数为 25 节")});
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("25"));
}

TEST_F(SubjectSettingsWindowTest, InsertFillDownAndRestoreFromTheMenu) {
    // 插入行 on 美术: an empty row takes its place, and 美术 keeps its lessons on the board.
    click_cell(2, 2);
    menu_item(u"插入行")->trigger();
    ASSERT_EQ(test::row_count(grid()), 5);
    EXPECT_EQ(row_texts(2), (QStringList{"", "", "", ""}));
    EXPECT_EQ(row_texts(3), (QStringList{"美术", "", "1", "1"}));
    EXPECT_EQ(tt.grid.text(2, 2), lesson_text(QStringLiteral("美术"), QStringLiteral("李四")));

    // 向下填充 copies the current cell into every row below it; the totals stay sums.
    click_cell(1, 2);
    menu_item(u"向下填充")->trigger();
    EXPECT_EQ(cell(2, 2), QStringLiteral("5"));
    EXPECT_EQ(cell(3, 2), QStringLiteral("5"));
    EXPECT_EQ(cell(4, 2), QStringLiteral("15"));
    EXPECT_EQ(cell(4, 3), QStringLiteral("5"));

    // 恢复本行排入课表 takes back what 本行不排入课表 marked.
    const QColor scheduled = test::cell_background(grid(), 3, 2);
    click_cell(3, 2);
    menu_item(u"本行不排入课表")->trigger();
    EXPECT_EQ(test::cell_background(grid(), 3, 3), QColor(0, 255, 0));
    menu_item(u"恢复本行排入课表")->trigger();
    // The row is scheduled again: as the current row it shows the cursor's blue, and once the
    // cursor leaves, the colour it had before.
    EXPECT_EQ(test::cell_background(grid(), 3, 3), QColor(0, 0, 255));
    click_cell(1, 2);
    EXPECT_EQ(test::cell_background(grid(), 3, 2), scheduled);
    EXPECT_EQ(test::cell_background(grid(), 3, 3), scheduled);
    EXPECT_TRUE(prompts.messages().isEmpty());
}

TEST_F(SubjectSettingsWindowTest, SaveButtonWritesTheGridOrRefusesWhileLocked) {
    type_into(2, 3, QStringLiteral("3"));
    tt.locked = true;
    QTest::mouseClick(button(u"科目_保存"), Qt::LeftButton);
    EXPECT_EQ(prompts.messages(), QStringList{kLockedSave});
    EXPECT_EQ(stored(u"各科周课时设置", QStringLiteral("八年级美术节数")), QStringLiteral("1"));

    tt.locked = false;
    prompts.clear();
    QTest::mouseClick(button(u"科目_保存"), Qt::LeftButton);
    EXPECT_TRUE(prompts.messages().isEmpty());
    EXPECT_EQ(stored(u"各科周课时设置", QStringLiteral("八年级美术节数")), QStringLiteral("3"));
    EXPECT_TRUE(window->isVisible());
}

TEST_F(SubjectSettingsWindowTest, ClosingDropsGridEditsWhileRenamesStayQueued) {
    type_into(1, 0, QStringLiteral("代数"));
    type_into(2, 2, QStringLiteral("9"));
    window->close();
    EXPECT_EQ(stored(u"科目设置", QStringLiteral("科目1")), QStringLiteral("数学"));
    EXPECT_EQ(stored(u"各科周课时设置", QStringLiteral("七年级美术节数")), QStringLiteral("1"));
    // The board took the new name at once; the file takes it at the next save.
    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(QStringLiteral("代数"), QStringLiteral("张三")));
    EXPECT_EQ(tt.pending_subject_renames, QStringList{QStringLiteral("数学@代数")});
    EXPECT_EQ(tt.shell().opened(ShellWindow::Assignments), 0);

    // Opened again, the window shows what the file holds with the queued rename: the periods
    // typed are gone, the new name is not. Showing the old name would have the next save rename
    // the file and then write the old name back over 科目设置 alone, parting the subject from its
    // periods' keys and its lessons.
    SubjectSettingsWindow again(tt);
    EXPECT_EQ(again.editor().grid().text(1, 0), QStringLiteral("代数"));
    EXPECT_EQ(again.editor().grid().text(2, 2), QStringLiteral("1"));
    ASSERT_TRUE(save_subject_settings(tt, again.editor().grid()));
    EXPECT_EQ(stored(u"科目设置", QStringLiteral("科目1")), QStringLiteral("代数"));
    EXPECT_EQ(stored(u"各科周课时设置", QStringLiteral("七年级代数节数")), QStringLiteral("5"));
    EXPECT_TRUE(stored(u"各科周课时设置", QStringLiteral("七年级数学节数")).isEmpty());
    EXPECT_TRUE(tt.pending_subject_renames.isEmpty());
}

TEST_F(SubjectSettingsWindowTest, NextStepSavesClosesAndOpensTheAssignments) {
    type_into(1, 0, QStringLiteral("代数"));
    QTest::mouseClick(button(u"科目_下一步"), Qt::LeftButton);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(tt.shell().opened(ShellWindow::Assignments), 1);
    EXPECT_EQ(stored(u"科目设置", QStringLiteral("科目1")), QStringLiteral("代数"));
    EXPECT_TRUE(tt.pending_subject_renames.isEmpty());
    EXPECT_FALSE(tt.shell().busy());
}

TEST_F(SubjectSettingsWindowTest, NextStepMovesOnUnsavedWhileLocked) {
    type_into(1, 0, QStringLiteral("代数"));
    tt.locked = true;
    QTest::mouseClick(button(u"科目_下一步"), Qt::LeftButton);
    EXPECT_EQ(prompts.messages(), QStringList{kLockedSave});
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(tt.shell().opened(ShellWindow::Assignments), 1);
    EXPECT_EQ(stored(u"科目设置", QStringLiteral("科目1")), QStringLiteral("数学"));
    EXPECT_EQ(tt.pending_subject_renames, QStringList{QStringLiteral("数学@代数")});
}

TEST_F(SubjectSettingsWindowTest, NextStepStaysOpenWhenTheFileCannotBeWritten) {
    test::put_file_bytes(path, QByteArray("damaged"));
    QTest::mouseClick(button(u"科目_下一步"), Qt::LeftButton);
    EXPECT_TRUE(prompts.last_message().startsWith(QStringLiteral("科目设置未能保存")));
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(tt.shell().opened(ShellWindow::Assignments), 0);
}

TEST_F(SubjectSettingsWindowTest, ExportedGridImportsBackIntoTheWindow) {
    const QString workbook = home.file(QStringLiteral("科目.xlsx"));
    prompts.answer_path(workbook);
    QTest::mouseClick(button(u"科目_导出"), Qt::LeftButton);
    ASSERT_TRUE(QFileInfo::exists(workbook)) << prompts.last_message().toStdString();

    click_cell(1, 2);
    menu_item(u"删除行")->trigger();
    ASSERT_EQ(test::row_count(grid()), 3);

    prompts.answer_path(workbook);
    menu_item(u"导入科目设置")->trigger();
    ASSERT_EQ(test::row_count(grid()), 4) << prompts.last_message().toStdString();
    EXPECT_EQ(row_texts(1), (QStringList{"数学", "", "5", "4"}));
    EXPECT_EQ(row_texts(3), (QStringList{"总节数", "0", "6", "5"}));
    EXPECT_EQ(test::cell_background(grid(), 2, 1), QColor(0, 255, 0));
}

TEST_F(SubjectSettingsWindowTest, FilledTemplateImportsAndTheSaveStoresItsSubjects) {
    menu_item(u"导出科目模板表")->trigger();
    const QString path = subject_template_path();
    const auto sheet = read_first_sheet(path);
    ASSERT_TRUE(sheet) << prompts.last_message().toStdString();
    EXPECT_EQ(sheet->row_count(), 1);
    const QStringList header = row_texts(0);
    for (int c = 0; c < header.size(); ++c) EXPECT_EQ(sheet->cell_text(0, c), header[c]);

    // Filled in by hand: three subjects, A5 empty.
    ASSERT_TRUE(subject_grid_workbook(
                    {header, {"语文", "", "6", "5"}, {"英语", "", "4", "4"}, {"音乐", "1", "", ""}})
                    .save_as(path));
    prompts.clear();
    prompts.answer_path(path);
    menu_item(u"导入科目设置")->trigger();
    EXPECT_EQ(prompts.messages(), QStringList{QStringLiteral("导入完毕!")});
    ASSERT_EQ(test::row_count(grid()), 5);
    EXPECT_EQ(row_texts(3), (QStringList{"音乐", "1", "", ""}));
    EXPECT_EQ(row_texts(4), (QStringList{"总节数", "1", "10", "9"}));
    // Imported names are no renames: the board keeps its lessons as they were.
    EXPECT_TRUE(tt.pending_subject_renames.isEmpty());
    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(QStringLiteral("数学"), QStringLiteral("张三")));

    QTest::mouseClick(button(u"科目_保存"), Qt::LeftButton);
    EXPECT_EQ(stored(u"科目设置", QStringLiteral("科目数")), QStringLiteral("3"));
    EXPECT_EQ(stored(u"科目设置", QStringLiteral("科目3")), QStringLiteral("音乐"));
    EXPECT_EQ(stored(u"各科周课时设置", QStringLiteral("八年级英语节数")), QStringLiteral("4"));
    EXPECT_EQ(stored(u"兼职科目", QStringLiteral("兼职")), QStringLiteral("音乐,"));

    // A template written for other class counts is refused; the grid keeps its rows.
    QStringList other = header;
    other[2] = QStringLiteral("七年级(4)");
    ASSERT_TRUE(subject_grid_workbook({other, {"物理", "", "2", "2"}}).save_as(path));
    prompts.clear();
    prompts.answer_path(path);
    menu_item(u"导入科目设置")->trigger();
    EXPECT_EQ(prompts.messages(),
              QStringList{QStringLiteral(
                  "选择的电子表格表头与当前课表文件的表头不吻合,请导出空表模板重新填写再导入!")});
    ASSERT_EQ(test::row_count(grid()), 5);
    EXPECT_EQ(row_texts(1), (QStringList{"语文", "", "6", "5"}));
}

}  // namespace
}  // namespace qinghe
