#include "setup/assignment_window.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <memory>
#include <string>
#include <vector>

#include "app/timetable_lifecycle.h"
#include "platform/column_widths.h"
#include "platform/workbook.h"
#include "platform/workbook_reader.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/grid_cells.h"
#include "support/gui_steps.h"
#include "support/layout_checks.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"
#include "support/window_fixture.h"
#include "timetable/open_timetable.h"

namespace qinghe {

namespace {

using test::FixtureSchool;
using test::TempHome;

QString u8(const char* text) {
    return QString::fromUtf8(text);
}

const QString kLockedSave =
    QStringLiteral("课表已经锁定，未保存设置，若要保存，请执行 文件－解锁课表 。");

class AssignmentWindowTest : public test::WindowTest<AssignmentWindow> {
  protected:
    void SetUp() override {
        open_school(school());
        show_window();
    }
    static FixtureSchool school() {
        FixtureSchool s;
        s.type = u8("初中");
        s.grades = {{2, u8("4+3+0")}};
        s.subjects = {{u8("语文"), {5}}, {u8("数学"), {4}}, {u8("音乐"), {1}, true, 2}};
        s.teachers = {
            {u8("张三"), {{u8("七(1)班"), u8("语文")}, {u8("七(2)班"), u8("数学")}}},
            {u8("李四"), {{u8("七(2)班"), u8("语文")}, {u8("兼职"), u8("音乐")}}},
        };
        s.placed = {{2, 1, u8("语文"), u8("张三")},
                    {3, 2, u8("数学"), u8("张三")},
                    {2, 2, u8("语文"), u8("李四")}};
        return s;
    }

    template <typename T>
    T* child(const char16_t* name) const {
        T* w = window->findChild<T*>(QString::fromUtf16(name));
        EXPECT_NE(w, nullptr) << QString::fromUtf16(name).toStdString();
        return w;
    }
    QTableView* table() const { return child<QTableView>(u"高级表格1"); }
    QString label(const char16_t* name) const { return child<QLabel>(name)->text(); }
    QString cell(int row, int col) const { return test::cell_text(table(), row, col); }
    QStringList header() const {
        QStringList h;
        for (int c = 0; c < test::column_count(table()); ++c) {
            h.append(test::header_text(table(), c));
        }
        return h;
    }
    void click(const char16_t* button) {
        QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton);
    }
    void click_cell(int row, int col) {
        const QRect r = table()->visualRect(table()->model()->index(row, col));
        QTest::mouseClick(table()->viewport(), Qt::LeftButton, {}, r.center());
    }
    // Opens the name cell's editor with a double click, as only a double click allows, and
    // types into it.
    void type_name(int row, const QString& text) {
        click_cell(row, 0);
        const QRect r = table()->visualRect(table()->model()->index(row, 0));
        QTest::mouseDClick(table()->viewport(), Qt::LeftButton, {}, r.center());
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
    }
    // Starts typing into the current cell, as any key does, and finishes the text in its editor.
    void type_here(const QString& text) {
        QTest::keyClick(table(), Qt::Key_A);
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
    }
    void key(int k) { QTest::keyClick(table(), static_cast<Qt::Key>(k)); }
    QAction* menu_item(const char16_t* name) const {
        return child<QMenu>(u"科目")->findChild<QAction*>(QString::fromUtf16(name));
    }
};

TEST_F(AssignmentWindowTest, OpensByTeachersWithTotalsAndSummary) {
    EXPECT_EQ(window->windowTitle(), u8("教师任课设置"));
    EXPECT_EQ(header().mid(0, 3), QStringList({u8("教师姓名"), u8("总节数"), u8("任教科目1")}));
    ASSERT_EQ(test::row_count(table()), 2);
    EXPECT_EQ(cell(0, 0), u8("张三"));
    EXPECT_EQ(cell(0, 1), u8("9"));
    EXPECT_EQ(cell(1, 3), u8("兼职 音乐(兼) 2 节"));
    EXPECT_EQ(label(u"标签2"), u8("总节数:16\n兼职:2\n上课:14"));
    EXPECT_TRUE(label(u"标签3").isEmpty());
    // Nothing behind this one yet; the tutorial button plays until it was clicked once.
    EXPECT_FALSE(child<QPushButton>(u"任课通知")->isEnabled());
    EXPECT_TRUE(child<QToolButton>(u"图形按钮1")->isEnabled());
}

TEST_F(AssignmentWindowTest, ResizingKeepsTheButtonsRightAndTheLabelsBelowTheGrid) {
    const auto w = [this](const char16_t* name) { return child<QWidget>(name); };
    const auto box = [&](const char16_t* name) { return w(name)->geometry(); };
    QRect small_grid;
    for (const QSize size : {QSize(900, 600), QSize(1200, 800)}) {
        SCOPED_TRACE(size.width());
        window->resize(size);
        const QRect grid = box(u"高级表格1");
        test::expect_inside_window(window.get(), {w(u"高级表格1")});
        // The buttons stand in one column right of the grid, none on another.
        const std::vector<const QWidget*> column = {
            w(u"按钮1"),     w(u"按钮2"),       w(u"按钮3"), w(u"按钮4"),
            w(u"按钮5"),     w(u"按钮6"),       w(u"按钮7"), w(u"任课通知"),
            w(u"任课_保存"), w(u"任课_下一步"), w(u"标签2")};
        test::expect_inside_window(window.get(), column);
        test::expect_apart(column);
        for (const QWidget* control : column) {
            EXPECT_EQ(control->x(), box(u"按钮1").left()) << test::widget_name(control);
            EXPECT_GT(control->x(), grid.right()) << test::widget_name(control);
        }
        EXPECT_EQ(box(u"按钮8").right(), box(u"按钮1").right());
        test::expect_inside_window(window.get(), {w(u"按钮8")});
        // 标签2 ends where the grid ends; 标签4 ends under it and 标签3 stands to its left.
        EXPECT_EQ(box(u"标签2").bottom(), grid.bottom());
        const std::vector<const QWidget*> below = {w(u"标签1"), w(u"标签3"), w(u"标签4"),
                                                   w(u"图形按钮1")};
        test::expect_inside_window(window.get(), below);
        test::expect_apart(below);
        for (const QWidget* control : below) {
            EXPECT_EQ(control->y(), box(u"标签1").top()) << test::widget_name(control);
            EXPECT_GT(control->y(), grid.bottom()) << test::widget_name(control);
        }
        EXPECT_EQ(box(u"标签4").right(), box(u"标签2").right());
        EXPECT_LT(box(u"标签3").right(), box(u"标签4").left());
        // The grid takes what the window gains.
        if (small_grid.isNull()) {
            small_grid = grid;
        } else {
            EXPECT_EQ(grid.topLeft(), small_grid.topLeft());
            EXPECT_EQ(grid.size() - small_grid.size(), QSize(300, 200));
        }
    }
}

TEST_F(AssignmentWindowTest, ChoosingACellHighlightsItsRowAndNamesThePosition) {
    click_cell(1, 2);
    EXPECT_EQ(test::cell_background(table(), 1, 1), QColor(0x00, 0xFF, 0x00));
    EXPECT_EQ(test::cell_background(table(), 1, 2), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(test::cell_background(table(), 0, 2), QColor(0xFF, 0xFF, 0xFF));
    EXPECT_EQ(label(u"标签3"), u8("当前为第 2 位老师"));
    EXPECT_EQ(label(u"标签4"), u8("共有 2 位老师"));
}

TEST_F(AssignmentWindowTest, DeleteInAnEntryCellTakesThatEntryAlone) {
    click_cell(0, 3);
    key(Qt::Key_Delete);
    ASSERT_EQ(test::row_count(table()), 2);
    EXPECT_EQ(cell(0, 0), u8("张三"));
    EXPECT_EQ(cell(0, 1), u8("5"));
    EXPECT_EQ(cell(0, 2), u8("七(1)班 语文 5 节"));
    EXPECT_TRUE(cell(0, 3).isEmpty());
    EXPECT_TRUE(prompts.shown().isEmpty());
    // The lessons stay on the board until the teacher's assignments are removed with them.
    EXPECT_EQ(tt.grid.text(3, 2), lesson_text(u8("数学"), u8("张三")));
}

TEST_F(AssignmentWindowTest, DeleteOnTheNameAsksBeforeTheTeacherGoes) {
    click_cell(0, 0);
    key(Qt::Key_Delete);
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown().first().kind, PromptRecorder::Kind::Question);
    EXPECT_EQ(test::row_count(table()), 2);
    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(u8("语文"), u8("张三")));

