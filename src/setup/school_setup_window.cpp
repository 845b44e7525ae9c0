/*
 * Shows the school profile in a fixed-size dialog, lets the user edit it and hands it on to be
 * saved. The constructor builds the boxes and grid, fills them from the file and only then
 * attaches the handlers. The widgets are the only copy of the edits: content() reads them back as
 * texts, and both buttons pass that through the same check before the lock guard and the save.
 * Choosing a type changes only the offered counts, while choosing a count replaces the grade rows.
 * The next-step button also closes the dialog and opens the subject settings.
 */
#include "setup/school_setup_window.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QToolButton>
#include <utility>

#include "platform/choice_box_qt.h"
#include "platform/form_widgets.h"
#include "platform/prompts.h"
#include "platform/window_width_qt.h"
#include "store/item_store.h"
#include "timetable/lock_guard.h"
#include "timetable/number_text.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {
namespace {

// The label in column 0 and the four value cells in columns 1 to 4. The header texts, set_rows,
// content and the column in a SetupGap all rely on this layout.
constexpr int kColumns = 5;

// The boxes take typed text as well as chosen items: a stored value outside the list (a type
// saved empty, nine grades before a type is chosen) must still show as stored.
// A typed text counts as chosen on Enter only, never when the focus leaves the box: a count
// typed and left must not rebuild the grade rows under the user's next click.
ChoiceBox* make_box(QWidget* parent, const char16_t* name, const QStringList& items,
                    const QRect& where) {
    auto* box = new ChoiceBox(parent);
    box->setObjectName(QString::fromUtf16(name));
    box->addItems(items);
    // Qt selects the first item when items are added to an empty box; -1 undoes that, so no value
    // looks chosen before one is put in.
    box->setCurrentIndex(-1);
    box->setGeometry(where);
    return box;
}

// Shows the text without running the box's item-chosen handler.
void put_text(QComboBox* box, const QString& text) {
    // The index goes first because setting it replaces the edit text. A text outside the list
    // gives -1, which empties the box, and the next line then shows the text all the same.
    box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
}

// Qt items are editable unless the flag is removed, as it is for the label column. The item has no
// owner until setItem gives it to the table, which deletes it when it is replaced or its row goes.
QTableWidgetItem* centred_item(const QString& text, bool editable) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    if (!editable) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
    return item;
}

}  // namespace

// Turns the typed text into a number and looks up its plain spelling, so "05" is searched as "5"
// and gives index 4 in a list starting at "1". With a list of 1 to 3, "4" gives -1.
int SchoolSetupWindow::offered_grade_count(const QString& typed) const {
    const TypedNumber count = read_typed_number(typed);
    if (!count.is_number()) return -1;
    return grade_count_box_->findText(QString::number(count.value));
}

