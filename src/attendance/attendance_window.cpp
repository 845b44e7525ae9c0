/*
 * Runs the window where absences and the lessons covered for them are entered, filtered, saved,
 * deleted and printed. Its handlers read the boxes, merge the grid's rows with the stored rows of
 * the day shown, and leave the rules for lessons, substitutes and entries to free functions.
 * Changed rows go back into rows_, whose change notice updates column widths and totals.
 * shown_day_ is the day entries are made for; loaded_from_ and loaded_to_ are the range last read,
 * which may be a different one. Before another day or range is loaded, unsaved rows must be
 * settled.
 */
#include "attendance/attendance_window.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "attendance/attendance_database.h"
#include "attendance/attendance_entry.h"
#include "attendance/attendance_print.h"
#include "attendance/substitution.h"
#include "board/personal_timetable.h"
#include "platform/cell_table_model_qt.h"
#include "platform/choice_box_qt.h"
#include "platform/prompts.h"
#include "platform/text_codec.h"
#include "platform/window_place_qt.h"
#include "platform/window_width_qt.h"
#include "setup/assignments.h"
#include "setup/rename.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

// The unit texts double as list items and as values that select_leave_type() and
// select_absence_type() look up, so a changed text must stay the same in both places.
const QString kUnitPeriod = QStringLiteral("节");
const QString kUnitTime = QStringLiteral("次");
const QString kUnitDay = QStringLiteral("天");
const QString kBadDate = QStringLiteral("日期不正确!");
const QString kUnsavedQuestion = QStringLiteral("考勤记录已经修改,要保存吗?");
// 添加 found the boxes naming another day than the one its choices were made on.
QString day_moved_message(const QDate& day) {
    return QStringLiteral("日期已经改为") + grid_date_text(day) + u' ' + weekday_caption(day) +
           QStringLiteral(",这次没有添加记录。\n请在这一天要代的课中重新选择后再点“添加”。");
}

// Told when the connection's database or the open timetable no longer matches the one taken at
// construction; fail_and_close() follows it.
const QString kOtherTimetableOpen =
    QStringLiteral("已经打开了另一个课表,考勤记录没有写入!请重新打开考勤窗口。");

QComboBox* make_combo(QWidget* parent, const QString& name, const QStringList& items = {},
                      bool editable = false) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(editable);
    box->addItems(items);
    // Qt selects the first item when items are added to an empty box. Going back to -1 makes the
    // box start without a choice.
    box->setCurrentIndex(-1);
    return box;
}

QLabel* make_label(QWidget* parent, const QString& text, const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty()) label->setObjectName(name);
    return label;
}

QPushButton* make_button(QWidget* parent, const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

// A removed item leaves its list without a chosen item.
void remove_current(QListWidget* list) {
    // Taking the current item out makes Qt move on to a neighbour. With signals on, that neighbour
    // would count as chosen, and the lesson list would start a search for its substitutes.
    const QSignalBlocker quiet(list);
    // takeItem() hands over ownership, hence the delete. Without a current row it returns null,
    // and deleting null does nothing.
    delete list->takeItem(list->currentRow());
    list->setCurrentRow(-1);
    list->clearSelection();
}

// An item can stay current after its selection was cleared, so both are checked. An empty result
// means nothing is chosen, which the selection handlers use to ignore a list being cleared.
QString chosen_text(const QListWidget* list) {
    const QListWidgetItem* item = list->currentItem();
    return item && item->isSelected() ? item->text() : QString();
}

}  // namespace

// Row 0 holds the headers; the rows follow, each in the colour of its kind.
class AttendanceCells : public CellSource {
  public:
    // Keeps a reference, not a copy: the grid must outlive the cells, and they show its rows as
    // they are at the moment of asking.
    explicit AttendanceCells(const AttendanceGrid& grid) : grid_(grid) {}
    // The header counts as a row, so an empty grid still has one row and three records make four.
    int row_count() const override { return static_cast<int>(grid_.rows().size()) + 1; }
    int column_count() const override { return kAttendanceColumns; }
    QString text(int row, int col) const override {
        // Table row n shows record n - 1: row 1 reads rows()[0]. Whoever turns a table row into a
        // record, or back, must shift by one in the same way.
        return row == 0 ? attendance_headers().value(col) : grid_.rows()[row - 1][col];
    }
    std::optional<Colorref> text_colour(int row, int /*col*/) const override {
        if (row == 0) return std::nullopt;
        return grid_.rows()[row - 1].text_colour();
    }
    const ModelChanges* changes() const override { return &grid_.changes(); }

  private:
    const AttendanceGrid& grid_;
};