    prompts.answer_question(true);
    key(Qt::Key_Delete);
    ASSERT_EQ(test::row_count(table()), 1);
    EXPECT_EQ(cell(0, 0), u8("李四"));
    EXPECT_TRUE(tt.grid.text(2, 1).isEmpty());
    EXPECT_EQ(tt.grid.text(2, 2), lesson_text(u8("语文"), u8("李四")));
}

TEST_F(AssignmentWindowTest, ATypedNameRenamesTheTeacherOnTheBoard) {
    type_name(0, u8("王 明"));
    // Enter leaves the editor, and the cursor goes down to the next name.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(cell(0, 0), u8("王明"));
    EXPECT_EQ(test::current_row(table()), 1);
    EXPECT_EQ(test::current_column(table()), 0);
    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(u8("语文"), u8("王明")));
    EXPECT_EQ(tt.pending_teacher_renames, QStringList{u8("张三@王明")});

    // Leaving the editor by choosing another cell commits as well: here another row's name,
    // which is refused, and the row keeps its own.
    type_name(1, u8("王明"));
    click_cell(0, 2);
    QApplication::processEvents();
    EXPECT_EQ(prompts.last_message(),
              u8("教师姓名“王明”已经在第1行,不能再用于第2行,请修改后再试!"));
    EXPECT_EQ(cell(1, 0), u8("李四"));
    EXPECT_EQ(cell(1, 2), u8("七(2)班 语文 5 节"));
    EXPECT_EQ(test::current_row(table()), 0);
    EXPECT_EQ(test::current_column(table()), 2);
}

