// The printing seam: a page of a title, placed lines and one grid, printed on the system's
// printer or, without one, into a PDF the user names; tests install their own.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/grid_cell_types.h"

class QTextDocument;

namespace qinghe {

// A grid to print: texts row by row (line breaks, "\r\n" or "\n", make lines of a cell) and the
// merged areas, whose anchor cell holds the text.
struct PrintGrid {
    int rows = 0;
    int columns = 0;
    QStringList texts;
    QList<CellSpan> merges;
    QString font;  // empty: the default font
    // In points: the size a cell's text takes when it fits; text that does not fit its cell is
    // shrunk, and breaks into lines only between words: at blanks and at the break hints of
    // platform/text_fit.h.
    double font_size = 20;
    QString text(int row, int column) const { return texts.value(row * columns + column); }
};

// A line of text placed on the page: x from the page's left edge, y below the top margin by
// the title's height plus `below_title`, which may be negative to sit beside the title. A line
// that would run past the grid's right edge is moved left to end there.
struct PrintText {
    QString text;
    QString font;
    double size = 20;  // points
    double x = 0;
    double below_title = 0;
};

// One page in page units: the grid's area plus the margins around it. The renderer scales the
// geometry to the paper, keeping its proportions, so the units only relate places to each other;
// font sizes are points on the paper, whatever the scale.
struct PrintPage {
    bool landscape = false;
    double left_margin = 50;
    double right_margin = 50;
    double top_margin = 100;
    double bottom_margin = 80;
    double grid_width = 2080;   // columns share it equally
    double grid_height = 1196;  // rows share it equally
    QString title;              // centred above the grid
    QString title_font;
    double title_size = 60;  // points
    QList<PrintText> lines;
    PrintGrid grid;
};

enum class PrintOutcome {
    printed,    // on paper, or into the file the user named
    cancelled,  // the user closed the dialog; nothing was printed
    failed,     // the printer or the file refused; the user was told
};

// A rich-text document printed as a print job of its own, named `job`.
struct DocumentJob {
    const QTextDocument* document = nullptr;
    QString job;
};

// The paper of a document print: A4, or whatever the printer takes by default.
enum class DocumentPaper { printer_default, a4 };

class Printing {
  public:
    virtual ~Printing() = default;
    // `job` names the print job (and the PDF offered without a printer).
    virtual PrintOutcome print(const PrintPage& page, const QString& job) = 0;
    // Each document as its own job, in order, all pages; a batch of letters is started once,
    // not asked for letter by letter. Stops at the first job that is not printed.
    virtual PrintOutcome print_documents(const QList<DocumentJob>& jobs, DocumentPaper paper);
};

// The installed printing; the program installs the Qt one. Without it nothing is printed.
Printing& printing();
// Installs `p` (not owned) and returns the one it replaces; nullptr restores the default.
Printing* install_printing(Printing* p);

}  // namespace qinghe
