// Reading back what a print wrote: the PDF's text as pdftotext gives it.
#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QString>

namespace qinghe::test {

// A PDF's text without blanks and line breaks, so spaced titles and wrapped lines read whole.
inline QString pdf_text(const QString& path) {
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {path, QStringLiteral("-")});
    if (!process.waitForFinished(60000)) return {};
    QString text = QString::fromUtf8(process.readAllStandardOutput());
    text.remove(QRegularExpression(QStringLiteral("\\s")));
    return text;
}

}  // namespace qinghe::test
