/*
 * Tests adding teaching assignments, first the rules on plain data and then the window that uses
 * them. The rules offer the subjects still free for a class, check the periods, build the entry
 * text and put it in a teacher's row, updating the total and the lists of assigned and freed class
 * subjects. The window tests drive the real controls by mouse, keys, clipboard and input method
 * over a fake grid. That grid calls back into the window when its current cell moves, so both must
 * be linked before a test begins.
 */
#include "setup/add_assignment.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <string>

#include "app/timetable_lifecycle.h"
#include "setup/add_assignment_window.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/gui_steps.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/temp_folder.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

using test::FixtureSchool;
using test::TempHome;

using test::s;

// Takes UTF-16 literals, so the expected Chinese texts can be written as plain u"" strings.
QStringList list(std::initializer_list<const char16_t*> items) {
    QStringList out;
    for (const char16_t* i : items) out.append(QString::fromUtf16(i));
    return out;
}

// 初中 with 七(1)班, 七(2)班 and 八(1)班. 语文 of 七(1)班 is stored as assigned to 甲; 数学
// has "0" periods in grade 七; 体育 is part-time with a part-time duty; 书法 has no periods.
class AddAssignmentTest : public ::testing::Test {
  protected:
    // Writes the school to a temporary file and loads it, so the tests have the open timetable and
    // the stored file behind it. Derived fixtures must call this before they build a window.
    void SetUp() override {
        FixtureSchool school;
        school.grades = {{2}, {1}};
        // The numbers in braces are periods by grade, 七 first and 八 second. 数学 is therefore 0 in 七
        // and 4 in 八.
        school.subjects = {
            {QStringLiteral("语文"), {5, 5}},
            {QStringLiteral("数学"), {0, 4}},
            {QStringLiteral("体育"), {2, 2}, true, 1},
            {QStringLiteral("书法"), {}},
        };
        school.teachers = {
            {QStringLiteral("甲"), {{QStringLiteral("七(1)班"), QStringLiteral("语文")}}},
            {QStringLiteral("乙"), {}},
        };
        path_ = home_.file(QStringLiteral("课表.PKB"));
        // ASSERT ends the setup at once, because nothing after a failed write or load could be
        // meaningful.
        ASSERT_TRUE(school.write(path_));
        ASSERT_TRUE(load_timetable_file(tt_, path_, true));
    }

    // Opens the stored file anew on each call, for rules that read from the file and not from the
    // loaded timetable.
    StoreBatch file() const { return StoreBatch(path_, kDataPassword); }

    // Declared first and so destroyed last: the folder outlives the members that refer to the file
    // in it.
    TempHome home_;
    PromptRecorder prompts_;
    QString path_;
    OpenTimetable tt_;
};

TEST_F(AddAssignmentTest, ClassesComeFromTheLoadedGrades) {
    EXPECT_EQ(add_assignment_class_items(tt_), list({u"兼职", u"七(1)班", u"七(2)班", u"八(1)班"}));
    // A timetable without a loaded file has no grades, yet 兼职 is still offered, since it does not
    // depend on any class.
    OpenTimetable none;
    EXPECT_EQ(add_assignment_class_items(none), list({u"兼职"}));
}

// A subject is offered if it has periods for the class and is not assigned. The window's own lists
// adjust the stored state: an assigned key takes a subject away, and a freed key gives back one
// that the file still shows as taken. A stored "0" counts as having periods, so 数学 appears for
// 七(1)班, while 书法 with none never does.
TEST_F(AddAssignmentTest, OffersTheSubjectsStillFreeForTheClass) {
    struct Case {
        const char16_t* class_text;
        QStringList assigned, freed, offered;
    } cases[] = {
        {u"七(1)班", {}, {}, list({u"数学", u"体育"})},
        {u"七(1)班", {}, list({u"七(1)班语文"}), list({u"语文", u"数学", u"体育"})},
        {u"七(2)班", list({u"七(2)班数学"}), {}, list({u"语文", u"体育"})},
        // A key that merely contains another one assigns nothing.
        {u"七(2)班",
         list({u"高七(2)班数学", u"七(2)班数学课"}),
         {},
         list({u"语文", u"数学", u"体育"})},
        {u"八(1)班", {}, {}, list({u"语文", u"数学", u"体育"})},
        {u"兼职", {}, {}, list({u"体育"})},
        {u"", {}, {}, {}},
    };
    const StoreBatch f = file();
    for (const Case& c : cases) {
        SCOPED_TRACE(s(QString::fromUtf16(c.class_text)));
        // A fresh state for each case, so the keys of one case do not affect the next.
        AssignmentWindowState state;
        state.assigned_class_subjects = c.assigned;
        state.freed_class_subjects = c.freed;
        EXPECT_EQ(free_subjects_for_class(f, state, QString::fromUtf16(c.class_text)), c.offered);
    }
    // For 兼职 the periods are those of the part-time duty, 1, and not the 2 that 体育 has in the
    // grades.
    EXPECT_EQ(s(stored_subject_periods(f, QStringLiteral("兼职"), QStringLiteral("体育"))), "1");
    // 八 is the second grade, so the second number of 数学 applies.
    EXPECT_EQ(s(stored_subject_periods(f, QStringLiteral("八(1)班"), QStringLiteral("数学"))), "4");
    EXPECT_TRUE(is_part_time_subject(f, QStringLiteral("体育")));
    // Part-time subjects are matched by their whole name; the beginning of one is not enough.
    EXPECT_FALSE(is_part_time_subject(f, QStringLiteral("体")));
}