// The timetable's identity and the database pointer are fixed here, and own_database() compares
// against them later. The controls must exist before fill_lists() fills them and loads today's
// records. If that load fails, the window is not visible yet, so failed() is set and the opener
// has to drop it.
AttendanceWindow::AttendanceWindow(OpenTimetable& tt, AttendanceConnection& connection,
                                   PersonalTimetable* personal, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      tt_(tt),
      connection_(connection),
      personal_(personal),
      timetable_(tt.identity()),
      db_(connection.db()),
      cells_(std::make_unique<AttendanceCells>(rows_)) {
    setObjectName(QStringLiteral("AttendanceWindow"));
    setWindowTitle(QStringLiteral("考勤及代课安排"));
    // Closing deletes the window, so a pointer to it is good only until it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    build();
    setFixedSize(624, 472);
    fill_lists();
    fit_width_to_title(this);
}

AttendanceWindow::~AttendanceWindow() = default;

void AttendanceWindow::build() {
    QFont song(QStringLiteral("宋体"));
    song.setPointSize(9);
    setFont(song);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(6, 6, 6, 6);
    outer->setSpacing(4);

    // The order matters, since some handlers choose by position: index 0 is 节 for
    // choose_absence_mode() and index 2 is 天 for select_absent_person().
    const QStringList units = {kUnitPeriod, kUnitTime, kUnitDay};
    person_ = make_combo(this, QStringLiteral("请假人"));
    leave_mode_ = new QRadioButton(QStringLiteral("请假类型"), this);
    leave_mode_->setObjectName(QStringLiteral("单选框1"));
    leave_mode_->setChecked(true);
    // Qt makes radio buttons of one parent exclusive, so checking one unchecks the other and
    // absence_mode_ alone tells which kind of entry is meant.
    absence_mode_ = new QRadioButton(QStringLiteral("缺旷类型"), this);
    absence_mode_->setObjectName(QStringLiteral("单选框2"));
    leave_type_ =
        make_combo(this, QStringLiteral("请假类型"),
                   {QStringLiteral("事假"), QStringLiteral("病假"), QStringLiteral("婚假"),
                    QStringLiteral("产假"), QStringLiteral("丧假"), QStringLiteral("公假"),
                    QStringLiteral("特殊假")});
    leave_unit_ = make_combo(this, QStringLiteral("单位一"), units);
    absence_type_ =
        make_combo(this, QStringLiteral("请假类型1"), {kTruancyItem, kLateItem, kEarlyLeaveItem});
    absence_unit_ = make_combo(this, QStringLiteral("单位二"), units);

    QStringList years, months, days;
    // One loop fills three lists: n = 1 gives 2011 and n = 50 gives 2060, while months stop at 12
    // and days at 31. The days do not depend on the month, so a combination such as 31 February
    // can be picked and has to be checked when the date is read.
    for (int n = 1; n <= 50; ++n) {
        years << QString::number(2010 + n);
        if (n <= 12) months << QString::number(n);
        if (n <= 31) days << QString::number(n);
    }
    // The window's day is taken only on Enter or a choice from a list: a click elsewhere must
    // not move the window to a half-typed day under the control clicked.
    const auto make_day_box = [this](const QString& name, const QStringList& items) {
        auto* box = new ChoiceBox(this);
        box->setObjectName(name);
        box->addItems(items);
        box->setCurrentIndex(-1);
        connect(box, &ChoiceBox::chosen, this, [this] { reload_day(); });
        return box;
    };
    year_ = make_day_box(QStringLiteral("代课_年框"), years);
    month_ = make_day_box(QStringLiteral("代课_月框"), months);
    day_ = make_day_box(QStringLiteral("代课_日框"), days);
    weekday_ = make_label(this, QStringLiteral("星期"), QStringLiteral("代课_周"));
    // Nothing is connected to these six boxes: typing in them loads nothing until 确定 runs
    // filter_attendance_records().
    from_year_ = make_combo(this, QStringLiteral("代课_年框1"), years, true);
    from_month_ = make_combo(this, QStringLiteral("代课_月框1"), months, true);
    from_day_ = make_combo(this, QStringLiteral("代课_日框1"), days, true);
    to_year_ = make_combo(this, QStringLiteral("代课_年框2"), years, true);
    to_month_ = make_combo(this, QStringLiteral("代课_月框2"), months, true);
    to_day_ = make_combo(this, QStringLiteral("代课_日框2"), days, true);

    lessons_ = new QListWidget(this);
    lessons_->setObjectName(QStringLiteral("要代的课列表框"));
    substitutes_ = new QListWidget(this);
    substitutes_->setObjectName(QStringLiteral("代课人列表框"));
    substitute_ = new QLineEdit(this);
    substitute_->setObjectName(QStringLiteral("编辑框1"));
    QFont hei(QStringLiteral("黑体"));
    hei.setPointSize(9);
    substitute_->setFont(hei);

    add_ = make_button(this, QStringLiteral("添加"), QStringLiteral("添加"));
    delete_ = make_button(this, QStringLiteral("删除"), QStringLiteral("删除"));
    save_ = make_button(this, QStringLiteral("代课_保存"), QStringLiteral("保存"));
    print_ = make_button(this, QStringLiteral("代课_保存1"), QStringLiteral("打印"));
    statistics_ = make_button(this, QStringLiteral("按钮2"), QStringLiteral("统计\\查找"));
    // Stays disabled until set_statistics_command() supplies something to run.
    statistics_->setEnabled(false);
    connect(statistics_, &QPushButton::clicked, this, [this] {
        if (statistics_command_) statistics_command_();
    });
    filter_ = make_button(this, QStringLiteral("按钮1"), QStringLiteral("确定"));

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("高级表格1"));
    // Row 0 of the model already carries the headers, so the view's own header is hidden.
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Deleting and the position shown both work on the one current row, so a selection of several
    // rows would have no meaning here.
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_model_ = std::make_unique<CellTableModel>(*cells_);
    show_cell_table(*grid_, *table_model_);
    // Subscribed after the table model, so the view holds the rows before its columns are
    // widened to them.
    rows_changes_ = rows_.changes().subscribe([this] { follow_rows(); });

    record_count_ = make_label(this, QStringLiteral("0"), QStringLiteral("总人数"));
    position_ = make_label(this, QStringLiteral("0"), QStringLiteral("选择位置"));
    to_cover_ = make_label(this, QStringLiteral("0"), QStringLiteral("总人数1"));
    covered_ = make_label(this, QStringLiteral("0"), QStringLiteral("选择位置1"));

    // The upper half: who, what kind, which lessons and who covers them.
    auto* top = new QGridLayout;
    top->addWidget(make_label(this, QStringLiteral("请假或缺旷人:")), 0, 0, 1, 3);
    top->addWidget(make_label(this, QStringLiteral("要代的课:")), 0, 3);
    top->addWidget(make_label(this, QStringLiteral("代课老师:")), 0, 4);
    top->addWidget(person_, 1, 0, 1, 3);
    top->addWidget(leave_mode_, 2, 0);
    top->addWidget(leave_type_, 2, 1);
    auto* unit1 = new QHBoxLayout;
    unit1->addWidget(make_label(this, QStringLiteral("单位")));
    unit1->addWidget(leave_unit_);
    top->addLayout(unit1, 2, 2);
    top->addWidget(absence_mode_, 3, 0);
    top->addWidget(absence_type_, 3, 1);
    auto* unit2 = new QHBoxLayout;
    unit2->addWidget(make_label(this, QStringLiteral("单位")));
    unit2->addWidget(absence_unit_);
    top->addLayout(unit2, 3, 2);
    auto* when = new QHBoxLayout;
    when->addWidget(make_label(this, QStringLiteral("时间:")));
    when->addWidget(year_);
    when->addWidget(make_label(this, QStringLiteral("年")));
    when->addWidget(month_);
    when->addWidget(make_label(this, QStringLiteral("月")));
    when->addWidget(day_);
    when->addWidget(make_label(this, QStringLiteral("日")));
    when->addWidget(weekday_);
    top->addLayout(when, 4, 0, 1, 3);
    top->addWidget(lessons_, 1, 3, 4, 1);
    top->addWidget(substitutes_, 1, 4, 3, 1);
    top->addWidget(substitute_, 4, 4);
    outer->addLayout(top);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, delete_, save_, print_, statistics_}) buttons->addWidget(b);
    outer->addLayout(buttons);

    auto* range = new QHBoxLayout;
    range->addWidget(make_label(this, QStringLiteral("过滤:")));
    auto add_date = [&](QComboBox* y, QComboBox* m, QComboBox* d) {
        range->addWidget(y);
        range->addWidget(make_label(this, QStringLiteral("年")));
        range->addWidget(m);
        range->addWidget(make_label(this, QStringLiteral("月")));
        range->addWidget(d);
        range->addWidget(make_label(this, QStringLiteral("日")));
    };
    add_date(from_year_, from_month_, from_day_);
    range->addWidget(make_label(this, QStringLiteral("至")));
    add_date(to_year_, to_month_, to_day_);
    range->addWidget(filter_);
    outer->addLayout(range);
    outer->addWidget(grid_, 1);

    auto* bottom = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{
             make_label(this, QStringLiteral("共")), record_count_,
             make_label(this, QStringLiteral("条记录")), make_label(this, QStringLiteral("第")),
             position_, make_label(this, QStringLiteral("条记录")),
             make_label(this, QStringLiteral("应有代课")), to_cover_,
             make_label(this, QStringLiteral("节")), make_label(this, QStringLiteral("已安排代课")),
             covered_, make_label(this, QStringLiteral("节"))}) {
        bottom->addWidget(w);
    }
    bottom->addStretch();
    outer->addLayout(bottom);

    // activated comes only from a choice by the user, not from setCurrentIndex() or
    // setCurrentText(). fill_lists() can therefore fill the boxes without starting these handlers,
    // and code that wants their effect must call them itself.
    connect(person_, &QComboBox::activated, this, [this] { select_absent_person(); });
    connect(leave_type_, &QComboBox::activated, this, [this] { select_leave_type(); });
    connect(absence_type_, &QComboBox::activated, this, [this] { select_absence_type(); });
    // clicked, unlike toggled, is not sent by setChecked(). Otherwise select_absence_type() would
    // check this button and have choose_absence_mode() put the type just chosen back to the first
    // one.
    connect(absence_mode_, &QRadioButton::clicked, this, [this] { choose_absence_mode(); });
    // The signal also comes when a selection goes away; the search runs only when a lesson is
    // really chosen.
    connect(lessons_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!chosen_text(lessons_).isEmpty()) list_free_substitutes();
    });
    connect(substitutes_, &QListWidget::itemSelectionChanged, this, [this] {
        if (!chosen_text(substitutes_).isEmpty()) choose_substitute();
    });
    connect(add_, &QPushButton::clicked, this, [this] { add_attendance_entry(); });
    connect(delete_, &QPushButton::clicked, this, [this] { delete_attendance_record(); });
    connect(save_, &QPushButton::clicked, this, [this] { save_attendance_entries(); });
    connect(print_, &QPushButton::clicked, this, [this] { print_attendance_records(); });
    connect(filter_, &QPushButton::clicked, this, [this] { filter_attendance_records(); });
    // A view has a selection model only once its model is set, so this connection must come after
    // show_cell_table().
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { show_position(); });
}

