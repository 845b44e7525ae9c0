// Reads a just-written .xlsx package back before it may replace the user's file.
#pragma once

#include <QString>

namespace qinghe {

// Whether the package at `path` is whole: it opens as a zip, every part inflates with its
// checksum, the workbook and its `sheets` sheet parts are there, and every XML part ends with
// the closing tag of its root. The writer library carries on over a part it could not write in
// full, so a part cut by a full disk shows only here.
bool xlsx_package_is_whole(const QString& path, int sheets);

}  // namespace qinghe
