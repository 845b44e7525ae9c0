#include "platform/workbook_writer.h"

#include <xlsxwriter.h>

#include <QFile>
#include <QFileInfo>
#include <optional>
#include <unordered_map>

#include "platform/file_io.h"
#include "platform/xlsx_package.h"

namespace qinghe {

namespace {

bool is_hex_digit(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Readers turn "_x" + four hex digits + "_" into the character it codes; the library escapes
// the characters it must but leaves such text as typed, so its "_" is escaped here ("_x005F_").
QString protect_escape_lookalikes(const QString& text) {
    if (!text.contains(QLatin1String("_x"))) return text;
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool lookalike = text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' &&
                               text[i + 6] == u'_' && is_hex_digit(text[i + 2]) &&
                               is_hex_digit(text[i + 3]) && is_hex_digit(text[i + 4]) &&
                               is_hex_digit(text[i + 5]);
        out += lookalike ? QStringLiteral("_x005F_") : QString(text[i]);
    }
    return out;
}

std::uint8_t border_style(const BorderEdge& edge) {
    switch (edge.line_style) {
        case border_line_continuous:
            switch (edge.weight) {
                case border_weight_hairline:
                    return LXW_BORDER_HAIR;
                case border_weight_medium:
                    return LXW_BORDER_MEDIUM;
                case border_weight_thick:
                    return LXW_BORDER_THICK;
                default:
                    return LXW_BORDER_THIN;
            }
        case border_line_dash:
            return edge.weight == border_weight_medium || edge.weight == border_weight_thick
                       ? LXW_BORDER_MEDIUM_DASHED
                       : LXW_BORDER_DASHED;
        case border_line_dot:
            return LXW_BORDER_DOTTED;
        case border_line_double:
            return LXW_BORDER_DOUBLE;
        default:
            return LXW_BORDER_NONE;
    }
}

// COLORREF keeps red in the low byte; the file wants 0xRRGGBB, where 0 means "no colour".
lxw_color_t file_colour(std::uint32_t colorref) {
    const lxw_color_t rgb =
        ((colorref & 0xFF) << 16) | (colorref & 0xFF00) | ((colorref >> 16) & 0xFF);
    return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;
}

std::uint8_t file_alignment(HorizontalAlignment a) {
    switch (a) {
        case HorizontalAlignment::left:
            return LXW_ALIGN_LEFT;
        case HorizontalAlignment::centre:
            return LXW_ALIGN_CENTER;
        case HorizontalAlignment::right:
            return LXW_ALIGN_RIGHT;
        case HorizontalAlignment::justify:
            return LXW_ALIGN_JUSTIFY;
        case HorizontalAlignment::general:
            break;
    }
    return LXW_ALIGN_NONE;
}

// One file format per distinct cell format; the plain default format is none at all.
class FormatTable {
  public:
    explicit FormatTable(lxw_workbook* book) : book_(book) {}

    lxw_format* get(const CellFormat& f) {
        if (f == CellFormat{}) return nullptr;
        auto it = formats_.find(f);
        if (it != formats_.end()) return it->second;
        lxw_format* format = workbook_add_format(book_);
        if (!format) return nullptr;
        if (!f.font_name.isEmpty()) format_set_font_name(format, f.font_name.toUtf8().constData());
        if (f.font_size > 0) format_set_font_size(format, f.font_size);
        if (f.bold) format_set_bold(format);
        if (f.alignment != HorizontalAlignment::general)
            format_set_align(format, file_alignment(f.alignment));
        if (f.wrap_text) format_set_text_wrap(format);
        // Text is a built-in format; given as a code it would become a custom format that some
        // programs do not treat as text.
        if (f.number_format == u"@")
            format_set_num_format_index(format, 49);
        else if (!f.number_format.isEmpty())
            format_set_num_format(format, f.number_format.toUtf8().constData());
        if (f.top.line_style) {
            format_set_top(format, border_style(f.top));
            format_set_top_color(format, file_colour(f.top.colour));
        }
        if (f.bottom.line_style) {
            format_set_bottom(format, border_style(f.bottom));
            format_set_bottom_color(format, file_colour(f.bottom.colour));
        }
        if (f.left.line_style) {
            format_set_left(format, border_style(f.left));
            format_set_left_color(format, file_colour(f.left.colour));
        }
        if (f.right.line_style) {
            format_set_right(format, border_style(f.right));
            format_set_right_color(format, file_colour(f.right.colour));
        }
        formats_.emplace(f, format);
        return format;
    }

    // The file formats of a list of cell formats by their numbers there, filled as they are met;
    // sheets sharing a list share it.
    std::vector<std::optional<lxw_format*>>& numbered(const std::vector<CellFormat>& list) {
        std::vector<std::optional<lxw_format*>>& known = numbered_[&list];
        if (known.size() < list.size()) known.resize(list.size());
        return known;
    }

