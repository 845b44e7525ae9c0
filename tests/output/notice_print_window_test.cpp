// 打印任课通知 offscreen: the choice and the range boxes, which rows each choice prints, the
// refusals, closing, the template put back; and its opening from the assignment window.
#include "output/notice_print_window.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "output/notice_fixture.h"
#include "output/word_template.h"
#include "setup/assignment_window.h"
#include "support/window_fixture.h"

namespace qinghe {
namespace {

using test::RecordingPrinting;

// Case tables can hold plain UTF-8 literals and turn them into QStrings only at the point of use.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

// Also the answer when the start box is filled and only the end box is empty.
const QString kNoStart = u8("请设置打印的起始老师!");
const QString kEndBeforeStart = u8("结束位置不能小于起始位置!");
const QString kNoTeacher = u8("所选位置没有老师,无法打印任课通知!");

// Every test starts with the notice school open and a window over its teacher grid: row 0 is the
// header, rows 1 to 4 are 张三, 李明, 李明华 and 欧阳明华. The range boxes count the same way, so the number
// 2 means row 2.
class NoticePrintWindowTest : public test::WindowTest<NoticePrintWindow> {
  public:  // the case tables' steps reach the controls through the fixture
    void SetUp() override {
        open_school(test::notice_school());
        // The grid is read from the stored timetable, so the school has to be opened first.
        grid_ = test::teacher_grid(path);
        show_window(grid_);
    }
    // The window goes on reading grid_ after it is shown. It belongs to the base class and would
    // outlive this class's members, so it is dropped here while the grid and the printer still
    // exist.
    void TearDown() override { window.reset(); }

    template <typename T>
    T* child(const char16_t* name) const {
        return test::child<T>(*window, QString::fromUtf16(name));
    }
    QRadioButton* all() const { return child<QRadioButton>(u"单选框1"); }
    QRadioButton* range() const { return child<QRadioButton>(u"单选框2"); }
    QRadioButton* selected() const { return child<QRadioButton>(u"单选框3"); }
    QLineEdit* start() const { return child<QLineEdit>(u"编辑框1"); }
    QLineEdit* end() const { return child<QLineEdit>(u"编辑框2"); }
    QCheckBox* a4() const { return child<QCheckBox>(u"选择框1"); }
    // The box's whole text replaced at once, as a paste does.
    static void paste(QLineEdit* box, const QString& text) {
        // With the old text selected, insert replaces it: 3 pasted over 9 reads 3, not 93. An
        // empty text clears the box.
        box->selectAll();
        box->insert(text);
    }
    void click(const char16_t* name) const {
        // Looked up as QAbstractButton, so radio buttons, push buttons and the spin arrows can all
        // be clicked by name.
        QTest::mouseClick(child<QAbstractButton>(name), Qt::LeftButton);
    }
    void print() const { click(u"打印通知"); }
    // The boxes as they stand before a step, set without their change handlers.
    void set_boxes(const QString& start_text, const QString& end_text) const {
        for (auto [box, text] : {std::pair{start(), start_text}, std::pair{end(), end_text}}) {
            // setText emits textChanged, and the window may answer an edit by correcting the
            // number or moving the choice. An end box emptied by an edit comes back as 1, for
            // example, so without the block a case could not start from empty boxes.
            box->blockSignals(true);
            box->setText(text);
            box->blockSignals(false);
        }
    }

