// The subjects and their weekly periods: the subject grid as a model, its loading and saving, and
// every edit the subject window makes to it.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>

#include "platform/model_changes.h"
#include "timetable/master_grid.h"
#include "timetable/school_structure.h"

namespace qinghe {

class OpenTimetable;
class StoreBatch;

namespace subject_keys {
inline const QString kSubjectsSection = QStringLiteral("科目设置");
inline const QString kSubjectPrefix = QStringLiteral("科目");
inline const QString kSubjectCount = QStringLiteral("科目数");
inline const QString kPeriodsSection = QStringLiteral("各科周课时设置");
inline const QString kPartTimeSection = QStringLiteral("兼职科目");
inline const QString kPartTimeKey = QStringLiteral("兼职");
// Column 1 of the grid and the first word of its keys.
inline const QString kPartTimeColumn = QStringLiteral("兼职");
inline const QString kGradeSuffix = QStringLiteral("年级");
inline const QString kPeriodsSuffix = QStringLiteral("节数");
inline const QString kCornerLabel = QStringLiteral("科目\\节数");
inline const QString kTotalsLabel = QStringLiteral("总节数");
// The row a timetable without subjects starts with.
inline const QString kFirstSubject = QStringLiteral("语文");
}  // namespace subject_keys

namespace subject_colour {
// Part-time work: counted in the workload, never scheduled.
inline constexpr Colorref part_time = 0x00FF00;
inline constexpr Colorref totals = 0x00FFFF;
}  // namespace subject_colour

struct SubjectCell {
    QString text;
    Colorref background = grid_colour::white;
    Colorref text_colour = grid_colour::black;
    bool operator==(const SubjectCell&) const = default;
};

// The subject grid: row 0 the headers ("科目\节数", "兼职", one per grade), then one row per
// subject (name, part-time periods, periods per class of each grade), and last the 总节数 row
// with the column sums. Reading outside the grid gives an empty white cell; writing there does
// nothing.
class SubjectGridLayout {
  public:
    SubjectGridLayout(int rows = 2, int columns = 5);

    int row_count() const { return static_cast<int>(cells_.size()); }
    int column_count() const { return columns_; }
    // The subject rows are 1 to row_count() - 2.
    int subject_row_count() const { return std::max(0, row_count() - 2); }
    bool is_subject_row(int row) const { return row >= 1 && row <= row_count() - 2; }

    const SubjectCell& cell(int row, int col) const;
    QString text(int row, int col) const { return cell(row, col).text; }
    void set_text(int row, int col, const QString& text);
    Colorref background(int row, int col) const { return cell(row, col).background; }
    void set_background(int row, int col, Colorref colour);
    Colorref text_colour(int row, int col) const { return cell(row, col).text_colour; }
    void set_text_colour(int row, int col, Colorref colour);
    bool is_part_time(int row, int col) const {
        return background(row, col) == subject_colour::part_time;
    }

    void set_row_count(int rows);
    void set_column_count(int columns);
    void insert_row(int at);
    void remove_row(int at);
    void insert_column(int at);

    // Every row's texts, as the workbook commands take and give them.
    QList<QStringList> texts() const;

    bool operator==(const SubjectGridLayout&) const = default;

