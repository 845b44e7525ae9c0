// Writes the sheets of a workbook model as a .xlsx file, replacing the target only when whole.
#pragma once

#include <QString>
#include <vector>

#include "platform/workbook.h"

namespace qinghe {

// Every workbook the program writes goes through here. Writes to a temporary file beside `path`,
// reads the package back and only then renames it over `path`. False, with the old file untouched
// and no temporary left behind, when any part fails: a folder that cannot be written, a target
// that is a folder or a read-only file, a sheet the format refuses, a disk too full for the parts
// or the package.
bool write_workbook_xlsx(const std::vector<Sheet>& sheets, const QString& path);

// Whether the text goes into a cell as a number, as a spreadsheet takes typed numbers: plain
// decimals without leading zeros or blanks and with at most 15 significant digits.
bool is_plain_number_text(const QString& text);

}  // namespace qinghe