// This check is strict: blanks, signs and full-width digits all fail it. The periods box accepts
// more, such as "+4" or "１２", but the entry it adds carries plain ASCII digits.
TEST(AddAssignmentRulesTest, PeriodsAreDigitsOnly) {
    struct Case {
        const char16_t* text;
        bool valid;
    } cases[] = {{u"5", true},  {u"12", true},  {u"0", true},    {u"", false},   {u"5 ", false},
                 {u"a", false}, {u"-1", false}, {u"1,2", false}, {u"５", false}, {u"2 节", false}};
    for (const Case& c : cases) {
        EXPECT_EQ(valid_periods_text(QString::fromUtf16(c.text)), c.valid)
            << s(QString::fromUtf16(c.text));
    }
}

// The mark belongs to the subject's word with no blank before it. The entry thus keeps its four
// parts, and the periods remain the third when it is split at blanks.
TEST(AddAssignmentRulesTest, EntryCarriesThePartTimeMarkAfterTheSubject) {
    EXPECT_EQ(new_assignment_entry(QStringLiteral("七(1)班"), QStringLiteral("体育"), true,
                                   QStringLiteral("2")),
              QStringLiteral("七(1)班 体育(兼) 2 节"));
    EXPECT_EQ(new_assignment_entry(QStringLiteral("兼职"), QStringLiteral("体育"), true,
                                   QStringLiteral("1")),
              QStringLiteral("兼职 体育(兼) 1 节"));
    EXPECT_EQ(new_assignment_entry(QStringLiteral("七(1)班"), QStringLiteral("语文"), false,
                                   QStringLiteral("5")),
              QStringLiteral("七(1)班 语文 5 节"));
}

// 甲 has one entry and room for two more, while 乙 fills all three columns. The totals match the
// entries: 5 for 甲 and 5 + 2 + 2 = 9 for 乙.
AssignmentTeacherLayout two_teachers() {
    AssignmentTeacherLayout layout;
    layout.entry_columns = 3;
    layout.rows = {
        {QStringLiteral("甲"), QStringLiteral("5"), {QStringLiteral("七(1)班 语文 5 节")}},
        {QStringLiteral("乙"),
         QStringLiteral("9"),
         {QStringLiteral("七(2)班 语文 5 节"), QStringLiteral("七(2)班 数学 2 节"),
          QStringLiteral("八(1)班 数学 2 节")}},
    };
    return layout;
}

// Rows and columns are counted as in the grid: row 1 is the first teacher, and entry n of the
// row's cells, from 0, stands in column n + 2. The row passed in decides where the entry goes,
// whatever row the state remembers.
TEST(AddAssignmentRulesTest, EntryGoesToTheChosenTeachersRowAndWidensAFullOne) {
    AssignmentTeacherLayout layout = two_teachers();
    AssignmentWindowState state;
    // What an earlier cursor on 甲's row left behind must not send 乙's entry there.
    state.assign_teacher_row = 1;
    state.assign_free_column = 3;
    // The key is class and subject joined without a blank. Adding that subject has to take it off
    // the freed list, or it would count as free and assigned at once.
    state.freed_class_subjects = list({u"八(1)班体育"});

    const AddedAssignment added = add_assignment(layout, state, 2, QStringLiteral("八(1)班"),
                                                 QStringLiteral("体育"), true, QStringLiteral("2"));
    EXPECT_TRUE(added.added);
    // 乙's three columns are full, so the layout grows to four for all teachers.
    EXPECT_TRUE(added.column_added);
    // The new entry is cell 3, which is grid column 3 + 2 = 5.
    EXPECT_EQ(added.column, 5);
    EXPECT_EQ(layout.entry_columns, 4);
    EXPECT_EQ(layout.rows[0].cells, list({u"七(1)班 语文 5 节"}));
    EXPECT_EQ(layout.rows[1].cells.value(3), QStringLiteral("八(1)班 体育(兼) 2 节"));
    EXPECT_EQ(s(layout.rows[1].total), "11");
    // The key leaves out the part-time mark, so it matches the key used when the entry is removed.
    EXPECT_EQ(state.assigned_class_subjects, list({u"八(1)班体育"}));
    EXPECT_TRUE(state.freed_class_subjects.isEmpty());
    // The remembered row now follows the entry just added, and the free column is the one after
    // it: 5 + 1 = 6.
    EXPECT_EQ(state.assign_teacher_row, 2);
    EXPECT_EQ(state.assign_free_column, 6);

    const AddedAssignment second =
        add_assignment(layout, state, 1, QStringLiteral("七(2)班"), QStringLiteral("体育"), true,
                       QStringLiteral("2"));
    // 甲 has one entry, so the next goes to cell 1, grid column 3. The layout has four columns by
    // now and does not need to grow.
    EXPECT_EQ(second.column, 3);
    EXPECT_FALSE(second.column_added);
    EXPECT_EQ(layout.rows[0].cells.value(1), QStringLiteral("七(2)班 体育(兼) 2 节"));
    // 5 + 2 = 7; the entry given to 乙 before has not touched this total.
    EXPECT_EQ(s(layout.rows[0].total), "7");
    EXPECT_EQ(state.assign_free_column, 4);
}

