// The master timetable grid as a model: every lesson of the week, its state and both layouts.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "platform/grid_cell_types.h"
#include "platform/model_changes.h"

namespace qinghe {

namespace grid_colour {
inline constexpr Colorref white = 0xFFFFFF;
inline constexpr Colorref black = 0x000000;
inline constexpr Colorref red = 0x0000FF;
inline constexpr Colorref blue = 0xFF0000;
inline constexpr Colorref fixed_lesson = 0x008080;
inline constexpr Colorref excluded = 0x606060;
inline constexpr Colorref picked = 0x00FF00;
inline constexpr Colorref swap_target = 0xFF8080;
inline constexpr Colorref blocked_target = 0x00FFFF;
inline constexpr Colorref clash = 0xFF00FF;
}  // namespace grid_colour

inline const QString kExcludedText = QStringLiteral("不排");
inline const QString kLessonSeparator = QStringLiteral("\r\n\r\n");

struct Lesson {
    QString subject;
    QString teacher;
    bool operator==(const Lesson&) const = default;
};
// A cell text holds a lesson only when it splits at "\r\n\r\n" into exactly two parts.
std::optional<Lesson> split_lesson(const QString& text);
// Where a cell's text parts subject from teacher, or -1 when it holds no lesson.
qsizetype lesson_separator_at(QStringView text);
QString lesson_text(const QString& subject, const QString& teacher);
// The same from views, in one allocation.
QString lesson_text(QStringView subject, QStringView teacher);

// A placed lesson as the timetable file and the kept runs hold it: "row,col,subject,teacher",
// the position in the default layout.
struct LessonRecord {
    int row = 0;
    int col = 0;
    Lesson lesson;
};
QString lesson_record_text(int row, int col, const Lesson& lesson);
// Appends the same record to `out`.
void append_lesson_record(QString& out, int row, int col, QStringView subject, QStringView teacher);
// Nothing unless the text is four fields whose row and column are whole numbers.
std::optional<LessonRecord> parse_lesson_record(QStringView text);
// The same record with its names left in the text: `lesson` is "subject,teacher".
struct LessonRecordView {
    int row = 0;
    int col = 0;
    QStringView lesson;
};
std::optional<LessonRecordView> parse_lesson_record_view(QStringView text);

struct GridPos {
    int row = 0;
    int col = 0;
    bool operator==(const GridPos&) const = default;
};

// A merged area of the layout shown, as a table view spans it.
using GridSpan = CellSpan;

// What the grid is laid out from: periods per day split by part of the day, school days and
// the classes in standard order.
struct GridShape {
    int morning = 0;
    int afternoon = 0;
    int evening = 0;
    int days = 0;  // as stored; 0 gives a default layout without data columns
    QStringList classes;
    int periods() const { return morning + afternoon + evening; }
    bool operator==(const GridShape&) const = default;
};

// Weekday name: 星期一 .. 星期六, 星期日 for 7.
QString weekday_name(int day);

// The grid keeps its data cells by their default-layout position (period row p + 1, column
// (day - 1) * classes + class); the swapped layout, with the classes as rows, is a projection
// of the same cells. A cell's background is derived from its state: a transient highlight
// over the hand-placed mark over the excluded shade over white, so clearing highlights can
// never lose a hand-placed mark.
class MasterGrid {
  public:
    enum class Layout { Default, Swapped };

    // The header rows and column of the default layout; data cells start here.
    static constexpr int kFirstDataRow = 2;
    static constexpr int kFirstDataColumn = 1;

    MasterGrid() = default;
    MasterGrid(const MasterGrid&) = default;
    // Takes the other grid's cells and tells this grid's own views, which stay subscribed.
    MasterGrid& operator=(const MasterGrid& other);

    // Lays the grid out in the default layout with every data cell empty and white.
    void build(const GridShape& shape);
    const GridShape& shape() const { return shape_; }

    // Default-layout dimensions, headers included: periods + 2 rows, classes × days + 1 columns.
    int row_count() const { return periods_ + 2; }
    int column_count() const { return classes_ * shape_.days + 1; }
    int periods() const { return periods_; }
    int class_count() const { return classes_; }
    int days() const { return shape_.days; }
    // The class named in row 1 of a data column ("" outside the data columns). Inline and
    // without a copy: the scheduler and the swap rules ask it for every cell they try.
    const QString& class_of_column(int col) const {
        if (col < 1 || col >= column_count()) return kNoClass;
        return shape_.classes[(col - 1) % classes_];
    }
    // Weekday (1-based) and class index (1-based) of a default-layout data column.
    int day_of_column(int col) const {
        if (col < 1 || col >= column_count()) return 0;
        return (col - 1) / classes_ + 1;
    }
    int class_index_of_column(int col) const {
        if (col < 1 || col >= column_count()) return 0;
        return (col - 1) % classes_ + 1;
    }
    bool is_data(int row, int col) const;
    // Calls fn(row, col) for every data cell of the default layout, row by row.
    template <class Fn>
    void for_each_data_cell(Fn&& fn) const {
        for (int r = kFirstDataRow; r < row_count(); ++r) {
            for (int c = kFirstDataColumn; c < column_count(); ++c) fn(r, c);
        }
    }
    int data_cell_count() const { return static_cast<int>(cells_.size()); }

