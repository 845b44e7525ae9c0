// The one rule by which a cell's text takes its size, on paper and in a workbook: the largest
// whole size up to the one asked for at which the text, broken only between words, fits its box.
#pragma once

#include <QSizeF>
#include <QString>
#include <QStringList>
#include <algorithm>

namespace qinghe {

// Marks a place inside a word where a line may break when the word does not fit whole, and
// shows as nothing: 七(1)<mark>班 prints as 七(1)班 or, in a narrow cell, as 七(1) over 班.
inline constexpr char16_t kLineBreakHint = u'\u200B';

// The text as it shows on one line: without its break hints.
inline QString without_break_hints(QString text) {
    text.remove(QChar(kLineBreakHint));
    return text;
}

// A cell's text broken into lines only between words: at its own line breaks ("\n"), at
// blanks and at break hints, never inside a word, so a narrow column shows 语文 whole rather
// than one character a line. A line that fits keeps its blanks as written (the spaced 午 间 休 息
// of a noon row). `metrics` gives horizontalAdvance(text) at the size tried.
template <typename Metrics>
QStringList lines_between_words(const QString& text, const Metrics& metrics, double width) {
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        const QString whole = without_break_hints(paragraph);
        if (metrics.horizontalAdvance(whole) <= width) {
            lines << whole;
            continue;
        }
        QString line;
        for (const QString& blank_word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            const QStringList parts = blank_word.split(QChar(kLineBreakHint), Qt::SkipEmptyParts);
            for (qsizetype i = 0; i < parts.size(); ++i) {
                // A part after a blank is joined by the blank, one after a hint by nothing.
                const QString joint = i == 0 ? QStringLiteral(" ") : QString();
                const QString longer = line.isEmpty() ? parts[i] : line + joint + parts[i];
                if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
                    line = longer;
                } else {
                    lines << line;
                    line = parts[i];
                }
            }
        }
        lines << line;
    }
    return lines;
}

struct FittedText {
    int size = 1;
    QStringList lines;
};

// The text at the largest whole size from 1 up to `largest` at which its lines fit the box:
// each line no wider than the box, all of them no taller. `metrics_at(size)` gives the metrics
// at a size: horizontalAdvance(text) and height() of a line. The smallest size is taken even
// when nothing fits.
template <typename MetricsAt>
FittedText fit_text(const QString& text, const QSizeF& box, int largest, MetricsAt metrics_at) {
    auto layout_at = [&](int size, bool& fits) {
        const auto metrics = metrics_at(size);
        FittedText fitted{size, lines_between_words(text, metrics, box.width())};
        fits = fitted.lines.size() * metrics.height() <= box.height() + 0.5;
        for (const QString& line : fitted.lines)
            fits = fits && metrics.horizontalAdvance(line) <= box.width() + 0.5;
        return fitted;
    };
    int high = std::max(1, largest);
    bool fits = false;
    FittedText best = layout_at(high, fits);
    if (fits) return best;
    int low = 1;
    best = layout_at(low, fits);
    while (high - low > 1) {
        const int mid = low + (high - low) / 2;
        FittedText tried = layout_at(mid, fits);
        if (fits) {
            low = mid;
            best = std::move(tried);
        } else {
            high = mid;
        }
    }
    return best;
}

// An office suite lays a workbook cell's text out in fonts of its own, which are not known
// here, so the workbook measures by estimate: a character of the CJK ranges takes one em, a blank
// a third, any other character six tenths, and a line 1.35 em: no narrower or shorter than the
// fonts that show Chinese make them.
struct EstimatedTextMetrics {
    double size = 0;  // points
    double horizontalAdvance(const QString& text) const;
    double height() const { return size * 1.35; }
};

// The room for text in a workbook cell, in points: a column `characters` wide as the
// spreadsheet counts its width (characters of its default font, 7 pixels at 96 dpi each, past
// the cell's padding), `row_height` points high.
QSizeF workbook_cell_text_box(double characters, double row_height);

// The size of a workbook cell's text by the rule above: `named` where the text fits the box,
// else the largest smaller whole size at which it does.
int workbook_text_size(const QString& text, const QSizeF& box, int named);

// The same for a cell that does not wrap, whose text stays on one line whatever its blanks:
// `named` where the line fits the box, else the largest smaller whole size at which it does.
int workbook_line_size(const QString& text, const QSizeF& box, int named);

}  // namespace qinghe
