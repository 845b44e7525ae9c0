// Unpacking a zip archive into a folder, refusing entries that would land outside it.
#pragma once

#include <QString>

namespace qinghe {

// Unpacks every entry of the zip archive at `archive` under `folder` (made when missing); each
// file is written whole before it takes its name. False, with what was unpacked so far left in
// place, when the archive cannot be read, an entry names a place outside the folder (an
// absolute name or a ".." step), or a file cannot be written.
bool unpack_zip_archive(const QString& archive, const QString& folder);

}  // namespace qinghe
