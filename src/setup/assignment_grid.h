// The assignment window without its widgets: the grid by teachers or by classes with its
// colours, cursor and labels, and every command that edits it by hand.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/model_changes.h"
#include "setup/assignment_removal.h"
#include "setup/assignments.h"
#include "timetable/master_grid.h"

namespace qinghe {

class OpenTimetable;
class StoreBatch;

namespace assignment_grid_texts {
inline const QString kNameHeader = QStringLiteral("教师姓名");
inline const QString kTotalHeader = QStringLiteral("总节数");
inline const QString kEntryHeader = QStringLiteral("任教科目");
// 标签2 before anything was counted: 共, seven spaces, 节.
inline const QString kEmptySummary = QStringLiteral("共       节");
inline const QString kDuplicateNames =
    QStringLiteral("老师名字有重复,如却有重名,请修改以区别,否则请删除重复名字!");
}  // namespace assignment_grid_texts

namespace assignment_colour {
inline constexpr Colorref header = 0xC0C0C0;
inline constexpr Colorref current_row = 0x00FF00;
inline constexpr Colorref current_cell = 0x00FFFF;
inline constexpr Colorref duplicate_name = 0x0000FF;
inline constexpr Colorref name_cursor = 0xFF0000;
inline constexpr Colorref entry_cursor = 0x0000FF;
}  // namespace assignment_colour

// 老师最多任教科目数 when nothing is stored: a new timetable opens with 15 columns.
inline constexpr int kDefaultEntryColumns = 13;

// The grid of the assignment window in either layout. Rows and columns are counted as shown:
// row 0 is the header row, rows 1 on the teachers (or subjects).
class AssignmentGrid {
  public:
    enum class Layout { Teachers, Classes };

    bool teacher_layout_shown() const { return layout_ == Layout::Teachers; }

    // Every change of what the grid shows (cells, colours, widths, cursor, labels) is announced
    // here; the views follow by themselves.
    const ModelChanges& changes() const { return changes_; }

    // The data behind the grid; callers that change rows call changed() afterwards.
    AssignmentTeacherLayout& teachers() { return teachers_; }
    const AssignmentTeacherLayout& teachers() const { return teachers_; }
    AssignmentClassLayout& classes() { return classes_; }
    const AssignmentClassLayout& classes() const { return classes_; }
    AssignmentWindowState& state() { return state_; }
    const AssignmentWindowState& state() const { return state_; }
    const QHash<QString, QStringList>& hidden_entries() const { return state_.hidden_entries; }

    // Rebuilds the grid by teachers from the file: the roster gives the rows; each stored entry
    // keeps its place (entry j in column j + 1), a part-time subject shown with "(兼)", an entry
    // whose subject is no subject any more hidden; column 1 sums the periods shown, and the
    // summary counts the whole grid.
    void load_teacher_layout(const StoreBatch& file);
    // Shows the grid by classes as given.
    void load_class_layout(AssignmentClassLayout grid);

    int row_count() const;
    int column_count() const;
    QStringList header() const;
    QString text(int row, int col) const;
    // Every row as shown, the header row first.
    QList<QStringList> texts() const;
    Colorref background(int row, int col) const;
    Colorref text_colour(int row, int col) const;
    int column_width(int col) const;
    // Widens a column of the grid by teachers to `width`; never narrows.
    void widen_column(int col, int width);
    // Leading columns that take no typing.
    int frozen_columns() const { return frozen_columns_; }
    void set_frozen_columns(int count);
    Colorref cursor_colour() const { return cursor_colour_; }

    int current_row() const { return row_; }
    int current_column() const { return col_; }
    const QString& summary() const { return summary_; }
    const QString& position_text() const { return position_; }
    const QString& count_text() const { return count_; }

    // Keeps rows, colours and cursor consistent after the data was changed from outside, and
    // widens every entry column to 9.42 pixels per GBK byte of its widest text (never narrower).
    void changed();

