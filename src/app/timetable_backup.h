// The backup copy of a timetable: its name, and restoring it over a timetable that cannot open.
#pragma once

#include <QString>
#include <QStringList>

namespace qinghe {

// The backup copy's name; only the file's own suffix names the copy, a path without it has none.
QString backup_path_of(const QString& path);

// Where a damaged timetable is kept before its backup replaces it: "<name>(损坏N).PKB" beside
// it, N the first number no file has, so no earlier copy is ever replaced. Empty for a path
// without the suffix.
QString damaged_copy_path(const QString& path);

enum class BackupOffer {
    NoBackup,       // no backup, or one that holds nothing or does not open at all
    BackupDamaged,  // a backup that would be refused as the timetable is
    Refused,        // the user kept the files as they are, or the restore could not be made
    Restored,       // the backup now is the timetable
};

// A timetable that cannot open as it is (`why` says why) gets its backup offered, when the
// backup is one that opens whole. 是 first keeps the damaged file under damaged_copy_path
// (unless it holds nothing) and says where, then copies the backup over the timetable; when
// the damaged file cannot be kept, nothing is replaced. Refused and the two kinds of no backup
// leave both files as they were; a damaged backup's lines go to `backup_damage` when given.
BackupOffer offer_backup(const QString& path, const QString& why,
                         QStringList* backup_damage = nullptr);

}  // namespace qinghe
