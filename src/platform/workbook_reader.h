// Reads the cell texts of the first sheet of an .xlsx or .xls workbook, for imports.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace qinghe {

enum class WorkbookReadError {
    none,
    missing,         // no such file, or it cannot be opened
    not_a_workbook,  // neither an .xlsx package nor an .xls compound file
    damaged,         // looks like a workbook but its parts cannot be read
    too_large,       // a part of an .xlsx package would inflate past `max_workbook_part_size`
};

// What one part of an .xlsx package may inflate to: far above any sheet an import reads, far
// below what would hold up the window or exhaust memory.
inline constexpr qint64 max_workbook_part_size = 16 * 1024 * 1024;

// The texts of one sheet as a spreadsheet shows them in the General format: numbers without
// a trailing ".0" ("5", "2.5"), booleans as "TRUE"/"FALSE", text unchanged.
class SheetTexts {
  public:
    // Rows and columns counted from 0; empty outside the sheet or for an empty cell.
    QString cell_text(int row, int column) const;
    // By cell name, "A2" or "a2"; empty for a name that is not a cell.
    QString cell_text(const QString& cell_name) const;
    // The used range: one past the last row and column that hold a non-empty text.
    int row_count() const { return rows_; }
    int column_count() const { return columns_; }
    QString sheet_name() const { return name_; }

    void set_cell_text(int row, int column, const QString& text);
    // Every non-empty cell, in no particular order.
    void for_each_cell(const std::function<void(int row, int column, const QString&)>& f) const;
    void set_sheet_name(const QString& name) { name_ = name; }

  private:
    QHash<quint64, QString> texts_;
    int rows_ = 0;
    int columns_ = 0;
    QString name_;
};

// The first sheet (in tab order) of the workbook, chosen by the file's content, not its suffix.
// Nothing, with the reason in `error`, when the file is missing, not a workbook or damaged.
std::optional<SheetTexts> read_first_sheet(const QString& path, WorkbookReadError* error = nullptr);

// Every sheet of an .xlsx workbook in tab order, for reading back what the program exported.
std::optional<std::vector<SheetTexts>> read_all_sheets(const QString& path,
                                                       WorkbookReadError* error = nullptr);

// The .xls helper program's exit codes; anything else (a crash, a limit hit) is a damaged file.
enum class XlsReaderExit { read = 0, damaged = 1, missing = 2 };

// The helper's output: the sheet's name and texts, and the reverse; nothing from bytes that are
// not exactly one encoded sheet.
QByteArray encode_sheet_texts(const SheetTexts& texts);
std::optional<SheetTexts> decode_sheet_texts(const QByteArray& bytes);

// The .xls helper: $QINGHE_XLS_READER when set, else "qinghe-xls-reader" next to the program.
QString xls_reader_program();

// A number as the General format shows it: whole numbers as plain digits, others with up to 15
// significant digits and no trailing zeros.
QString general_number_text(double value);

}  // namespace qinghe
