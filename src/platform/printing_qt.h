// Printing with Qt: the page renderer, PDF files, the system print dialog, and the stored
// Chinese font names mapped onto an installed CJK font.
#pragma once

#include "platform/printing.h"

class QPagedPaintDevice;
class QTextDocument;

namespace qinghe {

// The stored font names (黑体, 楷体_GB2312, 宋体, 仿宋_GB2312 ...) fall back to an installed
// CJK font, so screens and prints show Chinese, never boxes. Safe to call more than once.
void install_cjk_font_substitutions();

// Draws the page on the device's first page, scaled to fit its paintable area.
bool render_print_page(const PrintPage& page, QPagedPaintDevice& device);

// Writes the page as a one-page PDF, whole or not at all; false when the file cannot be written.
bool write_print_pdf(const PrintPage& page, const QString& path);

// Writes the document as a PDF on A4 with the word processor's margins, every page, whole or not
// at all; false when the file cannot be written.
bool write_document_pdf(const QTextDocument& document, const QString& path);

// With a printer: the system print dialog. Without one (or when told to use none): the user
// names a PDF through the prompts, which is then opened with the desktop's viewer.
class QtPrinting final : public Printing {
  public:
    explicit QtPrinting(bool use_system_printers = true) : use_printers_(use_system_printers) {}
    PrintOutcome print(const PrintPage& page, const QString& job) override;
    // With a printer: the default printer, no dialog. Without: one folder chosen for all, a
    // PDF per job named after it, then the first shown in the file manager.
    PrintOutcome print_documents(const QList<DocumentJob>& jobs, DocumentPaper paper) override;

  private:
    bool use_printers_;
};

}  // namespace qinghe
