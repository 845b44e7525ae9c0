// The one object that holds the open timetable: its file, school frame, board and lists.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "store/item_store.h"
#include "timetable/adjustment_log.h"
#include "timetable/lesson_entry.h"
#include "timetable/master_grid.h"
#include "timetable/run_result.h"
#include "timetable/school_structure.h"
#include "timetable/shell.h"

namespace qinghe {

// The timetable's name as the user knows it: the file name without ".PKB".
QString timetable_display_name(const QString& path);

// "青禾排课系统 - " + path.
QString timetable_caption(const QString& path);

// "应排节数:" N " 节", the cells a run is to fill, as status pane 1 tells them.
QString slot_count_status(int slots);

// How an opening of a timetable file ended: the file opened as it is; its backup put in its
// place and opened; its open password refused; or nothing opened, the reason shown.
enum class OpenOutcome { Opened, OpenedBackup, PasswordRefused, NotOpened };

inline const QString kLockCaptionLocked = QStringLiteral("解锁课表");
inline const QString kLockCaptionUnlocked = QStringLiteral("锁定课表");

// What belongs to one open file. It is reset as a whole when another file opens, so a field
// added here can never carry over from one timetable into the next.
struct TimetableFileState {
    QList<GradeRecord> grade_class_counts;
    int days_per_week = 0;

    bool exclusion_edit_mode = false;
    // Texts of the data cells kept by the lesson filter and the scheduler between redraws.
    QStringList master_grid_snapshot;

    QList<LessonEntry> lesson_list;
    QList<LessonEntry> teacher_assignment_list;
    int placed_period_count = 0;
    int unplaced_period_count = 0;
    int manual_period_count = 0;
    int part_time_skipped_total = 0;
    int schedule_run_count = 0;
    // The runs stored during a request, and after one the best of them.
    QList<RunResult> schedule_run_results;

    // The classes and teachers touched by hand adjustments since the logs were last deleted.
    AdjustmentLogs swap_logs;
    QStringList pending_subject_renames;
    QStringList pending_teacher_renames;

    bool operator==(const TimetableFileState&) const = default;
};

// A cell that the last colouring around a pick refused, with the reason a click on it shows.
struct BlockedCell {
    GridPos pos;
    QString reason;
};

// What clicks on the master grid remember from one click to the next. It belongs to the
// program rather than to a file: a pick outlives the opening of another timetable, though the
// colours it relies on do not, so the next click picks afresh.
struct BoardClicks {
    // The picked cell and its text at the moment of the pick.
    std::optional<GridPos> pick;
    QString pick_text;
    // The refused cells of the last colouring, in the order they were tested.
    QList<BlockedCell> blocked;
    // The cell clicked last in normal mode; a second click on it deselects.
    std::optional<GridPos> last_clicked;
    // The cell clicked before the current one and its text, for the free exchange.
    std::optional<GridPos> free_swap_at;
    QString free_swap_text;
};

// The open timetable's file, and whether memory holds work the file does not yet hold.
class TimetableDocument : public StoreDocument {
  public:
    // Another file stands for the same timetable from now on (opening, saving as); what is
    // unsaved stays unsaved.
    void set_path(const QString& path) { path_ = path; }
    // The file `reader` read stands for the timetable from now on, with what it read of it, so
    // the first save or read after an opening does not read the file afresh.
    void take_file(StoreDocument&& reader) { StoreDocument::operator=(std::move(reader)); }

    bool changed_since_saved(std::uint64_t board_revision) const {
        return changed_ || board_revision != saved_board_revision_;
    }
    void mark_changed() { changed_ = true; }
    void mark_saved(std::uint64_t board_revision) {
        changed_ = false;
        saved_board_revision_ = board_revision;
    }

  private:
    bool changed_ = false;
    std::uint64_t saved_board_revision_ = 0;
};

// Which timetable is open: its file, and which timetable made there it is. Opening another file,
// saving under another name and making a new timetable (under the open one's own name too) make
// it another; opening the same file again does not.
struct TimetableIdentity {
    QString path;
    std::uint64_t made = 0;
    bool operator==(const TimetableIdentity&) const = default;
};

class OpenTimetable : public TimetableFileState {
  public:
    OpenTimetable() : shell_(&own_shell_) {}
    OpenTimetable(const OpenTimetable&) = delete;
    OpenTimetable& operator=(const OpenTimetable&) = delete;

    // The window that shows this timetable; without one, a shell that shows nothing.
    Shell& shell() const { return *shell_; }
    void set_shell(Shell* shell) { shell_ = shell ? shell : &own_shell_; }

    TimetableFileState& file_state() { return *this; }
    const TimetableFileState& file_state() const { return *this; }

    // The open file: every read and write of the timetable goes through it. Its path is empty
    // while no timetable is open; then nothing may be written anywhere.
    const TimetableDocument& document() const { return document_; }
    const QString& current_timetable_path() const { return document_.path(); }
    void set_current_timetable_path(const QString& path) { document_.set_path(path); }
    // Opens the file that `reader` read as this timetable's, keeping what it read.
    void set_current_timetable(StoreDocument&& reader) { document_.take_file(std::move(reader)); }
    bool is_open() const { return !document_.path().isEmpty(); }
    // A new timetable, made at `path`, takes the place of the open one, whatever its name.
    void start_new_timetable(const QString& path) {
        ++made_;
        set_current_timetable_path(path);
    }
    TimetableIdentity identity() const { return {document_.path(), made_}; }

    // Whether the open timetable holds work its file does not: every change of the board's
    // lessons and hand-placed marks counts by itself, and what is kept beside the board (the
    // adjustment logs, renames waiting for the save) is marked by the routine that keeps it.
    // Quitting, opening or creating another timetable asks before such work is dropped.
    bool changed_since_saved() const {
        return document_.changed_since_saved(grid.content_revision());
    }
    void mark_changed() { document_.mark_changed(); }
    // The file now holds what memory holds: it was just read, made or saved.
    void mark_saved() { document_.mark_saved(grid.content_revision()); }

    // The school's frame as last loaded. It is read again with every file, so it is not part of
    // the file state: a reset keeps it until then.
    QString school_type = kDefaultSchoolType;
    PeriodsOfDay periods_per_day;

    MasterGrid grid;
    BoardClicks clicks;
    // A view setting of the user's, kept from one timetable to the next.
    QString class_view_mode;

    bool locked = false;
    QString lock_caption() const { return locked ? kLockCaptionLocked : kLockCaptionUnlocked; }
    void set_locked(bool on) {
        locked = on;
        shell_->lock_changed(on);
    }

    // The master grid's frame for the school as loaded.
    GridShape grid_shape() const;
    QStringList class_names() const { return all_class_names(school_type, grade_class_counts); }

    // "已排:" N "节 未排:" M "节" in status pane 2.
    void show_period_status() const;

  private:
    HeadlessShell own_shell_;
    Shell* shell_;
    TimetableDocument document_;
    std::uint64_t made_ = 0;
};

}  // namespace qinghe
