// Spreadsheet workbooks built in memory by range operations (values, merges, fonts, borders,
// sizes, page setup) and saved as .xlsx; the exports drive it the way one drives a spreadsheet.
#pragma once

#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace qinghe {

// The spreadsheet's own numbers for horizontal alignment, so callers pass what they were given.
enum class HorizontalAlignment : int {
    general = 1,
    left = -4131,
    centre = -4108,
    right = -4152,
    justify = -4130,
};

// Line styles and weights of a border, in the spreadsheet's own numbers.
inline constexpr int border_line_none = -4142;
inline constexpr int border_line_continuous = 1;
inline constexpr int border_line_dash = -4115;
inline constexpr int border_line_dot = -4118;
inline constexpr int border_line_double = -4119;
inline constexpr int border_weight_hairline = 1;
inline constexpr int border_weight_thin = 2;
inline constexpr int border_weight_medium = -4138;
inline constexpr int border_weight_thick = 4;

// Page setup values the exports use.
inline constexpr int paper_a4 = 9;
inline constexpr int paper_a3 = 8;
inline constexpr int orientation_portrait = 1;
inline constexpr int orientation_landscape = 2;

// Sheet limits of the .xlsx format.
inline constexpr int sheet_max_rows = 1048576;
inline constexpr int sheet_max_columns = 16384;

// One edge of a cell; style 0 is no line. The colour is a Windows COLORREF (0x00BBGGRR).
struct BorderEdge {
    int line_style = 0;
    int weight = 0;
    std::uint32_t colour = 0;
    bool operator==(const BorderEdge&) const = default;
};

struct CellFormat {
    QString font_name;     // empty: the workbook's default font
    double font_size = 0;  // 0: the default size
    bool bold = false;
    HorizontalAlignment alignment = HorizontalAlignment::general;
    bool wrap_text = false;
    QString number_format;  // empty: General; "@" is text
    BorderEdge top, bottom, left, right;
    bool operator==(const CellFormat&) const = default;
};

struct SheetCell {
    QString value;
    CellFormat format;
};

// Rows and columns counted from 0, both ends included.
struct CellRange {
    int first_row = 0;
    int first_column = 0;
    int last_row = 0;
    int last_column = 0;
    bool contains(int row, int column) const {
        return row >= first_row && row <= last_row && column >= first_column &&
               column <= last_column;
    }
    bool overlaps(const CellRange& o) const {
        return first_row <= o.last_row && o.first_row <= last_row &&
               first_column <= o.last_column && o.first_column <= last_column;
    }
    bool is_single_cell() const { return first_row == last_row && first_column == last_column; }
    bool operator==(const CellRange&) const = default;
};

// Page settings by the names the spreadsheet gives them; margins in points, negative: default.
struct PageSetup {
    int paper_size = 0;   // 0: the printer's default
    int orientation = 0;  // 0: default (portrait)
    bool center_horizontally = false;
    bool center_vertically = false;
    double top_margin = -1;
    double bottom_margin = -1;
    double left_margin = -1;
    double right_margin = -1;
    // Scales the print to this many pages across and down; 0 leaves that direction unbounded,
    // and both 0 print at full size.
    int fit_to_pages_wide = 0;
    int fit_to_pages_tall = 0;
    bool operator==(const PageSetup&) const = default;
};

// Tells formats apart by value, field by field, with no text built from them.
struct CellFormatHash {
    size_t operator()(const CellFormat& f) const noexcept;
};

// The distinct formats of a workbook's cells, each under a number that never changes; 0 is the
// default format. The sheets of one workbook share one list, as a workbook of thousands of
// cells has a few dozen formats.
class CellFormats {
  public:
    CellFormats() : formats_{CellFormat{}} {}
    const std::vector<CellFormat>& list() const { return formats_; }
    const CellFormat& operator[](std::uint32_t number) const { return formats_[number]; }
    // The number of the format, added to the list when it is new.
    std::uint32_t number_of(const CellFormat& format);

    // One edit of a format, told apart by the field it sets and the value it sets there: the
    // bits of a number, or a text (by its characters' place in memory, which the edit keeps
    // alive, so that one text is never taken for another).
    struct Edit {
        int field = 0;
        std::uint64_t bits = 0;
        QString text;
    };
    // The number of format `from` after the edit, which `change` makes; the same edit of the
    // same format is made and looked up once, as a workbook repeats a few edits on many cells.
    template <typename Change>
    std::uint32_t edited(std::uint32_t from, const Edit& edit, const Change& change) {
        const EditKey key{from, edit};
        if (const auto it = edits_.find(key); it != edits_.end()) return it->second;
        CellFormat format = formats_[from];
        change(format);
        const std::uint32_t to = number_of(format);
        edits_.emplace(key, to);
        return to;
    }

