// Creating, opening, loading, copying, resetting and saving the open timetable.
#pragma once

#include <QString>

namespace qinghe {

class OpenTimetable;
enum class OpenOutcome;

inline const QString kTimetableFilter = QStringLiteral("*.PKB|*.PKB");

// Asks a name and creates an empty timetable in "课表文件", then asks for the school setup.
// True when the new timetable is open.
bool new_timetable(OpenTimetable& tt);

// Loads the timetable used last (from the options file), asking for a new one on first use and
// for another file when it is gone. True when a timetable is open afterwards.
bool load_timetable(OpenTimetable& tt);

// Lets the user choose a timetable file and loads it in place of the open one.
bool open_timetable(OpenTimetable& tt);

// Loads one timetable file, clearing the memory of the open one first when `reset_first` is set
// or the file is another one. Nothing of the state changes when the file cannot be read or its
// open password is refused: the refused file never becomes the target of a write.
bool load_timetable_file(OpenTimetable& tt, const QString& path, bool reset_first);
// The same, telling how the opening ended.
OpenOutcome open_timetable_file(OpenTimetable& tt, const QString& path, bool reset_first);

// Reads the open timetable again from its file, keeping nothing of the board in memory: the
// renames waiting for the next save go with the board they were made on.
OpenOutcome reload_timetable(OpenTimetable& tt);

// Copies the timetable file under a chosen name and makes the copy the open timetable.
bool save_timetable_as(OpenTimetable& tt);

// Clears everything that belongs to the open timetable in memory.
void reset_timetable_state(OpenTimetable& tt);

inline const QString kUnsavedQuestion = QStringLiteral("课表已经修改,要保存吗?");

// Before the open timetable is left (quitting, opening or creating another): when it holds
// work not saved, asks whether to save it. True when the caller may go on: nothing was
// changed, the answer was 否, or 是 and the save succeeded; false for 取消 and for a save that
// failed, so that the work stays where it is.
bool settle_unsaved_changes(OpenTimetable& tt);

// 文件 | 保存: the lock guard, then save_timetable.
bool save_timetable_menu(OpenTimetable& tt);

// Writes the pending renames, the schedule, the unplaced lessons and the excluded positions in
// one atomic write, then the adjustment logs, and says so. The renames reach what the board
// does not show once; the schedule and the unplaced lessons are written as the board shows
// them, which has the new names already. Every road that saves the timetable comes here.
// False, with the failure reported and the renames still pending, when nothing could be written.
bool save_timetable(OpenTimetable& tt);

}  // namespace qinghe