// Sets all date boxes to today, offers the teachers and the extra items, and loads today's
// records. It relies on the boxes made by build() and on the database being open already.
void AttendanceWindow::fill_lists() {
    const QDate today = QDate::currentDate();
    for (QComboBox* y : {year_, from_year_, to_year_})
        y->setCurrentText(QString::number(today.year()));
    for (QComboBox* m : {month_, from_month_, to_month_}) {
        m->setCurrentText(QString::number(today.month()));
    }
    for (QComboBox* d : {day_, from_day_, to_day_}) d->setCurrentText(QString::number(today.day()));
    // Done again for the window's own day because its boxes need the matching item chosen as well
    // as the text.
    show_day_in_boxes(today);
    weekday_->setText(weekday_caption(today));
    shown_day_ = today;

    // The board shows a teacher's rename at once, the file only after the next save: the
    // window offers and searches the board for teachers under the names it shows.
    const StoreBatch file = read_with_pending_renames(tt_);
    teachers_ = read_roster(file);
    person_->addItems(teachers_);
    person_->setCurrentIndex(-1);
    days_ = attendance_days(file.read(QStringLiteral("每周上班天数"), QStringLiteral("数量")));

    const OptionsIni options;
    // The unparsed text is kept beside the parsed items because each entry passes it on to the
    // free add_attendance_entry().
    extra_items_text_ =
        options.file().read(QStringLiteral("考勤数据库"), QStringLiteral("补充项目"));
    // An extra item of type 请假 joins the leave types; one of any other type joins the absence
    // types.
    for (const ExtraAttendanceItem& item : options.extra_attendance_items()) {
        (item.type == QStringLiteral("请假") ? leave_type_ : absence_type_)->addItem(item.name);
    }
    leave_type_->setCurrentIndex(-1);
    absence_type_->setCurrentIndex(-1);

    if (!load(today, today)) return;
    // Rows fresh from the database have nothing to save.
    save_->setEnabled(false);
}