  private:
    QList<QList<SubjectCell>> cells_;
    int columns_ = 0;
};

// What a typed, pasted or imported period cell keeps: the empty text for nothing (blanks alone
// included), the digits in ASCII for a count, leading zeros kept ("０５" keeps "05", "+4" keeps
// "4"); nothing for anything else: a minus sign, letters, or a count past what any reader takes,
// which would read as 0.
std::optional<QString> period_cell_text(const QString& typed);
inline const QString kPeriodDigitsOnly = QStringLiteral("此格内只能填入整数阿拉伯数字或不填内容!");

// The 各科周课时设置 key of a grid column and a subject: "兼职" + subject + "节数" for column 1,
// the grade's label + "年级" + subject + "节数" for the grade of column c >= 2.
QString subject_periods_key(const QString& school_type, int column, const QString& subject);
// Row 0 of a grade column: 学前(2) for the pre-school grade, 七年级(8) for the others.
QString subject_grade_header(const QString& school_type, int grade, int class_count);

// Whether the stored 兼职 list names the subject; whole names, so 美术 is not listed by 书法美术.
bool is_listed_part_time(const QString& part_time_list, const QString& subject);

// The grid as the window opens it: the headers from the school frame (`grades` gives the class
// counts), the subject rows from the file, the totals row and the part-time colours.
SubjectGridLayout load_subject_grid(const StoreBatch& file, const QList<GradeRecord>& grades);

// Makes sure the last row is the 总节数 row and fills it with the column sums (a cell that is no
// number counts 0).
void recount_subject_totals(SubjectGridLayout& grid);

// The grid rebuilt from texts (the header row and subject rows, as an import gives them), with
// its totals and the 兼职 column's colour as after loading.
SubjectGridLayout subject_grid_from_texts(const QList<QStringList>& rows);

// One name per green cell with a non-zero number: the 兼职 column first, then grade by grade,
// top to bottom within a column; each followed by ",". Only the columns of `grade_count` grades.
QString part_time_subject_list(const SubjectGridLayout& grid, int grade_count);

// Colours the 兼职 column of every subject row green, as it always is.
void colour_part_time_column(SubjectGridLayout& grid);

// Subjects the save lists as part-time (a green cell with periods, in the 兼职 column or a
// grade's) that also have periods in a grade cell not marked part-time: every reader takes a
// listed subject as part-time throughout, so those periods are never scheduled either.
QStringList subjects_with_unscheduled_periods(const SubjectGridLayout& grid);

// Rewrites 科目设置, 各科周课时设置 and 兼职科目 from the grid, keyed for the school type and
// grade count stored in the file. False when a write was refused.
bool write_subject_settings(StoreBatch& file, const SubjectGridLayout& grid);

// 保存: refused while locked (the renames stay pending); otherwise applies the pending subject
// renames and rewrites the three sections in one write, then warns about subjects whose class
// periods will not be scheduled. False, with the failure reported and the renames still
// pending, when nothing could be written.
bool save_subject_settings(OpenTimetable& tt, const SubjectGridLayout& grid);

// 设置 | 删除 | 科目设置信息: deletes the three sections, refused while locked.
void delete_subject_settings(OpenTimetable& tt);

// The periods of the whole school: each grade's total times its classes, plus the part-time
// total once.
int school_total_periods(const SubjectGridLayout& grid, const QList<GradeRecord>& grades);

// Takes every lesson of the subject off the board (its cells become empty, unfixed and white)
// into the unplaced lessons, keeping both counts true. Returns the number of lessons moved.
int remove_subject_lessons(OpenTimetable& tt, const QString& subject);

// The subject grid as the user edits it: current cell, renames, row commands, fills and
// part-time marks. Names and numbers are checked as they arrive; refusals are shown through the
// prompts. Nothing reaches the file before a save.
class SubjectGridEditor {
  public:
    SubjectGridEditor(OpenTimetable& tt, SubjectGridLayout grid);

    const SubjectGridLayout& grid() const { return grid_; }
    GridPos current() const { return current_; }
    // Every command and edit announces here when it ends, refused or not; views follow.
    const ModelChanges& changes() const { return changes_; }
    // The name the current name cell had when it became current, or after its last rename.
    const QString& subject_cell_old_text() const { return old_text_; }

    // The user moved to a cell: remembers the name for a rename and highlights the row.
    void set_current_cell(int row, int col);
    // An edit of a cell ended with `text`. False when it was refused (the refusal was shown).
    bool edit_cell(int row, int col, const QString& text);
    // Pasted tab-separated rows from the current cell on, each cell checked as if typed; stops
    // at the first refused cell.
    void paste_text(const QString& text);

    // Names can be typed only while the current cell is in the first two columns, so that
    // numbers entered along a row never overwrite a name.
    bool name_column_editable() const { return current_.col <= 1; }
    // 下插一行 is off while on the totals row of a grid that has subject rows.
    bool append_row_enabled() const;
    // The colour of the current-cell marker.
    Colorref current_marker_colour() const;
    bool is_editable(int row, int col) const;

    void insert_row_above();
    void append_row();
    void enter_key();
    // 删除行: refused while locked, as the save is; the subject's lessons go to the unplaced ones.
    void delete_row();
    void fill_right();
    void fill_down();
    void mark_row_unscheduled();
    void restore_row_scheduled();
    // Replaces the whole grid (an import); the current cell goes back to the first name.
    void replace_grid(SubjectGridLayout grid);

  private:
    void paint_current_row();
    void move_to(int row, int col);

    OpenTimetable& tt_;
    SubjectGridLayout grid_;
    GridPos current_{1, 0};
    QString old_text_;
    ModelChanges changes_;
};

}  // namespace qinghe