    AssignmentGrid grid_;
    // Installs itself as the program's printing when constructed, which is before SetUp runs, and
    // withdraws when destroyed.
    RecordingPrinting printer_;
};

TEST_F(NoticePrintWindowTest, OpensWithEveryTeacherChosenAndA4Ticked) {
    EXPECT_EQ(window->windowTitle(), u8("打印任课通知"));
    EXPECT_EQ(window->size(), QSize(266, 191));
    EXPECT_TRUE(all()->isChecked());
    EXPECT_FALSE(range()->isChecked());
    EXPECT_FALSE(selected()->isChecked());
    EXPECT_EQ(start()->text(), QString());
    EXPECT_EQ(end()->text(), QString());
    EXPECT_TRUE(a4()->isChecked());
    EXPECT_EQ(a4()->text(), u8("使用默认纸张打印(A4纸)"));
    EXPECT_EQ(child<QPushButton>(u"打印通知")->text(), u8("打印"));
    EXPECT_EQ(child<QPushButton>(u"按钮2")->text(), u8("取消"));
    // The choice stays one of three.
    click(u"单选框3");
    EXPECT_TRUE(selected()->isChecked());
    EXPECT_FALSE(all()->isChecked());
    click(u"单选框2");
    EXPECT_TRUE(range()->isChecked());
    EXPECT_FALSE(selected()->isChecked());
}

// A start that is no number or is below 1 becomes 1. An end is held to at least the start, or to 1
// while the start box is empty: with 5 in the start box, 3 becomes 5 and 8 stays. Only the edited
// box is corrected, and an edit to either one chooses the range.
TEST_F(NoticePrintWindowTest, TheRangeBoxesKeepTheirNumbersValid) {
    struct Case {
        const char* start_before;  // pasted into the start box first, when not null
        const char* end_before;    // then into the end box
        bool into_end;
        const char* typed;
        const char* start_shown;
        const char* end_shown;
    };
    const Case cases[] = {
        {nullptr, nullptr, false, "0", "1", ""},
        {nullptr, nullptr, false, "-3", "1", ""},
        {nullptr, nullptr, false, "abc", "1", ""},
        {nullptr, nullptr, false, "7", "7", ""},
        {nullptr, nullptr, true, "0", "", "1"},
        {nullptr, nullptr, true, "-3", "", "1"},
        {nullptr, nullptr, true, "abc", "", "1"},
        {"5", nullptr, true, "abc", "5", "5"},
        {"5", nullptr, true, "3", "5", "5"},
        {"5", nullptr, true, "8", "5", "8"},
        {"5", "9", true, "", "5", "5"},  // emptied after an edit
        {nullptr, "9", true, "", "", "1"},
        {"2", "4", false, "6", "6", "4"},  // a raised start leaves the end
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.into_end ? "end " : "start ") + c.typed);
        set_boxes({}, {});
        click(u"单选框1");
        ASSERT_TRUE(all()->isChecked());
        // Null leaves the box untouched, which is not the same as pasting an empty text: clearing
        // an end box that held 9 counts as an edit and gives 1.
        if (c.start_before) paste(start(), u8(c.start_before));
        if (c.end_before) paste(end(), u8(c.end_before));
        // The pastes above may already have moved the choice to the range. Going back to every
        // teacher makes the range check below depend on the typed text alone.
        click(u"单选框1");
        paste(c.into_end ? end() : start(), u8(c.typed));
        EXPECT_EQ(start()->text(), u8(c.start_shown));
        EXPECT_EQ(end()->text(), u8(c.end_shown));
        EXPECT_TRUE(range()->isChecked());
        EXPECT_FALSE(all()->isChecked());
    }
    // Typed key by key, a 0 is replaced at once.
    set_boxes({}, {});
    start()->setFocus();
    QTest::keyClicks(start(), QStringLiteral("0"));
    EXPECT_EQ(start()->text(), u8("1"));
}

// An empty box counts as 0, so one step up gives 1. Steps down stop at 1 in the start box and at
// the start's number in the end box: 3 and 3 stay 3 and 3. The other box keeps its text.
TEST_F(NoticePrintWindowTest, TheSpinButtonsStepTheirBoxes) {
    struct Case {
        const char16_t* arrow;
        const char* start_before;
        const char* end_before;
        const char* start_shown;
        const char* end_shown;
    };
    const Case cases[] = {
        {u"调节器1_下", "1", "", "1", ""}, {u"调节器1_上", "", "", "1", ""},
        {u"调节器1_上", "4", "", "5", ""}, {u"调节器2_上", "", "5", "", "6"},
        {u"调节器2_下", "", "1", "", "1"}, {u"调节器2_下", "3", "3", "3", "3"},
        {u"调节器2_上", "", "", "", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.arrow).toStdString() + " " + c.start_before + "/" +
                     c.end_before);
        set_boxes(u8(c.start_before), u8(c.end_before));
        // set_boxes leaves the choice alone, so the range chosen by the row before has to be
        // undone here.
        click(u"单选框1");
        click(c.arrow);
        EXPECT_EQ(start()->text(), u8(c.start_shown));
        EXPECT_EQ(end()->text(), u8(c.end_shown));
        EXPECT_TRUE(range()->isChecked());
    }
    // The end spin's own step adds to whatever the box holds.
    paste(end(), u8("5"));
    // The last row left the start box empty, so the pasted 5 stands and the step gives 5 + 1 = 6.
    window->step_notice_range_end(1);
    EXPECT_EQ(end()->text(), u8("6"));
}

