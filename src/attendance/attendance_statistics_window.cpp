/*
 * Shows the attendance totals of a date range in a read-only grid and hands them on to printing
 * and export. A query runs from the date boxes through compute() into results_, whose change
 * announcement resets the counters beside the grid, while the table model reads its cells straight
 * from results_. The range last queried with success is kept apart from the boxes, so that output
 * names the days its figures cover. The widgets have to be built before the data is loaded, and
 * opening the database may refuse the window altogether, which its opener checks before showing
 * it.
 */
#include "attendance/attendance_statistics_window.h"

#include <QComboBox>
#include <QDate>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <algorithm>
#include <initializer_list>

#include "attendance/attendance_database.h"
#include "attendance/attendance_rows.h"
#include "attendance/attendance_statistics.h"
#include "attendance/attendance_summary_qt.h"
#include "platform/attendance_db.h"
#include "platform/cell_table_model_qt.h"
#include "platform/grid_widgets.h"
#include "platform/prompts.h"
#include "platform/window_width_qt.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "timetable/open_timetable.h"

namespace qinghe {

using namespace statistics_texts;

// Row 0 the headers, then the teacher rows and the totals row.
class AttendanceStatisticsCells : public CellSource {
  public:
    // Keeps a reference, not a copy: the grid must outlive this source, and a new query is seen
    // without handing anything over.
    explicit AttendanceStatisticsCells(const AttendanceStatisticsGrid& grid) : grid_(grid) {}
    // The header row counts too, so an empty result still gives one row.
    int row_count() const override { return static_cast<int>(grid_.rows().size()) + 1; }
    int column_count() const override { return static_cast<int>(grid_.headers().size()); }
    QString text(int row, int col) const override {
        // Grid row 1 is rows()[0]. value() gives an empty text where a row is shorter than the
        // headers.
        return row == 0 ? grid_.headers().value(col) : grid_.rows()[row - 1].value(col);
    }
    const ModelChanges* changes() const override { return &grid_.changes(); }

  private:
    const AttendanceStatisticsGrid& grid_;
};

namespace {

QComboBox* make_combo(QWidget* parent, const QString& name, const QStringList& items,
                      const QRect& at) {
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    // Editable, so a box can also hold a blank or a text outside its list; the query checks for
    // both.
    box->setEditable(true);
    box->addItems(items);
    box->setGeometry(at);
    return box;
}

QLabel* make_label(QWidget* parent, const QString& text, const QRect& at,
                   const QString& name = {}) {
    auto* label = new QLabel(text, parent);
    if (!name.isEmpty()) label->setObjectName(name);
    label->setGeometry(at);
    return label;
}

QPushButton* make_button(QWidget* parent, const QString& name, const QString& caption,
                         const QRect& at) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    // Push buttons in a dialog are auto-default, so Enter in a date box would otherwise press one
    // of them.
    button->setAutoDefault(false);
    button->setGeometry(at);
    return button;
}

}  // namespace

AttendanceStatisticsWindow::AttendanceStatisticsWindow(OpenTimetable& tt,
                                                       AttendanceConnection& connection,
                                                       QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint | Qt::MSWindowsFixedSizeDialogHint),
      tt_(tt),
      connection_(connection),
      timetable_(tt.document()) {
    setObjectName(QStringLiteral("AttendanceStatisticsWindow"));
    setWindowTitle(QStringLiteral("考勤查询与统计"));
    // Comes before init_statistics_window(), which fills the boxes and sizes the grid created
    // here.
    build();
    setFixedSize(738, 486);
    init_statistics_window();
    fit_width_to_title(this);
}

AttendanceStatisticsWindow::~AttendanceStatisticsWindow() = default;

