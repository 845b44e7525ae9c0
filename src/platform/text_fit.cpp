#include "platform/text_fit.h"

namespace qinghe {

namespace {

// Hangul jamo, the CJK ranges up to the syllables and compatibility forms, the full-width forms
// and the characters beyond the basic plane (the high half of their pair stands for them).
bool is_wide(QChar c) {
    const char16_t u = c.unicode();
    if (c.isHighSurrogate()) return true;
    if (u >= 0x1100 && u <= 0x115F) return true;
    return u >= 0x2E80 && !(u >= 0xFF61 && u <= 0xFFDC) && !c.isLowSurrogate();
}

}  // namespace

double EstimatedTextMetrics::horizontalAdvance(const QString& text) const {
    double ems = 0;
    for (const QChar c : text) {
        if (c.isLowSurrogate() || c == QChar(kLineBreakHint)) continue;
        ems += c == u' ' ? 1.0 / 3 : is_wide(c) ? 1.0 : 0.6;
    }
    return ems * size;
}

QSizeF workbook_cell_text_box(double characters, double row_height) {
    return {characters * 7 * 0.75, row_height};
}

int workbook_text_size(const QString& text, const QSizeF& box, int named) {
    return fit_text(text, box, named,
                    [](int size) { return EstimatedTextMetrics{static_cast<double>(size)}; })
        .size;
}

int workbook_line_size(const QString& text, const QSizeF& box, int named) {
    int size = std::max(1, named);
    for (; size > 1; --size) {
        const EstimatedTextMetrics metrics{static_cast<double>(size)};
        if (metrics.horizontalAdvance(text) <= box.width() + 0.5 &&
            metrics.height() <= box.height() + 0.5)
            break;
    }
    return size;
}

}  // namespace qinghe
