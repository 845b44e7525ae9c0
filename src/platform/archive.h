// Unpacking a zip archive into a folder, refusing entries that would land outside it.
#pragma once

#include <QString>
#include <atomic>

namespace qinghe {

// What an unpack may take: a package that asks for more is no package of ours.
struct UnpackLimits {
    qint64 total_bytes = qint64{4} << 30;  // all entries together, unpacked
    int entries = 1000;
    // Unpacked bytes per byte of the archive: videos hardly compress, a bomb does.
    qint64 ratio = 100;
};

// Unpacks every entry of the zip archive at `archive` under `folder` (made when missing). The
// entries are unpacked beside the folder first and moved into it only when all of them are
// whole, the files they replace set aside; when a move fails half way, what was moved is taken
// back and the old files return, so a failed unpack changes nothing in the folder and leaves
// nothing behind. The moves are written down beside the folder before the first one, so a move
// that a crash cuts short (or whose taking back fails) is settled by
// settle_interrupted_unpack, which every unpack runs first: an unpack that cannot settle an
// earlier one goes no further. True only when every entry is in its place. False when the archive
// cannot be read, an entry names a place outside the folder (an absolute name or a ".." step), a
// link in the folder lies on an entry's way or in its place (the folder itself being one included),
// a file lies where an entry needs a folder or a folder where it needs a file, the archive asks for
// more than `limits` allow (by its entries' stated sizes or by what they really unpack to), a file
// or folder cannot be written, or `stop` is set. When a link, file or folder in the folder was in
// the way, `in_the_way` (when given) gets its path; else it is emptied.
bool unpack_zip_archive(const QString& archive, const QString& folder,
                        const UnpackLimits& limits = {}, const std::atomic<bool>* stop = nullptr,
                        QString* in_the_way = nullptr);

// Finishes a move into `folder` that a crash cut short, or undoes it when it cannot be finished
// or was being undone, so the folder is all new or as it was; the files set aside stay until
// then. True when no move is left unsettled (also when none was under way); false, with
// everything kept for another try, when it could not be settled: a journal that does not
// prove itself whole (damaged, cut short, or of an earlier version) is not acted on at all, and
// files set aside that no journal names stay.
bool settle_interrupted_unpack(const QString& folder);

// The staging folder beside `folder`, which holds the journal of a move and the files it set
// aside until the move is settled.
QString unpack_staging_folder(const QString& folder);

}  // namespace qinghe
