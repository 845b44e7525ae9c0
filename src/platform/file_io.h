// Whole-file reads and crash-safe whole-file writes for every file the program owns.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QSaveFile;

namespace qinghe {

// The file's bytes, or nothing when it is missing or cannot be read.
std::optional<QByteArray> read_whole_file(const QString& path);

// Writes the bytes to a temporary file beside `path`, flushes it and renames it over `path`.
// On any failure the old file is untouched and the result is false.
bool write_whole_file(const QString& path, const QByteArray& bytes);

// Finishes a QSaveFile written by the caller: flushes it to the disk and renames it over its
// target only when every byte got there; otherwise drops it. QSaveFile::commit alone renames
// a file whose last flush failed and ignores its sync, so a full disk would pass as success.
bool commit_whole_file(QSaveFile& file);

// Whether write_whole_file could replace (or make) `path` now: it starts the same write and
// drops it, so a folder of that name or a file or folder that cannot be written gives false.
bool can_replace_file(const QString& path);

}  // namespace qinghe