void AttendanceWindow::set_statistics_command(std::function<void()> command) {
    statistics_command_ = std::move(command);
    // The member is tested, not the parameter, which has just been moved from. An empty command
    // disables the button again.
    statistics_->setEnabled(static_cast<bool>(statistics_command_));
}

// Gives the database only while the connection still holds the same one and the same timetable is
// open; otherwise null, without a message. This keeps records of one timetable from being written
// to the database of another.
AttendanceDb* AttendanceWindow::own_database() const {
    if (connection_.db() == db_ && tt_.identity() == timetable_) return db_;
    return nullptr;
}

// The telling form of own_database(): on a mismatch the user has been informed and the window is
// closing, so a caller that gets null must simply return.
AttendanceDb* AttendanceWindow::database() {
    if (AttendanceDb* db = own_database()) return db;
    fail_and_close(kOtherTimetableOpen);
    return nullptr;
}

// The window stays on top while its messages are shown: the prompts come above a window kept
// on top, so none is hidden behind it and the window never leaves the screen meanwhile.
void AttendanceWindow::tell(const QString& text) {
    prompts().information(text, QString());
}

bool AttendanceWindow::ask(const QString& text) {
    return prompts().question(text, QString());
}

Prompts::Answer AttendanceWindow::ask_or_cancel(const QString& text) {
    return prompts().question_or_cancel(text, QString());
}

void AttendanceWindow::fail_and_close(const QString& text) {
    tell(text);
    // Set before close(), because ask_about_unsaved_rows() treats a failed window as settled and
    // so does not ask about rows that can no longer be saved.
    failed_ = true;
    // While the window is still being opened, its opener drops it.
    if (isVisible()) close();
}

// Reads a day from three boxes and tells the user when they hold no valid date, so callers just
// return on an empty result. day() does the same for the window's own boxes without a message.
std::optional<QDate> AttendanceWindow::read_date(QComboBox* year, QComboBox* month,
                                                 QComboBox* day) {
    const std::optional<QDate> date =
        chosen_date(year->currentText(), month->currentText(), day->currentText());
    if (!date) tell(kBadDate);
    return date;
}

