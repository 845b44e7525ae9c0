// Spreadsheet workbooks built in memory by range operations (values, merges, fonts, borders,
// sizes, page setup) and saved as .xlsx; the exports drive it the way one drives a spreadsheet.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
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

struct Sheet {
    QString name;
    std::map<std::pair<int, int>, SheetCell> cells;  // (row, column) -> cell
    std::vector<CellRange> merges;
    // The merged area of each cell of the small areas in `merges`, kept by Workbook so that a
    // cell's area is found without searching them all; a sheet put together by hand has none.
    std::unordered_map<std::int64_t, CellRange> merged_cells;
    std::map<int, double> row_heights;    // points
    std::map<int, double> column_widths;  // characters
    PageSetup page_setup;

    // The cell, or nothing when it was never touched.
    const SheetCell* cell(int row, int column) const;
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
    template <typename Change>
    bool for_each_cell(Change change);
    Sheet& current_sheet() { return sheets_[current_]; }

    std::vector<Sheet> sheets_;
    int current_ = 0;
    std::optional<CellRange> range_;
    QString file_name_;
};

}  // namespace qinghe
