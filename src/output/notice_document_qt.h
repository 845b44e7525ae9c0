// The teaching-assignment notices as rich-text documents, printed one job per teacher.
#pragma once

#include <QList>
#include <QStringList>
#include <memory>

#include "output/teaching_notice.h"
#include "output/word_template.h"
#include "platform/printing.h"

class QTextDocument;

namespace qinghe {

// The document the steps write, each "\r\n" a new paragraph that keeps the paragraph's format.
std::unique_ptr<QTextDocument> build_notice_document(const QList<NoticeStep>& steps);

// print_teaching_notices(all, first, last) over the assignment grid by teachers (`grid`, the
// header row first). With `a4` the program's template stands in for the default one while the
// notices are made and they print on A4; the caller restores the template afterwards. A print
// that covers no teacher row starts no job.
PrintOutcome print_teaching_notices(const QList<QStringList>& grid, const NoticeTexts& texts,
                                    bool a4, bool all, int first = 0, int last = 0,
                                    const WordTemplatePaths& templates = word_template_paths());

}  // namespace qinghe