// All inputs are checked before anything changes, so a refused call leaves the cells, the total,
// the column count and the assigned list as they were. With two teachers only rows 1 and 2 are
// valid.
TEST(AddAssignmentRulesTest, NothingIsWrittenOutsideTheTeacherRowsOrWithBadPeriods) {
    struct Case {
        const char* what;
        int row;
        const char16_t* subject;
        const char16_t* periods;
    } cases[] = {
        {"header row", 0, u"体育", u"2"},
        {"below the teachers", 3, u"体育", u"2"},
        {"no subject", 1, u"", u"2"},
        {"empty periods", 1, u"体育", u""},
        {"periods with a blank", 1, u"体育", u"2 "},
        {"periods with a comma", 1, u"体育", u"1,2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts from a new layout for each case, so a wrongly added entry would be reported under
        // its own case.
        AssignmentTeacherLayout layout = two_teachers();
        AssignmentWindowState state;
        EXPECT_FALSE(add_assignment(layout, state, c.row, QStringLiteral("七(1)班"),
                                    QString::fromUtf16(c.subject), false,
                                    QString::fromUtf16(c.periods))
                         .added);
        EXPECT_EQ(layout.entry_columns, 3);
        EXPECT_EQ(layout.rows[0].cells, two_teachers().rows[0].cells);
        EXPECT_EQ(layout.rows[0].total, QStringLiteral("5"));
        EXPECT_TRUE(state.assigned_class_subjects.isEmpty());
    }
}

// Entry columns start at 2 and end at entry_columns + 1, here 4. Column 1 and column 5 lie just
// outside, and row 3 is below the last teacher.
TEST(AddAssignmentRulesTest, EntriesSwapOnlyWithinTheRowsEntryColumns) {
    AssignmentTeacherLayout layout = two_teachers();
    EXPECT_TRUE(swap_entry_cells(layout, 2, 2, 4));
    // Columns 2 and 4 are cells 0 and 2. They trade places and the middle entry stays.
    EXPECT_EQ(layout.rows[1].cells,
              list({u"八(1)班 数学 2 节", u"七(2)班 数学 2 节", u"七(2)班 语文 5 节"}));
    EXPECT_FALSE(swap_entry_cells(layout, 2, 1, 2));
    EXPECT_FALSE(swap_entry_cells(layout, 2, 4, 5));
    EXPECT_FALSE(swap_entry_cells(layout, 3, 2, 3));
    EXPECT_EQ(teacher_entry_columns(layout, 2), (QList<int>{2, 3, 4}));
}

// ---------------------------------------------------------------------------------------------
// The window, over a stand-in for the assignment window's grid.

class FakeGrid : public AssignmentGridLink {
  public:
    AssignmentTeacherLayout layout;
    AssignmentWindowState state;
    int row = 1;
    int column = 0;
    // Counts the reported layout changes. A test can tell from it whether an action added
    // something exactly once or not at all.
    int changes = 0;
    bool columns_added = false;
    // Not owned, and null while no window is linked. It has to be reset before the window goes
    // away.
    AddAssignmentWindow* window = nullptr;

    AssignmentTeacherLayout& teacher_layout() override { return layout; }
    AssignmentWindowState& window_state() override { return state; }
    int current_row() const override { return row; }
    int current_column() const override { return column; }
    // Does what a grid does when its cursor moves: it stores the cell first and then tells the
    // window to follow. The window therefore finds the new row when it asks.
    void set_current_cell(int r, int c) override {
        row = r;
        column = c;
        if (window) window->follow_grid_row(r);
    }
    void teacher_layout_changed(int, bool added) override {
        ++changes;
        // Once set it stays set, so a widening is still visible after later changes that add no
        // column.
        columns_added = columns_added || added;
        // Announced after the counters are updated, so listeners find the record complete.
        announcer.announce();
    }
    const ModelChanges& grid_changes() const override { return announcer; }
    ModelChanges announcer;
};

QStringList items_of(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out.append(list->item(i)->text());
    return out;
}

void click_item(QListWidget* list, const QString& text) {
    const QList<QListWidgetItem*> found = list->findItems(text, Qt::MatchExactly);
    // The text must be found exactly once, or it would be unclear which item is meant. In a helper
    // ASSERT returns only from the helper; the calling test goes on with the failure recorded.
    ASSERT_EQ(found.size(), 1) << s(text);
    list->setCurrentItem(found[0]);
    // The click is sent to the viewport because visualItemRect gives its position in the
    // viewport's coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      list->visualItemRect(found[0]).center());
}

class AddAssignmentWindowTest : public AddAssignmentTest {
  protected:
    void SetUp() override {
        // The timetable must be loaded first, since the window takes its classes and subjects from
        // it.
        AddAssignmentTest::SetUp();
        // This layout replaces nothing in the file: the stored school and the grid's rows are
        // separate, and only the rows here hold 乙's entries.
        grid_.layout = two_teachers();
        window_ = std::make_unique<AddAssignmentWindow>(tt_, grid_);
        // Linked only after construction, so the grid can't call into a window that is still being
        // built.
        grid_.window = window_.get();
        // Makes the window show 甲, the teacher of grid row 1, as it would after the cursor moved
        // there.
        window_->follow_grid_row(1);
        window_->show();
    }
    // Cuts the link before the members are destroyed, so the grid keeps no pointer to a window
    // that is gone.
    void TearDown() override { grid_.window = nullptr; }

    template <typename T>
    T* control(const char16_t* name) {
        // Controls are found by object name and type. A wrong name is reported here, but null is
        // returned and the caller would still use it.
        T* found = window_->findChild<T*>(QString::fromUtf16(name));
        EXPECT_NE(found, nullptr) << s(QString::fromUtf16(name));
        return found;
    }

    FakeGrid grid_;
    // Declared after the grid, so the window is destroyed while the grid it refers to still
    // exists.
    std::unique_ptr<AddAssignmentWindow> window_;
};

// Follows one entry through the window: choosing the class lists its free subjects, choosing a
// subject fills in its periods, and adding updates the row, the total, both lists and the box. The
// entry is then removed again and its subject must return.
TEST_F(AddAssignmentWindowTest, PickingAClassASubjectAndAddingFillsTheTeachersRow) {
    EXPECT_EQ(window_->windowTitle(), QStringLiteral("添加任课"));
    EXPECT_EQ(items_of(control<QListWidget>(u"列表框3")), list({u"甲", u"乙"}));
    EXPECT_EQ(items_of(control<QListWidget>(u"列表框1")),
              list({u"兼职", u"七(1)班", u"七(2)班", u"八(1)班"}));
    EXPECT_EQ(control<QLabel>(u"标签7")->text(), QStringLiteral("甲"));

    auto* classes = control<QListWidget>(u"列表框1");
    auto* subjects = control<QListWidget>(u"列表框2");
    click_item(classes, QStringLiteral("七(1)班"));
    // 语文 is missing because the file already gives it to 甲 for this class, and 书法 because it has
    // no periods.
    EXPECT_EQ(items_of(subjects), list({u"数学", u"体育"}));
    click_item(subjects, QStringLiteral("体育"));
    EXPECT_EQ(control<QLineEdit>(u"编辑框2")->text(), QStringLiteral("2"));
    QTest::mouseClick(control<QPushButton>(u"按钮1"), Qt::LeftButton);

    EXPECT_EQ(grid_.layout.rows[0].cells.value(1), QStringLiteral("七(1)班 体育(兼) 2 节"));
    // One click is reported to the grid as one change.
    EXPECT_EQ(grid_.changes, 1);
    // The total shown is 5 + 2 = 7, the same as in the grid's row.
    EXPECT_EQ(control<QLabel>(u"标签8")->text(), QStringLiteral("7"));
    EXPECT_EQ(items_of(subjects), list({u"数学"}));
    EXPECT_EQ(items_of(control<QListWidget>(u"列表框4")),
              list({u"七(1)班 语文 5 节", u"七(1)班 体育(兼) 2 节"}));
    EXPECT_TRUE(control<QLineEdit>(u"编辑框2")->text().isEmpty());

    // Chosen anew, the class no longer offers what was just assigned.
    click_item(classes, QStringLiteral("七(2)班"));
    // Going by way of another class makes this a new choice, so the subject list is built afresh
    // from the state.
    click_item(classes, QStringLiteral("七(1)班"));
    EXPECT_EQ(items_of(subjects), list({u"数学"}));

    // Removed again, the part-time entry frees its class and subject, mark or no mark.
    auto* entries = control<QListWidget>(u"列表框4");
    // Row 1 of the entry list is the part-time entry just added; the 语文 entry in row 0 must stay.
    entries->setCurrentRow(1);
    QTest::keyClick(entries, Qt::Key_Delete);
    click_item(classes, QStringLiteral("七(2)班"));
    click_item(classes, QStringLiteral("七(1)班"));
    EXPECT_EQ(items_of(subjects), list({u"数学", u"体育"}));
    EXPECT_EQ(control<QLabel>(u"标签8")->text(), QStringLiteral("5"));
}

// Whatever is typed or pasted stays in the periods box as it was given, and 添加任课 adds the
// number it shows, read as every other count box reads it, or says why it adds nothing: a box
// that dropped what it refuses would add "4.0" as 40 periods, "1e3" as 13 and "-1" as 1.
TEST_F(AddAssignmentWindowTest, PeriodsAreAddedAsShownOrRefusedWithAMessage) {
    const struct {
        const char* what;
        QString given;
        bool pasted;
        // Each case sets either this or the message, never both, and this one decides which set of
        // checks is run.
        const char16_t* entry;  // the entry added, nullptr when refused
        const QString* message;
    } cases[] = {
        {"digits", QStringLiteral("4"), false, u"七(1)班 数学 4 节", nullptr},
        {"no periods", QStringLiteral("0"), false, u"七(1)班 数学 0 节", nullptr},
        {"a plus sign", QStringLiteral("+4"), false, u"七(1)班 数学 4 节", nullptr},
        {"blanks around", QStringLiteral(" 4\u3000"), false, u"七(1)班 数学 4 节", nullptr},
        {"full-width digits typed", QStringLiteral("１２"), false, u"七(1)班 数学 12 节", nullptr},
        {"digits pasted", QStringLiteral("6"), true, u"七(1)班 数学 6 节", nullptr},
        {"a decimal point", QStringLiteral("4.0"), false, nullptr, &kPeriodsNoCount},
        {"an exponent", QStringLiteral("1e3"), false, nullptr, &kPeriodsNoCount},
        {"a minus sign", QStringLiteral("-1"), false, nullptr, &kPeriodsNoCount},
        {"letters and blanks between digits", QStringLiteral("a1 ,b2"), false, nullptr,
         &kPeriodsNoCount},
        {"a count with its unit, pasted", QStringLiteral("5节"), true, nullptr, &kPeriodsNoCount},
        {"past what any count reads", QStringLiteral("99999999999"), false, nullptr,
         &kPeriodsNoCount},
        {"an empty box", QString(), false, nullptr, &kNoPeriods},
        {"blanks alone", QStringLiteral("\u3000"), false, nullptr, &kNoPeriods},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Rows and state are reset for each case. Otherwise 数学 would be assigned after the first
        // accepted case, and the next one could no longer choose it.
        grid_.layout = two_teachers();
        grid_.state = {};
        grid_.changes = 0;
        window_ = std::make_unique<AddAssignmentWindow>(tt_, grid_);
        // Assigning the new window destroyed the one before, so the grid has to be pointed at the
        // new one.
        grid_.window = window_.get();
        window_->follow_grid_row(1);
        window_->show();
        click_item(control<QListWidget>(u"列表框1"), QStringLiteral("七(1)班"));
        click_item(control<QListWidget>(u"列表框2"), QStringLiteral("数学"));
        auto* periods = control<QLineEdit>(u"编辑框2");
        periods->setFocus();
        // Choosing a subject fills the box with its stored periods, so it is emptied before the
        // text under test is put in.
        periods->clear();
        const QString& given = c.given;
        if (c.pasted) {
            QApplication::clipboard()->setText(given);
            // Pasting reaches the box by another way than typing, and both must keep the text
            // unchanged.
            periods->paste();
        } else {
            test::replace_text(periods, given);
        }
        EXPECT_EQ(periods->text(), given) << "the box shows what was given";
        // Forgets earlier messages, so only those caused by the button are compared.
        prompts_.clear();
        QTest::mouseClick(control<QPushButton>(u"按钮1"), Qt::LeftButton);
        if (c.entry != nullptr) {
            EXPECT_TRUE(prompts_.messages().isEmpty());
            EXPECT_EQ(grid_.layout.rows[0].cells, list({u"七(1)班 语文 5 节", c.entry}));
            EXPECT_EQ(grid_.changes, 1);
            // Splitting the entry at blanks puts the periods at index 2. For "七(1)班 数学 12 节" the
            // label must show 5 + 12 = 17.
            EXPECT_EQ(control<QLabel>(u"标签8")->text(),
                      QString::number(5 + text_to_int(QString::fromUtf16(c.entry).split(u' ')[2])));
        } else {
            // Exactly one message is expected, and an empty box gets a different one from text
            // that is no count. A box with only a wide blank counts as empty.
            EXPECT_EQ(prompts_.messages(), QStringList{*c.message});
            EXPECT_EQ(grid_.layout.rows[0].cells, list({u"七(1)班 语文 5 节"}));
            EXPECT_EQ(grid_.changes, 0);
            EXPECT_EQ(control<QLabel>(u"标签8")->text(), QStringLiteral("5"));
            EXPECT_EQ(periods->text(), given) << "what was refused stays to be mended";
            // Although the click went to the button, the box must hold the focus, so the user can
            // correct the text at once.
            EXPECT_EQ(window_->focusWidget(), periods);
        }
    }
}

// The periods box takes the full-width digits a Chinese input method types, and the entry
// carries them in ASCII: anything else between its spaces would be no count to its readers.
TEST_F(AddAssignmentWindowTest, PeriodsTypedInFullWidthAreAddedAsDigits) {
    const struct {
        const char16_t* typed;
        const char16_t* entry;
    } cases[] = {
        {u"６", u"七(1)班 数学 6 节"},
        {u"1２", u"七(1)班 数学 12 节"},
        {u"０", u"七(1)班 数学 0 节"},
    };
    // The cases cover a single digit, a mix of ASCII and full-width digits, and zero, which is a
    // valid count.
    for (const auto& c : cases) {
        SCOPED_TRACE(s(QString::fromUtf16(c.typed)));
        grid_.layout = two_teachers();
        grid_.state = {};
        grid_.changes = 0;
        window_ = std::make_unique<AddAssignmentWindow>(tt_, grid_);
        grid_.window = window_.get();
        window_->follow_grid_row(1);
        window_->show();
        click_item(control<QListWidget>(u"列表框1"), QStringLiteral("七(1)班"));
        click_item(control<QListWidget>(u"列表框2"), QStringLiteral("数学"));
        auto* periods = control<QLineEdit>(u"编辑框2");
        periods->clear();
        // What an input method hands the box when the user commits the digits.
        QInputMethodEvent typed;
        // The commit string is the finished text of an input method. It arrives as one event and
        // not as key presses, so handling that looks only at keys would miss it.
        typed.setCommitString(QString::fromUtf16(c.typed));
        QApplication::sendEvent(periods, &typed);
        // The box keeps the full-width form; only the entry is turned into ASCII.
        EXPECT_EQ(periods->text(), QString::fromUtf16(c.typed)) << "the box takes what was typed";
        QTest::keyClick(periods, Qt::Key_Return);
        EXPECT_EQ(grid_.layout.rows[0].cells.value(1), QString::fromUtf16(c.entry));
        EXPECT_EQ(grid_.changes, 1);
    }
}

// Keys must have the same effects as clicks: Down chooses teachers and subjects, and Enter adds,
// from the button or from the subject list.
TEST_F(AddAssignmentWindowTest, TeacherAndSubjectAreChosenByKeysAsByTheMouse) {
    QTest::keyClick(control<QListWidget>(u"列表框3"), Qt::Key_Down);
    EXPECT_EQ(control<QLabel>(u"标签7")->text(), QStringLiteral("乙"));
    // The choice in the teacher list also moves the grid's cursor, from row 1 to row 2.
    EXPECT_EQ(grid_.row, 2);

    auto* subjects = control<QListWidget>(u"列表框2");
    auto* periods = control<QLineEdit>(u"编辑框2");
    click_item(control<QListWidget>(u"列表框1"), QStringLiteral("八(1)班"));
    // Listing the class's subjects chooses none of them.
    EXPECT_EQ(subjects->currentRow(), -1);
    // The box stays empty as long as no subject is chosen, so periods never appear without a
    // subject to go with them.
    EXPECT_TRUE(periods->text().isEmpty());
    subjects->setCurrentRow(0);
    QTest::keyClick(subjects, Qt::Key_Down);
    EXPECT_EQ(subjects->currentItem()->text(), QStringLiteral("数学"));
    // 数学 has 4 periods in 八; in 七 it would be 0.
    EXPECT_EQ(periods->text(), QStringLiteral("4"));

    // Enter on 添加任课, which took the focus, adds; so does the keypad's Enter in the list.
    QTest::keyClick(control<QPushButton>(u"按钮1"), Qt::Key_Return);
    // 乙's row was full with three entries, so this one becomes cell 3 in a new column.
    EXPECT_EQ(grid_.layout.rows[1].cells.value(3), QStringLiteral("八(1)班 数学 4 节"));
    // 语文 is now first in the list, because adding 数学 cleared the choice and took that subject out.
    subjects->setCurrentRow(0);
    QTest::keyClick(subjects, Qt::Key_Enter, Qt::KeypadModifier);
    EXPECT_EQ(grid_.layout.rows[1].cells.value(4), QStringLiteral("八(1)班 语文 5 节"));
    EXPECT_EQ(items_of(subjects), list({u"体育"}));
    // The added subject's place is not taken by another one: adding again adds nothing, and
    // the periods box stays empty.
    EXPECT_EQ(subjects->currentRow(), -1);
    EXPECT_TRUE(periods->text().isEmpty());
    const int changes = grid_.changes;
    QTest::mouseClick(control<QPushButton>(u"按钮1"), Qt::LeftButton);
    // The count is compared with the one taken just before the click, so it must not rise at all.
    EXPECT_EQ(grid_.changes, changes);
    // Three entries from the layout and two added by keys; the last click has added none.
    EXPECT_EQ(grid_.layout.rows[1].cells.size(), 5);
}

// The typed number wins over the stored one: 数学 has 0 periods in 七, but the entry carries 6.
TEST_F(AddAssignmentWindowTest, EnterAfterChangingThePeriodsAddsWhatWasTyped) {
    click_item(control<QListWidget>(u"列表框1"), QStringLiteral("七(1)班"));
    click_item(control<QListWidget>(u"列表框2"), QStringLiteral("数学"));
    auto* periods = control<QLineEdit>(u"编辑框2");
    periods->clear();
    QTest::keyClicks(periods, QStringLiteral("6"));
    QTest::keyClick(periods, Qt::Key_Return);
    EXPECT_EQ(grid_.layout.rows[0].cells.value(1), QStringLiteral("七(1)班 数学 6 节"));
    EXPECT_EQ(grid_.changes, 1);
    // An empty box after adding keeps the old number from being used for the next subject.
    EXPECT_TRUE(periods->text().isEmpty());

    // With no subject chosen, Enter in the box adds nothing.
    QTest::keyClicks(periods, QStringLiteral("3"));
    QTest::keyClick(periods, Qt::Key_Return);
    // The typed 3 is a valid count, so only the missing subject stops the entry.
    EXPECT_EQ(grid_.changes, 1);
    EXPECT_EQ(grid_.layout.rows[0].cells.size(), 2);
}

TEST_F(AddAssignmentWindowTest, ChoosingAFullTeacherMovesTheCursorAndAddsAColumn) {
    click_item(control<QListWidget>(u"列表框3"), QStringLiteral("乙"));
    EXPECT_EQ(grid_.row, 2);
    // The cursor goes to column 2, the first entry column, even though this row has no free cell.
    EXPECT_EQ(grid_.column, 2);
    EXPECT_EQ(control<QLabel>(u"标签10")->text(),
              QStringLiteral("乙老师的任课如下(要删除点击右键):"));
    EXPECT_EQ(control<QLabel>(u"标签8")->text(), QStringLiteral("9"));

    click_item(control<QListWidget>(u"列表框1"), QStringLiteral("八(1)班"));
    click_item(control<QListWidget>(u"列表框2"), QStringLiteral("语文"));
    QTest::mouseClick(control<QPushButton>(u"按钮1"), Qt::LeftButton);
    // The fake grid is told about the widening, since a real one has to create the column before
    // it can show the entry.
    EXPECT_TRUE(grid_.columns_added);
    EXPECT_EQ(grid_.layout.entry_columns, 4);
    EXPECT_EQ(grid_.layout.rows[1].cells.value(3), QStringLiteral("八(1)班 语文 5 节"));
    // 甲's entries stay as they were: the extra column belongs to the layout, not to a new entry in
    // each row.
    EXPECT_EQ(grid_.layout.rows[0].cells, list({u"七(1)班 语文 5 节"}));
    // 9 + 5 = 14, so the label follows the chosen teacher's row.
    EXPECT_EQ(control<QLabel>(u"标签8")->text(), QStringLiteral("14"));
}

// The list leaves out empty cells, so a list row is not a column number. Here list rows 0 and 1
// stand for grid columns 2 and 4, and moving or deleting has to use those columns.
TEST_F(AddAssignmentWindowTest, EntryListFollowsTheRealColumnsThroughMovesAndDeletes) {
    // A gap in the row (an entry the grid could not show) must not shift the list.
    grid_.layout.rows[1].cells = list({u"七(2)班 语文 5 节", u"", u"八(1)班 数学 2 节"});
    // The total has to match the changed cells, 5 + 2 = 7, because deleting later subtracts from
    // it.
    grid_.layout.rows[1].total = QStringLiteral("7");
    window_->follow_grid_row(2);
    auto* entries = control<QListWidget>(u"列表框4");
    ASSERT_EQ(items_of(entries), list({u"七(2)班 语文 5 节", u"八(1)班 数学 2 节"}));

    click_item(entries, QStringLiteral("八(1)班 数学 2 节"));
    // The second item is in cell 2, so the column is 2 + 2 = 4; counting list rows would give 3.
    EXPECT_EQ(grid_.column, 4);
    // The arrow keys choose an entry as the mouse does.
    QTest::keyClick(entries, Qt::Key_Up);
    EXPECT_EQ(grid_.column, 2);
    QTest::keyClick(entries, Qt::Key_Down);
    EXPECT_EQ(grid_.column, 4);
    // Moves the chosen entry up past the previous listed one. Columns 4 and 2 trade contents and
    // the gap in column 3 stays where it is.
    QTest::mouseClick(control<QPushButton>(u"按钮2"), Qt::LeftButton);
    EXPECT_EQ(grid_.layout.rows[1].cells, list({u"八(1)班 数学 2 节", u"", u"七(2)班 语文 5 节"}));
    // The choice travels with the entry, to list row 0 and grid column 2, so pressing again acts
    // on the same entry.
    EXPECT_EQ(entries->currentRow(), 0);
    EXPECT_EQ(grid_.column, 2);
    // ↑ on the first entry and ↓ on the last do nothing.
    QTest::mouseClick(control<QPushButton>(u"按钮2"), Qt::LeftButton);
    EXPECT_EQ(grid_.layout.rows[1].cells.value(0), QStringLiteral("八(1)班 数学 2 节"));
    entries->setCurrentRow(1);
    QTest::mouseClick(control<QPushButton>(u"按钮3"), Qt::LeftButton);
    EXPECT_EQ(grid_.layout.rows[1].cells, list({u"八(1)班 数学 2 节", u"", u"七(2)班 语文 5 节"}));
    EXPECT_EQ(entries->currentRow(), 1);
    // ↓ moves the chosen entry right, in the list and in the grid.
    entries->setCurrentRow(0);
    QTest::mouseClick(control<QPushButton>(u"按钮3"), Qt::LeftButton);
    EXPECT_EQ(grid_.layout.rows[1].cells, list({u"七(2)班 语文 5 节", u"", u"八(1)班 数学 2 节"}));
    EXPECT_EQ(entries->currentRow(), 1);
    EXPECT_EQ(grid_.column, 4);
    // Puts 八(1)班 数学 first again, which leaves 七(2)班 语文 in column 4 for the deletion that follows.
    QTest::mouseClick(control<QPushButton>(u"按钮2"), Qt::LeftButton);

    // The chosen entry, at its own column, is the one that goes.
    entries->setCurrentRow(1);
    // Triggers the menu's action directly, so no context menu has to be opened.
    window_->findChild<QAction*>(QStringLiteral("删除此任课"))->trigger();
    EXPECT_EQ(grid_.layout.rows[1].cells.value(0), QStringLiteral("八(1)班 数学 2 节"));
    // value() gives an empty string for a blank cell as well as for one past the end, so the check
    // holds in both cases.
    EXPECT_TRUE(grid_.layout.rows[1].cells.value(2).isEmpty());
    // Removing the 5 periods of 语文 leaves 7 - 5 = 2.
    EXPECT_EQ(s(grid_.layout.rows[1].total), "2");
    EXPECT_EQ(items_of(entries), list({u"八(1)班 数学 2 节"}));
    // After the last list row is deleted the choice falls back to the entry that is left, so
    // Delete can be pressed again without choosing.
    EXPECT_EQ(entries->currentRow(), 0);
    // The removed class and subject are noted as freed, so 语文 can be offered for 七(2)班 again.
    EXPECT_TRUE(grid_.state.freed_class_subjects.contains(QStringLiteral("七(2)班语文")));

    QTest::keyClick(entries, Qt::Key_Delete);
    EXPECT_TRUE(items_of(entries).isEmpty());
    // A teacher without entries shows "0", not an empty label.
    EXPECT_EQ(control<QLabel>(u"标签8")->text(), QStringLiteral("0"));
}

// The first action empties only the teacher being shown, here 甲, and the second empties every row
// of the layout.
TEST_F(AddAssignmentWindowTest, TeacherAndAllRemovalsEmptyTheRows) {
    window_->findChild<QAction*>(QStringLiteral("删除该教师全部任课"))->trigger();
    EXPECT_EQ(s(grid_.layout.rows[0].total), "0");
    // 乙's total of 9 shows that the removal was limited to the chosen teacher.
    EXPECT_EQ(s(grid_.layout.rows[1].total), "9");
    EXPECT_TRUE(items_of(control<QListWidget>(u"列表框4")).isEmpty());
    EXPECT_EQ(control<QLabel>(u"标签8")->text(), QStringLiteral("0"));

    window_->findChild<QAction*>(QStringLiteral("删除全部教师任课"))->trigger();
    EXPECT_EQ(s(grid_.layout.rows[1].total), "0");
    // The cells may remain in the row as long as they are blank, so each text is checked and not
    // the number of cells.
    for (const QString& cell : grid_.layout.rows[1].cells) EXPECT_TRUE(cell.isEmpty());
}

}  // namespace
}  // namespace qinghe