TEST_F(NoticePrintWindowTest, EachChoicePrintsItsRowsAndCloses) {
    struct Case {
        const char* what;
        // TEST_F derives a class from the fixture, and C++ denies that class protected members
        // reached through a plain fixture reference. These steps compile because the fixture's
        // members are public.
        std::function<void(NoticePrintWindowTest&)> choose;
        QStringList names;
    };
    const QList<Case> cases = {
        {"right after opening",
         [](NoticePrintWindowTest&) {},
         {u8("张三"), u8("李明"), u8("李明华"), u8("欧阳明华")}},
        {"the grid's current row",
         [](NoticePrintWindowTest& t) {
             // The row comes first, then the column: row 2 is 李明, while row 3 would be 李明华. The
             // window is already open, so the choice must follow the grid's present cursor.
             t.grid_.move_cursor(2, 3);
             t.click(u"单选框3");
         },
         {u8("李明")}},
        {"a range",
         [](NoticePrintWindowTest& t) {
             paste(t.start(), u8("2"));
             paste(t.end(), u8("3"));
         },
         {u8("李明"), u8("李明华")}},
        {"a range past the last teacher",
         [](NoticePrintWindowTest& t) {
             paste(t.start(), u8("3"));
             paste(t.end(), u8("9"));
         },
         {u8("李明华"), u8("欧阳明华")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        printer_.jobs.clear();
        // The print before closed its window, so each case needs a fresh one. The grid is shared
        // and keeps its cursor from case to case, which the range cases do not use.
        show_window(grid_);
        c.choose(*this);
        print();
        // Names are compared without spaces, since a two-character name is printed spaced out, as
        // 李  明.
        EXPECT_EQ(printer_.names(), c.names);
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), QDialog::Accepted);
        EXPECT_TRUE(prompts.messages().isEmpty());
    }
}

