#include "platform/window_width_qt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QSpacerItem>
#include <QString>
#include <QWidget>
#include <algorithm>

namespace qinghe {
namespace {

QFont title_font() {
    QFont font = QApplication::font();
    font.setBold(true);
    return font;
}

}  // namespace

int title_bar_margin() {
    // The icon and three buttons take about two lines each, the frame and the space around
    // the caption two lines more.
    return 10 * QFontMetrics(title_font()).height();
}

int title_bar_width(const QString& title) {
    return QFontMetrics(title_font()).horizontalAdvance(title) + title_bar_margin();
}

void fit_width_to_title(QWidget* window) {
    const int need = title_bar_width(window->windowTitle());
    // Asked for its least size, a dialog that lays itself out only when shown makes its layout.
    const int laid_out = window->minimumSizeHint().width();
    // A layout that sets the window's least size itself, as a message box's does each time it
    // is shown, is made to need the width too.
    if (QLayout* layout = window->layout()) {
        const QMargins margins = layout->contentsMargins();
        const int inside = need - margins.left() - margins.right();
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            // A row of no height across the grid.
            grid->addItem(new QSpacerItem(inside, 0, QSizePolicy::Fixed, QSizePolicy::Minimum),
                          grid->rowCount(), 0, 1, grid->columnCount());
        } else if (auto* box = qobject_cast<QBoxLayout*>(layout);
                   box && (box->direction() == QBoxLayout::TopToBottom ||
                           box->direction() == QBoxLayout::BottomToTop)) {
            box->addStrut(inside);
        }
    }
    if (window->minimumWidth() == window->maximumWidth()) {
        if (window->width() < need) window->setFixedWidth(need);
        return;
    }
    const int least = std::max({need, window->minimumWidth(), laid_out});
    if (least > window->minimumWidth()) window->setMinimumWidth(least);
}

}  // namespace qinghe
