#include "platform/printing_qt.h"

#include <QApplication>
#include <QFileInfo>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <QTextDocument>
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/file_io.h"
#include "platform/prompts.h"
#include "platform/text_fit.h"
#include "platform/window_place_qt.h"

namespace qinghe {
namespace {

const QString kPdfCaption = QStringLiteral("打印到PDF文件");
const QString kPdfFilter = QStringLiteral("PDF文件|*.pdf");
const QString kPdfFolderCaption = QStringLiteral("选择保存PDF文件的文件夹");
const QString kPrinterRefused = QStringLiteral("打印失败,打印机没有接受打印任务.");
const QString kFileRefused = QStringLiteral("打印失败,无法写入文件:\r\n");

// The word processor's default margins, so a letter sits on the page as it always did.
const QMarginsF kDocumentMargins(31.7, 25.4, 31.7, 25.4);

// A job name as a file name: the folder separators a name could hold would leave the folder.
QString job_file_name(QString job) {
    job.replace(u'/', u'_');
    job.replace(u'\\', u'_');
    return job + QStringLiteral(".pdf");
}

QFont font_of(const QString& family, double pixels) {
    QFont font;
    if (!family.isEmpty()) font.setFamily(family);
    font.setPixelSize(std::max(1, static_cast<int>(pixels)));
    return font;
}

QString cell_lines(QString text) {
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

struct CellLayout {
    QFont font;
    QStringList lines;
    double line_height = 0;
};

// The text at the largest size up to `max_pixels` at which it fits the box, so a roomy cell is
// filled up to the size asked for and a small one shrinks rather than breaking words.
CellLayout fitting_layout(const QString& family, double max_pixels, const QString& text,
                          const QSizeF& box) {
    const FittedText fitted =
        fit_text(text, box, static_cast<int>(max_pixels),
                 [&family](int pixels) { return QFontMetricsF(font_of(family, pixels)); });
    CellLayout layout;
    layout.font = font_of(family, fitted.size);
    layout.lines = fitted.lines;
    layout.line_height = QFontMetricsF(layout.font).height();
    return layout;
}

void draw_cell_text(QPainter& painter, const CellLayout& layout, const QRectF& box) {
    painter.setFont(layout.font);
    double y = box.top() + (box.height() - layout.lines.size() * layout.line_height) / 2;
    for (const QString& line : layout.lines) {
        painter.drawText(QRectF(box.left(), y, box.width(), layout.line_height),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, line);
        y += layout.line_height;
    }
}

// `scale` turns page units into device pixels, `point` points into device pixels.
void draw_grid(QPainter& painter, const PrintGrid& grid, const QRectF& area, double scale,
               double point) {
    if (grid.rows <= 0 || grid.columns <= 0) return;
    const double cw = area.width() / grid.columns;
    const double rh = area.height() / grid.rows;
    // Which cells a merge covers, and the anchor that stands for it.
    std::vector<int> covered(static_cast<size_t>(grid.rows * grid.columns), -1);
    for (int i = 0; i < grid.merges.size(); ++i) {
        const CellSpan& m = grid.merges[i];
        for (int r = m.row; r < m.row + m.rows && r < grid.rows; ++r)
            for (int c = m.col; c < m.col + m.cols && c < grid.columns; ++c)
                covered[static_cast<size_t>(r * grid.columns + c)] = i;
    }
    const double padding = 2 * point;
    // Cells of one size lay out a text alike, and a school's grid repeats its subjects and names.
    QHash<QString, CellLayout> single_cell_layouts;
    painter.setPen(QPen(Qt::black, std::max(1.0, scale)));
    for (int r = 0; r < grid.rows; ++r) {
        for (int c = 0; c < grid.columns; ++c) {
            const int merge = covered[static_cast<size_t>(r * grid.columns + c)];
            int rows = 1, cols = 1;
            if (merge >= 0) {
                const CellSpan& m = grid.merges[merge];
                if (m.row != r || m.col != c) continue;
                rows = std::min(m.rows, grid.rows - r);
                cols = std::min(m.cols, grid.columns - c);
            }
            const QRectF box(area.left() + c * cw, area.top() + r * rh, cols * cw, rows * rh);
            painter.drawRect(box);
            const QString text = cell_lines(grid.text(r, c));
            if (text.isEmpty()) continue;
            const QRectF inner = box.adjusted(padding, padding, -padding, -padding);
            if (rows == 1 && cols == 1) {
                auto it = single_cell_layouts.constFind(text);
                if (it == single_cell_layouts.constEnd()) {
                    it = single_cell_layouts.insert(
                        text,
                        fitting_layout(grid.font, grid.font_size * point, text, inner.size()));
                }
                draw_cell_text(painter, *it, inner);
            } else {
                draw_cell_text(
                    painter, fitting_layout(grid.font, grid.font_size * point, text, inner.size()),
                    inner);
            }
        }
    }
    painter.setPen(QPen(Qt::black, std::max(2.0, 3 * scale)));
    painter.drawRect(area);
}

// The document laid out on the device's paintable area, page by page, without the page numbers
// and extra margins Qt adds to a document that has no pages of its own.
void print_document_on(const QTextDocument& document, QPagedPaintDevice& device) {
    std::unique_ptr<QTextDocument> copy(document.clone());
    // A document without a paint device measures in pixels of the default resolution.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? qRound(screen->logicalDotsPerInchX()) : 96.0;
    copy->setDocumentMargin(0);
    copy->setPageSize(device.pageLayout().paintRect(QPageLayout::Inch).size() * dpi);
    copy->print(&device);
}

// The writer ends a file with its end-of-file mark; a file cut by a full disk has none.
bool pdf_is_whole(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 5) return false;
    file.seek(std::max<qint64>(0, file.size() - 64));
    return file.readAll().contains("%%EOF");
}

}  // namespace

void install_cjk_font_substitutions() {
    static bool done = false;
    if (done) return;
    done = true;
    const QStringList installed = {
        QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
        QStringLiteral("Noto Serif CJK SC"),   QStringLiteral("Source Han Sans SC"),
        QStringLiteral("AR PL UKai CN"),       QStringLiteral("AR PL UMing CN"),
        QStringLiteral("Droid Sans Fallback"),
    };
    for (const char16_t* stored :
         {u"黑体", u"楷体_GB2312", u"楷体", u"宋体", u"仿宋_GB2312", u"仿宋", u"SimHei", u"SimSun",
          u"KaiTi_GB2312", u"FangSong_GB2312"}) {
        QFont::insertSubstitutions(QString::fromUtf16(stored), installed);
    }
}

bool render_print_page(const PrintPage& page, QPagedPaintDevice& device) {
    install_cjk_font_substitutions();
    QPainter painter;
    if (!painter.begin(&device)) return false;
    const double page_w = device.width();
    const double page_h = device.height();
    // Font sizes are points, whatever the paper; the page's geometry is scaled to the paper.
    const double point = device.logicalDpiY() / 72.0;

    QFont title_font = font_of(page.title_font, page.title_size * point);
    // A long school name before 总课表 would run off the paper at the title's size.
    const double title_w = QFontMetricsF(title_font).horizontalAdvance(page.title);
    if (title_w > page_w)
        title_font = font_of(page.title_font, page.title_size * point * page_w / title_w);
    const double title_h = QFontMetricsF(title_font).height();
    std::vector<QFont> line_fonts;
    for (const PrintText& line : page.lines)
        line_fonts.push_back(font_of(line.font, line.size * point));
    // The room the title and the lines beside or under it take above the grid, at a scale.
    auto heading_height = [&](double scale) {
        double below = title_h;
        for (size_t i = 0; i < line_fonts.size(); ++i) {
            below = std::max(below, title_h + page.lines[static_cast<int>(i)].below_title * scale +
                                        QFontMetricsF(line_fonts[i]).height());
        }
        return below;
    };
    const double gap = 10;
    const double canvas_w = page.left_margin + page.grid_width + page.right_margin;
    const double scaled_h = page.top_margin + gap + page.grid_height + page.bottom_margin;
    // The largest scale at which the page fits the paper's width and, with its heading in
    // points, the paper's height.
    double scale = page_w / canvas_w;
    if (scale * scaled_h + heading_height(scale) > page_h) {
        double low = 0;
        double high = scale;
        for (int i = 0; i < 40; ++i) {
            const double mid = (low + high) / 2;
            (mid * scaled_h + heading_height(mid) <= page_h ? low : high) = mid;
        }
        scale = low;
    }
    const double below = heading_height(scale);
    const double x0 = (page_w - canvas_w * scale) / 2;
    const double right_edge = x0 + (page.left_margin + page.grid_width) * scale;
    auto at = [&](double x, double y) { return QPointF(x0 + x * scale, y * scale); };

    painter.setPen(Qt::black);
    painter.setFont(title_font);
    painter.drawText(
        QRectF(at(page.left_margin, page.top_margin), QSizeF(page.grid_width * scale, title_h)),
        Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, page.title);
    for (int i = 0; i < page.lines.size(); ++i) {
        const PrintText& line = page.lines[i];
        const QFont& font = line_fonts[static_cast<size_t>(i)];
        painter.setFont(font);
        const QFontMetricsF metrics(font);
        QPointF top_left =
            at(line.x, page.top_margin) + QPointF(0, title_h + line.below_title * scale);
        // A line placed near the right keeps within the grid's width rather than off the paper.
        const double width = metrics.horizontalAdvance(line.text);
        top_left.setX(std::max(x0, std::min(top_left.x(), right_edge - width)));
        painter.drawText(QRectF(top_left, QSizeF(width + 1, metrics.height())),
                         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, line.text);
    }
    const QRectF area(at(page.left_margin, page.top_margin) + QPointF(0, below + gap * scale),
                      QSizeF(page.grid_width * scale, page.grid_height * scale));
    draw_grid(painter, page.grid, area, scale, point);
    return painter.end();
}

bool write_print_pdf(const PrintPage& page, const QString& path) {
    ReplacingFile file(path);
    if (!file.open()) return false;
    {
        QPdfWriter pdf(&file.device());
        pdf.setCreator(QStringLiteral("青禾排课系统"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageOrientation(page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        pdf.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
        if (!render_print_page(page, pdf)) return false;
    }
    return file.commit(pdf_is_whole);
}

bool write_document_pdf(const QTextDocument& document, const QString& path) {
    install_cjk_font_substitutions();
    ReplacingFile file(path);
    if (!file.open()) return false;
    {
        QPdfWriter pdf(&file.device());
        pdf.setCreator(QStringLiteral("青禾排课系统"));
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(kDocumentMargins, QPageLayout::Millimeter);
        print_document_on(document, pdf);
    }
    return file.commit(pdf_is_whole);
}

PrintOutcome QtPrinting::print_documents(const QList<DocumentJob>& jobs, DocumentPaper paper) {
    if (jobs.isEmpty()) return PrintOutcome::printed;
    install_cjk_font_substitutions();
    if (use_printers_ && !QPrinterInfo::availablePrinters().isEmpty()) {
        // Straight to the default printer, as a letter batch goes: no dialog per letter.
        QPrinterInfo target = QPrinterInfo::defaultPrinter();
        if (target.isNull()) target = QPrinterInfo::availablePrinters().first();
        for (const DocumentJob& job : jobs) {
            QPrinter printer(target, QPrinter::HighResolution);
            printer.setDocName(job.job);
            if (paper == DocumentPaper::a4) printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageMargins(kDocumentMargins, QPageLayout::Millimeter);
            print_document_on(*job.document, printer);
            if (printer.printerState() == QPrinter::Error) {
                prompts().information(kPrinterRefused, QString());
                return PrintOutcome::failed;
            }
        }
        return PrintOutcome::printed;
    }
    // Without a printer every job becomes a PDF of its own name in one folder the user chooses.
    const QString folder = prompts().choose_folder(kPdfFolderCaption, QString());
    if (folder.isEmpty()) return PrintOutcome::cancelled;
    QStringList paths;
    int existing = 0;
    for (const DocumentJob& job : jobs) {
        paths << folder + u'/' + job_file_name(job.job);
        if (QFileInfo::exists(paths.last())) ++existing;
    }
    // One question for the whole batch: letters are written many at a time.
    if (existing > 0 &&
        !prompts().question(QStringLiteral("文件夹中已有 ") + QString::number(existing) +
                                QStringLiteral(" 个同名的PDF文件,要替换它们吗?\r\n") + folder,
                            kPdfFolderCaption)) {
        return PrintOutcome::cancelled;
    }
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        if (!write_document_pdf(*jobs[i].document, paths[i])) {
            QString text = kFileRefused + paths[i];
            if (i > 0)
                text += QStringLiteral("\r\n此前已写入 ") + QString::number(i) +
                        QStringLiteral(" 个PDF文件,保存在:\r\n") + folder;
            prompts().information(text, QString());
            return PrintOutcome::failed;
        }
    }
    prompts().information(QStringLiteral("已写入 ") + QString::number(jobs.size()) +
                              QStringLiteral(" 个PDF文件,保存在:\r\n") + folder,
                          QString());
    prompts().reveal_file(paths.first());
    return PrintOutcome::printed;
}

PrintOutcome QtPrinting::print(const PrintPage& page, const QString& job) {
    if (use_printers_ && !QPrinterInfo::availablePrinters().isEmpty()) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setDocName(job);
        printer.setPageOrientation(page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        keep_above_windows_on_top(&dialog);
        if (dialog.exec() != QDialog::Accepted) return PrintOutcome::cancelled;
        if (!render_print_page(page, printer)) {
            prompts().information(kPrinterRefused, QString());
            return PrintOutcome::failed;
        }
        return PrintOutcome::printed;
    }
    const QString offered = offered_save_name({job}, QStringLiteral(".pdf"));
    const QString path =
        choose_save_path(kPdfCaption, kPdfFilter, offered, [](const QString& chosen) {
            return QFileInfo(chosen).fileName().endsWith(QStringLiteral(".pdf"),
                                                         Qt::CaseInsensitive)
                       ? chosen
                       : chosen + QStringLiteral(".pdf");
        });
    if (path.isEmpty()) return PrintOutcome::cancelled;
    if (!write_print_pdf(page, path)) {
        prompts().information(kFileRefused + path, QString());
        return PrintOutcome::failed;
    }
    // Without a program to show it the user must still learn where the print went.
    if (!prompts().open_document(path))
        prompts().information(QStringLiteral("已打印到PDF文件,但没有可以显示它的程序:\r\n") + path,
                              QString());
    return PrintOutcome::printed;
}

}  // namespace qinghe