// A teacher's name is kept as typing keeps it (blanks of either width go) by every road: typed
// onto another row's name it is refused naming both rows and nothing changes; from a workbook
// "张三　" and "张 三" are the teacher 张三, never a second teacher beside him.
TEST_F(AssignmentWindowTest, ATeacherNameIsKeptOneWayByEveryRoad) {
    enum class Road { Rename, NewRow, Import };
    struct Case {
        const char* what;
        Road road;
        QString spelt;    // how the second 张三 is entered
        QString message;  // the one message shown
    };
    const QString same = u8("张三");
    const QString blank = u8("张 三");
    const QString wide = u8("张三") + QChar(0x3000);
    const QString renamed = u8("教师姓名“张三”已经在第1行,不能再用于第2行,请修改后再试!");
    const QString added = u8("教师姓名“张三”已经在第1行,不能再用于第3行,请修改后再试!");
    const QString imported = u8("导入完毕!");
    const Case cases[] = {
        {"rename, same name", Road::Rename, same, renamed},
        {"rename, blank inside", Road::Rename, blank, renamed},
        {"rename, full-width blank after", Road::Rename, wide, renamed},
        {"new row, same name", Road::NewRow, same, added},
        {"new row, blank inside", Road::NewRow, blank, added},
        {"new row, full-width blank after", Road::NewRow, wide, added},
        {"import, same name", Road::Import, same, imported},
        {"import, blank inside", Road::Import, blank, imported},
        {"import, full-width blank after", Road::Import, wide, imported},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        const QByteArray before = test::file_bytes(path);
        switch (c.road) {
            case Road::Rename:
                type_name(1, c.spelt);
                break;
            case Road::NewRow:
                click(u"按钮3");
                type_here(c.spelt);
                break;
            case Road::Import: {
                // 张三 in 七(1)班 语文, the second spelling in 七(2)班 数学.
                const QList<QStringList> sheet = {
                    {u8("科目"), u8("兼职"), u8("七(1)班"), u8("七(2)班")},
                    {u8("语文"), QString(), same, u8("李四")},
                    {u8("数学"), QString(), QString(), c.spelt},
                    {u8("音乐"), u8("李四"), QString(), QString()},
                };
                Workbook book;
                for (int r = 0; r < sheet.size(); ++r) {
                    for (int col = 0; col < sheet[r].size(); ++col) {
                        book.set_range(sheet_column_name(col + 1) + QString::number(r + 1));
                        book.write_value(sheet[r][col]);
                    }
                }
                const QString workbook = home.file(QStringLiteral("任课.xlsx"));
                ASSERT_TRUE(book.save_as(workbook));
                prompts.answer_path(workbook);
                menu_item(u"导入任课设置")->trigger();
                break;
            }
        }
        if (c.road != Road::Import) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
        }
        EXPECT_EQ(prompts.messages(), QStringList{c.message});
        if (c.road == Road::Import) {
            EXPECT_EQ(cell(1, 3), same);
            EXPECT_EQ(file().read(u8("教师任课设置"), u8("教师名单")), u8("张三,李四,"));
            EXPECT_EQ(file().read(u8("教师任课设置"), same),
                      u8("9|七(1)班 语文 5 节,七(2)班 数学 4 节"));
            continue;
        }
        EXPECT_EQ(cell(0, 0), same);
        EXPECT_EQ(cell(1, 0), u8("李四"));
        if (c.road == Road::NewRow) {
            EXPECT_EQ(cell(2, 0), QString());
        }
        EXPECT_EQ(tt.grid.text(2, 2), lesson_text(u8("语文"), u8("李四")));
        EXPECT_TRUE(tt.pending_teacher_renames.isEmpty());
        EXPECT_EQ(test::file_bytes(path), before);
    }
}