    // The cursor moved to a cell: the row is highlighted, the labels and the state follow.
    void move_cursor(int row, int col);

    // 添加教师: an empty row at the end, the cursor on its name cell (teacher layout only).
    void add_teacher_row();
    // ↑ / ↓: the cursor's teacher changes places with the one above or below.
    void move_teacher_row(int step);
    // Delete released in an entry cell: that entry alone leaves the row (its lessons stay on
    // the board). False when the cursor is on no entry.
    bool remove_entry_at_cursor();
    // Enter: the cursor one row down; in the teacher layout the last row grows a new one.
    void enter_key();
    // 清除所有: by teachers every total "0" and every entry gone; by classes every cell empty.
    void clear_all();
    // 插入教师: an empty row above the cursor's teacher.
    void insert_teacher_row();
    // 添加科目数: one more 任教科目 column.
    void add_entry_column();
    // The entries the last 任教科目 column holds; 减少科目数 asks before it drops them.
    QStringList last_column_entries() const;
    // 减少科目数: drops the last 任教科目 column, with its entries as if each were removed by
    // hand; never 教师姓名 or 总节数. False when there was none to drop.
    bool remove_last_entry_column();
    // 粘贴教师名单: the lines fill the name cells from the cursor's row down. A name the name check
    // refuses stops the paste with its message before anything changes.
    void paste_teacher_list(const QString& clipboard);
    // Marks every name that occurs on two rows red; true when there was one.
    bool mark_duplicate_teachers();

    // The user finished typing `text` into a cell: the row is recounted against the weekly
    // periods of the file; a changed name passes the name check and must not be another row's,
    // and renames the teacher on the board and in the queue. A typed entry must read
    // "class subject periods 节" with names the name check accepts.
    void edit_cell(OpenTimetable& tt, const StoreBatch& file, int row, int col,
                   const QString& text);

    // 标签2 tells the numbers of a teacher's row as its entries show them, as after an edit of
    // the row: the add-assignment window's changes are edits too.
    void show_row_summary(int row);

    // The grid by teachers as the save writes it: the hidden entries of each teacher put back
    // after his shown ones, and his total grown by their periods.
    AssignmentTeacherLayout layout_for_save() const;

  private:
    AssignmentTeacherRow* teacher_row(int row);
    void pad_rows();
    void recount_row(const StoreBatch& file, int row);
    // What to say when an entry typed into (row, col) names a class and subject another entry
    // of the grid already teaches; nothing when it is free.
    std::optional<QString> class_subject_held(const QString& typed, int row, int col) const;
    void refresh_colours();
    void remove_entry(int row, int entry_index);
    // A grid loaded afresh has no cursor, so the labels that tell its place say nothing.
    void forget_cursor_labels();

    Layout layout_ = Layout::Teachers;
    AssignmentTeacherLayout teachers_;
    AssignmentClassLayout classes_;
    AssignmentWindowState state_;
    QList<int> widths_;
    QList<bool> duplicate_marks_;
    // Rows above one that 添加教师 appended keep column 1 green until the cursor moves.
    int total_marks_above_ = -1;
    int frozen_columns_ = 2;
    Colorref cursor_colour_ = assignment_colour::entry_cursor;
    int row_ = -1;
    int col_ = -1;
    QString summary_ = assignment_grid_texts::kEmptySummary;
    QString position_;
    QString count_;
    ModelChanges changes_;
};

// Refusals of the save besides the lock: two rows of one name, entries on a row without a
// name. The message to show, nothing when the grid may be saved.
std::optional<QString> assignment_save_refusal(const AssignmentGrid& grid);

enum class AssignmentSaveResult { Saved, Locked, Refused };

// 保存设置: the lock guard, the refusals, a warning naming the entries the grid could not show
// (they are kept), then the saver of the layout shown in one write. A failed write is reported
// and leaves the pending renames queued.
AssignmentSaveResult save_assignments(OpenTimetable& tt, AssignmentGrid& grid);

}  // namespace qinghe
