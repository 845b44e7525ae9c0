// The by-weekday position grid without its widget: periods by weekdays, each cell empty or
// marked, white where a mark is allowed and shaded where a ticked class keeps the period free.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/model_changes.h"
#include "timetable/condition_kind.h"
#include "timetable/master_grid.h"

namespace qinghe {

inline const QString kFixedMark = QStringLiteral("指定");

class WeekdayGrid {
  public:
    // Row 0 and column 0 are headers: 节次, 第1节 .., 星期一 ...
    WeekdayGrid(int days, int periods);

    int row_count() const { return periods_ + 1; }
    int column_count() const { return days_ + 1; }
    QString text(int row, int col) const;
    Colorref background(int row, int col) const;

    // A click: a white data cell toggles between empty and the kind's mark ("指定" for
    // 指定排在, "不排" otherwise); headers and shaded cells do not react.
    void toggle(int row, int col, ConditionKind kind);
    void paint_white();
    // Shades the periods the master grid keeps free for the ticked classes: grey when the last
    // ticked class in column order has the period free, yellow when only an earlier one has.
    void mark_excluded(const MasterGrid& master, const QStringList& ticked);
    // Every data cell becomes empty; the colours stay.
    void clear_marks();

    struct Mark {
        int period = 0;
        int day = 0;
    };
    // The marked cells period by period, weekday by weekday within a period.
    QList<Mark> marks() const;

    // Every change of marks or colours is announced here; views follow.
    const ModelChanges& changes() const { return changes_; }

  private:
    int index(int row, int col) const { return (row - 1) * days_ + (col - 1); }
    bool is_data(int row, int col) const {
        return row >= 1 && row <= periods_ && col >= 1 && col <= days_;
    }

    int days_;
    int periods_;
    QStringList texts_;
    QList<Colorref> colours_;
    ModelChanges changes_;
};

}  // namespace qinghe
