// The floor startup_bench compares the program's start with: a bare Qt program that shows one
// window holding a table of Chinese lessons, as many rows and columns as the master grid, and
// ends once that window has been painted.
//
//     startup_floor ROWS COLUMNS [--maximized]
//
// It writes "shown" and its CPU time on its standard output at that moment, as the program does
// with QINGHE_EXIT_AFTER_SHOW (through the same watcher), and links nothing but Qt's widgets.
#include <QApplication>
#include <QHeaderView>
#include <QTableWidget>
#include <cstdio>

#include "app/end_after_first_paint.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const int rows = args.value(1).toInt();
    const int columns = args.value(2).toInt();
    const bool maximized = args.contains(QStringLiteral("--maximized"));
    if (rows < 1 || columns < 1) {
        std::fputs("usage: startup_floor ROWS COLUMNS [--maximized]\n", stderr);
        return 2;
    }
    const QString subjects[] = {QStringLiteral("语文"), QStringLiteral("数学"),
                                QStringLiteral("英语"), QStringLiteral("物理"),
                                QStringLiteral("化学"), QStringLiteral("历史")};
    QTableWidget table(rows, columns);
    table.setWindowTitle(QStringLiteral("课表"));
    table.horizontalHeader()->hide();
    table.verticalHeader()->hide();
    table.horizontalHeader()->setDefaultSectionSize(80);
    table.verticalHeader()->setDefaultSectionSize(60);
    table.setWordWrap(true);
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < columns; ++c) {
            const QString text = subjects[(r + c) % 6] + u'\n' + QStringLiteral("教师") +
                                 QString::number((r * 7 + c) % 90 + 1);
            auto* item = new QTableWidgetItem(text);
            item->setTextAlignment(Qt::AlignCenter);
            table.setItem(r, c, item);
        }
    }
    qinghe::EndAfterFirstPaint end([](QObject*) { return true; });
    table.installEventFilter(&end);
    table.resize(762, 700);
    if (maximized) {
        table.showMaximized();
    } else {
        table.show();
    }
    return QApplication::exec();
}
