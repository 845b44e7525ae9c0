/*
 * A dialog that chooses which rows of the assignment grid get a notice and prints them. Three
 * radio buttons select all rows, the grid's current row or a typed range; a change to either edit
 * box, by hand or by its arrows, switches to the range. The print handler turns the choice into a
 * first and last row, refuses a choice that covers no teacher, then prints and closes. Closing
 * passes through done(), which asks for the word template to be restored while the A4 box is
 * ticked.
 */
#include "output/notice_print_window.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>

#include "output/notice_document_qt.h"
#include "output/teaching_notice.h"
#include "output/word_template.h"
#include "platform/form_widgets.h"
#include "platform/prompts.h"
#include "platform/window_width_qt.h"
#include "setup/assignment_window.h"
#include "store/item_store.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

const QString kNoStart = QStringLiteral("请设置打印的起始老师!");
const QString kEndBeforeStart = QStringLiteral("结束位置不能小于起始位置!");
const QString kNoTeacher = QStringLiteral("所选位置没有老师,无法打印任课通知!");

QRadioButton* make_radio(QWidget* parent, QStringView name, QStringView caption,
                         const QRect& where) {
    auto* radio = new QRadioButton(caption.toString(), parent);
    radio->setObjectName(name.toString());
    radio->setGeometry(where);
    return radio;
}

QLineEdit* make_edit(QWidget* parent, QStringView name, const QRect& where) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name.toString());
    edit->setGeometry(where);
    return edit;
}

// A spin button beside its edit box: the upper arrow reports +1, the lower one -1.
void make_spin(QWidget* parent, QStringView name, const QRect& where,
               std::function<void(int)> step) {
    auto* spin = new QWidget(parent);
    spin->setObjectName(name.toString());
    spin->setGeometry(where);
    const int half = where.height() / 2;
    for (int s : {1, -1}) {
        auto* arrow = new QToolButton(spin);
        arrow->setObjectName(name.toString() +
                             (s > 0 ? QStringLiteral("_上") : QStringLiteral("_下")));
        arrow->setArrowType(s > 0 ? Qt::UpArrow : Qt::DownArrow);
        // A height of 16 gives each arrow 8 pixels. With an odd height such as 17 both are 9 tall
        // and overlap by one pixel, so no gap is left between them.
        arrow->setGeometry(0, s > 0 ? 0 : half, where.width(), where.height() - half);
        // Clicking an arrow leaves the keyboard focus where it was.
        arrow->setFocusPolicy(Qt::NoFocus);
        // The lambda keeps its own copies of the callback and the direction, because it is called
        // long after this function has returned.
        QObject::connect(arrow, &QToolButton::clicked, spin, [step, s] { step(s); });
    }
}

}  // namespace

