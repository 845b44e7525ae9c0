// The one judgement every hand road asks: would this lesson at this cell break a row, and which.
#pragma once

#include <QStringView>
#include <array>

#include "timetable/condition_meaning.h"
#include "timetable/master_grid.h"
#include "timetable/school_structure.h"

namespace qinghe {

// The week of the grid, cut into parts of the day as the school's periods are.
inline WeekFrame week_frame_of(const MasterGrid& grid, const PeriodsOfDay& periods) {
    return {grid.days(), grid.periods(), periods.morning_periods, periods.afternoon_periods};
}

// The master grid (default layout) as a move would leave it: up to two cells read the texts the
// move puts there, every other cell its own. Nothing is written to the grid.
class BoardAfterMove {
  public:
    explicit BoardAfterMove(const MasterGrid& grid) : grid_(grid) {}
    // The cell reads `text` (kept by the caller) instead of its own; a third cell is ignored.
    void put(GridPos cell, QStringView text) {
        if (count_ < static_cast<int>(moved_.size()))
            moved_[static_cast<size_t>(count_++)] = {cell, text};
    }
    QStringView text(int row, int col) const {
        for (int i = 0; i < count_; ++i) {
            if (moved_[static_cast<size_t>(i)].cell == GridPos{row, col}) {
                return moved_[static_cast<size_t>(i)].text;
            }
        }
        return grid_.text_view(row, col);
    }
    const MasterGrid& grid() const { return grid_; }

  private:
    struct Moved {
        GridPos cell;
        QStringView text;
    };
    const MasterGrid& grid_;
    std::array<Moved, 2> moved_{};
    int count_ = 0;
};

// A lesson and the cell it stands in on the board judged; its class is the cell's.
struct LessonAt {
    QStringView subject;
    QStringView teacher;
    GridPos cell;
};

// The first of `rows`, in their order, that the lesson standing at its cell breaks: a count it
// takes over a row's number (the lesson itself counted), a position the row keeps it from, a
// partner the row keeps apart from it in the same period or class day. nullptr when none. The
// teacher clash and "不排" cells are no rows: the caller tests them.
const ConditionMeaning* first_broken_row(const BoardAfterMove& board, const ConditionMeanings& rows,
                                         const LessonAt& lesson);

}  // namespace qinghe
