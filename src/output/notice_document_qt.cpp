/*
 * Writes the steps of a teaching notice into rich-text documents and sends the documents to the
 * printer together. One running character format is altered by each step and inherited by the
 * next, so the steps must be applied in order. The print function picks the grid rows, builds a
 * document for each and passes one named job per document to the print service.
 */
#include "output/notice_document_qt.h"

#include <QFileInfo>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

namespace qinghe {
namespace {

Qt::Alignment alignment_of(NoticeAlign align) {
    switch (align) {
        case NoticeAlign::Left:
            return Qt::AlignLeft;
        case NoticeAlign::Centre:
            return Qt::AlignHCenter;
        case NoticeAlign::Right:
            return Qt::AlignRight;
    }
    // Reached only by a value outside the enumeration; it gives the function a result on that path
    // too.
    return Qt::AlignLeft;
}

}  // namespace

std::unique_ptr<QTextDocument> build_notice_document(const QList<NoticeStep>& steps) {
    auto document = std::make_unique<QTextDocument>();
    // A new word-processor document starts in 宋体 五号 (10.5 points), black.
    QFont normal(QStringLiteral("宋体"));
    normal.setPointSizeF(10.5);
    document->setDefaultFont(normal);
    QTextCursor cursor(document.get());
    QTextCharFormat format;
    format.setFontFamilies({QStringLiteral("宋体")});
    format.setFontPointSize(10.5);
    format.setFontWeight(QFont::Normal);
    format.setForeground(Qt::black);
    for (const NoticeStep& step : steps) {
        if (step.font) format.setFontFamilies({*step.font});
        if (step.size) format.setFontPointSize(*step.size);
        if (step.bold) format.setFontWeight(*step.bold ? QFont::Bold : QFont::Normal);
        if (step.white) format.setForeground(*step.white ? Qt::white : Qt::black);
        if (step.align) {
            // The paragraph's own format is read, changed and set back, so its other settings
            // survive.
            QTextBlockFormat block = cursor.blockFormat();
            block.setAlignment(alignment_of(*step.align));
            cursor.setBlockFormat(block);
        }
        // A split gives one part more than there are breaks: "a\r\n" gives "a" and "", so the
        // cursor ends in a new empty paragraph, where the next step goes on.
        const QStringList parts = step.text.split(QStringLiteral("\r\n"));
        for (qsizetype i = 0; i < parts.size(); ++i) {
            if (i > 0) cursor.insertBlock(cursor.blockFormat(), format);
            if (!parts[i].isEmpty()) cursor.insertText(parts[i], format);
        }
    }
    return document;
}

PrintOutcome print_teaching_notices(const QList<QStringList>& grid, const NoticeTexts& texts,
                                    bool a4, bool all, int first, int last,
                                    const WordTemplatePaths& templates) {
    // The exchange comes before any notice is made, so every one is made from the program's
    // template; without either template there is nothing to exchange.
    if (a4 && QFileInfo::exists(templates.program) && QFileInfo::exists(templates.normal))
        install_word_normal_template(templates);
    const QList<int> rows = notice_rows(grid, all, first, last);
    if (rows.isEmpty()) return PrintOutcome::printed;
    // The jobs hold plain pointers, so this vector must keep the documents alive until
    // print_documents has returned. When it grows, the owning pointers move but the documents stay
    // at their addresses.
    std::vector<std::unique_ptr<QTextDocument>> documents;
    QList<DocumentJob> jobs;
    for (int row : rows) {
        documents.push_back(build_notice_document(teaching_notice_steps(grid[row], texts)));
        jobs.append({documents.back().get(),
                     QStringLiteral("任课通知书-%1-%2").arg(row).arg(grid[row].value(0))});
    }
    return printing().print_documents(jobs,
                                      a4 ? DocumentPaper::a4 : DocumentPaper::printer_default);
}

}  // namespace qinghe