void AttendanceStatisticsWindow::build() {
    QFont song(QStringLiteral("宋体"));
    song.setPixelSize(14);
    setFont(song);
    QFont label_font(QStringLiteral("宋体"));
    label_font.setPixelSize(16);

    QStringList years, months, days;
    // Offers 2011 to 2060.
    for (int n = 1; n <= 50; ++n) years << QString::number(2010 + n);
    for (int n = 1; n <= 12; ++n) months << QString::number(n);
    for (int n = 1; n <= 31; ++n) days << QString::number(n);

    QList<QLabel*> labels;
    labels << make_label(this, QStringLiteral("教师:"), {21, 19, 48, 16}, QStringLiteral("标签9"));
    person_ = make_combo(this, QStringLiteral("请假人"), {}, {72, 17, 96, 22});
    // Undoes what make_combo sets: a teacher can only be picked, not typed.
    person_->setEditable(false);
    labels << make_label(this, QStringLiteral("时间:"), {195, 19, 48, 16}, QStringLiteral("标签1"));
    from_year_ = make_combo(this, QStringLiteral("代课_年框"), years, {240, 16, 72, 22});
    labels << make_label(this, QStringLiteral("年"), {314, 19, 16, 16});
    from_month_ = make_combo(this, QStringLiteral("代课_月框"), months, {334, 16, 47, 20});
    labels << make_label(this, QStringLiteral("月"), {383, 19, 16, 16});
    from_day_ = make_combo(this, QStringLiteral("代课_日框"), days, {403, 16, 47, 22});
    labels << make_label(this, QStringLiteral("日"), {452, 19, 16, 16});
    labels << make_label(this, QStringLiteral("至"), {468, 19, 16, 16}, QStringLiteral("标签8"));
    to_year_ = make_combo(this, QStringLiteral("代课_年框1"), years, {491, 16, 72, 22});
    labels << make_label(this, QStringLiteral("年"), {565, 19, 16, 16});
    to_month_ = make_combo(this, QStringLiteral("代课_月框1"), months, {585, 16, 47, 20});
    labels << make_label(this, QStringLiteral("月"), {634, 19, 16, 16});
    to_day_ = make_combo(this, QStringLiteral("代课_日框1"), days, {654, 16, 47, 20});
    labels << make_label(this, QStringLiteral("日"), {703, 19, 16, 16});

    labels << make_label(this, QStringLiteral("共"), {16, 60, 24, 16}, QStringLiteral("标签10"));
    count_ = make_label(this, QStringLiteral("0"), {41, 60, 56, 16}, QStringLiteral("总人数"));
    labels << make_label(this, QStringLiteral("人"), {98, 60, 24, 16}, QStringLiteral("标签11"));
    labels << make_label(this, QStringLiteral("第"), {163, 60, 18, 16}, QStringLiteral("标签13"));
    position_ =
        make_label(this, QStringLiteral("0"), {182, 60, 50, 16}, QStringLiteral("选择位置"));
    labels << make_label(this, QStringLiteral("人"), {234, 60, 24, 16}, QStringLiteral("标签12"));
    labels << count_ << position_;
    // Set one by one because the labels would otherwise inherit the dialog's smaller 14 pixel
    // font.
    for (QLabel* label : labels) label->setFont(label_font);

    query_ = make_button(this, QStringLiteral("按钮1"), QStringLiteral("查询"), {494, 48, 56, 24});
    print_ =
        make_button(this, QStringLiteral("按钮3"), QStringLiteral("打印清单"), {575, 48, 64, 24});
    export_ = make_button(this, QStringLiteral("按钮2"), QStringLiteral("导出"), {651, 48, 64, 24});
    connect(query_, &QPushButton::clicked, this, [this] { run_attendance_statistics(); });
    connect(print_, &QPushButton::clicked, this, [this] { print_attendance_summary(); });
    connect(export_, &QPushButton::clicked, this, [this] { export_attendance_statistics(); });

    grid_ = new QTableView(this);
    grid_->setObjectName(QStringLiteral("高级表格1"));
    grid_->setGeometry(13, 85, 704, 344);
    grid_->horizontalHeader()->hide();
    grid_->verticalHeader()->hide();
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    // The model reads results_ through the cell source, so results_ has to stay in place as long
    // as the model is used.
    table_model_ =
        std::make_unique<CellTableModel>(std::make_unique<AttendanceStatisticsCells>(results_));
    show_cell_table(*grid_, *table_model_);
    // A grid shown anew has no teacher chosen in it yet, and as many teachers as it shows: a
    // query refused leaves no count of an earlier one beside its empty grid.
    results_changes_ = results_.changes().subscribe([this] {
        position_->setText(QStringLiteral("0"));
        // The totals row is no teacher: three teachers make four rows and show 3. Without rows the
        // difference is -1 and is held at 0.
        count_->setText(QString::number(std::max<qsizetype>(results_.rows().size() - 1, 0)));
    });
    // Connected after the model is shown, because a view has no selection model until it has been
    // given a model.
    connect(grid_->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { show_statistics_grid_position(); });
}

