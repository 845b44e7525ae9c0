// Builds tiny BIFF8 .xls workbooks in memory, so the .xls reader is tested without any tool that
// writes the old format.
#pragma once

#include <QByteArray>
#include <QString>
#include <variant>
#include <vector>

namespace qinghe::test {

struct XlsCell {
    int row = 0;
    int column = 0;
    // Text goes into the shared string table; int as an RK integer; double as a NUMBER record;
    // bool as a BOOLERR record.
    std::variant<QString, int, double, bool> value;
};

// A workbook of one sheet per entry of `sheet_names`; `cells` fill the first sheet only.
QByteArray build_xls_workbook(const std::vector<QString>& sheet_names,
                              const std::vector<XlsCell>& cells);

// A workbook that crashes the .xls library inside its open call: the last integer cell record
// retyped as a second, short DIMENSION record, so the library sizes the sheet from cell bytes.
QByteArray build_xls_that_crashes_the_library();

}  // namespace qinghe::test
