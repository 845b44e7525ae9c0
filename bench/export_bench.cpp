// Measures the timetable workbook and the master print on a real timetable file, opened the
// way the program opens it:
//
//     export_bench FILE.PKB OUT.xlsx [--print OUT.pdf]
//     export_bench --generate CLASSES,DAYS,PERIODS OUT.xlsx [--seed N] [--print OUT.pdf]
//
// A board without lessons is first scheduled once, as the office exports a finished timetable.
// One line of key=value fields is printed: sheets, the workbook's time and size, the print's.
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

#include "app/timetable_lifecycle.h"
#include "bench_timetable.h"
#include "output/master_print.h"
#include "output/timetable_export.h"
#include "platform/printing_qt.h"
#include "platform/prompts.h"
#include "platform/workbook_reader.h"
#include "scheduling/engine.h"
#include "timetable/open_timetable.h"

namespace {

using namespace qinghe;

const char* const kUsage =
    "export_bench FILE.PKB OUT.xlsx [--print OUT.pdf]\n"
    "       export_bench --generate CLASSES,DAYS,PERIODS OUT.xlsx [--seed N] [--print OUT.pdf]";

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

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The workbook and the PDF are taken out first; the rest is the drivers' shared command line.
    QStringList args = QCoreApplication::arguments();
    QString pdf, xlsx;
    const qsizetype print_at = args.indexOf(QStringLiteral("--print"));
    if (print_at > 0 && print_at + 1 < args.size()) {
        pdf = args[print_at + 1];
        args.remove(print_at, 2);
    }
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
    QElapsedTimer timer;
    timer.start();
    const bool exported = export_all_timetables(tt);
    const qint64 workbook_ms = timer.elapsed();
    if (!exported) {
        std::fprintf(stderr, "the workbook was not written: %s\n",
                     qPrintable(prompts.messages.join(u' ')));
        return 1;
    }
    const auto sheets = read_all_sheets(prompts.next_path);

    qint64 print_ms = -1;
    qint64 pdf_bytes = 0;
    if (!pdf.isEmpty()) {
        QtPrinting printing(false);
        install_printing(&printing);
        prompts.next_path = QFileInfo(pdf).absoluteFilePath();
        timer.restart();
        const PrintOutcome printed = print_master_timetable(tt);
        print_ms = timer.elapsed();
        install_printing(nullptr);
        if (printed != PrintOutcome::printed) {
            std::fprintf(stderr, "the master timetable was not printed\n");
            return 1;
        }
        pdf_bytes = QFileInfo(prompts.next_path).size();
    }
    install_prompts(nullptr);
    std::printf(
        "classes=%d lessons=%d sheets=%lld workbook_ms=%lld bytes=%lld print_ms=%lld "
        "pdf_bytes=%lld\n",
        tt.grid.class_count(), count_lessons(tt.grid),
        static_cast<long long>(sheets ? sheets->size() : 0), static_cast<long long>(workbook_ms),
        static_cast<long long>(QFileInfo(xlsx).size()), static_cast<long long>(print_ms),
        static_cast<long long>(pdf_bytes));
    return 0;
}