// Holds the timetable by reference, so it must outlive the window. The settle callback may be
// empty; the save tests it before calling it.
SchoolSetupWindow::SchoolSetupWindow(OpenTimetable& tt, ReloadTimetable reload,
                                     SettleUnsaved settle, QWidget* parent)
    : QDialog(parent), tt_(tt), reload_(std::move(reload)), settle_(std::move(settle)) {
    setWindowTitle(QStringLiteral("学校设置"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(566, 422);

    auto* basics = new QGroupBox(QStringLiteral("基础信息"), this);
    basics->setObjectName(QStringLiteral("分组框1"));
    basics->setGeometry(10, 6, 546, 104);
    make_label(basics, u"学校类型", QRect(14, 28, 56, 24));
    type_box_ = make_box(basics, u"组合框1", school_type_choices(), QRect(72, 28, 140, 24));
    make_label(basics, u"年级数", QRect(234, 28, 44, 24));
    grade_count_box_ = make_box(basics, u"组合框2", count_choices(7), QRect(280, 28, 60, 24));
    make_label(basics, u"每周上课天数", QRect(362, 28, 84, 24));
    days_box_ = make_box(basics, u"组合框3", count_choices(7), QRect(448, 28, 60, 24));

    make_label(basics, u"校名", QRect(14, 66, 30, 24));
    name_box_ = new QLineEdit(basics);
    name_box_->setObjectName(QStringLiteral("编辑框1"));
    name_box_->setGeometry(46, 66, 166, 24);
    start_year_box_ = make_box(basics, u"组合框9", {}, QRect(222, 66, 70, 24));
    make_label(basics, u"至", QRect(296, 66, 16, 24));
    end_year_box_ = make_box(basics, u"组合框10", {}, QRect(314, 66, 70, 24));
    make_label(basics, u"学年度第", QRect(390, 66, 56, 24));
    term_box_ = make_box(basics, u"组合框11", term_choices(), QRect(448, 66, 50, 24));
    make_label(basics, u"学期", QRect(504, 66, 32, 24));

    auto* classes = new QGroupBox(QStringLiteral("班级与每天课时"), this);
    classes->setObjectName(QStringLiteral("分组框2"));
    classes->setGeometry(10, 116, 546, 262);
    auto* hint = new QLabel(QStringLiteral("请根据你校实际在下面的表格内修改相应的数值:"), classes);
    hint->setObjectName(QStringLiteral("标签5"));
    hint->setGeometry(23, 24, 400, 24);
    delete_button_ = make_button(classes, u"按钮2", u"删除所选", QRect(443, 22, 80, 26));

    grid_ = new QTableWidget(0, kColumns, classes);
    grid_->setObjectName(QStringLiteral("高级表格1"));
    grid_->setGeometry(23, 56, 500, 192);
    grid_->setHorizontalHeaderLabels(grade_grid_header());
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);

    tutorial_button_ = new QToolButton(this);
    tutorial_button_->setObjectName(QStringLiteral("图形按钮1"));
    tutorial_button_->setGeometry(14, 388, 24, 24);
    tutorial_button_->setIcon(style()->standardIcon(QStyle::SP_MediaPlay));
    tutorial_button_->setToolTip(QStringLiteral("打开视频教程"));
    connect_tutorial_button(tutorial_button_,
                            [this] { tt_.shell().play_tutorial(TutorialVideo::School); });

    save_button_ = make_button(this, u"按钮4", u"保存", QRect(370, 386, 84, 28));
    next_button_ = make_button(this, u"班级_下一步", u"下一步", QRect(466, 386, 84, 28));

    // The year lists must be in place before fill: added afterwards to empty boxes, they would
    // select their first year over the stored one.
    start_year_box_->addItems(start_year_choices());
    end_year_box_->addItems(end_year_choices());
    fill(load_school_setup(tt_.document().batch()));

    // The members are plain QComboBox pointers; the cast holds because make_box creates each of
    // these boxes as a ChoiceBox.
    const auto chosen = [this](QComboBox* box, auto handler) {
        connect(static_cast<ChoiceBox*>(box), &ChoiceBox::chosen, this, handler);
    };
    chosen(type_box_, [this] { limit_grade_count_choices(); });
    chosen(grade_count_box_, [this] {
        // Only a count the list offers builds rows; another typed text waits for the save's
        // check. A count is read as the save reads it ("４", " 4 ", "+4" are 4): the rows shown
        // are the grades stored, so a count taken here must build them.
        const int index = offered_grade_count(grade_count_box_->currentText());
        if (index < 0) return;
        // Replaces the typed spelling with the list's own, so "05" turns into "5" in the box.
        put_text(grade_count_box_, grade_count_box_->itemText(index));
        rebuild_rows_for_choice(index);
    });
    chosen(start_year_box_, [this] { set_end_year(); });
    connect(delete_button_, &QPushButton::clicked, this, [this] { delete_grade_row(); });
    connect(save_button_, &QPushButton::clicked, this, [this] { save_button(); });
    connect(next_button_, &QPushButton::clicked, this, [this] { finish(); });
    fit_width_to_title(this);
}

SchoolSetupContent SchoolSetupWindow::content() const {
    SchoolSetupContent c;
    c.school_type = type_box_->currentText();
    c.grade_count = grade_count_box_->currentText();
    c.days = days_box_->currentText();
    c.school_name = name_box_->text();
    c.start_year = start_year_box_->currentText();
    c.end_year = end_year_box_->currentText();
    c.term = term_box_->currentText();
    // A cell without an item reads as empty text, which the check before saving reports as a gap.
    auto cell = [this](int row, int col) {
        const QTableWidgetItem* item = grid_->item(row, col);
        return item ? item->text() : QString();
    };
    for (int r = 0; r < grid_->rowCount(); ++r) {
        c.rows.append({cell(r, 0), cell(r, 1), cell(r, 2), cell(r, 3), cell(r, 4)});
    }
    return c;
}

// The rows come straight from the content, not from the grade count, so stored classes and periods
// are shown instead of fresh defaults.
void SchoolSetupWindow::fill(const SchoolSetupContent& c) {
    put_text(type_box_, c.school_type);
    put_text(days_box_, c.days);
    put_text(grade_count_box_, c.grade_count);
    put_text(term_box_, c.term);
    name_box_->setText(c.school_name);
    put_text(start_year_box_, c.start_year);
    put_text(end_year_box_, c.end_year);
    set_rows(c.rows);
}

void SchoolSetupWindow::set_rows(const QList<GradeRowTexts>& rows) {
    grid_->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rows.size(); ++r) {
        const GradeRowTexts& row = rows[r];
        // The label only names the row for the eye; the save goes by position.
        grid_->setItem(r, 0, centred_item(row.label, false));
        grid_->setItem(r, 1, centred_item(row.classes, true));
        grid_->setItem(r, 2, centred_item(row.morning, true));
        grid_->setItem(r, 3, centred_item(row.afternoon, true));
        grid_->setItem(r, 4, centred_item(row.evening, true));
    }
}