NoticePrintWindow::NoticePrintWindow(OpenTimetable& tt, const AssignmentGrid& grid, QWidget* parent)
    : QDialog(parent), tt_(tt), grid_(grid) {
    setWindowTitle(QStringLiteral("打印任课通知"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(266, 191);
    move(50, 50);

    // Radio buttons with the same parent exclude one another, so the handlers check one button and
    // leave Qt to uncheck the others.
    all_ = make_radio(this, u"单选框1", u"全部打印", QRect(32, 20, 104, 16));
    selected_ = make_radio(this, u"单选框3", u"打印所选", QRect(144, 20, 88, 16));
    range_ = make_radio(this, u"单选框2", u"自定打印", QRect(32, 42, 88, 16));
    all_->setChecked(true);
    make_label(this, u"第", QRect(45, 62, 12, 16));
    start_ = make_edit(this, u"编辑框1", QRect(63, 62, 32, 16));
    make_spin(this, u"调节器1", QRect(94, 62, 12, 16),
              [this](int s) { step_notice_range_start(s); });
    make_label(this, u"位至第", QRect(106, 62, 40, 16));
    end_ = make_edit(this, u"编辑框2", QRect(153, 62, 32, 16));
    make_spin(this, u"调节器2", QRect(184, 61, 12, 16),
              [this](int s) { step_notice_range_end(s); });
    make_label(this, u"位", QRect(203, 62, 16, 16));
    a4_ = new QCheckBox(QStringLiteral("使用默认纸张打印(A4纸)"), this);
    a4_->setObjectName(QStringLiteral("选择框1"));
    a4_->setGeometry(40, 90, 192, 16);
    a4_->setChecked(true);
    print_ = make_button(this, u"打印通知", u"打印", QRect(48, 114, 88, 24));
    cancel_ = make_button(this, u"按钮2", u"取消", QRect(152, 114, 72, 24));

    // The clicked signal comes from a click and not from setChecked, so a handler that checks its
    // own button does not call itself again.
    connect(all_, &QRadioButton::clicked, this, [this] { choose_print_all(); });
    connect(range_, &QRadioButton::clicked, this, [this] { choose_print_custom_range(); });
    connect(selected_, &QRadioButton::clicked, this, [this] { choose_print_selected(); });
    // The textChanged signal also follows a setText from code, so the values written by the arrows
    // pass through the same checks as typed ones.
    connect(start_, &QLineEdit::textChanged, this, [this] { check_notice_range_start(); });
    connect(end_, &QLineEdit::textChanged, this, [this] { check_notice_range_end(); });
    connect(print_, &QPushButton::clicked, this, [this] { start_notice_printing(); });
    // A button captioned 取消 that did nothing would leave the user no way out but the close box.
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    fit_width_to_title(this);
}

void NoticePrintWindow::choose_print_all() {
    all_->setChecked(true);
}

void NoticePrintWindow::choose_print_custom_range() {
    range_->setChecked(true);
}

void NoticePrintWindow::choose_print_selected() {
    selected_->setChecked(true);
}

void NoticePrintWindow::check_notice_range_start() {
    // Empty or non-numeric text reads as 0 and becomes "1". The setText calls this handler again,
    // but the number is then 1 and the condition no longer holds.
    if (notice_number(start_->text()) < 1) start_->setText(QStringLiteral("1"));
    if (!range_->isChecked()) choose_print_custom_range();
}

void NoticePrintWindow::check_notice_range_end() {
    if (notice_number(end_->text()) < 1) end_->setText(QStringLiteral("1"));
    // With start 5 and end 3 the end becomes "5", and the nested call changes nothing more. An
    // empty start box reads as 0, so it never moves the end.
    if (notice_number(end_->text()) < notice_number(start_->text())) end_->setText(start_->text());
    if (!range_->isChecked()) choose_print_custom_range();
}

void NoticePrintWindow::step_notice_range_start(int step) {
    // The limits are left to the textChanged check: a step down from 1 writes "0", which the check
    // turns back into "1". An empty box counts as 0, so a step up gives 1.
    start_->setText(QString::number(notice_number(start_->text()) + step));
}

void NoticePrintWindow::step_notice_range_end(int step) {
    // With both boxes at 5 a step down writes "4", and the check of the end box raises it to 5
    // again.
    end_->setText(QString::number(notice_number(end_->text()) + step));
}

bool NoticePrintWindow::refuse_empty(bool all, int first, int last) {
    // Uses the same row selection as print_teaching_notices, so a choice that passes here has at
    // least one notice to print.
    if (!notice_rows(grid_.texts(), all, first, last).isEmpty()) return false;
    prompts().information(kNoTeacher, QString());
    return true;
}

void NoticePrintWindow::start_notice_printing() {
    bool all = false;
    int first = 0;
    int last = 0;
    if (all_->isChecked()) {
        all = true;
    } else if (selected_->isChecked()) {
        // The current row becomes a range of one row. If it is the header or there is no current
        // row, the range covers no teacher and is refused below.
        first = last = grid_.current_row();
    } else {
        // Both boxes start empty, and their checks replace an emptied text with "1", so this
        // catches a box that was never filled in.
        if (start_->text().isEmpty() || end_->text().isEmpty()) {
            prompts().information(kNoStart, QString());
            return;
        }
        first = notice_number(start_->text());
        last = notice_number(end_->text());
        // The check of the start box does not move the end: with 2 to 3 entered, changing the
        // start to 5 leaves the end at 3, and the range is refused here.
        if (last < first) {
            prompts().information(kEndBeforeStart, QString());
            return;
        }
    }
    // Refusing before the print call keeps the window open for another choice and comes before the
    // template is exchanged.
    if (refuse_empty(all, first, last)) return;
    const bool a4 = a4_->isChecked();
    print_teaching_notices(grid_.texts(), notice_texts(tt_.document().batch()), a4, all, first,
                           last);
    // Closes the window through done(); the choice of paper was copied beforehand and still
    // decides the line after.
    accept();
    if (a4) restore_word_template_if_backed_up();
}

void NoticePrintWindow::done(int result) {
    // QDialog routes accept, reject and the close box through done(), so this also runs on a
    // cancel, when nothing was printed.
    if (a4_->isChecked()) restore_word_template_if_backed_up();
    QDialog::done(result);
}

void open_notice_window(OpenTimetable& tt, AssignmentWindow& assignments) {
    // Parented to the assignment window, which is in front again once this one closes.
    NoticePrintWindow window(tt, assignments.grid(), &assignments);
    // The call returns only when the window has closed, so the window can live on the stack and
    // its references to the timetable and the grid stay valid throughout.
    window.exec();
}

}  // namespace qinghe
