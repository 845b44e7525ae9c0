/*
 * Finds the first stored condition row that a lesson would break at its cell on the board as it
 * stands after a move. The entry function gathers the indexes of rows that could concern the
 * lesson, puts them in stored order and hands them one by one to a judge made for that lesson. The
 * judge branches on the row's family, then on its kind, and reads the board only for kinds that
 * depend on other lessons. Its counts are kept between rows, so the board must not change during a
 * call.
 */
#include "timetable/condition_judgement.h"

#include <algorithm>
#include <vector>

namespace qinghe {
namespace {

// A cell's lesson as views into its text. Names are compared whole: 李明 is never 李明华.
struct CellLesson {
    // While this is false both names are empty views, so readers test it before comparing names.
    bool holds = false;
    QStringView subject;
    QStringView teacher;
};

// The views point into the given text and are good only as long as it lives.
CellLesson lesson_in(QStringView text) {
    const qsizetype at = text.indexOf(kLessonSeparator);
    if (at < 0) return {};
    const qsizetype rest = at + kLessonSeparator.size();
    // A second separator leaves it unclear where the subject ends, so such a text counts as no
    // lesson, like one without a separator.
    if (text.indexOf(kLessonSeparator, rest) >= 0) return {};
    return {true, text.left(at), text.mid(rest)};
}

// The judgement of one lesson: the counts it needs are made once, and only when a row asks.
class Judge {
  public:
    // Keeps references to the board and the lesson, so both must outlive the judge. The cell must
    // be a data cell, which first_broken_row checks beforehand, because day, period and block are
    // all derived from it.
    Judge(const BoardAfterMove& board, const LessonAt& lesson)
        : board_(board), grid_(board.grid()), lesson_(lesson) {
        classes_ = grid_.class_count();
        day_ = grid_.day_of_column(lesson.cell.col);
        // Row 4 gives period 3.
        period_ = lesson.cell.row - 1;
        // With 6 classes, day 3 starts 12 columns after the first data column, and its block is
        // that column and the 5 after it.
        first_ = (day_ - 1) * classes_ + MasterGrid::kFirstDataColumn;
    }

    bool breaks(const ConditionMeaning& row) {
        switch (row.family) {
            case ConditionFamily::Subject:
                return breaks_subject_row(row);
            case ConditionFamily::Teacher:
                return breaks_teacher_row(row);
            case ConditionFamily::Class:
                return breaks_class_row(row);
        }
        return false;
    }

  private:
    bool breaks_subject_row(const ConditionMeaning& row) {
        const QStringView subject = lesson_.subject;
        switch (row.kind) {
            case ConditionKind::MaxPerPeriod:
                // The name is tested first, so a row about another subject costs no count. The
                // count includes the lesson itself: with a limit of 2, two other classes having
                // the subject in this period make 3, and the row is broken.
                return row.binds_name(subject) && subject_in_time() > row.number;
            case ConditionKind::MaxPerDay:
                return row.binds_name(subject) && subject_in_column() > row.number;
            case ConditionKind::Before:
            case ConditionKind::After:
                return row.binds_name(subject) &&
                       order_refuses(row.kind, row.number, period_, grid_.periods());
            // The scheduler gives such a subject one lesson a class day, not only none next to
            // another.
            case ConditionKind::NotConsecutive:
                return row.binds_name(subject) && subject_in_column() > 1;
            case ConditionKind::RefusedAt:
                return row.binds_name(subject) && row.refused.refuses(day_, period_);
            case ConditionKind::ApartOnSameDay:
                // No name is tested beforehand here, since the row gets both subjects and decides
                // on the pair.
                return any_other_in_column([&](const CellLesson& other) {
                    return row.keeps_apart(subject, other.subject);
                });
            case ConditionKind::ApartInPeriod:
                return any_other_in_time([&](const CellLesson& other) {
                    return row.keeps_apart(subject, other.subject);
                });
            // Teacher and class kinds in a subject row ask nothing of a lesson.
            case ConditionKind::TeachersApart:
            case ConditionKind::TeachersTogether:
            case ConditionKind::FixedAt:
            case ConditionKind::Unknown:
                break;
        }
        return false;
    }

