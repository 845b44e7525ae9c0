// The conditions window without its widgets: the three condition grids, the choices they are
// composed from, and every command that adds, changes, fills or saves their rows.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/model_changes.h"
#include "scheduling/condition_records.h"
#include "timetable/master_grid.h"
#include "timetable/school_structure.h"

namespace qinghe {

class StoreBatch;
class OpenTimetable;

namespace condition_words {
using condition_keys::kAllSubjects;
using condition_keys::kAllTeachers;
}  // namespace condition_words

// 星期一 .. 星期日.
QStringList weekday_choices();
// 整天, 上午, 下午, 晚上, then 1 .. 15.
QStringList class_period_choices();
// 0 .. 5.
QStringList priority_choices();

// The 调课时采用 colour: red for "是", blue for anything else.
Colorref flag_colour(const QString& text);

// One condition grid: data rows below a header, each cell with its text colour.
class ConditionGrid {
  public:
    explicit ConditionGrid(QStringList header);

    const QStringList& header() const { return header_; }
    int columns() const { return static_cast<int>(header_.size()); }
    int row_count() const { return static_cast<int>(rows_.size()); }

    QString text(int row, int col) const;
    Colorref text_colour(int row, int col) const;
    // Writes the text; the colour is kept unless one is given.
    void set_text(int row, int col, const QString& text, std::optional<Colorref> colour = {});
    // A new last row; short lists leave the other cells empty. Returns its index.
    int append_row(const QStringList& cells);
    void remove_row(int row);
    void clear();

    // The first four columns as a record.
    ConditionRecord record(int row) const;
    QList<ConditionRecord> records() const;

    // The data row that holds the current cell; -1 for none (the header row).
    int current_row() const { return current_; }
    void set_current_row(int row);
    // The rows a command selected last, as first and last index; empty when none.
    int selection_first() const { return selection_first_; }
    int selection_last() const { return selection_last_; }
    void set_selection(int first, int last);

    // Every change of cells, current row or selection is announced here; views follow.
    const ModelChanges& changes() const { return changes_; }
    // While the result lives, changes are announced once, when the last hold ends.
    [[nodiscard]] ModelChanges::Hold hold_changes() const { return ModelChanges::Hold(changes_); }

  private:
    struct Row {
        QStringList cells;
        QList<Colorref> colours;
    };
    QStringList header_;
    QList<Row> rows_;
    int current_ = -1;
    int selection_first_ = -1;
    int selection_last_ = -1;
    ModelChanges changes_;
};

// Where a refusal sends the input focus.
enum class ConditionFocus { None, Who, Kind, Reference, Flag, ClassList, Weekday, Period };

struct ConditionRefusal {
    QString message;
    ConditionFocus focus = ConditionFocus::None;
};

// What an add command did: the refusal that ended it, if any, and the rows it appended.
struct AddOutcome {
    std::optional<ConditionRefusal> refusal;
    int appended = 0;
    // The subject or teacher the who box shows afterwards (the last one an expansion reached).
    QString shown_who;
    bool success() const { return !refusal.has_value(); }
};

// A kind of Unknown is one not chosen yet.
struct SubjectDraft {
    QString who;
    ConditionKind kind = ConditionKind::Unknown;
    QString reference, flag, priority;
};
struct TeacherDraft {
    QString who;
    ConditionKind kind = ConditionKind::Unknown;
    QString reference, flag;
};
struct ClassDraft {
    QStringList ticked;  // the ticked classes in list order
    QString subject;
    ConditionKind kind = ConditionKind::Unknown;
    QString weekday;
    bool weekday_enabled = true;
    QString period, flag;
};

// 所有科目 / 所有教师 expand over `who_items` (the who box's items without that first item).
AddOutcome add_subject_condition(ConditionGrid& grid, const SubjectDraft& d,
                                 const QStringList& who_items);
AddOutcome add_teacher_condition(ConditionGrid& grid, const TeacherDraft& d,
                                 const QStringList& who_items);
// One row per ticked class, refused for a class whose position the master grid keeps free.
AddOutcome add_class_condition(ConditionGrid& grid, const ClassDraft& d, const MasterGrid& master);

// The reference a class condition stores: 星期二第3节, 星期二 alone, or the bare number for
// 排在前 and 排在后.
QString class_reference(ConditionKind kind, const QString& weekday, const QString& period);

// Rewrite the current row; the refusal when there is none or a text would break the record.
std::optional<ConditionRefusal> modify_subject_condition(ConditionGrid& grid,
                                                         const SubjectDraft& d);
std::optional<ConditionRefusal> modify_teacher_condition(ConditionGrid& grid,
                                                         const TeacherDraft& d);
std::optional<ConditionRefusal> modify_class_condition(ConditionGrid& grid, const ClassDraft& d);

// 向下填充 / 向上填充 from the cell (row, col). Filling up on the teacher grid rewrites the
// current cell too. Written cells are red for "是", blue otherwise.
void fill_down(ConditionGrid& grid, int row, int col);
void fill_up(ConditionGrid& grid, int row, int col, bool include_current);

// The choices the window composes conditions from.
struct ConditionChoices {
    QStringList subjects;  // scheduled subjects in stored order, part-time ones left out
    QStringList teachers;  // the roster
    QStringList classes;   // every class, grade by grade
};

class ConditionsModel {
  public:
    ConditionsModel();

    ConditionGrid subject;  // 科目, 条件, 参照值, 调课时采用, 优先级
    ConditionGrid teacher;  // 教师, 条件, 参照值, 调课时采用
    ConditionGrid klass;    // 班级科目, 条件, 参照值, 调课时采用
    ConditionChoices choices;
    // No recommended daily maximum goes below it. A floor taken from the size of some grid
    // would push every proposal to an arbitrary number; the proposal itself already is the least
    // daily count that fits the week.
    static constexpr int kRecommendedLimitFloor = 0;

    // Fills the grids and the choices from the timetable file.
    void load(const StoreBatch& file, const QList<GradeRecord>& grades);
    // Writes the three grids and rebuilds the derived sections; the caller commits.
    bool save(StoreBatch& file) const;

    // 设为推荐值 on the teacher grid's row; true when it was written.
    bool set_recommended_daily_limit(const StoreBatch& file, int row);
    // 全部设为推荐值; the number of rows written.
    int set_all_recommended_daily_limits(const StoreBatch& file);
};

}  // namespace qinghe