// Checks a snapshot of the widgets and reports only the first gap, so several gaps are mended one
// attempt at a time.
bool SchoolSetupWindow::report_gap() {
    const std::optional<SetupGap> gap = validate_school_setup(content());
    if (!gap) return false;
    prompts().information(gap->message, QString());
    switch (gap->field) {
        case SetupField::SchoolType:
            type_box_->setFocus();
            break;
        case SetupField::GradeCount:
            grade_count_box_->setFocus();
            break;
        case SetupField::Days:
            days_box_->setFocus();
            break;
        case SetupField::SchoolName:
            name_box_->setFocus();
            break;
        case SetupField::StartYear:
            start_year_box_->setFocus();
            break;
        case SetupField::EndYear:
            end_year_box_->setFocus();
            break;
        case SetupField::Term:
            term_box_->setFocus();
            break;
        case SetupField::Grid:
            // Grades count from 1 and table rows from 0, while value columns match the table's
            // because column 0 is the label: grade 3, column 2 selects cell (2, 2), its morning
            // periods.
            grid_->setCurrentCell(gap->grade - 1, gap->column);
            grid_->setFocus();
            break;
    }
    return true;
}

void SchoolSetupWindow::limit_grade_count_choices() {
    // Only the list changes: the count shown stays with the rows it describes, which follow the
    // new type once a count is chosen again.
    const QString count = grade_count_box_->currentText();
    // Clearing the list also wipes the shown text, hence the copy taken above. With seven rows
    // shown and 初中 chosen, the list becomes 1 to 3 and the box still says 7.
    grade_count_box_->clear();
    grade_count_box_->addItems(count_choices(max_grade_count(type_box_->currentText())));
    put_text(grade_count_box_, count);
}

// Discards whatever was typed in the grid: index 4 is the item "5" and gives five default rows.
void SchoolSetupWindow::rebuild_rows_for_choice(int index) {
    const int count = text_to_int(grade_count_box_->itemText(index));
    set_rows(rebuild_grade_rows(type_box_->currentText(), count));
}

// Follows each chosen start year, 2024 giving 2025, and overwrites an end year picked earlier; the
// end year can still be changed afterwards.
void SchoolSetupWindow::set_end_year() {
    put_text(end_year_box_, QString::number(text_to_int(start_year_box_->currentText()) + 1));
}

void SchoolSetupWindow::delete_grade_row() {
    const int row = grid_->currentRow();
    // Without a current cell the row is -1 and there is nothing to delete.
    if (row < 0) return;
    grid_->removeRow(row);
    // Keeps the count equal to the rows left without running the chosen handler, which would
    // rebuild the grid and lose the typed values. Deleting the last row shows 0, which the check
    // reports as a missing grade count.
    put_text(grade_count_box_, QString::number(grid_->rowCount()));
}

void SchoolSetupWindow::save_button() {
    if (report_gap()) return;
    if (!pass_lock_guard(tt_, LockMessage::SaveSettings)) return;
    // The save tells the user about its own failures, and a cancelled question needs no message,
    // so false ends here quietly with the window still open.
    if (!save_school_setup(tt_, content(), reload_, settle_)) return;
    prompts().information(QStringLiteral("已经保存!"), QString());
}

void SchoolSetupWindow::finish() {
    // Runs before the lock guard, so even a locked timetable moves on only when the shown entries
    // pass the check.
    if (report_gap()) return;
    // A locked timetable moves on unchanged; a profile not written (取消 on the unsaved work, or
    // a failed write) keeps the window open so the entries are not lost.
    if (pass_lock_guard(tt_, LockMessage::Silent) &&
        !save_school_setup(tt_, content(), reload_, settle_))
        return;
    // Closes this dialog with an accepted result before the next window opens, so the two steps
    // are not shown together.
    accept();
    Shell& shell = tt_.shell();
    shell.set_busy(true);
    shell.open(ShellWindow::SubjectSettings);
    shell.set_busy(false);
}

}  // namespace qinghe
