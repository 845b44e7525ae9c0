// Renames of a subject or teacher: the board and the unplaced lessons at once, the file at the
// next save, always by whole names so that 美术 never touches 书法美术.
#pragma once

#include <QString>
#include <QStringList>

#include "store/item_store.h"

namespace qinghe {

class OpenTimetable;

enum class RenameKind {
    Subject,
    Teacher,
};

// The queued form of a rename: old "@" new.
QString rename_entry(const QString& old_name, const QString& new_name);

// Every master-grid lesson and `lesson_list` entry naming exactly `old_name` (as subject or as
// teacher) takes `new_name`; nothing that merely contains it changes. The board's other copies
// (the lesson filter's snapshot, stored runs, the tally of lessons still to place and, for a
// teacher, the adjustment log) follow, so none of them brings the old name back. A teacher who
// takes the name of one with unplaced lessons joins that entry, as the file's keys do. The shell
// is told the grid changed, so the board on screen shows the new name at once.
void rename_on_board(OpenTimetable& tt, RenameKind kind, const QString& old_name,
                     const QString& new_name);

// A rename made in a setup window: the board changes now and the entry waits in the pending
// list of its kind until the next save applies it to the file. An empty or unchanged name, a
// new name the stored forms cannot hold (check_name, or for a teacher a key of the sections
// his name keys: 教师名单, 教师数, 未排总节数), or a subject rename from or to the totals
// row's word "总节数" changes nothing.
void rename_in_timetable(OpenTimetable& tt, RenameKind kind, const QString& old_name,
                         const QString& new_name);

// Whether a subject or teacher of that name is still about: a lesson on the board or among the
// unplaced ones, or anything of the file, as the next save will leave it, that a rename of the
// name would reach (a row of 科目设置, the roster, an assignment, a stored lesson, a condition).
// A rename onto such a name would make two subjects or teachers one in the whole file, so the
// windows refuse it as a duplicate, also while the row it belonged to is deleted but not saved.
bool name_still_held(const OpenTimetable& tt, RenameKind kind, const QString& name);

// Renames the whole name in every key and value of the file built from names, each read by the
// structure its section stores; section headers, counts, totals (未排总节数) and texts that
// merely contain the name never change, and a renamed key keeps its place. When the new name
// is in use already, both become one without dropping either's data: lists are joined (a
// name listed once), counts, complexities and weekly periods added, the renamed subject row
// leaves 科目设置. An empty or unchanged name changes nothing. False when the batch refused a
// write or the new name is one rename_in_timetable refuses (then nothing changes).
bool rename_in_file(StoreBatch& file, RenameKind kind, const QString& old_name,
                    const QString& new_name);

// Applies every pending entry that splits at "@" into exactly two parts, in order, then empties
// the list (entries that did not split go too). False when a write was refused.
bool apply_pending_renames(StoreBatch& file, RenameKind kind, QStringList& pending);

// The open timetable's file read as the next save will leave it: the queued subject renames,
// then the teacher renames, applied to `file` in memory while both queues stay as they are.
// Whatever reads the file beside the board, which holds the new names at once, then sees one
// set of names. Nothing reaches the disk unless the caller commits.
void read_with_pending_renames(StoreBatch& file, const OpenTimetable& tt);
// The open timetable's file so read: what a window working beside the board reads its names
// from, so that it offers, finds and counts a lesson under the name the board shows.
StoreBatch read_with_pending_renames(const OpenTimetable& tt);

// The open timetable's file with the queued renames of one kind applied in memory. A setup window
// whose save applies that queue before it writes its grid loads from this, or a rename it made
// and was closed on would come back under the old name and be written over the renamed file.
StoreBatch read_with_pending_renames(const OpenTimetable& tt, RenameKind kind);

}  // namespace qinghe