std::optional<QDate> AttendanceWindow::day() const {
    return chosen_date(year_->currentText(), month_->currentText(), day_->currentText());
}

void AttendanceWindow::show_day_in_boxes(const QDate& date) {
    // The item chosen too, not the text alone: a box whose text is not its chosen item's takes
    // the text as a new choice when it loses the focus, and would ask about the rows again.
    const auto show = [](QComboBox* box, int value) {
        const QString text = QString::number(value);
        const int at = box->findText(text);
        // A value outside the list, such as the year 2061, has no item to choose; then only the
        // text is set.
        if (at >= 0) box->setCurrentIndex(at);
        box->setCurrentText(text);
    };
    show(year_, date.year());
    show(month_, date.month());
    show(day_, date.day());
}

bool AttendanceWindow::has_unsaved_rows() const {
    return rows_.has_unsaved_rows();
}

// Settled means nothing unsaved is left to worry about, Declined that the user gave the rows up,
// and Kept that they must stay. Declined leaves the rows in the grid; drop_unsaved_rows() is what
// removes them.
AttendanceWindow::RowsAnswer AttendanceWindow::ask_about_unsaved_rows() {
    if (failed_ || !has_unsaved_rows()) return RowsAnswer::Settled;
    switch (ask_or_cancel(kUnsavedQuestion)) {
        case Prompts::Answer::Yes:
            save_attendance_entries();
            // A save can fail for some rows, so Yes alone settles nothing: rows still unsaved
            // afterwards give Kept, and they are not lost by moving on.
            return failed_ || !has_unsaved_rows() ? RowsAnswer::Settled : RowsAnswer::Kept;
        case Prompts::Answer::No:
            return RowsAnswer::Declined;
        case Prompts::Answer::Cancel:
            break;
    }
    return RowsAnswer::Kept;
}

void AttendanceWindow::drop_unsaved_rows() {
    if (failed_ || !has_unsaved_rows()) return;
    // Reading the loaded range again, instead of just removing new rows, also gives changed stored
    // rows their stored values back.
    if (!load(loaded_from_, loaded_to_)) return;
    save_->setEnabled(false);
    // The lessons the dropped rows covered are to cover again; a substitute named for one of
    // them goes with them.
    list_lessons_to_cover();
    substitute_->clear();
}

void AttendanceWindow::close_settled() {
    // Lets a caller that has already dealt with the unsaved rows close the window without a second
    // question.
    settled_ = true;
    close();
}