    bool breaks_teacher_row(const ConditionMeaning& row) {
        const QStringView teacher = lesson_.teacher;
        switch (row.kind) {
            case ConditionKind::Before:
            case ConditionKind::After:
                return row.binds_name(teacher) &&
                       order_refuses(row.kind, row.number, period_, grid_.periods());
            // A teacher's first lesson of a day is never refused, whatever the number.
            case ConditionKind::MaxPerDay: {
                if (!row.binds_name(teacher)) return false;
                const int count = teacher_in_day();
                // With a number of 0, a count of 1 passes and 2 breaks the row; with a number of
                // 3, the fourth lesson of the day breaks it.
                return count > 1 && count > row.number;
            }
            case ConditionKind::RefusedAt:
                return row.binds_name(teacher) && row.refused.refuses(day_, period_);
            case ConditionKind::TeachersApart:
                return any_other_in_time([&](const CellLesson& other) {
                    return row.keeps_apart(teacher, other.teacher);
                });
            // 尽量同时与 asks nothing of placement; the subject and class kinds mean nothing for
            // a teacher.
            case ConditionKind::TeachersTogether:
            case ConditionKind::MaxPerPeriod:
            case ConditionKind::NotConsecutive:
            case ConditionKind::ApartOnSameDay:
            case ConditionKind::ApartInPeriod:
            case ConditionKind::FixedAt:
            case ConditionKind::Unknown:
                break;
        }
        return false;
    }

    bool breaks_class_row(const ConditionMeaning& row) {
        // The class comes from the lesson's column, and this test stands before the switch so that
        // each kind below applies only to a row that binds this class and subject.
        if (!row.binds_class(grid_.class_of_column(lesson_.cell.col), lesson_.subject)) {
            return false;
        }
        switch (row.kind) {
            case ConditionKind::RefusedAt:
                return row.refused.refuses(day_, period_);
            case ConditionKind::Before:
            case ConditionKind::After:
                return order_refuses(row.kind, row.number, period_, grid_.periods());
            // A lesson fixed by 指定排在 is hand-placed, and no hand move takes it.
            case ConditionKind::FixedAt:
            case ConditionKind::MaxPerPeriod:
            case ConditionKind::MaxPerDay:
            case ConditionKind::NotConsecutive:
            case ConditionKind::ApartOnSameDay:
            case ConditionKind::ApartInPeriod:
            case ConditionKind::TeachersApart:
            case ConditionKind::TeachersTogether:
            case ConditionKind::Unknown:
                break;
        }
        return false;
    }

    // An empty cell or other text without a lesson comes back with holds false.
    CellLesson at(int row, int col) const { return lesson_in(board_.text(row, col)); }
    bool is_lesson_cell(int row, int col) const { return GridPos{row, col} == lesson_.cell; }