  private:
    struct EditKey {
        std::uint32_t from;
        Edit edit;
        bool operator==(const EditKey& o) const {
            return from == o.from && edit.field == o.edit.field && edit.bits == o.edit.bits &&
                   edit.text.constData() == o.edit.text.constData() &&
                   edit.text.size() == o.edit.text.size();
        }
    };
    struct EditKeyHash {
        size_t operator()(const EditKey& k) const noexcept {
            size_t h = std::hash<std::uint64_t>()(k.edit.bits);
            h ^= (static_cast<size_t>(k.from) << 8 | static_cast<size_t>(k.edit.field)) +
                 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
            h ^= std::hash<const void*>()(k.edit.text.constData()) + 0x9e3779b97f4a7c15ULL +
                 (h << 6) + (h >> 2);
            return h;
        }
    };

    std::vector<CellFormat> formats_;
    std::unordered_map<CellFormat, std::uint32_t, CellFormatHash> numbers_;
    std::unordered_map<EditKey, std::uint32_t, EditKeyHash> edits_;
};

// The touched cells of a sheet. Each row keeps its cells side by side in one block, from its
// first touched column to its last, and the rows are one block too: a sheet of thousands of
// cells takes a few allocations rather than one per cell. A place inside a row's block that was
// never touched is no cell. A cell names its format by number in a list of distinct formats,
// which the sheets of a workbook share; and beside each place the block keeps which small
// merged area covers it, so a cell's area is found without searching them all.
class SheetCells {
  public:
    struct Cell {
        QString value;
        std::uint32_t format = 0;  // into formats(); 0 is the default format
    };

    SheetCells() : formats_(std::make_shared<CellFormats>()) {}
    // Cells naming their formats in a list shared with other sheets; numbers in it never change,
    // so sheets (and their copies) may add to it freely.
    explicit SheetCells(std::shared_ptr<CellFormats> formats) : formats_(std::move(formats)) {}

    bool empty() const { return count_ == 0; }
    size_t size() const { return count_; }
    // Every distinct format the cells may name, the default first.
    const std::vector<CellFormat>& formats() const { return formats_->list(); }
    const CellFormat& format_of(const Cell& cell) const { return (*formats_)[cell.format]; }

    // The cell, or nothing when it was never touched.
    const Cell* find(int row, int column) const {
        const Slot* slot = slot_at(row, column);
        return slot && slot->used ? &slot->cell : nullptr;
    }
    // The cell, made (empty, in the default format) when it was not there.
    Cell& touch(int row, int column) {
        Slot& slot = make_slot(row, column);
        if (!slot.used) {
            slot.used = true;
            ++count_;
        }
        return slot.cell;
    }
    // The number of the format, added to the list when it is new.
    std::uint32_t format_number(const CellFormat& format) { return formats_->number_of(format); }
    // The number of format `from` after an edit (CellFormats::edited).
    template <typename Change>
    std::uint32_t edited(std::uint32_t from, const CellFormats::Edit& edit, const Change& change) {
        return formats_->edited(from, edit, change);
    }

    // Calls visit(row, column, cell) for every cell, row by row and within a row by column.
    template <typename Visit>
    void for_each(Visit visit) const {
        for (size_t i = 0; i < rows_.size(); ++i) {
            const Row& r = rows_[i];
            for (size_t k = 0; k < r.slots.size(); ++k) {
                if (r.slots[k].used) {
                    visit(first_row_ + static_cast<int>(i), r.first_column + static_cast<int>(k),
                          r.slots[k].cell);
                }
            }
        }
    }
    // The same for the cells inside the range, which it may change.
    template <typename Visit>
    void for_each_in(const CellRange& range, Visit visit) {
        const int last_row = first_row_ + static_cast<int>(rows_.size()) - 1;
        for (int row = std::max(range.first_row, first_row_);
             row <= std::min(range.last_row, last_row); ++row) {
            Row& r = rows_[static_cast<size_t>(row - first_row_)];
            const int from = std::max(range.first_column, r.first_column);
            const int to =
                std::min(range.last_column, r.first_column + static_cast<int>(r.slots.size()) - 1);
            for (int c = from; c <= to; ++c) {
                Slot& slot = r.slots[static_cast<size_t>(c - r.first_column)];
                if (slot.used) visit(row, c, slot.cell);
            }
        }
    }

    // The small merged area recorded for the place, if any.
    std::optional<CellRange> merged_area(int row, int column) const {
        const Slot* slot = slot_at(row, column);
        if (!slot || slot->area < 0) return std::nullopt;
        return areas_[static_cast<size_t>(slot->area)];
    }
    // Records the area for every place of it, or (with none) forgets what was recorded there.
    void record_area(const CellRange& area, bool add);
    // Whether any area was ever recorded; a sheet put together by hand has none.
    bool has_areas() const { return !areas_.empty(); }

  private:
    struct Slot {
        Cell cell;
        int area = -1;  // into areas_
        bool used = false;
    };
    struct Row {
        int first_column = 0;
        std::vector<Slot> slots;
    };

    const Slot* slot_at(int row, int column) const {
        if (row < first_row_ || row >= first_row_ + static_cast<int>(rows_.size())) return nullptr;
        const Row& r = rows_[static_cast<size_t>(row - first_row_)];
        if (column < r.first_column || column >= r.first_column + static_cast<int>(r.slots.size()))
            return nullptr;
        return &r.slots[static_cast<size_t>(column - r.first_column)];
    }
    Slot* slot_at(int row, int column) {
        return const_cast<Slot*>(std::as_const(*this).slot_at(row, column));
    }
    Slot& make_slot(int row, int column);