void AttendanceWindow::closeEvent(QCloseEvent* event) {
    // The mark counts for one close only: it is read and reset together, so a later close asks
    // again.
    const bool settled = std::exchange(settled_, false);
    if (!settled && !settle_unsaved_rows()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

// Returns a copy of the grid's rows completed with the stored records of the date that the grid
// does not show, as happens when a filter has loaded another range. Searches and new entries thus
// take the whole day into account. rows_ itself stays as it is; an empty result means the failure
// has already been told.
std::optional<AttendanceRows> AttendanceWindow::rows_with_stored_day(const QDate& date) {
    AttendanceDb* db = database();
    if (!db) return std::nullopt;
    const std::optional<QList<AttendanceRecord>> records = db->records_between(date, date);
    if (!records) {
        tell(QStringLiteral("考勤记录无法读取:\n") + db->last_error());
        return std::nullopt;
    }
    AttendanceRows rows = rows_.rows();
    QSet<qint64> shown;
    qsizetype after_stored = 0;
    // Collects the rowids on show and finds the place behind the last stored row. With stored rows
    // 7 and 9 followed by a new row, after_stored becomes 2; if the day's records are 7 and 8,
    // only 8 is inserted, giving 7, 9, 8 and then the new row.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows[i].rowid) continue;
        shown.insert(*rows[i].rowid);
        after_stored = i + 1;
    }
    for (const AttendanceRecord& record : *records) {
        // A record already shown is skipped, so a stored row changed in the grid keeps its unsaved
        // change and does not appear twice.
        if (!shown.contains(record.rowid)) rows.insert(after_stored++, row_from_record(record));
    }
    return rows;
}

// Replaces the grid's rows with the records of the range and discards whatever was unsaved;
// callers settle that first. On failure it returns false with the message told and the window
// failed, so callers must stop there.
bool AttendanceWindow::load(const QDate& from, const QDate& to) {
    // The silent check is used because database() would show its message before the rows are
    // cleared.
    AttendanceDb* db = own_database();
    const std::optional<QList<AttendanceRecord>> records =
        db ? db->records_between(from, to) : std::nullopt;
    if (records) {
        // The record chosen belonged to the rows replaced: 删除 must not find another one at
        // its place.
        grid_->selectionModel()->clear();
        rows_.load(*records);
        // The range is noted only after a successful read, since drop_unsaved_rows() loads it
        // again.
        loaded_from_ = from;
        loaded_to_ = to;
        return true;
    }
    // The rows shown go first, so that the failure is told over an empty grid.
    rows_.clear();
    // A null db means the timetable or connection has changed; otherwise the read itself failed
    // and the database's last error is added.
    fail_and_close(db ? QStringLiteral("考勤记录无法读取:\n") + db->last_error()
                      : kOtherTimetableOpen);
    return false;
}

// Runs after each change of rows_ and brings column widths, totals and position up to date, so the
// methods that change rows need not do it themselves.
void AttendanceWindow::follow_rows() {
    if (widths_.size() != kAttendanceColumns) widths_ = QList<int>(kAttendanceColumns, 0);
    for (int c = 0; c < kAttendanceColumns; ++c) {
        for (int r = 0; r < cells_->row_count(); ++r) {
            // A text of length 10 wants 94 pixels, from 94.2 rounded. Row 0 is measured too, so
            // headers fit. widths_ keeps the largest value so far: columns grow but do not shrink
            // when shorter rows are loaded, and a column wanting 19 still gets the minimum of 20.
            const int wanted = static_cast<int>(std::lround(gbk_length(cells_->text(r, c)) * 9.42));
            widths_[c] = std::max(widths_[c], wanted);
        }
        grid_->setColumnWidth(c, std::max(widths_[c], 20));
    }
    const SubstitutionTotals totals = substitution_totals(rows_.rows());
    to_cover_->setText(QString::number(totals.to_cover));
    covered_->setText(QString::number(totals.covered));
    // The row chosen before may be gone with the rows: the footer tells what the grid shows.
    show_position();
}

void AttendanceWindow::show_position() {
    record_count_->setText(QString::number(rows_.rows().size()));
    const int row = grid_->currentIndex().row();
    // The table row serves directly as the record's position, because the header takes row 0: the
    // first record is 1. With no current row the index is -1, shown as 0.
    position_->setText(QString::number(std::max(row, 0)));
}

// Uses shown_day_, not the day boxes, which may hold a date not taken yet. If the day's rows
// cannot be read, both lists end up empty.
void AttendanceWindow::list_lessons_to_cover() {
    const std::optional<AttendanceRows> rows = rows_with_stored_day(shown_day_);
    // The qualified name is needed: inside the class, the member of the same name hides the free
    // function.
    const QStringList lessons =
        rows ? qinghe::list_lessons_to_cover(tt_.grid,
                                             {person_->currentText(), weekday_caption(shown_day_),
                                              grid_date_text(shown_day_), days_},
                                             *rows)
             : QStringList();
    const QSignalBlocker quiet(lessons_);
    lessons_->clear();
    lessons_->addItems(lessons);
    // The substitutes were free for a lesson of the list replaced; none of the new one is chosen.
    const QSignalBlocker quiet_substitutes(substitutes_);
    substitutes_->clear();
}

void AttendanceWindow::select_absent_person() {
    const QString name = person_->currentText();
    // The personal timetable follows the person chosen, but only while it is showing teachers.
    if (personal_ && personal_->mode() == PersonalTimetable::Mode::Teacher) personal_->choose(name);
    // Starts from the first leave type, 事假, counted in 天. Setting the boxes in code does not run
    // select_leave_type().
    leave_type_->setCurrentIndex(0);
    leave_unit_->setCurrentIndex(2);
    list_lessons_to_cover();
    substitute_->clear();
}

void AttendanceWindow::select_leave_type() {
    leave_mode_->setChecked(true);
    leave_unit_->setCurrentText(kUnitDay);
    // A filled list is left alone, so changing the type does not lose the lesson already chosen.
    if (lessons_->count() == 0) list_lessons_to_cover();
}

void AttendanceWindow::select_absence_type() {
    absence_mode_->setChecked(true);
    const QString kind = absence_type_->currentText();
    // Truancy is counted in 节, late arrival and early leave in 次. An extra item from the options
    // matches neither case and keeps the unit the box already has.
    if (kind == kTruancyItem) {
        absence_unit_->setCurrentText(kUnitPeriod);
    } else if (kind == kLateItem || kind == kEarlyLeaveItem) {
        absence_unit_->setCurrentText(kUnitTime);
        const QSignalBlocker quiet(substitutes_);
        substitutes_->clear();
    }
}

// Picks the first absence type and its unit 节 together, since setting the type in code does not
// run select_absence_type().
void AttendanceWindow::choose_absence_mode() {
    absence_type_->setCurrentIndex(0);
    absence_unit_->setCurrentIndex(0);
}

void AttendanceWindow::list_free_substitutes() {
    // The day's stored rows are included, so the search also knows of substitutions the current
    // filter leaves out of the grid.
    const std::optional<AttendanceRows> rows = rows_with_stored_day(shown_day_);
    if (!rows) return;
    SubstituteSearch search;
    search.lesson = chosen_text(lessons_);
    search.weekday = weekday_caption(shown_day_);
    search.date_text = grid_date_text(shown_day_);
    search.days = days_;
    const QString kind = absence_type_->currentText();
    // The absence box keeps its text while the leave mode is checked, so the kind alone would not
    // tell; the mode must be checked too.
    search.late_or_early =
        absence_mode_->isChecked() && (kind == kLateItem || kind == kEarlyLeaveItem);
    {
        const QSignalBlocker quiet(substitutes_);
        substitutes_->clear();
        substitutes_->addItems(qinghe::list_free_substitutes(tt_.grid, teachers_, *rows, search));
    }
    // A new lesson drops the substitute named for the previous one, except for late arrival and
    // early leave, where the name entered stays.
    if (!search.late_or_early) substitute_->clear();
}

void AttendanceWindow::choose_substitute() {
    substitute_->setText(chosen_text(substitutes_));
}

// Moves the window to the day in the boxes: check the date, settle unsaved rows, load, and only
// then change shown_day_ and what depends on it. Choosing the shown day again without unsaved rows
// loads it anew, which also brings the grid back from a filtered range.
void AttendanceWindow::reload_day() {
    const std::optional<QDate> date = read_date(year_, month_, day_);
    if (!date) return;
    // The day shown, chosen again, keeps the rows added to it: nothing would be left behind.
    if (*date == shown_day_ && has_unsaved_rows()) {
        show_day_in_boxes(shown_day_);
        return;
    }
    if (!settle_unsaved_rows()) {
        // The window keeps its day and its rows; the boxes say so again.
        show_day_in_boxes(shown_day_);
        return;
    }
    if (!load(*date, *date)) return;
    // Changed only after the load, so a failed or refused move leaves shown_day_ as it was;
    // add_attendance_entry() relies on this to see whether the move took place.
    shown_day_ = *date;
    save_->setEnabled(false);
    weekday_->setText(weekday_caption(*date));
    // What was chosen for the day before goes with it: its lessons, their free teachers and
    // the substitute named for one of them.
    list_lessons_to_cover();
    substitute_->clear();
}

// Changes which records the grid shows but not shown_day_: new entries still go to the window's
// own day.
void AttendanceWindow::filter_attendance_records() {
    const std::optional<QDate> from = read_date(from_year_, from_month_, from_day_);
    if (!from) return;
    const std::optional<QDate> to = read_date(to_year_, to_month_, to_day_);
    if (!to) return;
    // Equal dates pass and give a single day.
    if (*from > *to) {
        tell(kRangeReversedMessage);
        return;
    }
    // Asked only after both dates have passed the checks, so a mistyped range does not cost the
    // user a question about saving.
    if (!settle_unsaved_rows()) return;
    if (!load(*from, *to)) return;
    save_->setEnabled(false);
}

void AttendanceWindow::add_attendance_entry() {
    save_->setEnabled(true);
    const std::optional<QDate> date = day();
    if (!date) {
        tell(kBadDate);
        return;
    }
    // A day typed and not taken yet, or taken by this very click: what was chosen belongs to the
    // day shown until now and would land on another day without its lesson. Nothing is added;
    // the window moves to the day and says so, and the entry is chosen again from its lessons.
    if (*date != shown_day_) {
        reload_day();
        // When the user cancelled or the load failed, shown_day_ has not moved, and telling that
        // the day changed would be false.
        if (shown_day_ == *date) tell(day_moved_message(*date));
        return;
    }
    // The entry is worked into this copy. Returning before rows_.replace() therefore leaves the
    // grid untouched, as the answer 否 to either question below requires.
    std::optional<AttendanceRows> rows = rows_with_stored_day(shown_day_);
    if (!rows) return;
    AttendanceEntry entry;
    entry.person = person_->currentText();
    entry.absence = absence_mode_->isChecked();
    // Type and unit come from the pair of boxes belonging to the checked mode; the other pair may
    // still hold an older choice.
    entry.item = entry.absence ? absence_type_->currentText() : leave_type_->currentText();
    entry.unit = entry.absence ? absence_unit_->currentText() : leave_unit_->currentText();
    entry.date_text = grid_date_text(shown_day_);
    entry.weekday = weekday_caption(shown_day_);
    entry.lesson = chosen_text(lessons_);
    entry.lesson_count = lessons_->count();
    entry.substitute = substitute_->text().trimmed();
    entry.teachers = teachers_;
    entry.morning_periods = tt_.periods_per_day.morning_periods;
    entry.extra_items_text = extra_items_text_;
    // Nobody away on a day covers a lesson of it: whichever comes second is asked about, and
    // 否 leaves the window as it was, for the entry to be chosen again or dropped.
    const QStringList covered = lessons_covered_by(*rows, entry.person, entry.date_text);
    const QStringList away = absences_of(*rows, entry.substitute, entry.date_text);
    // Changes the copied rows and reports in out what the window has still to do: messages, items
    // to remove, the row to point at.
    const EntryOutcome out = qinghe::add_attendance_entry(*rows, entry);
    if (out.person_entered && !covered.isEmpty() &&
        !ask(absent_substitute_question(entry, covered))) {
        return;
    }
    if (out.remove_substitute && !away.isEmpty() && !ask(away_substitute_question(entry, away)))
        return;
    // The day's stored rows join the grid when the entry used them or points at one of them;
    // the grid shows, colours and counts every row added before any message is told.
    if (out.message.isEmpty() || out.current_row) rows_.replace(std::move(*rows));
    if (!out.message.isEmpty()) tell(out.message);
    if (out.remove_lesson) remove_current(lessons_);
    if (out.remove_substitute) remove_current(substitutes_);
    // current_row counts records from 0 and the table has the header first, so record 0 is table
    // row 1. The rows must be in the grid already, or the index would not exist.
    if (out.current_row) grid_->setCurrentIndex(table_model_->index(*out.current_row + 1, 0));
    if (out.clear_substitute) substitute_->clear();
    show_position();
}

// Inserts new rows and updates changed ones, each on its own: one that fails does not stop the
// rest, and those stored before it stay stored.
void AttendanceWindow::save_attendance_entries() {
    AttendanceDb* db = database();
    if (!db) return;
    // Holds the last failure only, so one message is told however many rows fail. It is told after
    // the block below has ended and the hold on changes is released, when the grid already shows
    // which rows were stored.
    QString failure;
    {
        // However many rows are stored, their views follow once.
        const ModelChanges::Hold hold = rows_.hold_changes();
        for (qsizetype i = 0; i < rows_.rows().size(); ++i) {
            const AttendanceRow row = rows_.rows()[i];
            // A stored row without changes needs no write.
            if (row.rowid && !row.changed) continue;
            const std::optional<AttendanceRecord> record = record_from_row(row);
            if (!record) {
                failure = QStringLiteral("日期不正确:") + row[kDateColumn];
                continue;
            }
            if (!row.rowid) {
                if (const std::optional<qint64> id = db->insert(*record)) {
                    // The new rowid turns the row into a stored one, so the next save updates it
                    // instead of inserting it a second time.
                    rows_.mark_stored(i, *id);
                } else {
                    failure = db->last_error();
                }
            } else if (db->update(*record)) {
                rows_.mark_stored(i, *row.rowid);
            } else {
                failure = db->last_error();
            }
        }
    }
    // A row the database refused stays unsaved, so 保存 stays available for it.
    if (!failure.isEmpty()) {
        tell(QStringLiteral("有考勤记录没有保存:\n") + failure);
        return;
    }
    // Reached only when no row failed.
    save_->setEnabled(false);
}

void AttendanceWindow::delete_attendance_record() {
    // The header gives -1 and no current row gives -2; the check that follows turns both away.
    const int row = grid_->currentIndex().row() - 1;
    if (row < 0 || row >= rows_.rows().size()) return;
    if (ask(QStringLiteral("要删除此记录吗?"))) {
        bool gone = true;
        // A row not saved yet has no rowid and leaves the grid without touching the database.
        if (const std::optional<qint64> rowid = rows_.rows()[row].rowid) {
            AttendanceDb* db = database();
            if (!db) return;
            gone = db->remove(*rowid);
            if (!gone) tell(QStringLiteral("考勤记录无法删除:\n") + db->last_error());
        }
        // When the database refuses, the row stays, so the grid does not hide a record that still
        // exists.
        if (gone) rows_.remove(row);
    }
    show_position();
}

void AttendanceWindow::print_attendance_records() {
    // Prints the rows as the grid holds them, unsaved ones included; nothing is read from the
    // database for it.
    qinghe::print_attendance_records(
        rows_.rows(), attendance_print_title(from_year_->currentText(), from_month_->currentText(),
                                             from_day_->currentText(), to_year_->currentText(),
                                             to_month_->currentText(), to_day_->currentText()));
}

// Returns null when no timetable is open, when the database could not be opened or when the first
// load failed. A teacher who is not in the list leaves the window open with nobody chosen.
AttendanceWindow* open_attendance_window(OpenTimetable& tt, AttendanceConnection& connection,
                                         PersonalTimetable* personal, QWidget* parent,
                                         const QString& teacher, const QRect& area) {
    if (!tt.is_open()) return nullptr;
    // Must come before the window is made, because its constructor takes the database pointer from
    // the connection.
    if (!open_attendance_database(connection, tt.document(), OptionsIni())) {
        return nullptr;
    }
    auto* window = new AttendanceWindow(tt, connection, personal, parent);
    // A window not yet shown does not close itself on failure, so it is deleted here.
    if (window->failed()) {
        delete window;
        return nullptr;
    }
    // Kept on top, it must leave the main menu and the tool bar in reach.
    place_in_area(window, area, Qt::AlignLeft);
    window->show();
    if (!teacher.isEmpty()) {
        // Finds the box by the object name given in build(); if that name changes, this lookup
        // returns null and the next line fails.
        auto* person = window->findChild<QComboBox*>(QStringLiteral("请假人"));
        const int at = person->findText(teacher);
        if (at >= 0) {
            person->setCurrentIndex(at);
            // Called directly because setCurrentIndex() does not send activated, so the lessons
            // would not be listed.
            window->select_absent_person();
        }
    }
    return window;
}

}  // namespace qinghe
