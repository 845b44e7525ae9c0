/*
 * Reduces a master grid to plain lists and a count that can be compared before and after a change,
 * visiting data cells only and taking as lessons the texts split_lesson() accepts.
 */
#include "support/fixture_board.h"

namespace qinghe::test {

QStringList lessons_of(const MasterGrid& grid) {
    QStringList out;
    grid.for_each_data_cell([&](int r, int c) {
        if (split_lesson(grid.text(r, c))) out.append(grid.text(r, c));
    });
    out.sort();
    return out;
}

QStringList fixed_cells_of(const MasterGrid& grid) {
    QStringList out;
    grid.for_each_data_cell([&](int r, int c) {
        if (grid.is_fixed(r, c) || grid.text(r, c) == kExcludedText) {
            out.append(QStringLiteral("%1,%2,%3").arg(r).arg(c).arg(grid.text(r, c)));
        }
    });
    return out;
}

// Each lesson is checked against those already seen at the same period, so a teacher standing in
// three classes at once counts as two clashes.
int teacher_clashes(const MasterGrid& grid) {
    int clashes = 0;
    const int classes = grid.class_count();
    for (int d = 0; d < grid.days(); ++d) {
        for (int r = MasterGrid::kFirstDataRow; r < grid.row_count(); ++r) {
            QStringList teachers;
            for (int k = 0; k < classes; ++k) {
                // Columns run through all classes of one day before the next day begins.
                const int c = d * classes + k + MasterGrid::kFirstDataColumn;
                if (const auto lesson = split_lesson(grid.text(r, c))) {
                    if (teachers.contains(lesson->teacher)) ++clashes;
                    teachers.append(lesson->teacher);
                }
            }
        }
    }
    return clashes;
}

}  // namespace qinghe::test