    // Data cells by default-layout position. Reading outside the data cells gives an empty,
    // white cell; writing there does nothing.
    QString text(int row, int col) const;
    // The cell's text without a copy; valid until the cell is next written.
    QStringView text_view(int row, int col) const;
    void set_text(int row, int col, const QString& text);
    Colorref background(int row, int col) const;
    // Paints as a grid control would: white clears the highlight, the hand-placed mark and the
    // shade; fixed_lesson sets the mark; excluded sets the shade; any other colour highlights
    // the cell and leaves its mark underneath.
    void set_background(int row, int col, Colorref colour);
    bool is_fixed(int row, int col) const;
    Colorref text_colour(int row, int col) const;
    void set_text_colour(int row, int col, Colorref colour);

    // Every highlight goes; a shade stays only on a "不排" cell; hand-placed marks stay.
    void clear_highlights();

    Layout layout() const { return layout_; }
    bool transposed() const { return layout_ == Layout::Swapped; }
    // Shows the other projection. Highlights are cleared and every "不排" cell is shaded again.
    void set_layout(Layout layout);
    // While lessons are placed by hand their positions are taken in the default layout, so the
    // header switch is refused for as long as this is on.
    void keep_default_layout(bool on) { default_layout_kept_ = on; }
    bool default_layout_kept() const { return default_layout_kept_; }

    // Which data cells show their text: a lesson filter hides the others from the views, while
    // the cells themselves keep every lesson for the commands, the save and the exports. The
    // filter is asked at every paint, so lessons placed or moved meanwhile are filtered too.
    // Told a cell's text and whether it is hand-placed; true when the cell shows its text.
    using CellFilter = std::function<bool(const QString& text, bool fixed)>;
    void set_filter(CellFilter shows);
    void clear_filter();
    bool filtered() const { return static_cast<bool>(filter_); }
    // A data cell's text as the views show it: empty while the filter hides it.
    QString shown_text(int row, int col) const;

    // The layout shown: sizes, texts, colours and merged ranges.
    int view_row_count() const;
    int view_column_count() const;
    QString view_text(int row, int col) const;
    Colorref view_background(int row, int col) const;
    Colorref view_text_colour(int row, int col) const;
    QList<GridSpan> view_merges() const;
    // The default-layout position a cell of the layout shown stands for (data cells only).
    std::optional<GridPos> to_default(int view_row, int view_col) const;
    GridPos to_view(int row, int col) const;

    // Data texts by default position, row by row; with restore_texts the lesson filter's and
    // the scheduler's way to keep and put back a whole schedule.
    QStringList texts() const;
    // Writes the texts back where their dimensions still fit; returns false when they do not.
    bool restore_texts(const QStringList& texts);

    // One "swapped row,swapped column,default row,default column" per hand-placed cell.
    QStringList cell_mark_records() const;

    // Changes whenever anything of the grid changes; views compare it to know when to repaint.
    std::uint64_t revision() const { return revision_; }
    // Changes only when what a save keeps changes: a cell's text or its hand-placed mark, or
    // the frame. Highlights, text colours, layouts and filters leave it as it is, so it tells
    // whether the timetable itself changed since a moment remembered.
    std::uint64_t content_revision() const { return content_revision_; }
    // Every change is announced here; views subscribe and repaint themselves.
    const ModelChanges& changes() const { return changes_; }
    // While the result lives, changes are announced once, when the last hold ends.
    [[nodiscard]] ModelChanges::Hold hold_changes() const { return ModelChanges::Hold(changes_); }

  private:
    static constexpr Colorref kNoHighlight = 0xFFFFFFFFu;
    static inline const QString kNoClass;
    struct Cell {
        QString text;
        Colorref text_colour = grid_colour::black;
        Colorref highlight = kNoHighlight;
        bool fixed = false;
        bool shaded = false;
    };

    void changed() {
        ++revision_;
        changes_.announce();
    }
    Cell* cell(int row, int col);
    const Cell* cell(int row, int col) const;
    static Colorref background_of(const Cell& c);
    int swapped_days() const { return shape_.days > 0 ? shape_.days : 5; }
    // Where a default-layout data cell sits in the swapped layout.
    GridPos swapped_position(int row, int col) const;
    Colorref period_label_colour(int period, bool swapped) const;

    GridShape shape_;
    int periods_ = 0;
    int classes_ = 0;
    std::vector<Cell> cells_;
    Layout layout_ = Layout::Default;
    bool default_layout_kept_ = false;
    std::uint64_t revision_ = 0;
    std::uint64_t content_revision_ = 0;
    ModelChanges changes_;
    CellFilter filter_;
};

// The lesson cells of the data area (default layout), "不排" cells not counted.
int count_lessons(const MasterGrid& grid);
// The cells a run is to fill: every data cell but the "不排" ones.
int count_slots(const MasterGrid& grid);
// Empties every data cell but the "不排" ones and turns it white: no lesson, no mark is left.
void blank_lessons(MasterGrid& grid);
// Empties every data cell but the "不排" and the hand-placed ones; colours stay as they are.
void clear_unfixed_lessons(MasterGrid& grid);

// "row,col|row,col" of every "不排" cell, row by row, in default-layout positions.
QString excluded_cells_text(const MasterGrid& grid);
// The positions of a stored list; records that are no pair of integers are skipped.
QList<GridPos> parse_excluded_cells(const QString& text);

}  // namespace qinghe
