/*
 * Builds the sheets of a workbook in memory and hands them to the xlsx writer on saving. Edits go
 * to the current sheet through a selected range: set_range comes first, the edits of cells, rows
 * and columns return false without it, and choosing or removing a sheet drops it. Format edits
 * pass through a table that numbers distinct formats, so equal ones share a number. Merged areas
 * stand in a list on their sheet, the smaller ones also in an index by cell, and merge has to keep
 * the two in step.
 */
#include "platform/workbook.h"

#include <algorithm>
#include <bit>

#include "platform/workbook_writer.h"

namespace qinghe {

namespace {

constexpr int max_row_height = 409;
constexpr int max_column_width = 255;
constexpr int max_font_size = 409;
// Every cell of a range is kept on its own, so a range of a whole sheet would never finish; the
// exports touch a few hundred cells at a time.
constexpr long long max_cells_per_operation = 1'000'000;

// Both ends of a range belong to it, hence the + 1: rows 0 to 2 and columns 0 to 3 give 3 * 4 =
// 12. The first factor is widened before multiplying, as 200,000 rows of 16,000 columns would
// already overflow a 32-bit int.
long long cell_count(const CellRange& r) {
    return static_cast<long long>(r.last_row - r.first_row + 1) *
           (r.last_column - r.first_column + 1);
}

// Merged areas up to this size have each cell in the sheet's index; a sheet holds few larger.
constexpr long long max_indexed_merge_cells = 4096;

// The limit holds for adding and removing alike, so an area left out of the index is not looked
// for there later. merge_at and merge search the list by the same limit; a different one here
// would hide some areas from both.
void index_merge(Sheet& sheet, const CellRange& area, bool add) {
    if (cell_count(area) > max_indexed_merge_cells) return;
    sheet.cells.record_area(area, add);
}

// `value` may be any int; one that matches no case falls out of the switch to false.
bool is_known_alignment(int value) {
    switch (static_cast<HorizontalAlignment>(value)) {
        case HorizontalAlignment::general:
        case HorizontalAlignment::left:
        case HorizontalAlignment::centre:
        case HorizontalAlignment::right:
        case HorizontalAlignment::justify:
            return true;
    }
    return false;
}

bool is_known_line_style(int style) {
    return style == border_line_none || style == border_line_continuous ||
           style == border_line_dash || style == border_line_dot || style == border_line_double;
}

bool is_known_weight(int weight) {
    return weight == border_weight_hairline || weight == border_weight_thin ||
           weight == border_weight_medium || weight == border_weight_thick;
}

// What tells the edits of a format apart (CellFormats::Edit).
enum EditField {
    // Each edge has a field of its own, since the same line at the top and at the left are two
    // different edits.
    edit_number_format = 1,
    edit_font_name,
    edit_font_size,
    edit_bold,
    edit_alignment,
    edit_wrap,
    edit_top,
    edit_bottom,
    edit_left,
    edit_right,
};

// Packs a line into one number: style in the top 16 bits, weight in the next 16, colour in the low
// 32. Style 1, weight 2 and colour 0xFF give 0x00010002000000FF. The casts to 16 bits keep a
// negative weight from spreading its sign over the style.
CellFormats::Edit edge_edit(int field, const BorderEdge& e) {
    return {field,
            static_cast<std::uint64_t>(static_cast<std::uint16_t>(e.line_style)) << 48 |
                static_cast<std::uint64_t>(static_cast<std::uint16_t>(e.weight)) << 32 | e.colour,
            {}};
}

// One edit of the format of many cells.
template <typename Change>
class FormatChange {
  public:
    // `edit` stands for what `change` does, so the two must agree: changes with different results
    // need different edits.
    FormatChange(SheetCells& cells, CellFormats::Edit edit, Change change)
        : cells_(cells), edit_(std::move(edit)), change_(std::move(change)) {}

    void apply(SheetCells::Cell& cell) { cell.format = cells_.edited(cell.format, edit_, change_); }