    // The lesson's own cell is counted as the lesson, whatever the board holds there.
    int subject_in_time() {
        // A negative value means not counted yet. The count starts at 1 for the lesson itself and
        // its own cell is skipped below, so it is neither missed nor counted twice, whether or not
        // the board already shows it there.
        if (subject_in_time_ < 0) {
            subject_in_time_ = 1;
            for (int c = first_; c < first_ + classes_; ++c) {
                if (is_lesson_cell(lesson_.cell.row, c)) continue;
                const CellLesson l = at(lesson_.cell.row, c);
                if (l.holds && l.subject == lesson_.subject) ++subject_in_time_;
            }
        }
        return subject_in_time_;
    }
    // One column is one class on one day, so this counts the subject over all periods of that
    // class day.
    int subject_in_column() {
        if (subject_in_column_ < 0) {
            subject_in_column_ = 1;
            for (int r = MasterGrid::kFirstDataRow; r < grid_.row_count(); ++r) {
                if (is_lesson_cell(r, lesson_.cell.col)) continue;
                const CellLesson l = at(r, lesson_.cell.col);
                if (l.holds && l.subject == lesson_.subject) ++subject_in_column_;
            }
        }
        return subject_in_column_;
    }
    // Walks every period of every class in the weekday block, the widest of the three counts, so
    // keeping the result matters most here when several rows limit the same teacher.
    int teacher_in_day() {
        if (teacher_in_day_ < 0) {
            teacher_in_day_ = 1;
            for (int r = MasterGrid::kFirstDataRow; r < grid_.row_count(); ++r) {
                for (int c = first_; c < first_ + classes_; ++c) {
                    if (is_lesson_cell(r, c)) continue;
                    const CellLesson l = at(r, c);
                    if (l.holds && l.teacher == lesson_.teacher) ++teacher_in_day_;
                }
            }
        }
        return teacher_in_day_;
    }
    // Looks through the other classes in the same period and stops at the first match. The
    // lesson's own cell is left out, or a lesson could be found in conflict with itself. Nothing
    // is kept, since the answer depends on the row's test.
    template <typename Test>
    bool any_other_in_time(Test&& test) const {
        for (int c = first_; c < first_ + classes_; ++c) {
            if (is_lesson_cell(lesson_.cell.row, c)) continue;
            const CellLesson l = at(lesson_.cell.row, c);
            if (l.holds && test(l)) return true;
        }
        return false;
    }
    // The same search down the lesson's column, over the other periods of its class day.
    template <typename Test>
    bool any_other_in_column(Test&& test) const {
        for (int r = MasterGrid::kFirstDataRow; r < grid_.row_count(); ++r) {
            if (is_lesson_cell(r, lesson_.cell.col)) continue;
            const CellLesson l = at(r, lesson_.cell.col);
            if (l.holds && test(l)) return true;
        }
        return false;
    }

    const BoardAfterMove& board_;
    const MasterGrid& grid_;
    const LessonAt& lesson_;
    int classes_ = 0;
    int day_ = 0;
    int period_ = 0;
    int first_ = 0;  // the first column of the lesson's weekday block
    // The three counts start at -1 because 0 could not be told from a result by its sign; a
    // finished count is at least 1.
    int subject_in_time_ = -1;
    int subject_in_column_ = -1;
    int teacher_in_day_ = -1;
};

}  // namespace

// The result points into the given rows and is good only while they stay unchanged. Null means
// that no row is broken, and also that there was nothing to judge: no rows, a lesson without a
// subject, or a cell outside the data area.
const ConditionMeaning* first_broken_row(const BoardAfterMove& board, const ConditionMeanings& rows,
                                         const LessonAt& lesson) {
    if (rows.empty() || lesson.subject.isEmpty() ||
        !board.grid().is_data(lesson.cell.row, lesson.cell.col)) {
        return nullptr;
    }
    // Only the rows filed under the lesson's names can bind it; they are tried in stored order.
    const QString& klass = board.grid().class_of_column(lesson.cell.col);
    // Indexes into rows.rows are gathered, not the rows themselves, so sorting them restores the
    // stored order.
    std::vector<int> candidates(rows.of_everyone.cbegin(), rows.of_everyone.cend());
    // A name with no rows filed under it adds nothing.
    const auto add = [&](const QString& key) {
        const auto it = rows.by_name.constFind(key);
        if (it != rows.by_name.cend())
            candidates.insert(candidates.end(), it->cbegin(), it->cend());
    };
    add(lesson.subject.toString());
    add(lesson.teacher.toString());
    add(class_row_key(klass, lesson.subject));
    // The empty subject fetches rows filed under the class alone. These lookups only narrow the
    // choice; whether a row binds the lesson is still decided in the judge.
    add(class_row_key(klass, {}));
    std::sort(candidates.begin(), candidates.end());
    // One row can be filed under several of these keys. Indexes 4, then 2 and 7, then 2 again sort
    // to 2, 2, 4, 7 and leave 2, 4, 7; the sort must come first, as unique drops only neighbouring
    // repeats.
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    // One judge serves all candidates, so a count made for one row is reused by the next.
    Judge judge(board, lesson);
    for (const int i : candidates) {
        const ConditionMeaning& row = rows.rows[i];
        // Returning at the first broken row also spares the counts that only later rows would ask
        // for.
        if (judge.breaks(row)) return &row;
    }
    return nullptr;
}

}  // namespace qinghe
