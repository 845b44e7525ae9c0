/*
 * Keeps the week's timetable as one row-by-row array of data cells and shows it in two layouts.
 * Callers read and write by default-layout position through cell(), while the view methods first
 * turn a shown position into a default one with to_default and work out the headers themselves. A
 * write ends in changed(), which raises revision_ and announces it; content_revision_ rises as
 * well for a new text or hand-placed mark, a rebuild or an assignment. The free functions convert
 * cell texts to and from saved records and count or clear lessons.
 */
#include "timetable/master_grid.h"

#include <algorithm>
#include <utility>

namespace qinghe {
namespace {

const QString kDefaultCorner = QStringLiteral(" → 星期\r\n ↘ 课程\r\n↓  节次");
const QString kSwappedCorner = QStringLiteral("→星期\r\n\r\n↓ 节次 ");

QString period_label(int p) {
    return QStringLiteral("第") + QString::number(p) + u'节';
}

}  // namespace

qsizetype lesson_separator_at(QStringView text) {
    const qsizetype at = text.indexOf(kLessonSeparator);
    if (at < 0) return -1;
    // The second search starts behind the first separator, so a text of three parts is refused;
    // "不排" has no separator and is no lesson either.
    if (text.indexOf(kLessonSeparator, at + kLessonSeparator.size()) >= 0) return -1;
    return at;
}

std::optional<Lesson> split_lesson(const QString& text) {
    const qsizetype at = lesson_separator_at(text);
    if (at < 0) return std::nullopt;
    return Lesson{text.left(at), text.mid(at + kLessonSeparator.size())};
}

namespace {

// As QString::number writes it, without a string of its own.
void append_number(QString& out, int n) {
    // Ten digits and a sign need 11 places at most; the digits are written from the back, lowest
    // first.
    char16_t digits[12];
    int i = 12;
    // Negating in unsigned arithmetic also covers the smallest int, whose positive value does not
    // fit in an int.
    unsigned u = n < 0 ? 0u - static_cast<unsigned>(n) : static_cast<unsigned>(n);
    do {
        digits[--i] = static_cast<char16_t>(u'0' + u % 10);
        u /= 10;
    } while (u != 0);
    if (n < 0) digits[--i] = u'-';
    out.append(QStringView(digits + i, 12 - i));
}

}  // namespace

QString lesson_record_text(int row, int col, const Lesson& lesson) {
    // One allocation per record: a save writes one record for every lesson of the board.
    QString out;
    // 25 is two numbers of up to 11 characters each and three commas.
    out.reserve(25 + lesson.subject.size() + lesson.teacher.size());
    append_lesson_record(out, row, col, lesson.subject, lesson.teacher);
    return out;
}

void append_lesson_record(QString& out, int row, int col, QStringView subject,
                          QStringView teacher) {
    append_number(out, row);
    out += u',';
    append_number(out, col);
    out += u',';
    out += subject;
    out += u',';
    out += teacher;
}

namespace {

// QStringView::toInt, with the plain digits every saved record holds read without the locale
// machinery behind it.
int view_to_int(QStringView v, bool* ok) {
    // Nine digits reach 999999999 at most, which an int holds; longer or signed texts go on to
    // toInt, which reports an overflow through ok.
    if (v.size() >= 1 && v.size() <= 9) {
        int n = 0;
        bool digits = true;
        for (const QChar c : v) {
            const char16_t u = c.unicode();
            if (u < u'0' || u > u'9') {
                digits = false;
                break;
            }
            n = n * 10 + (u - u'0');
        }
        if (digits) {
            *ok = true;
            return n;
        }
    }
    return v.toInt(ok);
}

}  // namespace

std::optional<LessonRecordView> parse_lesson_record_view(QStringView v) {
    // Cut at the commas in place, in one pass: an open restores thousands of records.
    qsizetype commas[3];
    int found = 0;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (v[i] != u',') continue;
        // A fourth comma would leave open where the subject ends, so the record is refused.
        if (found == 3) return std::nullopt;
        commas[found++] = i;
    }
    if (found < 3) return std::nullopt;
    // In "3,5,数学,王" the commas are at 1, 3 and 6: the row is 3, the column 5 and the lesson
    // "数学,王".
    const qsizetype c1 = commas[0], c2 = commas[1];
    bool row_ok = false, col_ok = false;
    const int row = view_to_int(v.first(c1), &row_ok);
    const int col = view_to_int(v.sliced(c1 + 1, c2 - c1 - 1), &col_ok);
    if (!row_ok || !col_ok) return std::nullopt;
    // The names still point into the caller's text, which must outlive the result.
    return LessonRecordView{row, col, v.sliced(c2 + 1)};
}