void AttendanceStatisticsWindow::init_statistics_window() {
    const OptionsIni options;
    results_.set_headers(attendance_statistics_headers(options.extra_attendance_items()));
    // The headers are readable also when no statistics follow.
    autosize_grid_columns(*grid_);

    // The names are stored in one text separated by commas; empty parts are dropped, so a stray
    // comma adds no nameless teacher.
    const StoreBatch file = timetable_.batch();
    teachers_ = file.read(QStringLiteral("教师任课设置"), QStringLiteral("教师名单"))
                    .split(u',', Qt::SkipEmptyParts);
    person_->addItem(kAll);
    person_->addItems(teachers_);
    person_->setCurrentIndex(0);

    const QDate today = QDate::currentDate();
    // In an editable box setCurrentText writes the text itself, so a year outside the list is
    // shown as well.
    for (QComboBox* y : {from_year_, to_year_}) y->setCurrentText(QString::number(today.year()));
    for (QComboBox* m : {from_month_, to_month_}) m->setCurrentText(QString::number(today.month()));
    for (QComboBox* d : {from_day_, to_day_}) d->setCurrentText(QString::number(today.day()));
    // Set before any query, so that print and export have a range to name even if none succeeds.
    shown_first_ = first_day();
    shown_last_ = last_day();

    switch (open_recorded_attendance_database(connection_, timetable_, options)) {
        case RecordedDatabase::opened:
            database_open_ = true;
            break;
        // The window stays usable with headers only; database_open_ remains false and a later
        // query answers with kNoDatabase.
        case RecordedDatabase::missing:
            return;
        case RecordedDatabase::refused:
            // A constructor cannot return a failure, so the refusal is noted for
            // open_attendance_statistics_window, which deletes the window.
            refused_ = true;
            return;
    }
    // Called directly, without the checks of run_attendance_statistics: the boxes were just filled
    // with today for both ends.
    compute();
    // Fitted a second time, as names, ranges and figures may be wider than the headers.
    autosize_grid_columns(*grid_);
}

// Joins the raw box texts, for example "2017-9-1". Nothing is checked here; statistics_day decides
// whether the text names a day.
QString AttendanceStatisticsWindow::first_day() const {
    return from_year_->currentText() + u'-' + from_month_->currentText() + u'-' +
           from_day_->currentText();
}

QString AttendanceStatisticsWindow::last_day() const {
    return to_year_->currentText() + u'-' + to_month_->currentText() + u'-' +
           to_day_->currentText();
}

