#include "platform/workbook.h"

#include <algorithm>

#include "platform/workbook_writer.h"

namespace qinghe {

namespace {

constexpr int max_row_height = 409;
constexpr int max_column_width = 255;
constexpr int max_font_size = 409;
// Every cell of a range is kept on its own, so a range of a whole sheet would never finish; the
// exports touch a few hundred cells at a time.
constexpr long long max_cells_per_operation = 1'000'000;

long long cell_count(const CellRange& r) {
    return static_cast<long long>(r.last_row - r.first_row + 1) *
           (r.last_column - r.first_column + 1);
}

// Merged areas up to this size have each cell in the sheet's index; a sheet holds few larger.
constexpr long long max_indexed_merge_cells = 4096;

std::int64_t cell_key(int row, int column) {
    return static_cast<std::int64_t>(row) * sheet_max_columns + column;
}

void index_merge(Sheet& sheet, const CellRange& area, bool add) {
    if (cell_count(area) > max_indexed_merge_cells) return;
    for (int r = area.first_row; r <= area.last_row; ++r) {
        for (int c = area.first_column; c <= area.last_column; ++c) {
            if (add)
                sheet.merged_cells[cell_key(r, c)] = area;
            else
                sheet.merged_cells.erase(cell_key(r, c));
        }
    }
}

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

}  // namespace

const SheetCell* Sheet::cell(int row, int column) const {
    auto it = cells.find({row, column});
    return it == cells.end() ? nullptr : &it->second;
}

std::optional<CellRange> Sheet::merge_at(int row, int column) const {
    if (!merged_cells.empty()) {
        const auto it = merged_cells.find(cell_key(row, column));
        if (it != merged_cells.end()) return it->second;
    }
    // Large areas are not indexed cell by cell, and a sheet put together by hand not at all.
    for (const CellRange& m : merges)
        if ((merged_cells.empty() || cell_count(m) > max_indexed_merge_cells) &&
            m.contains(row, column))
            return m;
    return std::nullopt;
}

QString sheet_column_name(int column) {
    if (column < 1 || column > sheet_max_columns) return {};
    QString name;
    while (column > 0) {
        const int rest = (column - 1) % 26;
        name.prepend(QChar(u'a' + rest));
        column = (column - 1) / 26;
    }
    return name;
}

std::optional<std::pair<int, int>> parse_cell_name(const QString& name) {
    qsizetype i = 0;
    long long column = 0;
    while (i < name.size() && name[i].isLetter() && name[i].unicode() < 128) {
        column = column * 26 + (name[i].toLower().unicode() - u'a' + 1);
        if (column > sheet_max_columns) return std::nullopt;
        ++i;
    }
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

bool is_valid_sheet_name(const QString& name) {
    if (name.isEmpty() || name.size() > 31) return false;
    if (name.startsWith(u'\'') || name.endsWith(u'\'')) return false;
    for (QChar c : name)
        if (QStringView(u"[]:*?/\\").contains(c) || c.unicode() < 32) return false;
    return true;
}

Workbook::Workbook() {
    for (int i = 0; i < 3; ++i) add_sheet();
}

void Workbook::add_sheet() {
    for (int n = sheet_count() + 1;; ++n) {
        const QString name = QStringLiteral("Sheet%1").arg(n);
        const bool taken = std::any_of(sheets_.begin(), sheets_.end(), [&](const Sheet& s) {
            return s.name.compare(name, Qt::CaseInsensitive) == 0;
        });
        if (!taken) {
            Sheet sheet;
            sheet.name = name;
            sheets_.push_back(std::move(sheet));
            return;
        }
    }
}

bool Workbook::remove_sheet(int number) {
    if (number < 1 || number > sheet_count() || sheet_count() == 1) return false;
    sheets_.erase(sheets_.begin() + (number - 1));
    current_ = 0;
    range_.reset();
    return true;
}

bool Workbook::select_sheet(int number) {
    if (number < 1 || number > sheet_count()) return false;
    current_ = number - 1;
    range_.reset();
    return true;
}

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
    range_ = CellRange{std::min(first->first, last->first), std::min(first->second, last->second),
                       std::max(first->first, last->first), std::max(first->second, last->second)};
    return true;
}

template <typename Change>
bool Workbook::for_each_cell(Change change) {
    if (!range_ || cell_count(*range_) > max_cells_per_operation) return false;
    for (int r = range_->first_row; r <= range_->last_row; ++r)
        for (int c = range_->first_column; c <= range_->last_column; ++c)
            change(current_sheet().cells[{r, c}]);
    return true;
}

bool Workbook::write_value(const QString& text) {
    if (!range_ || cell_count(*range_) > max_cells_per_operation) return false;
    Sheet& sheet = current_sheet();
    for (int r = range_->first_row; r <= range_->last_row; ++r) {
        for (int c = range_->first_column; c <= range_->last_column; ++c) {
            const auto merged = sheet.merge_at(r, c);
            // The hidden cells of a merged area keep no value of their own.
            if (merged && (merged->first_row != r || merged->first_column != c)) continue;
            sheet.cells[{r, c}].value = text;
        }
    }
    return true;
}

bool Workbook::merge() {
    if (!range_) return false;
    if (range_->is_single_cell()) return true;
    Sheet& sheet = current_sheet();
    CellRange area = *range_;
    // An older merge the area overlaps: a small area asks the index of small merges cell by cell
    // and looks at the large ones; a large area looks at them all.
    auto overlapping = [&sheet, &area]() -> std::optional<CellRange> {
        const bool small = cell_count(area) <= max_indexed_merge_cells;
        if (small) {
            for (int r = area.first_row; r <= area.last_row; ++r)
                for (int c = area.first_column; c <= area.last_column; ++c)
                    if (auto it = sheet.merged_cells.find(cell_key(r, c));
                        it != sheet.merged_cells.end())
                        return it->second;
        }
        for (const CellRange& m : sheet.merges)
            if ((!small || cell_count(m) > max_indexed_merge_cells) && m.overlaps(area)) return m;
        return std::nullopt;
    };
    // An area overlapping older merges swallows them whole, which may reach further ones.
    while (const std::optional<CellRange> old = overlapping()) {
        area = CellRange{std::min(area.first_row, old->first_row),
                         std::min(area.first_column, old->first_column),
                         std::max(area.last_row, old->last_row),
                         std::max(area.last_column, old->last_column)};
        index_merge(sheet, *old, false);
        sheet.merges.erase(std::find(sheet.merges.begin(), sheet.merges.end(), *old));
    }
    sheet.merges.push_back(area);
    index_merge(sheet, area, true);
    auto clear_hidden = [&area](const std::pair<int, int>& pos, SheetCell& cell) {
        if (pos.first != area.first_row || pos.second != area.first_column) cell.value.clear();
    };
    // A small area looks up its own cells; a large one goes through the cells the sheet has.
    if (cell_count(area) <= static_cast<long long>(sheet.cells.size())) {
        for (int r = area.first_row; r <= area.last_row; ++r) {
            auto it = sheet.cells.lower_bound({r, area.first_column});
            for (; it != sheet.cells.end() && it->first.first == r &&
                   it->first.second <= area.last_column;
                 ++it)
                clear_hidden(it->first, it->second);
        }
    } else {
        for (auto& [pos, cell] : sheet.cells)
            if (area.contains(pos.first, pos.second)) clear_hidden(pos, cell);
    }
    return true;
}

bool Workbook::set_number_format(const QString& format) {
    return for_each_cell([&](SheetCell& c) { c.format.number_format = format; });
}

bool Workbook::set_font_name(const QString& name) {
    if (name.isEmpty()) return false;
    return for_each_cell([&](SheetCell& c) { c.format.font_name = name; });
}

bool Workbook::set_font_size(double size) {
    if (!(size >= 1 && size <= max_font_size)) return false;
    return for_each_cell([&](SheetCell& c) { c.format.font_size = size; });
}

bool Workbook::set_bold(bool bold) {
    return for_each_cell([&](SheetCell& c) { c.format.bold = bold; });
}

bool Workbook::set_horizontal_alignment(HorizontalAlignment alignment) {
    return set_horizontal_alignment(static_cast<int>(alignment));
}

bool Workbook::set_horizontal_alignment(int spreadsheet_value) {
    if (!is_known_alignment(spreadsheet_value)) return false;
    return for_each_cell([&](SheetCell& c) {
        c.format.alignment = static_cast<HorizontalAlignment>(spreadsheet_value);
    });
}

bool Workbook::set_wrap_text(bool on) {
    return for_each_cell([&](SheetCell& c) { c.format.wrap_text = on; });
}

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

bool Workbook::draw_border(int line_style, int weight, std::uint32_t colour) {
    if (!range_ || !is_known_line_style(line_style) || !is_known_weight(weight)) return false;
    const BorderEdge edge = line_style == border_line_none
                                ? BorderEdge{}
                                : BorderEdge{line_style, weight, colour & 0xFFFFFFu};
    const CellRange r = *range_;
    auto& cells = current_sheet().cells;
    for (int c = r.first_column; c <= r.last_column; ++c) {
        cells[{r.first_row, c}].format.top = edge;
        if (r.first_row > 0) cells[{r.first_row - 1, c}].format.bottom = edge;
        cells[{r.last_row, c}].format.bottom = edge;
        if (r.last_row + 1 < sheet_max_rows) cells[{r.last_row + 1, c}].format.top = edge;
    }
    for (int row = r.first_row; row <= r.last_row; ++row) {
        cells[{row, r.first_column}].format.left = edge;
        if (r.first_column > 0) cells[{row, r.first_column - 1}].format.right = edge;
        cells[{row, r.last_column}].format.right = edge;
        if (r.last_column + 1 < sheet_max_columns)
            cells[{row, r.last_column + 1}].format.left = edge;
    }
    return true;
}

bool Workbook::save_as(const QString& path) {
    file_name_.clear();
    if (path.isEmpty() || !write_workbook_xlsx(sheets_, path)) return false;
    file_name_ = path;
    return true;
}

bool Workbook::save() {
    if (file_name_.isEmpty()) return false;
    return save_as(QString(file_name_));
}

}  // namespace qinghe