std::optional<LessonRecord> parse_lesson_record(QStringView text) {
    const auto view = parse_lesson_record_view(text);
    if (!view) return std::nullopt;
    // This comma is sure to be found: the parse accepts exactly three, and two of them stand
    // before the lesson.
    const qsizetype comma = view->lesson.indexOf(u',');
    return LessonRecord{
        view->row, view->col,
        Lesson{view->lesson.first(comma).toString(), view->lesson.sliced(comma + 1).toString()}};
}

QString lesson_text(const QString& subject, const QString& teacher) {
    return lesson_text(QStringView(subject), QStringView(teacher));
}

QString lesson_text(QStringView subject, QStringView teacher) {
    QString text;
    text.reserve(subject.size() + kLessonSeparator.size() + teacher.size());
    text.append(subject);
    text.append(kLessonSeparator);
    text.append(teacher);
    return text;
}

QString weekday_name(int day) {
    static const char16_t* const names[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
    if (day >= 1 && day <= 7) return QStringLiteral("星期") + QString::fromUtf16(names[day - 1]);
    return QStringLiteral("星期") + QString::number(day);
}

// Leaves out changes_ and default_layout_kept_, which stay those of this grid. The members are
// copied by hand, so a new one must be added here or it is lost on assignment.
MasterGrid& MasterGrid::operator=(const MasterGrid& other) {
    if (this == &other) return *this;
    shape_ = other.shape_;
    periods_ = other.periods_;
    classes_ = other.classes_;
    cells_ = other.cells_;
    layout_ = other.layout_;
    filter_ = other.filter_;
    // Never back to a revision a view may have shown for other cells.
    revision_ = std::max(revision_, other.revision_);
    // The extra one makes even an assignment of equal cells count as a content change. changed()
    // does the same for revision_: from 4 and 9 it ends at 10.
    content_revision_ = std::max(content_revision_, other.content_revision_) + 1;
    changed();
    return *this;
}

// A rebuild drops texts, marks and colours but keeps the filter and default_layout_kept_.
void MasterGrid::build(const GridShape& shape) {
    shape_ = shape;
    // Negative counts become 0 so that the number of cells cannot go negative; 8 periods, 3
    // classes and 5 days make 8 × 15 = 120 cells.
    shape_.morning = std::max(0, shape_.morning);
    shape_.afternoon = std::max(0, shape_.afternoon);
    shape_.evening = std::max(0, shape_.evening);
    shape_.days = std::max(0, shape_.days);
    periods_ = shape_.periods();
    classes_ = static_cast<int>(shape_.classes.size());
    cells_.assign(static_cast<size_t>(periods_) * static_cast<size_t>(classes_ * shape_.days),
                  Cell{});
    layout_ = Layout::Default;
    ++content_revision_;
    changed();
}

bool MasterGrid::is_data(int row, int col) const {
    return row >= 2 && row < row_count() && col >= 1 && col < column_count();
}

// Headers and positions off the grid give null, which the callers turn into an empty read or a
// write without effect.
MasterGrid::Cell* MasterGrid::cell(int row, int col) {
    if (!is_data(row, col)) return nullptr;
    // With 3 classes and 5 days a row has 15 data cells, so row 3, column 5 is cell 1 × 15 + 4 =
    // 19.
    return &cells_[static_cast<size_t>(row - 2) * static_cast<size_t>(column_count() - 1) +
                   static_cast<size_t>(col - 1)];
}

const MasterGrid::Cell* MasterGrid::cell(int row, int col) const {
    return const_cast<MasterGrid*>(this)->cell(row, col);
}

Colorref MasterGrid::background_of(const Cell& c) {
    if (c.highlight != kNoHighlight) return c.highlight;
    if (c.fixed) return grid_colour::fixed_lesson;
    if (c.shaded) return grid_colour::excluded;
    return grid_colour::white;
}

QString MasterGrid::text(int row, int col) const {
    const Cell* c = cell(row, col);
    return c ? c->text : QString();
}

QStringView MasterGrid::text_view(int row, int col) const {
    const Cell* c = cell(row, col);
    return c ? QStringView(c->text) : QStringView();
}

void MasterGrid::set_text(int row, int col, const QString& text) {
    if (Cell* c = cell(row, col)) {
        if (c->text != text) ++content_revision_;
        c->text = text;
        changed();
    }
}

Colorref MasterGrid::background(int row, int col) const {
    const Cell* c = cell(row, col);
    return c ? background_of(*c) : grid_colour::white;
}

void MasterGrid::set_background(int row, int col, Colorref colour) {
    Cell* c = cell(row, col);
    if (!c) return;
    const bool was_fixed = c->fixed;
    switch (colour) {
        case grid_colour::white:
            c->highlight = kNoHighlight;
            c->fixed = false;
            c->shaded = false;
            break;
        case grid_colour::fixed_lesson:
            c->highlight = kNoHighlight;
            c->fixed = true;
            break;
        case grid_colour::excluded:
            c->highlight = kNoHighlight;
            c->fixed = false;
            c->shaded = true;
            break;
        default:
            c->highlight = colour;
            break;
    }
    // Only the mark counts as content, so a highlight painted over a hand-placed cell leaves
    // content_revision_ as it was.
    if (c->fixed != was_fixed) ++content_revision_;
    changed();
}

bool MasterGrid::is_fixed(int row, int col) const {
    const Cell* c = cell(row, col);
    return c && c->fixed;
}

Colorref MasterGrid::text_colour(int row, int col) const {
    const Cell* c = cell(row, col);
    return c ? c->text_colour : grid_colour::black;
}

void MasterGrid::set_text_colour(int row, int col, Colorref colour) {
    if (Cell* c = cell(row, col)) {
        c->text_colour = colour;
        changed();
    }
}

void MasterGrid::clear_highlights() {
    for (Cell& c : cells_) {
        c.highlight = kNoHighlight;
        // This only takes shades away; a "不排" cell that has lost its shade gets it back from
        // set_layout.
        if (c.shaded && c.text != kExcludedText) c.shaded = false;
    }
    changed();
}

void MasterGrid::set_layout(Layout layout) {
    layout_ = layout;
    for (Cell& c : cells_) {
        c.highlight = kNoHighlight;
        c.shaded = c.text == kExcludedText;
    }
    changed();
}

int MasterGrid::view_row_count() const {
    return transposed() ? classes_ + 2 : row_count();
}

int MasterGrid::view_column_count() const {
    // swapped_days() gives 5 when no days are stored, so the swapped layout still shows the
    // headers of a week.
    return transposed() ? periods_ * swapped_days() + 1 : column_count();
}

std::optional<GridPos> MasterGrid::to_default(int view_row, int view_col) const {
    if (!transposed()) {
        if (!is_data(view_row, view_col)) return std::nullopt;
        return GridPos{view_row, view_col};
    }
    // The division below needs at least one period.
    if (periods_ == 0 || view_row < 2 || view_row >= view_row_count() || view_col < 1 ||
        view_col >= view_column_count()) {
        return std::nullopt;
    }
    // With 3 classes and 8 periods a day, shown row 3, column 10 is class 2, day 9 / 8 + 1 = 2 and
    // period 9 % 8 + 1 = 2, so default row 3, column 3 + 2 = 5.
    const int k = view_row - 1;
    const int d = (view_col - 1) / periods_ + 1;
    const int p = (view_col - 1) % periods_ + 1;
    // Columns shown for a grid without stored days have no cell behind them.
    if (d > shape_.days) return std::nullopt;
    return GridPos{p + 1, (d - 1) * classes_ + k};
}

// The inverse of to_default: in the same grid, default row 3, column 5 gives class 2, day 2,
// period 2 and so shown row 3, column 8 + 2 = 10. The position must be a data cell, as it is not
// checked here.
GridPos MasterGrid::swapped_position(int row, int col) const {
    const int p = row - 1;
    const int d = day_of_column(col);
    const int k = class_index_of_column(col);
    return {k + 1, (d - 1) * periods_ + p};
}

GridPos MasterGrid::to_view(int row, int col) const {
    if (!transposed() || !is_data(row, col)) return {row, col};
    return swapped_position(row, col);
}

Colorref MasterGrid::period_label_colour(int p, bool swapped) const {
    if (p <= shape_.morning) return grid_colour::red;
    // The swapped layout uses two colours only: evening periods are blue there but black in the
    // default layout.
    if (swapped || p <= shape_.morning + shape_.afternoon) return grid_colour::blue;
    return grid_colour::black;
}

void MasterGrid::set_filter(CellFilter shows) {
    filter_ = std::move(shows);
    changed();
}

void MasterGrid::clear_filter() {
    if (!filter_) return;
    filter_ = nullptr;
    changed();
}

QString MasterGrid::shown_text(int row, int col) const {
    const Cell* c = cell(row, col);
    if (!c) return {};
    return !filter_ || filter_(c->text, c->fixed) ? c->text : QString();
}

QString MasterGrid::view_text(int row, int col) const {
    // Data cells are settled first; what is left is a header, a position off the grid or a column
    // without a stored day.
    if (auto pos = to_default(row, col)) return shown_text(pos->row, pos->col);
    if (row < 0 || col < 0 || row >= view_row_count() || col >= view_column_count()) return {};
    if (row == 0 && col == 0) return transposed() ? kSwappedCorner : kDefaultCorner;
    if (col == 0) {
        if (row < 2) return {};
        return transposed() ? shape_.classes[row - 2] : period_label(row - 1);
    }
    const int width = transposed() ? periods_ : classes_;
    if (width == 0) return {};
    if (row == 0) {
        // The weekday stands in the first column of its group, which view_merges spans over the
        // rest: with a width of 3, columns 1, 4 and 7 are days 1, 2 and 3.
        return (col - 1) % width == 0 ? weekday_name((col - 1) / width + 1) : QString();
    }
    if (row == 1) return transposed() ? period_label((col - 1) % width + 1) : class_of_column(col);
    return {};
}

Colorref MasterGrid::view_background(int row, int col) const {
    if (auto pos = to_default(row, col)) {
        // A cell the filter blanks shows no mark either, in every way of filtering: a
        // hand-placed colour on an empty cell would tell of a lesson that is not shown.
        const Cell* c = cell(pos->row, pos->col);
        if (c && filter_ && !filter_(c->text, c->fixed)) return grid_colour::white;
        return background(pos->row, pos->col);
    }
    return grid_colour::white;
}

Colorref MasterGrid::view_text_colour(int row, int col) const {
    if (auto pos = to_default(row, col)) return text_colour(pos->row, pos->col);
    if (!transposed() && col == 0 && row >= 2 && row < row_count()) {
        return period_label_colour(row - 1, false);
    }
    if (transposed() && row == 1 && col >= 1 && periods_ > 0 && col < view_column_count()) {
        return period_label_colour((col - 1) % periods_ + 1, true);
    }
    return grid_colour::black;
}

QList<GridSpan> MasterGrid::view_merges() const {
    QList<GridSpan> merges{{0, 0, 2, 1}};
    const int days = transposed() ? swapped_days() : shape_.days;
    const int width = transposed() ? periods_ : classes_;
    if (width > 1) {
        for (int d = 1; d <= days; ++d) merges.append({0, (d - 1) * width + 1, 1, width});
    }
    return merges;
}

QStringList MasterGrid::texts() const {
    QStringList out;
    out.reserve(static_cast<qsizetype>(cells_.size()));
    for (const Cell& c : cells_) out.append(c.text);
    return out;
}

// Texts are matched to cells by index, so they must come from a grid of the same shape; marks and
// colours stay as they are.
bool MasterGrid::restore_texts(const QStringList& texts) {
    if (texts.size() != static_cast<qsizetype>(cells_.size())) return false;
    for (size_t i = 0; i < cells_.size(); ++i) {
        const QString& text = texts[static_cast<qsizetype>(i)];
        if (cells_[i].text != text) ++content_revision_;
        cells_[i].text = text;
    }
    changed();
    return true;
}

QStringList MasterGrid::cell_mark_records() const {
    QStringList out;
    for_each_data_cell([&](int r, int c) {
        if (!is_fixed(r, c)) return;
        // The swapped position is worked out whichever layout is shown, so the records do not
        // depend on it.
        const GridPos swapped = swapped_position(r, c);
        out.append(QStringLiteral("%1,%2,%3,%4").arg(swapped.row).arg(swapped.col).arg(r).arg(c));
    });
    return out;
}

int count_lessons(const MasterGrid& grid) {
    int count = 0;
    grid.for_each_data_cell([&](int r, int c) {
        if (lesson_separator_at(grid.text_view(r, c)) >= 0) ++count;
    });
    return count;
}

int count_slots(const MasterGrid& grid) {
    int count = 0;
    grid.for_each_data_cell([&](int r, int c) {
        if (grid.text_view(r, c) != kExcludedText) ++count;
    });
    return count;
}

void blank_lessons(MasterGrid& grid) {
    const auto hold = grid.hold_changes();
    grid.for_each_data_cell([&](int r, int c) {
        // An excluded cell is passed over and keeps its shade, while white takes mark and
        // highlight off the others.
        if (grid.text(r, c) == kExcludedText) return;
        grid.set_text(r, c, QString());
        grid.set_background(r, c, grid_colour::white);
    });
}

void clear_unfixed_lessons(MasterGrid& grid) {
    const auto hold = grid.hold_changes();
    grid.for_each_data_cell([&](int r, int c) {
        if (grid.text(r, c) != kExcludedText && !grid.is_fixed(r, c))
            grid.set_text(r, c, QString());
    });
}

QString excluded_cells_text(const MasterGrid& grid) {
    QStringList records;
    grid.for_each_data_cell([&](int r, int c) {
        if (grid.text(r, c) == kExcludedText) {
            // Cells in row 2, columns 3 and 4 give "2,3|2,4"; without such cells the text is
            // empty, which parse_excluded_cells reads as an empty list.
            records.append(QString::number(r) + u',' + QString::number(c));
        }
    });
    return records.join(u'|');
}

QList<GridPos> parse_excluded_cells(const QString& text) {
    QList<GridPos> out;
    for (const QString& record : text.split(u'|', Qt::SkipEmptyParts)) {
        const QStringList fields = record.split(u',');
        // Fields after the second are ignored, so "5,6,7" is read as row 5, column 6. Positions
        // are not compared with a grid here.
        if (fields.size() < 2) continue;
        bool row_ok = false, col_ok = false;
        const int row = fields[0].toInt(&row_ok);
        const int col = fields[1].toInt(&col_ok);
        if (row_ok && col_ok) out.append({row, col});
    }
    return out;
}

}  // namespace qinghe