  private:
    // Borrowed, not owned: the sheet's cells must outlive this object.
    SheetCells& cells_;
    CellFormats::Edit edit_;
    Change change_;
};

}  // namespace

// Equal formats must hash alike, so a field mixed in here must count in the comparison of formats
// too. Mixing depends on order, which tells a line at the top from the same line at the left.
size_t CellFormatHash::operator()(const CellFormat& f) const noexcept {
    size_t h = qHash(f.font_name);
    auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
    mix(qHash(f.number_format));
    mix(std::hash<double>()(f.font_size));
    // Times 4 leaves the two low bits to bold and wrap: alignment 1, bold and not wrapped, gives 4
    // + 2 + 0 = 6.
    mix(static_cast<size_t>(f.alignment) * 4 + f.bold * 2 + f.wrap_text);
    for (const BorderEdge* e : {&f.top, &f.bottom, &f.left, &f.right})
        mix((static_cast<size_t>(e->colour) << 24) ^
            (static_cast<size_t>(static_cast<unsigned>(e->line_style)) << 8) ^
            static_cast<size_t>(static_cast<unsigned>(e->weight)));
    return h;
}

// A format's number is its place in formats_, and 0 is the entry at the front, which must exist
// before the first call. With three formats held, a new one is entered as 3 and then pushed to
// place 3; a known one gets its old number back and nothing is pushed.
std::uint32_t CellFormats::number_of(const CellFormat& format) {
    if (format == formats_.front()) return 0;
    const auto [it, added] =
        numbers_.try_emplace(format, static_cast<std::uint32_t>(formats_.size()));
    if (added) formats_.push_back(format);
    return it->second;
}

// Rows, and the slots within a row, are kept without gaps from the first one used, growing at
// either end. If the first row held is 5, asking for row 2 puts three empty rows in front and
// makes 2 the first. Growth moves slots, so a returned reference holds only until the next call.
SheetCells::Slot& SheetCells::make_slot(int row, int column) {
    if (rows_.empty()) first_row_ = row;
    if (row < first_row_) {
        rows_.insert(rows_.begin(), static_cast<size_t>(first_row_ - row), Row{});
        first_row_ = row;
    }
    const size_t i = static_cast<size_t>(row - first_row_);
    if (i >= rows_.size()) rows_.resize(i + 1);
    Row& r = rows_[i];
    // A row added only to fill a gap has no slots yet; its first column is set by its first use.
    if (r.slots.empty()) r.first_column = column;
    if (column < r.first_column) {
        r.slots.insert(r.slots.begin(), static_cast<size_t>(r.first_column - column), Slot{});
        r.first_column = column;
    }
    const size_t k = static_cast<size_t>(column - r.first_column);
    if (k >= r.slots.size()) r.slots.resize(k + 1);
    return r.slots[k];
}

// An area's id is its place in areas_, read before the push. Removing leaves the entry in areas_,
// so the ids held by other slots still point to their own areas.
void SheetCells::record_area(const CellRange& area, bool add) {
    const int id = static_cast<int>(areas_.size());
    if (add) areas_.push_back(area);
    for (int r = area.first_row; r <= area.last_row; ++r)
        for (int c = area.first_column; c <= area.last_column; ++c) {
            if (add) {
                // Overwrites an older id, so overlapping areas must be taken out before the new
                // one is recorded.
                make_slot(r, c).area = id;
            } else if (Slot* slot = slot_at(r, c)) {
                // Only slots already there are cleared; removing an area creates none.
                slot->area = -1;
            }
        }
}

// Where the sheet has an index, a miss there rules out the small merges, and only larger ones are
// searched one by one: an area of 64 by 64 cells (4096) is answered by the index, one of 64 by 65
// (4160) by the list.
std::optional<CellRange> Sheet::merge_at(int row, int column) const {
    const bool indexed = cells.has_areas();
    if (indexed) {
        if (std::optional<CellRange> area = cells.merged_area(row, column)) return area;
    }
    // Large areas are not indexed cell by cell, and a sheet put together by hand not at all.
    for (const CellRange& m : merges)
        if ((!indexed || cell_count(m) > max_indexed_merge_cells) && m.contains(row, column))
            return m;
    return std::nullopt;
}

// Takes a column counted from 1 and gives lower-case letters, or an empty name when out of range.
QString sheet_column_name(int column) {
    if (column < 1 || column > sheet_max_columns) return {};
    QString name;
    while (column > 0) {
        // The letters stand for 1 to 26 with no zero, so one is taken off before dividing. Column
        // 28 leaves 27 % 26 = 1, "b", then 27 / 26 = 1, "a": "ab". Column 26 gives "z" and stops.
        const int rest = (column - 1) % 26;
        name.prepend(QChar(u'a' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

// Reads letters of either case, then digits, and nothing else; the result is row first, both
// counted from 0. "AB12" has column 1 * 26 + 2 = 28 and row 12, so it gives {11, 27}.
std::optional<std::pair<int, int>> parse_cell_name(const QString& name) {
    qsizetype i = 0;
    long long column = 0;
    while (i < name.size() && name[i].isLetter() && name[i].unicode() < 128) {
        column = column * 26 + (name[i].toLower().unicode() - u'a' + 1);
        // Checked at each letter, as the row is at each digit, so a very long name is refused
        // before the number can overflow.
        if (column > sheet_max_columns) return std::nullopt;
        ++i;
    }
    // Refuses a name without letters and one without digits.
    if (i == 0 || i == name.size()) return std::nullopt;
    long long row = 0;
    for (; i < name.size(); ++i) {
        if (name[i] < u'0' || name[i] > u'9') return std::nullopt;
        row = row * 10 + (name[i].unicode() - u'0');
        if (row > sheet_max_rows) return std::nullopt;
    }
    if (row < 1) return std::nullopt;
    return std::pair{static_cast<int>(row - 1), static_cast<int>(column - 1)};
}

// The length counts UTF-16 units, so a character beyond the basic plane counts as two. An
// apostrophe is refused only at either end.
bool is_valid_sheet_name(const QString& name) {
    if (name.isEmpty() || name.size() > 31) return false;
    if (name.startsWith(u'\'') || name.endsWith(u'\'')) return false;
    for (QChar c : name)
        if (QStringView(u"[]:*?/\\").contains(c) || c.unicode() < 32) return false;
    return true;
}

// remove_sheet refuses to take the last sheet, so there is one to work on from here on.
Workbook::Workbook() {
    for (int i = 0; i < 3; ++i) add_sheet();
}

void Workbook::add_sheet() {
    // The search starts past the count, but removed sheets leave names out of step: with Sheet2
    // and Sheet3 left, Sheet3 is tried first, is taken, and the new sheet becomes Sheet4.
    for (int n = sheet_count() + 1;; ++n) {
        const QString name = QStringLiteral("Sheet%1").arg(n);
        const bool taken = std::any_of(sheets_.begin(), sheets_.end(), [&](const Sheet& s) {
            return s.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!taken) {
            Sheet sheet;
            sheet.name = name;
            sheet.cells = SheetCells(formats_);
            sheets_.push_back(std::move(sheet));
            return;
        }
    }
}

bool Workbook::remove_sheet(int number) {
    if (number < 1 || number > sheet_count() || sheet_count() == 1) return false;
    sheets_.erase(sheets_.begin() + (number - 1));
    // The first sheet becomes the current one whichever was removed, as the old index may now mean
    // another sheet or none.
    current_ = 0;
    range_.reset();
    return true;
}

// Sheets are numbered from 1. Choosing the sheet that is already current drops the range as well.
bool Workbook::select_sheet(int number) {
    if (number < 1 || number > sheet_count()) return false;
    current_ = number - 1;
    range_.reset();
    return true;
}

// Names must differ by more than case, but the sheet's own name is left out of the comparison, so
// "sheet1" can become "Sheet1".
bool Workbook::rename_current_sheet(const QString& name) {
    if (!is_valid_sheet_name(name)) return false;
    for (int i = 0; i < sheet_count(); ++i)
        if (i != current_ && sheets_[i].name.compare(name, Qt::CaseInsensitive) == 0) return false;
    current_sheet().name = name;
    return true;
}

bool Workbook::set_range(const QString& first_cell, const QString& last_cell) {
    const auto first = parse_cell_name(first_cell);
    const auto last = parse_cell_name(last_cell);
    if (!first || !last) return false;
    return set_range(first->first, first->second, last->first, last->second);
}

// Takes any two opposite corners, counted from 0, and puts them in order: (5, 3) and (2, 7) give
// rows 2 to 5 and columns 3 to 7. A corner outside the sheet leaves the earlier range in place.
bool Workbook::set_range(int first_row, int first_column, int last_row, int last_column) {
    auto inside = [](int row, int column) {
        return row >= 0 && row < sheet_max_rows && column >= 0 && column < sheet_max_columns;
    };
    if (!inside(first_row, first_column) || !inside(last_row, last_column)) return false;
    range_ = CellRange{std::min(first_row, last_row), std::min(first_column, last_column),
                       std::max(first_row, last_row), std::max(first_column, last_column)};
    return true;
}

// Applies one edit to each cell of the range, blank ones included. The size is checked before the
// first cell is touched, so a refused edit changes nothing.
template <typename Change>
bool Workbook::change_formats(const CellFormats::Edit& edit, Change change) {
    if (!range_ || cell_count(*range_) > max_cells_per_operation) return false;
    SheetCells& cells = current_sheet().cells;
    FormatChange<Change> changing(cells, edit, std::move(change));
    for (int r = range_->first_row; r <= range_->last_row; ++r)
        for (int c = range_->first_column; c <= range_->last_column; ++c)
            changing.apply(cells.touch(r, c));
    return true;
}

// Gives each cell of the range the same text, passing over those hidden by a merge. With a1:b2
// merged, writing to a1:c2 fills a1, c1 and c2.
bool Workbook::write_value(const QString& text) {
    if (!range_ || cell_count(*range_) > max_cells_per_operation) return false;
    Sheet& sheet = current_sheet();
    for (int r = range_->first_row; r <= range_->last_row; ++r) {
        for (int c = range_->first_column; c <= range_->last_column; ++c) {
            const auto merged = sheet.merge_at(r, c);
            // The hidden cells of a merged area keep no value of their own.
            if (merged && (merged->first_row != r || merged->first_column != c)) continue;
            sheet.cells.touch(r, c).value = text;
        }
    }
    return true;
}

bool Workbook::merge() {
    if (!range_) return false;
    if (range_->is_single_cell()) return true;
    Sheet& sheet = current_sheet();
    // A copy, as it may grow below; the selected range stays as it was set.
    CellRange area = *range_;
    // An older merge the area overlaps: a small area asks the index of small merges cell by cell
    // and looks at the large ones; a large area looks at them all.
    auto overlapping = [&sheet, &area]() -> std::optional<CellRange> {
        // Worked out anew at each search, since the area may have outgrown the index after
        // swallowing another.
        const bool small = cell_count(area) <= max_indexed_merge_cells;
        if (small) {
            for (int r = area.first_row; r <= area.last_row; ++r)
                for (int c = area.first_column; c <= area.last_column; ++c)
                    if (std::optional<CellRange> old = sheet.cells.merged_area(r, c)) return old;
        }
        for (const CellRange& m : sheet.merges)
            if ((!small || cell_count(m) > max_indexed_merge_cells) && m.overlaps(area)) return m;
        return std::nullopt;
    };
    // An area overlapping older merges swallows them whole, which may reach further ones.
    while (const std::optional<CellRange> old = overlapping()) {
        // The smallest rectangle holding both. Merging a1:b2 over an old b2:c3 gives a1:c3, which
        // now reaches an old c1:d1 and grows to a1:d3.
        area = CellRange{std::min(area.first_row, old->first_row),
                         std::min(area.first_column, old->first_column),
                         std::max(area.last_row, old->last_row),
                         std::max(area.last_column, old->last_column)};
        // The old area must leave both index and list before the next search, which would find it
        // again. If the grown area is too large for the index, nothing would overwrite the old
        // ids, and merge_at would go on answering with the old area.
        index_merge(sheet, *old, false);
        sheet.merges.erase(std::find(sheet.merges.begin(), sheet.merges.end(), *old));
    }
    sheet.merges.push_back(area);
    index_merge(sheet, area, true);
    // The hidden cells keep no value; only cells there are looked at, so a large area costs
    // the rows the sheet has, not its size.
    sheet.cells.for_each_in(area, [&area](int row, int column, SheetCells::Cell& cell) {
        if (row != area.first_row || column != area.first_column) cell.value.clear();
    });
    return true;
}

bool Workbook::set_number_format(const QString& format) {
    return change_formats({edit_number_format, 0, format},
                          [&](CellFormat& f) { f.number_format = format; });
}

bool Workbook::set_font_name(const QString& name) {
    if (name.isEmpty()) return false;
    return change_formats({edit_font_name, 0, name}, [&](CellFormat& f) { f.font_name = name; });
}

bool Workbook::set_font_size(double size) {
    // Written as a negated test so that NaN, which fails both comparisons, is refused too.
    if (!(size >= 1 && size <= max_font_size)) return false;
    // The bits of the double tell sizes apart exactly; turned into a whole number, 10 and 10.5
    // would pass for the same edit.
    return change_formats({edit_font_size, std::bit_cast<std::uint64_t>(size), {}},
                          [&](CellFormat& f) { f.font_size = size; });
}

bool Workbook::set_bold(bool bold) {
    return change_formats({edit_bold, bold, {}}, [&](CellFormat& f) { f.bold = bold; });
}

bool Workbook::set_horizontal_alignment(HorizontalAlignment alignment) {
    return set_horizontal_alignment(static_cast<int>(alignment));
}

// The value is checked before the cast, so no cell gets an alignment outside the known ones. The
// overload taking the enum comes through here too.
bool Workbook::set_horizontal_alignment(int spreadsheet_value) {
    if (!is_known_alignment(spreadsheet_value)) return false;
    return change_formats(
        {edit_alignment, static_cast<std::uint32_t>(spreadsheet_value), {}},
        [&](CellFormat& f) { f.alignment = static_cast<HorizontalAlignment>(spreadsheet_value); });
}

bool Workbook::set_wrap_text(bool on) {
    return change_formats({edit_wrap, on, {}}, [&](CellFormat& f) { f.wrap_text = on; });
}

// Heights belong to rows, not cells, so no cells are made and the limit on cells does not apply. 0
// is accepted, NaN refused.
bool Workbook::set_row_height(double points) {
    if (!range_ || !(points >= 0 && points <= max_row_height)) return false;
    for (int r = range_->first_row; r <= range_->last_row; ++r)
        current_sheet().row_heights[r] = points;
    return true;
}

bool Workbook::set_column_width(double characters) {
    if (!range_ || !(characters >= 0 && characters <= max_column_width)) return false;
    for (int c = range_->first_column; c <= range_->last_column; ++c)
        current_sheet().column_widths[c] = characters;
    return true;
}

// Draws the outline of the range, not the lines inside it. A line between two cells is stored in
// both: for b2:c3 the upper line is the top of b2 and c2 and the bottom of b1 and c1. Were the
// neighbours left out, removing a line would leave their copy of it.
bool Workbook::draw_border(int line_style, int weight, std::uint32_t colour) {
    if (!range_ || !is_known_line_style(line_style) || !is_known_weight(weight)) return false;
    // No line takes the default edge whatever weight and colour came with it, so cells cleared
    // with different arguments end up with equal edges. The weight must still be a known one.
    const BorderEdge edge = line_style == border_line_none
                                ? BorderEdge{}
                                : BorderEdge{line_style, weight, colour & 0xFFFFFFu};
    const CellRange r = *range_;
    SheetCells& cells = current_sheet().cells;
    FormatChange top(cells, edge_edit(edit_top, edge), [&edge](CellFormat& f) { f.top = edge; });
    FormatChange bottom(cells, edge_edit(edit_bottom, edge),
                        [&edge](CellFormat& f) { f.bottom = edge; });
    FormatChange left(cells, edge_edit(edit_left, edge), [&edge](CellFormat& f) { f.left = edge; });
    FormatChange right(cells, edge_edit(edit_right, edge),
                       [&edge](CellFormat& f) { f.right = edge; });
    for (int c = r.first_column; c <= r.last_column; ++c) {
        top.apply(cells.touch(r.first_row, c));
        // At the rim of the sheet there is no neighbour to share the line with.
        if (r.first_row > 0) bottom.apply(cells.touch(r.first_row - 1, c));
        bottom.apply(cells.touch(r.last_row, c));
        if (r.last_row + 1 < sheet_max_rows) top.apply(cells.touch(r.last_row + 1, c));
    }
    for (int row = r.first_row; row <= r.last_row; ++row) {
        left.apply(cells.touch(row, r.first_column));
        if (r.first_column > 0) right.apply(cells.touch(row, r.first_column - 1));
        right.apply(cells.touch(row, r.last_column));
        if (r.last_column + 1 < sheet_max_columns) left.apply(cells.touch(row, r.last_column + 1));
    }
    return true;
}

// The name is forgotten first and kept again only once the file is written, so after a failure
// save returns false until a save_as succeeds.
bool Workbook::save_as(const QString& path) {
    file_name_.clear();
    if (path.isEmpty() || !write_workbook_xlsx(sheets_, path)) return false;
    file_name_ = path;
    return true;
}

bool Workbook::save() {
    if (file_name_.isEmpty()) return false;
    // Passes a copy: save_as clears file_name_ before it reads `path`, so a reference to the
    // member itself would arrive empty.
    return save_as(QString(file_name_));
}

}  // namespace qinghe
