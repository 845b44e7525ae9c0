// Renames of a subject or teacher: the board and the unplaced lessons at once, the file at the
// next save, always by whole names so that 美术 never touches 书法美术.
#pragma once

#include <QString>
#include <QStringList>

namespace qinghe {

class OpenTimetable;
class StoreBatch;

enum class RenameKind {
    Subject,
    Teacher,
};

// The queued form of a rename: old "@" new.
QString rename_entry(const QString& old_name, const QString& new_name);

// Every master-grid lesson and `lesson_list` entry naming exactly `old_name` (as subject or as
// teacher) takes `new_name`; nothing that merely contains it changes.
void rename_on_board(OpenTimetable& tt, RenameKind kind, const QString& old_name,
                     const QString& new_name);

// A rename made in a setup window: the board changes now and the entry waits in the pending
// list of its kind until the next save applies it to the file.
void rename_in_timetable(OpenTimetable& tt, RenameKind kind, const QString& old_name,
                         const QString& new_name);

// Renames the whole name in every key and value of the file built from names; section headers
// never change. False when the batch refused a write.
bool rename_in_file(StoreBatch& file, RenameKind kind, const QString& old_name,
                    const QString& new_name);

// Applies every pending entry that splits at "@" into exactly two parts, in order, then empties
// the list (entries that did not split go too). False when a write was refused.
bool apply_pending_renames(StoreBatch& file, RenameKind kind, QStringList& pending);

}  // namespace qinghe