void AttendanceStatisticsWindow::compute() {
    // Read once, so the range queried and the range remembered below are the same.
    const QString first = first_day();
    const QString last = last_day();
    AttendanceDb* db = connection_.db();
    // Another timetable opened meanwhile would give its teachers someone else's records.
    if (!database_open_ || !db || connection_.timetable_path() != timetable_.path() ||
        tt_.current_timetable_path() != timetable_.path()) {
        results_.set_rows({});
        prompts().information(kNoDatabase, QString());
        return;
    }
    QString error;
    // The headers passed are those on show, so the columns of the new rows line up with them.
    const auto rows =
        compute_attendance_statistics(*db, teachers_, results_.headers(), first, last, &error);
    if (!rows) {
        results_.set_rows({});
        // The error text tells the two failures apart: a bad date is told as it is, a database
        // reason gets a line in front.
        prompts().information(
            error == kBadDate ? kBadDate : QStringLiteral("考勤记录无法读取:\n") + error,
            QString());
        return;
    }
    // Taken over only when the query succeeded. Changing the boxes afterwards alters neither the
    // printed range nor the offered file name.
    shown_first_ = first;
    shown_last_ = last;
    results_.set_rows(*rows);
}

void AttendanceStatisticsWindow::run_attendance_statistics() {
    const std::initializer_list<const QComboBox*> range = {from_year_, from_month_, from_day_,
                                                           to_year_,   to_month_,   to_day_};
    // One blank box out of the six is enough to refuse the range.
    const bool range_missing = std::any_of(range.begin(), range.end(), [](const QComboBox* box) {
        return box->currentText().isEmpty();
    });
    // The teacher is checked first, so with both missing only that message is told.
    const QString refusal = person_->currentText().isEmpty() ? kChooseTeacher
                            : range_missing                  ? kChooseRange
                                                             : QString();
    if (!refusal.isEmpty()) {
        // The grid of an earlier query goes, so that no total stands beside the boxes refused.
        results_.set_rows({});
        prompts().information(refusal, QString());
        return;
    }
    // A range the wrong way round is told and queried not at all: the grid keeps the totals
    // of the range it names.
    const std::optional<QDate> from = statistics_day(first_day());
    const std::optional<QDate> to = statistics_day(last_day());
    // Compared as dates, since as text "2017-10-1" would sort before "2017-9-1". Equal ends pass
    // as a range of one day. When an end is no date the comparison is skipped and compute() tells
    // of it.
    if (from && to && *from > *to) {
        prompts().information(kRangeReversedMessage, QString());
        return;
    }
    compute();
    autosize_grid_columns(*grid_);
}

void AttendanceStatisticsWindow::print_attendance_summary() {
    // The namespace is needed: inside the class the bare name finds this member, not the free
    // function.
    qinghe::print_attendance_summary(grid_texts(), shown_first_, shown_last_);
}

void AttendanceStatisticsWindow::export_attendance_statistics() {
    qinghe::export_attendance_statistics(
        grid_texts(),
        statistics_file_name(timetable_display_name(timetable_.path()), shown_first_, shown_last_));
}

void AttendanceStatisticsWindow::show_statistics_grid_position() {
    const int r = grid_->currentIndex().row();
    // The last row is the totals row; in a grid without results it is the header row, 0.
    const int last = table_model_->rowCount() - 1;
    // Row numbers equal teacher positions because the headers take row 0. With three teachers,
    // rows 1 to 3 show 1 to 3, while the headers (0), the totals (4) and no current cell (-1) show
    // 0.
    position_->setText(r <= 0 || r == last ? QStringLiteral("0") : QString::number(r));
}

AttendanceStatisticsWindow* open_attendance_statistics_window(OpenTimetable& tt,
                                                              AttendanceConnection& connection,
                                                              QWidget* parent) {
    // Null tells the caller that no window was opened, either for want of a timetable or because
    // the database was refused.
    if (!tt.is_open()) return nullptr;
    auto* window = new AttendanceStatisticsWindow(tt, connection, parent);
    if (window->refused()) {
        // Deleted at once, as the window has not been shown and nothing else would free it before
        // its parent.
        delete window;
        return nullptr;
    }
    // The window frees itself when closed, so the returned pointer must not be used after that.
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Has to be set before show(), as a change of modality has no effect on a visible window.
    // show() returns at once; the modality only blocks input to the other windows.
    window->setWindowModality(Qt::ApplicationModal);
    window->show();
    return window;
}

}  // namespace qinghe