  private:
    lxw_workbook* book_;
    std::unordered_map<CellFormat, lxw_format*, CellFormatHash> formats_;
    std::unordered_map<const std::vector<CellFormat>*, std::vector<std::optional<lxw_format*>>>
        numbered_;
};

bool write_sheet(lxw_workbook* book, FormatTable& formats, const Sheet& sheet) {
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name.toUtf8().constData());
    if (!ws) return false;
    for (const CellRange& m : sheet.merges) {
        if (worksheet_merge_range(ws, m.first_row, m.first_column, m.last_row, m.last_column, "",
                                  nullptr) != LXW_NO_ERROR)
            return false;
    }
    // Each distinct format is looked up once; the cells name it by number.
    const std::vector<CellFormat>& list = sheet.cells.formats();
    std::vector<std::optional<lxw_format*>>& known = formats.numbered(list);
    lxw_error error = LXW_NO_ERROR;
    QByteArray text;
    sheet.cells.for_each([&](int row, int column, const SheetCells::Cell& cell) {
        if (error != LXW_NO_ERROR) return;
        std::optional<lxw_format*>& file_format = known[cell.format];
        if (!file_format) file_format = formats.get(list[cell.format]);
        lxw_format* format = *file_format;
        if (cell.value.isEmpty()) {
            error = worksheet_write_blank(ws, row, column, format);
        } else if (sheet.cells.format_of(cell).number_format != u"@" &&
                   is_plain_number_text(cell.value)) {
            error = worksheet_write_number(ws, row, column, cell.value.toDouble(), format);
        } else {
            text = protect_escape_lookalikes(cell.value).toUtf8();
            error = worksheet_write_string(ws, row, column, text.constData(), format);
        }
    });
    if (error != LXW_NO_ERROR) return false;
    for (const auto& [row, height] : sheet.row_heights)
        if (worksheet_set_row(ws, row, height, nullptr) != LXW_NO_ERROR) return false;
    for (const auto& [column, width] : sheet.column_widths)
        if (worksheet_set_column(ws, column, column, width, nullptr) != LXW_NO_ERROR) return false;

    const PageSetup& page = sheet.page_setup;
    if (page.paper_size > 0 && page.paper_size < 256)
        worksheet_set_paper(ws, static_cast<std::uint8_t>(page.paper_size));
    if (page.orientation == orientation_landscape) worksheet_set_landscape(ws);
    if (page.orientation == orientation_portrait) worksheet_set_portrait(ws);
    if (page.center_horizontally) worksheet_center_horizontally(ws);
    if (page.center_vertically) worksheet_center_vertically(ws);
    auto inches = [](double points) { return points < 0 ? -1.0 : points / 72.0; };
    if (page.left_margin >= 0 || page.right_margin >= 0 || page.top_margin >= 0 ||
        page.bottom_margin >= 0)
        worksheet_set_margins(ws, inches(page.left_margin), inches(page.right_margin),
                              inches(page.top_margin), inches(page.bottom_margin));
    if (page.fit_to_pages_wide > 0 || page.fit_to_pages_tall > 0)
        worksheet_fit_to_pages(ws, static_cast<std::uint16_t>(page.fit_to_pages_wide),
                               static_cast<std::uint16_t>(page.fit_to_pages_tall));
    return true;
}

}  // namespace

bool is_plain_number_text(const QString& text) {
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'-') ++i;
    const qsizetype int_start = i;
    while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i;
    const qsizetype int_digits = i - int_start;
    if (int_digits == 0) return false;
    // "007" keeps its zeros only as text.
    if (int_digits > 1 && text[int_start] == u'0') return false;
    qsizetype frac_digits = 0;
    if (i < text.size() && text[i] == u'.') {
        ++i;
        while (i < text.size() && text[i] >= u'0' && text[i] <= u'9') ++i, ++frac_digits;
        if (frac_digits == 0) return false;
    }
    if (i != text.size()) return false;
    // Past 15 significant digits a number cell would silently change the value.
    return int_digits + frac_digits <= 15;
}

bool write_workbook_xlsx(const std::vector<Sheet>& sheets, const QString& path) {
    const QFileInfo target(path);
    if (target.fileName().isEmpty() || sheets.empty()) return false;
    ReplacingFile file(path);
    if (!file.open()) return false;

    // The library writes every part to a temporary file of its own before it packs them, by
    // default in /tmp; beside the target they share the disk whose space the file needs anyway.
    // They go into a folder of ours there: what the library leaves when the export is killed
    // goes with that folder, at the next write beside the target or the next start.
    TemporaryFolder parts(target.absolutePath());
    if (!parts.make()) return false;
    QByteArray parts_folder = QFile::encodeName(parts.path());
    lxw_workbook_options options{};
    options.tmpdir = parts_folder.data();
    lxw_workbook* book =
        workbook_new_opt(QFile::encodeName(file.temp_path()).constData(), &options);
    if (!book) return false;
    FormatTable formats(book);
    bool ok = true;
    for (const Sheet& sheet : sheets) {
        if (!write_sheet(book, formats, sheet)) {
            ok = false;
            break;
        }
    }
    // Closing writes the file and frees the workbook; it must run even after a failure.
    if (workbook_close(book) != LXW_NO_ERROR) ok = false;
    // The library goes on over a part it could not write whole and still reports success.
    const int sheet_count = static_cast<int>(sheets.size());
    return ok && file.commit([sheet_count](const QString& written) {
        return xlsx_package_is_whole(written, sheet_count);
    });
}

}  // namespace qinghe
