// Measures the timetable workbook and the master print on a real timetable file, opened the
// way the program opens it:
//
//     export_bench FILE.PKB OUT.xlsx [--print OUT.pdf] [--print-class OUT.pdf] [--repeat N]
//     export_bench --generate CLASSES,DAYS,PERIODS OUT.xlsx [--seed N] [--print OUT.pdf] ...
//
// A board without lessons is first scheduled once, as the office exports a finished timetable.
// One line of key=value fields is printed: sheets, the workbook's time and size, beside it the
// floor (the workbook library alone writing the same cells and formats, prepared beforehand),
// and the print's time and size. Times are the median of N rounds; beside the workbook's and the
// floor's, their CPU time and minor page faults (medians too), which a busy machine disturbs less.
// --print-class prints the first class's week through the class window's print, so its sizes can be
// looked at.
#include <xlsxwriter.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "app/timetable_lifecycle.h"
#include "bench_timetable.h"
#include "board/board_windows.h"
#include "board/personal_timetable.h"
#include "output/master_print.h"
#include "output/personal_print.h"
#include "output/timetable_export.h"
#include "output/timetable_workbook.h"
#include "platform/printing_qt.h"
#include "platform/prompts.h"
#include "platform/workbook_reader.h"
#include "platform/workbook_writer.h"
#include "scheduling/engine.h"
#include "store/item_store.h"
#include "store/options_ini.h"
#include "timetable/board_grid.h"
#include "timetable/open_timetable.h"