    int first_row_ = 0;
    std::vector<Row> rows_;  // rows_[i] is row first_row_ + i
    size_t count_ = 0;
    std::shared_ptr<CellFormats> formats_;
    // Every area recorded, in order; a place names one by its index.
    std::vector<CellRange> areas_;
};

struct Sheet {
    QString name;
    SheetCells cells;
    std::vector<CellRange> merges;
    std::map<int, double> row_heights;    // points
    std::map<int, double> column_widths;  // characters
    PageSetup page_setup;

    // The cell's value and format, or nothing when it was never touched.
    std::optional<SheetCell> cell(int row, int column) const {
        const SheetCells::Cell* c = cells.find(row, column);
        if (!c) return std::nullopt;
        return SheetCell{c->value, cells.format_of(*c)};
    }
    // The merged area holding the cell, if any.
    std::optional<CellRange> merge_at(int row, int column) const;
};

// The lower-case column name of a 1-based column number: 1 -> "a", 27 -> "aa", 53 -> "ba".
// Empty outside 1 .. sheet_max_columns.
QString sheet_column_name(int column);

// A cell name such as "a1" or "L20" (letters in either case) as a 0-based (row, column).
std::optional<std::pair<int, int>> parse_cell_name(const QString& name);

// Whether the spreadsheet would accept the text as a sheet name (length, forbidden characters).
bool is_valid_sheet_name(const QString& name);

// A workbook with a current sheet and a current range, on which every operation acts. Each
// operation returns false and changes nothing when it cannot be carried out (no such sheet, a bad
// cell name, a value out of range, a failed save).
class Workbook {
  public:
    // A new workbook brings three empty sheets, "Sheet1" to "Sheet3", the first one current.
    Workbook();

    int sheet_count() const { return static_cast<int>(sheets_.size()); }
    const Sheet& sheet(int number) const { return sheets_.at(number - 1); }  // counted from 1
    const std::vector<Sheet>& sheets() const { return sheets_; }
    int current_sheet_number() const { return current_ + 1; }

    // Appends an empty sheet with the next free "SheetN" name; it does not become current.
    void add_sheet();
    // Removes the sheet by its number counted from 1; the last sheet is never removed. The first
    // sheet becomes current and the current range is cleared.
    bool remove_sheet(int number);
    // Makes the sheet current by its number counted from 1; the current range is cleared.
    bool select_sheet(int number);
    // Refuses names the spreadsheet refuses and names another sheet already has (any case).
    bool rename_current_sheet(const QString& name);

    // Sets the current range by its first and last cell names; one cell when both are the same.
    bool set_range(const QString& first_cell, const QString& last_cell);
    bool set_range(const QString& cell) { return set_range(cell, cell); }
    // The same by 0-based rows and columns, either corner first; false (and the range kept)
    // when a corner lies outside the sheet.
    bool set_range(int first_row, int first_column, int last_row, int last_column);
    std::optional<CellRange> current_range() const { return range_; }

    // Range operations. A value written to a merged area lands in its top-left cell; written to
    // an unmerged range of several cells it lands in every cell.
    bool write_value(const QString& text);
    // Merges the range with every merged area it overlaps; only the top-left value is kept.
    bool merge();
    bool set_number_format(const QString& format);
    bool set_font_name(const QString& name);
    bool set_font_size(double size);
    bool set_bold(bool bold);
    bool set_horizontal_alignment(HorizontalAlignment alignment);
    bool set_horizontal_alignment(int spreadsheet_value);
    bool set_wrap_text(bool on = true);
    bool set_row_height(double points);
    bool set_column_width(double characters);
    // Draws the outline of the range. The line also becomes the facing edge of the neighbouring
    // cell, so the border drawn last wins on a shared edge, as on screen.
    bool draw_border(int line_style, int weight, std::uint32_t colour);
    // The page setup of the current sheet, set by the caller field by field.
    PageSetup& page_setup() { return sheets_[current_].page_setup; }

    // Writes the workbook as .xlsx under the file name; the file is replaced only when the whole
    // workbook was written. On success the name is kept for `save`; on failure it is forgotten.
    bool save_as(const QString& path);
    // Saves again under the name of the last successful `save_as`; false when there is none.
    bool save();
    const QString& file_name() const { return file_name_; }

  private:
    // Changes the format of every cell of the range by `change`, made cells included.
    template <typename Change>
    bool change_formats(const CellFormats::Edit& edit, Change change);
    Sheet& current_sheet() { return sheets_[current_]; }

    // The formats every sheet's cells name.
    std::shared_ptr<CellFormats> formats_ = std::make_shared<CellFormats>();
    std::vector<Sheet> sheets_;
    int current_ = 0;
    std::optional<CellRange> range_;
    QString file_name_;
};

}  // namespace qinghe