TEST_F(AssignmentWindowTest, ANewTeacherTypedInIsSavedWithHisEntry) {
    click(u"按钮3");
    ASSERT_EQ(test::row_count(table()), 3);
    EXPECT_EQ(test::current_row(table()), 2);
    EXPECT_EQ(test::current_column(table()), 0);
    // The new name cell takes typing at once.
    type_here(u8("王五"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(cell(2, 0), u8("王五"));
    EXPECT_EQ(cell(2, 1), u8("0"));
    EXPECT_TRUE(tt.pending_teacher_renames.isEmpty());

    click_cell(2, 2);
    type_here(u8("七(1)班 数学 9 节"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    // The periods come from the subject settings.
    EXPECT_EQ(cell(2, 2), u8("七(1)班 数学 4 节"));
    EXPECT_EQ(cell(2, 1), u8("4"));
    EXPECT_EQ(label(u"标签2"), u8("总节数:4\n兼职:0\n上课:4"));

    click(u"任课_保存");
    EXPECT_EQ(file().read(u8("教师任课设置"), u8("教师名单")), u8("张三,李四,王五"));
    EXPECT_EQ(file().read(u8("教师任课设置"), u8("王五")), u8("4|七(1)班 数学 4 节,"));
}

// A teacher named in a row of his own and Enter, which leaves the next row ready for another
// name: 共有 counts the teachers, not that row. His assignments made in 编辑任课 are an edit of
// his row, and the summary tells them at once, entry by entry, added or removed.
TEST_F(AssignmentWindowTest, TheLabelsCountNamedTeachersAndFollowTheAddAssignmentWindow) {
    click(u"按钮3");
    type_here(u8("葛亮"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(cell(2, 0), u8("葛亮"));
    ASSERT_EQ(test::row_count(table()), 4) << "Enter on the last row leaves an empty one";
    EXPECT_EQ(test::current_row(table()), 3);
    EXPECT_EQ(label(u"标签4"), u8("共有 3 位老师"));
    EXPECT_EQ(label(u"标签2"), u8("总节数:0\n兼职:0\n上课:0"));

    click_cell(2, 0);
    EXPECT_EQ(label(u"标签4"), u8("共有 3 位老师"));
    click(u"按钮1");
    QWidget* add = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == u8("添加任课")) add = w;
    }
    ASSERT_NE(add, nullptr);
    auto* classes = add->findChild<QListWidget*>(QStringLiteral("列表框1"));
    auto* subjects = add->findChild<QListWidget*>(QStringLiteral("列表框2"));
    const auto add_subject = [&](const QString& class_name, const QString& subject) {
        const auto class_item = classes->findItems(class_name, Qt::MatchExactly);
        ASSERT_EQ(class_item.size(), 1);
        classes->setCurrentItem(class_item.first());
        const auto found = subjects->findItems(subject, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << test::s(class_name + subject);
        subjects->setCurrentItem(found.first());
        QTest::mouseClick(add->findChild<QPushButton*>(QStringLiteral("按钮1")), Qt::LeftButton);
    };
    add_subject(u8("七(1)班"), u8("数学"));
    EXPECT_EQ(cell(2, 1), u8("4"));
    EXPECT_EQ(label(u"标签2"), u8("总节数:4\n兼职:0\n上课:4"));
    add_subject(u8("七(2)班"), u8("音乐"));
    EXPECT_EQ(cell(2, 1), u8("5"));
    EXPECT_EQ(label(u"标签2"), u8("总节数:5\n兼职:1\n上课:4"));
    add->close();
}

// Every row types one entry over 李四's part-time one and clicks 保存设置. Periods typed in
// full-width digits, with blanks of either width around them, are a count: the entry stands (its
// periods, as always, those of the subject settings) and is saved, and the window opened again
// shows it. Periods that are no count are refused with the entry's form, and nothing is saved.
TEST_F(AssignmentWindowTest, AnEntryWithPeriodsTypedInFullWidthStands) {
    const QString saved = u8("9|七(2)班 语文 5 节,七(1)班 数学 4 节,");
    const QString unchanged = u8("7|七(2)班 语文 5 节,兼职 音乐 2 节,");
    const QString form =
        u8("任课应写成 班级 科目 节数 节,中间各用一个空格隔开,例如 七(1)班 语文 5 节");
    const struct {
        const char* what;
        QString typed;
        bool refused;
    } cases[] = {
        {"full-width periods", u8("七(1)班 数学 ４ 节"), false},
        {"full-width and ASCII digits mixed", u8("七(1)班 数学 0４ 节"), false},
        {"a full-width blank after the periods", QStringLiteral("七(1)班 数学 ４\u3000 节"), false},
        {"periods in a numeral", u8("七(1)班 数学 四 节"), true},
        {"periods with a full-width minus", u8("七(1)班 数学 －4 节"), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_school(school());
        show_window();
        test::type_into_cell(table(), 1, 3, c.typed);
        EXPECT_EQ(prompts.messages(), c.refused ? QStringList{form} : QStringList{});
        EXPECT_EQ(cell(1, 3), c.refused ? u8("兼职 音乐(兼) 2 节") : u8("七(1)班 数学 4 节"));
        EXPECT_EQ(cell(1, 1), c.refused ? u8("7") : u8("9"));

        prompts.clear();
        click(u"任课_保存");
        EXPECT_EQ(file().read(u8("教师任课设置"), u8("李四")), c.refused ? unchanged : saved);
        EXPECT_EQ(file().read(u8("课程分配设置"), u8("七(1)班数学")),
                  c.refused ? QString() : u8("已分配"));
        EXPECT_TRUE(tt.lesson_list.isEmpty()) << "no lesson left the board";

        ASSERT_TRUE(load_timetable_file(tt, path, true));
        show_window();
        EXPECT_EQ(cell(1, 3), c.refused ? u8("兼职 音乐(兼) 2 节") : u8("七(1)班 数学 4 节"))
            << "opened again";
        EXPECT_EQ(cell(1, 1), c.refused ? u8("7") : u8("9")) << "opened again";
    }
}

// Every row types one entry over 李四's part-time one and clicks 保存设置. An input method types
// blanks and brackets full-width: such an entry names the class and subject it means, and stands
// as the entry of 七(1)班 数学. A class the school does not have, or a subject the subject settings
// do not hold, is refused naming the cell, and the cell and the file stay as they were.
TEST_F(AssignmentWindowTest, AnEntryTypedByAnInputMethodNamesTheClassAndSubjectItMeans) {
    const QString saved = u8("9|七(2)班 语文 5 节,七(1)班 数学 4 节,");
    const QString unchanged = u8("7|七(2)班 语文 5 节,兼职 音乐 2 节,");
    const struct {
        const char* what;
        QString typed;
        QString refusal;  // empty when the entry stands
    } cases[] = {
        {"full-width brackets", u8("七（1）班 数学 4 节"), {}},
        {"a full-width blank after the subject", QStringLiteral("七(1)班 数学\u3000 4 节"), {}},
        {"a full-width blank after the class", QStringLiteral("七(1)班\u3000 数学 4 节"), {}},
        {"full-width blanks around the entry", QStringLiteral("\u3000七(1)班 数学 4 节\u3000"), {}},
        {"a class the school does not have", u8("七(3)班 数学 4 节"),
         u8("第2行的任教科目2填的班级“七(3)班”不是本校的班级,请修改后再试!")},
        {"the same in full-width brackets", u8("七（3）班 数学 4 节"),
         u8("第2行的任教科目2填的班级“七(3)班”不是本校的班级,请修改后再试!")},
        {"a subject the settings do not hold", u8("七(1)班 物理 4 节"),
         u8("第2行的任教科目2填的科目“物理”不在科目设置里,请修改后再试!")},
        {"a subject whose name holds one they do", u8("七(1)班 应用数学 4 节"),
         u8("第2行的任教科目2填的科目“应用数学”不在科目设置里,请修改后再试!")},
        {"a class and subject another teacher teaches", u8("七（2）班 数学 4 节"),
         u8("第2行的任教科目2填的“七(2)班 数学”已经由第1行的张三任教,一个班的一门课只能由一位"
            "老师任教,请修改后再试!")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_school(school());
        show_window();
        test::type_into_cell(table(), 1, 3, c.typed);
        const bool refused = !c.refusal.isEmpty();
        EXPECT_EQ(prompts.messages(), refused ? QStringList{c.refusal} : QStringList{});
        EXPECT_EQ(cell(1, 3), refused ? u8("兼职 音乐(兼) 2 节") : u8("七(1)班 数学 4 节"));
        EXPECT_EQ(cell(1, 1), refused ? u8("7") : u8("9"));

        prompts.clear();
        click(u"任课_保存");
        EXPECT_EQ(file().read(u8("教师任课设置"), u8("李四")), refused ? unchanged : saved);
        EXPECT_EQ(file().read(u8("课程分配设置"), u8("七(1)班数学")),
                  refused ? QString() : u8("已分配"));
    }
}

TEST_F(AssignmentWindowTest, HiddenEntriesGoWithTheTeachersAssignments) {
    StoreBatch changed = file();
    changed.write(u8("教师任课设置"), u8("李四"), u8("7|七(2)班 语文 5 节,七(2)班 书法 1 节,"));
    ASSERT_TRUE(changed.commit());
    window = std::make_unique<AssignmentWindow>(tt);
    window->show();
    click_cell(1, 0);
    menu_item(u"删除此教师任课")->trigger();
    click(u"任课_保存");
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(file().read(u8("教师任课设置"), u8("李四")), u8("0|"));
}

// An earlier version kept what an input method typed; the save by teachers writes an entry's
// keys under the class and subject it names, for the entries it shows and those it keeps hidden.
TEST_F(AssignmentWindowTest, TheSaveByTeachersKeysAnEntryAnInputMethodTypedByItsClass) {
    const struct {
        const char* what;
        QString stored;  // 李四's second entry
        QString key;     // the class and subject it names
    } cases[] = {
        {"a hidden subject in full-width brackets", u8("七（1）班 书法 1 节"), u8("七(1)班书法")},
        {"a hidden subject after a full-width blank", QStringLiteral("七(1)班\u3000 书法 1 节"),
         u8("七(1)班书法")},
        {"another class in full-width brackets", u8("七（2）班 书法 1 节"), u8("七(2)班书法")},
        {"an entry kept in ASCII", u8("七(1)班 书法 1 节"), u8("七(1)班书法")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        open_school(school());
        StoreBatch changed = file();
        changed.write(u8("教师任课设置"), u8("李四"), u8("6|七(2)班 语文 5 节,") + c.stored + u',');
        ASSERT_TRUE(changed.commit());
        show_window();
        click(u"任课_保存");
        EXPECT_EQ(file().read(u8("课程分配设置"), c.key), u8("已分配"));
        EXPECT_EQ(file().read(u8("班级任课"), c.key + u8("教师")), u8("李四"));
        EXPECT_EQ(file().read(u8("课程分配设置"), u8("七(2)班语文")), u8("已分配"));
    }
}

TEST_F(AssignmentWindowTest, LayoutsSwitchAndTheMenuFollows) {
    click(u"按钮5");
    EXPECT_EQ(header(), QStringList({u8("科目"), u8("兼职"), u8("七(1)班"), u8("七(2)班")}));
    ASSERT_EQ(test::row_count(table()), 3);
    EXPECT_EQ(cell(0, 2), u8("张三"));
    EXPECT_EQ(cell(2, 1), u8("李四"));
    Q_EMIT table()->customContextMenuRequested(QPoint(4, 4));
    EXPECT_FALSE(menu_item(u"插入教师")->isVisible());
    EXPECT_TRUE(menu_item(u"导入任课设置")->isVisible());
    child<QMenu>(u"科目")->close();

    // Delete by classes empties the one cell; no subject row goes.
    click_cell(0, 2);
    key(Qt::Key_Delete);
    EXPECT_TRUE(cell(0, 2).isEmpty());
    EXPECT_EQ(test::row_count(table()), 3);
    EXPECT_EQ(cell(2, 1), u8("李四"));
    EXPECT_TRUE(prompts.shown().isEmpty());
    // 班级课程 again keeps that unsaved edit; 添加教师 adds no row by classes.
    click(u"按钮5");
    click(u"按钮3");
    EXPECT_TRUE(cell(0, 2).isEmpty());
    EXPECT_EQ(test::row_count(table()), 3);

    // 清除所有 by classes empties the cells; no teacher "0" appears.
    click(u"按钮6");
    for (int r = 0; r < test::row_count(table()); ++r) {
        for (int c = 1; c < test::column_count(table()); ++c) EXPECT_TRUE(cell(r, c).isEmpty());
    }
    ASSERT_TRUE(window->grid().classes().teachers.size() > 0);

    // Back by teachers the grid is rebuilt from the file: the cleared cells were never saved, so
    // it asks first.
    prompts.answer_question(true);
    click(u"按钮4");
    EXPECT_EQ(prompts.messages(),
              QStringList{u8("班级课程的修改还没有保存,显示老师任课将放弃这些修改,确定要切换吗?")});
    EXPECT_EQ(header().first(), u8("教师姓名"));
    EXPECT_EQ(cell(0, 1), u8("9"));
}

TEST_F(AssignmentWindowTest, ClearingAllByClassesAndSavingStoresNoTeacher) {
    click(u"按钮5");
    click(u"按钮6");
    click(u"任课_保存");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(file().read(u8("教师任课设置"), u8("教师名单")), QString());
    EXPECT_EQ(file().read(u8("教师任课设置"), u8("教师数")), u8("0"));
    EXPECT_EQ(file().read(u8("教师任课设置"), u8("0")), QString());
    EXPECT_EQ(file().read(u8("班级任课"), u8("兼职音乐教师")), QString());
}

TEST_F(AssignmentWindowTest, TeacherLayoutButtonKeepsUnsavedEditsWhileItIsShown) {
    click_cell(0, 3);
    key(Qt::Key_Delete);
    click(u"按钮4");
    EXPECT_TRUE(cell(0, 3).isEmpty());
    EXPECT_EQ(cell(0, 1), u8("5"));
}

// The grid by classes is built from the file, so teachers and entries typed by teachers and not
// saved would go with the switch: it asks first, and No keeps them.
TEST_F(AssignmentWindowTest, ClassLayoutAsksBeforeDroppingUnsavedTeacherEdits) {
    const QString ask = u8("老师任课的修改还没有保存,显示班级课程将放弃这些修改,确定要切换吗?");
    // Nothing typed, or only an empty row added: no question.
    click(u"按钮3");
    click(u"按钮5");
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(header().first(), u8("科目"));
    click(u"按钮4");

    click(u"按钮3");
    type_here(u8("王五"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(cell(2, 0), u8("王五"));
    click(u"按钮5");
    EXPECT_EQ(prompts.messages(), QStringList{ask});
    EXPECT_EQ(header().first(), u8("教师姓名"));
    EXPECT_EQ(cell(2, 0), u8("王五"));

    // Saved, the same switch goes without a word.
    prompts.clear();
    ASSERT_TRUE(save_assignments(tt, window->grid()) == AssignmentSaveResult::Saved);
    click(u"按钮5");
    EXPECT_TRUE(prompts.shown().isEmpty());
    EXPECT_EQ(header().first(), u8("科目"));
}

// Every command that rebuilds the other grid from the file asks as 班级课程 does before the
// shown grid's unsaved edits go: No keeps the grid and its edits, Yes switches.
TEST_F(AssignmentWindowTest, EveryCommandThatSwitchesLayoutsAsksBeforeDroppingUnsavedEdits) {
    const QString class_ask =
        u8("班级课程的修改还没有保存,显示老师任课将放弃这些修改,确定要切换吗?");
    const QString teacher_ask =
        u8("老师任课的修改还没有保存,显示班级课程将放弃这些修改,确定要切换吗?");
    const struct {
        const char* command;
        bool from_teachers;
        std::function<void()> run;
    } cases[] = {
        {"老师任课", false, [&] { click(u"按钮4"); }},
        {"编辑任课", false, [&] { click(u"按钮1"); }},
        {"导入任课设置", true, [&] { menu_item(u"导入任课设置")->trigger(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // The edit: an entry taken out by teachers, every teacher cleared by classes.
        if (c.from_teachers) {
            click_cell(0, 3);
            key(Qt::Key_Delete);
        } else {
            click(u"按钮5");
            click(u"按钮6");
        }
        const QString shown = header().first();
        const QString edited = c.from_teachers ? cell(0, 3) : cell(0, 2);
        ASSERT_TRUE(edited.isEmpty());
        prompts.clear();

        prompts.answer_question(false);
        c.run();
        ASSERT_EQ(prompts.shown().size(), 1);
        EXPECT_EQ(prompts.shown()[0].text, c.from_teachers ? teacher_ask : class_ask);
        EXPECT_EQ(prompts.shown()[0].caption, u8(c.command));
        EXPECT_EQ(header().first(), shown);
        EXPECT_EQ(c.from_teachers ? cell(0, 3) : cell(0, 2), QString()) << "the edit stays";

        prompts.answer_question(true);
        c.run();
        EXPECT_NE(header().first(), shown);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == u8("添加任课")) w->close();
        }
        // Back by teachers, with nothing left unsaved to ask about.
        prompts.clear();
        click(u"按钮4");
        EXPECT_TRUE(prompts.messages().isEmpty());
        ASSERT_EQ(header().first(), u8("教师姓名"));
    }
}

// Switching layouts rebuilds the grid from the file and so drops an entry added and not saved;
// its class and subject must be offered again, or nobody could be given them until the window
// is closed.
TEST_F(AssignmentWindowTest, AnEntryDroppedBySwitchingLayoutsFreesItsSubjectAgain) {
    const QString free_subject = u8("数学");
    auto add_window = [] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w->isVisible() && w->windowTitle() == u8("添加任课")) return w;
        }
        return static_cast<QWidget*>(nullptr);
    };
    auto subjects_for_first_class = [&](QWidget* add) {
        auto* classes = add->findChild<QListWidget*>(QStringLiteral("列表框1"));
        auto* subjects = add->findChild<QListWidget*>(QStringLiteral("列表框2"));
        EXPECT_EQ(classes->item(1)->text(), u8("七(1)班"));
        classes->setCurrentRow(1);
        QStringList listed;
        for (int i = 0; i < subjects->count(); ++i) listed.append(subjects->item(i)->text());
        return listed;
    };

    click_cell(0, 0);
    click(u"按钮1");
    QWidget* add = add_window();
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(subjects_for_first_class(add).contains(free_subject));
    auto* subjects = add->findChild<QListWidget*>(QStringLiteral("列表框2"));
    subjects->setCurrentRow(static_cast<int>(subjects_for_first_class(add).indexOf(free_subject)));
    QTest::mouseClick(add->findChild<QPushButton*>(QStringLiteral("按钮1")), Qt::LeftButton);
    ASSERT_FALSE(subjects_for_first_class(add).contains(free_subject));

    prompts.answer_question(true);
    click(u"按钮5");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed add window
    click(u"按钮4");
    EXPECT_EQ(cell(0, 1), u8("9"));  // the unsaved entry is gone with the switch

    click_cell(0, 0);
    click(u"按钮1");
    add = add_window();
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(subjects_for_first_class(add).contains(free_subject));
}

// An added assignment that needs another column fits every column to its texts: here the name
// column to a long name, which a rename alone leaves as it is.
TEST_F(AssignmentWindowTest, AnAssignmentThatAddsAColumnFitsTheColumnsToTheirTexts) {
    const QString long_name = u8("欧阳诸葛司马上官东方");  // 20 bytes
    type_name(0, long_name);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(cell(0, 0), long_name);
    const int before = table()->columnWidth(0);
    ASSERT_LT(before, column_width_for(long_name));
    const int columns = test::column_count(table());

    click_cell(0, 0);
    click(u"按钮1");
    QWidget* add = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == u8("添加任课")) add = w;
    }
    ASSERT_NE(add, nullptr);
    auto* classes = add->findChild<QListWidget*>(QStringLiteral("列表框1"));
    auto* subjects = add->findChild<QListWidget*>(QStringLiteral("列表框2"));
    classes->setCurrentRow(1);  // 七(1)班
    const auto found = subjects->findItems(u8("数学"), Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1);
    subjects->setCurrentItem(found.first());
    QTest::mouseClick(add->findChild<QPushButton*>(QStringLiteral("按钮1")), Qt::LeftButton);
    ASSERT_EQ(test::column_count(table()), columns + 1);

    EXPECT_EQ(table()->columnWidth(0), column_width_for(long_name));
    // The grid keeps the width when it is shown again.
    click_cell(1, 0);
    EXPECT_EQ(table()->columnWidth(0), column_width_for(long_name));
    add->close();
}

TEST_F(AssignmentWindowTest, DeletingAllAssignmentsByClassesAsksThenEmptiesCellsAndBoard) {
    click(u"按钮5");
    Q_EMIT table()->customContextMenuRequested(QPoint(4, 4));
    EXPECT_TRUE(menu_item(u"删除所有教师任课")->isVisible());
    child<QMenu>(u"科目")->close();
    const QByteArray before = test::file_bytes(path);

    menu_item(u"删除所有教师任课")->trigger();  // answered No
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown().first().kind, PromptRecorder::Kind::Question);
    EXPECT_EQ(cell(0, 2), u8("张三"));
    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(u8("语文"), u8("张三")));

    prompts.answer_question(true);
    menu_item(u"删除所有教师任课")->trigger();
    for (int r = 0; r < test::row_count(table()); ++r) {
        EXPECT_EQ(cell(r, 0), window->grid().classes().subjects.value(r));
        for (int c = 1; c < test::column_count(table()); ++c) EXPECT_TRUE(cell(r, c).isEmpty());
    }
    EXPECT_TRUE(tt.grid.text(2, 1).isEmpty());
    EXPECT_TRUE(tt.grid.text(2, 2).isEmpty());
    EXPECT_TRUE(tt.grid.text(3, 2).isEmpty());
    // Nothing reaches the file before a save.
    EXPECT_EQ(test::file_bytes(path), before);
}

TEST_F(AssignmentWindowTest, NextWithANameOnTwoRowsStaysForMending) {
    window->grid().teachers().rows[1].name = u8("张三");
    const QByteArray before = test::file_bytes(path);
    click(u"任课_下一步");
    EXPECT_EQ(prompts.messages(),
              QStringList{u8("老师名字有重复,如却有重名,请修改以区别,否则请删除重复名字!")});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(tt.shell().opened(ShellWindow::TeacherGroups), 0);
    EXPECT_EQ(test::file_bytes(path), before);
}

TEST_F(AssignmentWindowTest, ReducingColumnsAsksWhenTheLastOneHoldsEntries) {
    const int columns = test::column_count(table());
    // The fixture's widest teacher fills both stored entry columns.
    ASSERT_EQ(columns, 4);
    click_cell(0, 0);
    menu_item(u"减少科目数")->trigger();
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_TRUE(prompts.shown().first().text.contains(u8("张三 七(2)班 数学 4 节")));
    EXPECT_EQ(test::column_count(table()), columns);

    prompts.answer_question(true);
    menu_item(u"减少科目数")->trigger();
    EXPECT_EQ(test::column_count(table()), columns - 1);
    EXPECT_EQ(cell(0, 1), u8("5"));
}

TEST_F(AssignmentWindowTest, RowColumnEntryAndPasteCommandsFromButtonsAndMenu) {
    // ↓ moves the chosen teacher with his entries and the cursor follows; ↑ brings him back.
    click_cell(0, 0);
    click(u"按钮8");
    EXPECT_EQ(cell(0, 0), u8("李四"));
    EXPECT_EQ(cell(1, 0), u8("张三"));
    EXPECT_EQ(cell(1, 2), u8("七(1)班 语文 5 节"));
    EXPECT_EQ(test::current_row(table()), 1);
    click(u"按钮2");
    EXPECT_EQ(cell(0, 0), u8("张三"));
    EXPECT_EQ(test::current_row(table()), 0);

    const int columns = test::column_count(table());
    menu_item(u"添加科目数")->trigger();
    ASSERT_EQ(test::column_count(table()), columns + 1);
    EXPECT_EQ(header().last(), u8("任教科目3"));

    // 删除所选任课 takes the chosen entry, its lessons on the board and the column nobody uses.
    click_cell(0, 3);
    menu_item(u"删除所选任课")->trigger();
    EXPECT_EQ(cell(0, 1), u8("5"));
    EXPECT_EQ(cell(0, 3), QString());
    EXPECT_EQ(cell(1, 3), u8("兼职 音乐(兼) 2 节"));
    EXPECT_EQ(test::column_count(table()), columns);
    EXPECT_TRUE(tt.grid.text(3, 2).isEmpty());
    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(u8("语文"), u8("张三")));
    EXPECT_EQ(tt.grid.text(2, 2), lesson_text(u8("语文"), u8("李四")));

    // Pasted names fill the name cells from the cursor down, new rows as needed.
    click(u"按钮3");
    ASSERT_EQ(test::row_count(table()), 3);
    QApplication::clipboard()->setText(u8("王五\r\n赵六\r\n"));
    menu_item(u"粘贴教师名单")->trigger();
    ASSERT_EQ(test::row_count(table()), 4);
    EXPECT_EQ(cell(2, 0), u8("王五"));
    EXPECT_EQ(cell(3, 0), u8("赵六"));
    EXPECT_EQ(cell(1, 0), u8("李四"));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(AssignmentWindowTest, WorkbookCommandsWorkOnTheGridAsShown) {
    // The template and the export take the grid by teachers as it stands, marks included.
    menu_item(u"导出教课模板空表")->trigger();
    const auto template_sheet = read_first_sheet(home.file(QStringLiteral("老师任课模板.xlsx")));
    ASSERT_TRUE(template_sheet);
    EXPECT_EQ(template_sheet->row_count(), 1);
    EXPECT_EQ(template_sheet->cell_text(QStringLiteral("A1")), u"教师姓名");
    EXPECT_EQ(template_sheet->cell_text(QStringLiteral("D1")), u"任教科目2");

    const QString exported = home.file(QStringLiteral("任课.xlsx"));
    prompts.answer_path(exported);
    click(u"按钮7");
    const auto sheet = read_first_sheet(exported);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->cell_text(QStringLiteral("A2")), u"张三");
    EXPECT_EQ(sheet->cell_text(QStringLiteral("D3")), u"兼职 音乐(兼) 2 节");

    // A cancelled import leaves the grid by classes it switched to, and the file as it was.
    const QByteArray before = test::file_bytes(path);
    prompts.answer_path(QString());
    menu_item(u"导入任课设置")->trigger();
    EXPECT_EQ(header().first(), u8("科目"));
    EXPECT_EQ(cell(0, 2), u8("张三"));
    EXPECT_EQ(test::file_bytes(path), before);
}

// A rename made in a window closed unsaved waits in the queue. Opened again, the window must show
// the new name: its save applies the queue to the file first, and then writing the grid's old
// name would bring the old teacher back to the roster, without his lessons.
TEST_F(AssignmentWindowTest, ReopenedAfterAnUnsavedRenameItShowsAndSavesTheNewName) {
    type_name(0, u8("王明"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    window->close();
    ASSERT_EQ(tt.pending_teacher_renames, QStringList{u8("张三@王明")});

    window = std::make_unique<AssignmentWindow>(tt);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    EXPECT_EQ(cell(0, 0), u8("王明"));
    EXPECT_EQ(cell(0, 2), u8("七(1)班 语文 5 节"));
    // The rename is no edit of the grid that switching layouts would drop.
    click(u"按钮5");
    EXPECT_TRUE(prompts.shown().isEmpty());
    click(u"按钮4");

    click(u"任课_保存");
    EXPECT_EQ(file().read(u8("教师任课设置"), u8("教师名单")), u8("王明,李四"));
    EXPECT_TRUE(file().read(u8("教师任课设置"), u8("张三")).isEmpty());
    EXPECT_EQ(file().read(u8("教师任课设置"), u8("王明")),
              u8("9|七(1)班 语文 5 节,七(2)班 数学 4 节,"));
    EXPECT_TRUE(tt.pending_teacher_renames.isEmpty());
}

// The grid by classes shows a rename not yet saved as the grid by teachers does, and its save
// keeps the renamed teacher with his lessons.
TEST_F(AssignmentWindowTest, TheClassLayoutShowsAndSavesAQueuedRename) {
    type_name(0, u8("王明"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(tt.pending_teacher_renames, QStringList{u8("张三@王明")});

    click(u"按钮5");
    ASSERT_EQ(header(), (QStringList{u8("科目"), u8("兼职"), u8("七(1)班"), u8("七(2)班")}));
    EXPECT_EQ(cell(0, 0), u8("语文"));
    EXPECT_EQ(cell(0, 2), u8("王明"));
    EXPECT_EQ(cell(1, 3), u8("王明"));
    EXPECT_EQ(cell(0, 3), u8("李四"));

    click(u"任课_保存");
    EXPECT_TRUE(prompts.messages().isEmpty()) << prompts.messages().join(u'\n').toStdString();
    const QStringList roster =
        file().read(u8("教师任课设置"), u8("教师名单")).split(u',', Qt::SkipEmptyParts);
    EXPECT_TRUE(roster.contains(u8("王明")));
    EXPECT_FALSE(roster.contains(u8("张三")));
    EXPECT_TRUE(file().read(u8("教师任课设置"), u8("王明")).contains(u8("七(1)班 语文")));
    EXPECT_TRUE(tt.pending_teacher_renames.isEmpty());
    EXPECT_EQ(tt.grid.text(2, 1), lesson_text(u8("语文"), u8("王明")));
}

TEST_F(AssignmentWindowTest, SaveWritesAndCloses) {
    click(u"任课_保存");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Accepted);
    EXPECT_EQ(file().read(u8("教师任课设置"), u8("李四")),
              u8("7|七(2)班 语文 5 节,兼职 音乐 2 节,"));
    EXPECT_TRUE(prompts.shown().isEmpty());
}

TEST_F(AssignmentWindowTest, ALockedTimetableRefusesTheSaveAndTheImport) {
    tt.locked = true;
    test::type_into_cell(table(), 0, 0, u8("王明"));
    const QByteArray before = test::file_bytes(path);

    click(u"任课_保存");
    EXPECT_EQ(prompts.messages(), QStringList{kLockedSave});
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(cell(0, 0), u8("王明"));

    // The import would save what it read, so it is held back before any file is asked for.
    prompts.clear();
    menu_item(u"导入任课设置")->trigger();
    ASSERT_EQ(prompts.shown().size(), 1);
    EXPECT_EQ(prompts.shown().first().kind, PromptRecorder::Kind::Information);
    EXPECT_EQ(prompts.messages(), QStringList{kLockedSave});
    EXPECT_EQ(test::file_bytes(path), before);
}

TEST_F(AssignmentWindowTest, NextSavesClosesAndLeadsToTheGroups) {
    struct Case {
        bool locked;
        bool closes;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        window = std::make_unique<AssignmentWindow>(tt);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        tt.locked = c.locked;
        prompts.clear();
        test::type_into_cell(table(), 0, 0, u8("王明"));
        const QByteArray before = test::file_bytes(path);
        const int requests = tt.shell().opened(ShellWindow::TeacherGroups);
        click(u"任课_下一步");
        EXPECT_EQ(tt.shell().opened(ShellWindow::TeacherGroups), requests + 1) << c.locked;
        EXPECT_EQ(window->isVisible(), !c.closes) << c.locked;
        if (c.locked) {
            EXPECT_EQ(prompts.messages(), QStringList{kLockedSave});
            EXPECT_EQ(test::file_bytes(path), before);
        } else {
            EXPECT_TRUE(prompts.shown().isEmpty());
            EXPECT_EQ(file().read(u8("教师任课设置"), u8("教师名单")), u8("王明,李四"));
        }
    }
}

TEST_F(AssignmentWindowTest, ClosingTheWindowClosesTheAddAssignmentWindow) {
    click_cell(0, 0);
    click(u"按钮1");
    QWidget* add = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->isVisible() && w->windowTitle() == u8("添加任课")) add = w;
    }
    ASSERT_NE(add, nullptr);
    QPointer<QWidget> watched = add;
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watched.isNull() || !watched->isVisible());
}

}  // namespace
}  // namespace qinghe