namespace {

using namespace qinghe;

const char* const kUsage =
    "export_bench FILE.PKB OUT.xlsx [--print OUT.pdf] [--print-class OUT.pdf] [--repeat N]\n"
    "       export_bench --generate CLASSES,DAYS,PERIODS OUT.xlsx [--seed N] [--print OUT.pdf]\n"
    "                    [--print-class OUT.pdf] [--repeat N]";

// Answers the file dialogs with the paths of the command line and keeps the messages.
class ScriptedPrompts : public SilentPrompts {
  public:
    QString next_path;
    QStringList messages;
    void information(const QString& text, const QString&) override { messages << text; }
    QString save_file(const QString&, const QString&, const QString&) override { return next_path; }
    bool open_document(const QString&) override { return true; }
    bool reveal_file(const QString&) override { return true; }
};

// The workbook as the library takes it: every text already in UTF-8, every distinct format once,
// each cell naming its format by number. Making this is not part of the floor.
struct FloorCell {
    int row = 0;
    int column = 0;
    enum { blank, number, text } kind = blank;
    double number_value = 0;
    QByteArray text_value;
    int format = -1;
};

struct FloorSheet {
    QByteArray name;
    std::vector<CellRange> merges;
    std::vector<FloorCell> cells;
    std::vector<std::pair<int, double>> rows;
    std::vector<std::pair<int, double>> columns;
    PageSetup page;
};

struct FloorBook {
    std::vector<CellFormat> formats;
    std::vector<FloorSheet> sheets;
};

FloorBook floor_book(const std::vector<Sheet>& sheets) {
    FloorBook book;
    auto key = [](const CellFormat& f) {
        auto edge = [](const BorderEdge& e) {
            return std::tuple(e.line_style, e.weight, e.colour);
        };
        return std::tuple(f.font_name, f.font_size, f.bold, static_cast<int>(f.alignment),
                          f.wrap_text, f.number_format, edge(f.top), edge(f.bottom), edge(f.left),
                          edge(f.right));
    };
    std::map<decltype(key(CellFormat{})), int> numbers;
    for (const Sheet& sheet : sheets) {
        FloorSheet out;
        out.name = sheet.name.toUtf8();
        out.merges = sheet.merges;
        sheet.cells.for_each([&](int row, int column, const SheetCells::Cell& stored) {
            const CellFormat& format = sheet.cells.format_of(stored);
            FloorCell c;
            c.row = row;
            c.column = column;
            if (!(format == CellFormat{})) {
                auto [it, added] = numbers.emplace(key(format), int(book.formats.size()));
                if (added) book.formats.push_back(format);
                c.format = it->second;
            }
            if (stored.value.isEmpty()) {
                c.kind = FloorCell::blank;
            } else if (format.number_format != u"@" && is_plain_number_text(stored.value)) {
                c.kind = FloorCell::number;
                c.number_value = stored.value.toDouble();
            } else {
                c.kind = FloorCell::text;
                c.text_value = stored.value.toUtf8();
            }
            out.cells.push_back(std::move(c));
        });
        out.rows.assign(sheet.row_heights.begin(), sheet.row_heights.end());
        out.columns.assign(sheet.column_widths.begin(), sheet.column_widths.end());
        out.page = sheet.page_setup;
        book.sheets.push_back(std::move(out));
    }
    return book;
}

std::uint8_t floor_border(const BorderEdge& e) {
    if (e.line_style != border_line_continuous) return LXW_BORDER_NONE;
    return e.weight == border_weight_thick ? LXW_BORDER_THICK : LXW_BORDER_THIN;
}

// The library alone writing the prepared workbook: formats, cells, merges, sizes, page setup.
bool write_floor(const FloorBook& book, const QString& path) {
    lxw_workbook_options options{};
    lxw_workbook* wb = workbook_new_opt(QFile::encodeName(path).constData(), &options);
    if (!wb) return false;
    std::vector<lxw_format*> formats;
    for (const CellFormat& f : book.formats) {
        lxw_format* format = workbook_add_format(wb);
        if (!f.font_name.isEmpty()) format_set_font_name(format, f.font_name.toUtf8().constData());
        if (f.font_size > 0) format_set_font_size(format, f.font_size);
        if (f.bold) format_set_bold(format);
        if (f.alignment == HorizontalAlignment::centre) format_set_align(format, LXW_ALIGN_CENTER);
        if (f.alignment == HorizontalAlignment::left) format_set_align(format, LXW_ALIGN_LEFT);
        if (f.alignment == HorizontalAlignment::right) format_set_align(format, LXW_ALIGN_RIGHT);
        if (f.wrap_text) format_set_text_wrap(format);
        if (f.number_format == u"@") format_set_num_format_index(format, 49);
        if (f.top.line_style) format_set_top(format, floor_border(f.top));
        if (f.bottom.line_style) format_set_bottom(format, floor_border(f.bottom));
        if (f.left.line_style) format_set_left(format, floor_border(f.left));
        if (f.right.line_style) format_set_right(format, floor_border(f.right));
        formats.push_back(format);
    }
    for (const FloorSheet& sheet : book.sheets) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, sheet.name.constData());
        for (const CellRange& m : sheet.merges)
            worksheet_merge_range(ws, m.first_row, m.first_column, m.last_row, m.last_column, "",
                                  nullptr);
        for (const FloorCell& c : sheet.cells) {
            lxw_format* format = c.format < 0 ? nullptr : formats[size_t(c.format)];
            if (c.kind == FloorCell::blank)
                worksheet_write_blank(ws, c.row, c.column, format);
            else if (c.kind == FloorCell::number)
                worksheet_write_number(ws, c.row, c.column, c.number_value, format);
            else
                worksheet_write_string(ws, c.row, c.column, c.text_value.constData(), format);
        }
        for (const auto& [row, height] : sheet.rows) worksheet_set_row(ws, row, height, nullptr);
        for (const auto& [column, width] : sheet.columns)
            worksheet_set_column(ws, column, column, width, nullptr);
        if (sheet.page.paper_size > 0)
            worksheet_set_paper(ws, static_cast<std::uint8_t>(sheet.page.paper_size));
        if (sheet.page.orientation == orientation_landscape) worksheet_set_landscape(ws);
        if (sheet.page.center_horizontally) worksheet_center_horizontally(ws);
        worksheet_set_margins(ws, sheet.page.left_margin / 72, sheet.page.right_margin / 72,
                              sheet.page.top_margin / 72, sheet.page.bottom_margin / 72);
        if (sheet.page.fit_to_pages_wide > 0 || sheet.page.fit_to_pages_tall > 0)
            worksheet_fit_to_pages(ws, static_cast<std::uint16_t>(sheet.page.fit_to_pages_wide),
                                   static_cast<std::uint16_t>(sheet.page.fit_to_pages_tall));
    }
    return workbook_close(wb) == LXW_NO_ERROR;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The workbook and the PDF are taken out first; the rest is the drivers' shared command line.
    QStringList args = QCoreApplication::arguments();
    QString pdf, class_pdf, xlsx;
    auto take_option = [&args](const QString& name, QString& value) {
        const qsizetype at = args.indexOf(name);
        if (at > 0 && at + 1 < args.size()) {
            value = args[at + 1];
            args.remove(at, 2);
        }
    };
    take_option(QStringLiteral("--print"), pdf);
    take_option(QStringLiteral("--print-class"), class_pdf);
    for (qsizetype i = args.size() - 1; i > 0; --i) {
        if (args[i].endsWith(QStringLiteral(".xlsx")) && !args[i - 1].startsWith(u'-')) {
            xlsx = args.takeAt(i);
            break;
        }
    }
    if (xlsx.isEmpty()) {
        std::fprintf(stderr, "no OUT.xlsx given\nusage: %s\n", kUsage);
        return 2;
    }
    const bench::BenchArgs o = bench::parse_bench_args(args, "--repeat", 1, kUsage);
    std::optional<QTemporaryDir> home;
    const QString path = bench::prepare_timetable(o, home);

    OpenTimetable tt;
    bench::open_scheduled_timetable(tt, path, o.seed);

    ScriptedPrompts prompts;
    install_prompts(&prompts);
    prompts.next_path = QFileInfo(xlsx).absoluteFilePath();
    bool exported = true;
    const bench::RoundCost workbook =
        bench::median_cost(o.count, [&] { exported = exported && export_all_timetables(tt); });
    const double workbook_ms = workbook.ms;
    if (!exported) {
        std::fprintf(stderr, "the workbook was not written: %s\n",
                     qPrintable(prompts.messages.join(u' ')));
        return 1;
    }
    const auto sheets = read_all_sheets(prompts.next_path);

    // The same workbook once more, its two halves timed apart: building the sheets in memory
    // and writing them; then handed to the library alone.
    const StoreBatch file = tt.document().batch();
    const TimetableExportRequest request{
        file.read(QStringLiteral("教师任课设置"), QStringLiteral("教师名单"))
            .split(u',', Qt::SkipEmptyParts),
        false, QDate::currentDate()};
    std::optional<Workbook> built;
    const double model_ms = bench::median_ms(
        o.count, [&] { built = build_timetable_workbook(tt, file, OptionsIni(), request); });
    const QString floor_path = prompts.next_path + QStringLiteral(".floor.xlsx");
    const double write_ms =
        bench::median_ms(o.count, [&] { write_workbook_xlsx(built->sheets(), floor_path); });
    const FloorBook floor = floor_book(built->sheets());
    bool floor_written = true;
    const bench::RoundCost floor_cost = bench::median_cost(
        o.count, [&] { floor_written = write_floor(floor, floor_path) && floor_written; });
    const double floor_ms = floor_cost.ms;
    QFile::remove(floor_path);
    if (!floor_written) {
        std::fprintf(stderr, "the floor workbook was not written\n");
        return 1;
    }

    QElapsedTimer timer;
    qint64 print_ms = -1;
    qint64 pdf_bytes = 0;
    QtPrinting printing(false);
    install_printing(&printing);
    if (!pdf.isEmpty()) {
        prompts.next_path = QFileInfo(pdf).absoluteFilePath();
        timer.start();
        const PrintOutcome printed = print_master_timetable(tt);
        print_ms = timer.elapsed();
        if (printed != PrintOutcome::printed) {
            std::fprintf(stderr, "the master timetable was not printed\n");
            return 1;
        }
        pdf_bytes = QFileInfo(prompts.next_path).size();
    }
    if (!class_pdf.isEmpty()) {
        // The class window opened on the first class, and its 打印.
        ensure_default_layout(tt);
        tt.class_view_mode = kClassViewMode;
        BoardWindows windows;
        PersonalTimetable view(tt, windows, GridPos{2, 1});
        prompts.next_path = QFileInfo(class_pdf).absoluteFilePath();
        if (print_personal_timetable(tt, view) != PrintOutcome::printed) {
            std::fprintf(stderr, "the class timetable was not printed\n");
            return 1;
        }
    }
    install_printing(nullptr);
    install_prompts(nullptr);
    std::printf(
        "classes=%d lessons=%d sheets=%lld workbook_ms=%.1f floor_ms=%.1f ratio=%.2f "
        "model_ms=%.1f write_ms=%.1f cpu_ms=%.1f floor_cpu_ms=%.1f faults=%ld floor_faults=%ld "
        "bytes=%lld print_ms=%lld pdf_bytes=%lld\n",
        tt.grid.class_count(), count_lessons(tt.grid),
        static_cast<long long>(sheets ? sheets->size() : 0), workbook_ms, floor_ms,
        floor_ms > 0 ? workbook_ms / floor_ms : 0.0, model_ms, write_ms, workbook.cpu_ms,
        floor_cost.cpu_ms, workbook.faults, floor_cost.faults,
        static_cast<long long>(QFileInfo(xlsx).size()), static_cast<long long>(print_ms),
        static_cast<long long>(pdf_bytes));
    return 0;
}