// Both boxes must be filled before their order is compared, and the order is compared before rows
// are looked up. So 6 to 4 is refused for its order although row 6 does not exist either, while 5
// to 9 is in order but lies past the fourth and last teacher.
TEST_F(NoticePrintWindowTest, APrintThatCoversNoTeacherIsRefusedAndTheWindowStays) {
    struct Case {
        const char* what;
        std::function<void(NoticePrintWindowTest&)> choose;
        QString message;
    };
    const QList<Case> cases = {
        {"the current row is the header row",
         [](NoticePrintWindowTest& t) {
             // Row 0 holds the column titles, so a cursor there points at no teacher.
             t.grid_.move_cursor(0, 1);
             t.click(u"单选框3");
         },
         kNoTeacher},
        {"no current row",
         [](NoticePrintWindowTest& t) {
             t.grid_.move_cursor(-1, -1);
             t.click(u"单选框3");
         },
         kNoTeacher},
        {"a range beyond the grid",
         [](NoticePrintWindowTest& t) {
             paste(t.start(), u8("5"));
             paste(t.end(), u8("9"));
         },
         kNoTeacher},
        {"an untouched end box",
         [](NoticePrintWindowTest& t) {
             t.click(u"单选框2");
             // Editing the start does not fill the end box, which is still empty when the print is
             // asked for.
             paste(t.start(), u8("2"));
         },
         kNoStart},
        {"nothing in either box", [](NoticePrintWindowTest& t) { t.click(u"单选框2"); }, kNoStart},
        {"a start raised past the end",
         [](NoticePrintWindowTest& t) {
             paste(t.start(), u8("2"));
             paste(t.end(), u8("4"));
             // Raising the start leaves the end at 4, so the two numbers stay out of order until
             // the print checks them.
             paste(t.start(), u8("6"));
         },
         kEndBeforeStart},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        prompts.clear();
        show_window(grid_);
        c.choose(*this);
        print();
        EXPECT_EQ(prompts.messages(), QStringList({c.message}));
        // The jobs are not cleared between cases, so this also holds for the refusals before.
        EXPECT_TRUE(printer_.jobs.isEmpty());
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(NoticePrintWindowTest, CancelClosesTheWindowWithoutPrinting) {
    click(u"按钮2");
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);
    EXPECT_TRUE(printer_.jobs.isEmpty());
}

// The bytes "word" stand for the user's own template and "ours" for the program's. An exchange
// left undone has "ours" in the normal place and "word" in the backup. Closing with A4 ticked
// moves "word" back and removes the backup; closing without the tick leaves both files as they
// were.
TEST_F(NoticePrintWindowTest, TheTemplateIsPutBackWhenTheWindowClosesWithA4) {
    const WordTemplatePaths paths = word_template_paths();
    // The normal template's folder may not exist yet. mkpath also succeeds when it does.
    ASSERT_TRUE(QDir().mkpath(QFileInfo(paths.normal).path()));
    struct Case {
        const char* what;
        bool a4;
        bool print;
        bool backup_left;  // from an earlier exchange never undone
        const char* normal_after;
        bool backup_after;
    };
    const Case cases[] = {
        {"printed on A4", true, true, false, "word", false},
        {"printed without A4", false, true, false, "word", false},
        {"closed with A4 and a backup left", true, false, true, "word", false},
        {"closed without A4 and a backup left", false, false, true, "ours", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::put_file_bytes(paths.normal, c.backup_left ? "ours" : "word");
        test::put_file_bytes(paths.program, "ours");
        // A backup from an earlier case must not carry over into one that starts without it.
        QFile::remove(paths.backup);
        if (c.backup_left) test::put_file_bytes(paths.backup, "word");
        printer_.jobs.clear();
        show_window(grid_);
        a4()->setChecked(c.a4);
        if (c.print) {
            print();
            EXPECT_EQ(printer_.jobs.size(), 4);
        } else {
            window->close();
        }
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(test::file_bytes(paths.normal), c.normal_after);
        EXPECT_EQ(QFileInfo::exists(paths.backup), c.backup_after);
    }
}

// 打印通知 of the assignment window: the notice window over the grid by teachers.
class NoticeFromAssignmentsTest : public test::WindowTest<AssignmentWindow> {
  protected:
    // Only the school is opened here; the tests show the window themselves because each needs its
    // own hooks.
    void SetUp() override { open_school(test::notice_school()); }
    QPushButton* notices() const {
        return test::child<QPushButton>(*window, QStringLiteral("任课通知"));
    }
    RecordingPrinting printer_;
};

TEST_F(NoticeFromAssignmentsTest, TheButtonOpensTheNoticesOverTheTeacherLayout) {
    show_window();
    // With no open_notices hook there is nothing for the button to open, so it is disabled.
    EXPECT_FALSE(notices()->isEnabled());

    QString header_seen;
    int closings = 0;
    AssignmentWindowHooks hooks;
    // The heading is read inside the hook because a check made after the click could not tell
    // whether the teachers came back before the opening or after it.
    hooks.open_notices = [&](AssignmentWindow& w) { header_seen = w.grid().text(0, 1); };
    hooks.closing = [&] { ++closings; };
    show_window(nullptr, hooks);
    EXPECT_TRUE(notices()->isEnabled());
    // By classes first: the teachers come back before the notices open.
    QTest::mouseClick(test::child<QPushButton>(*window, QStringLiteral("按钮5")), Qt::LeftButton);
    ASSERT_FALSE(window->grid().teacher_layout_shown());
    QTest::mouseClick(notices(), Qt::LeftButton);
    EXPECT_EQ(header_seen, u8("总节数"));
    EXPECT_TRUE(window->grid().teacher_layout_shown());
    window->close();
    EXPECT_EQ(closings, 1);
}

TEST_F(NoticeFromAssignmentsTest, PrintingFromTheAssignmentWindowPrintsItsTeachers) {
    AssignmentWindowHooks hooks;
    hooks.open_notices = [this](AssignmentWindow& w) { open_notice_window(tt, w); };
    show_window(nullptr, hooks);
    // The answer is set up before the click: a modal window holds the click until it closes, so a
    // later step would come too late.
    test::answer_modal<NoticePrintWindow>([](NoticePrintWindow& w) {
        QTest::mouseClick(test::child<QPushButton>(w, QStringLiteral("打印通知")), Qt::LeftButton);
    });
    QTest::mouseClick(notices(), Qt::LeftButton);
    EXPECT_EQ(printer_.names(),
              QStringList({u8("张三"), u8("李明"), u8("李明华"), u8("欧阳明华")}));
    // Printing closes the notice window only.
    EXPECT_TRUE(window->isVisible());
}

}  // namespace
}  // namespace qinghe
