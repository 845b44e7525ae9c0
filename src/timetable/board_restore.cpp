#include "timetable/board_restore.h"

#include <QHash>
#include <vector>

#include "store/item_store.h"
#include "timetable/adjustment_log.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {
namespace {

// Both integers of a record's position, or nothing when either is no integer.
std::optional<GridPos> record_position(const QStringList& fields) {
    bool row_ok = false, col_ok = false;
    const int row = fields[0].toInt(&row_ok);
    const int col = fields[1].toInt(&col_ok);
    if (!row_ok || !col_ok) return std::nullopt;
    return GridPos{row, col};
}

}  // namespace

void restore_master_grid(OpenTimetable& tt, const QString& records) {
    MasterGrid& grid = tt.grid;
    const auto hold = grid.hold_changes();
    grid.for_each_data_cell([&](int r, int c) {
        const QStringView text = grid.text_view(r, c);
        if (!text.isEmpty() && text != kExcludedText) grid.set_text(r, c, QString());
    });
    // Every cell a record fills holds a lesson afterwards (a record is one line, so its names
    // cannot hold the lesson separator), and only those do: the count is of the cells filled,
    // so two records of one cell leave one lesson, as the board shows.
    const int columns = grid.column_count();
    std::vector<bool> filled(static_cast<size_t>(grid.row_count() * columns), false);
    int placed = 0;
    if (!records.isEmpty()) {
        // One shared text per lesson kind, so a large board holds a few hundred strings, not
        // one per cell; the kinds are looked up by the records' own "subject,teacher" text.
        QHash<QStringView, QString> texts;
        for (const QStringView record : QStringView(records).tokenize(u'|')) {
            const std::optional<LessonRecordView> lesson = parse_lesson_record_view(record);
            if (!lesson || !grid.is_data(lesson->row, lesson->col)) continue;
            auto text = texts.constFind(lesson->lesson);
            if (text == texts.cend()) {
                const qsizetype comma = lesson->lesson.indexOf(u',');
                text = texts.insert(lesson->lesson,
                                    lesson_text(lesson->lesson.first(comma).toString(),
                                                lesson->lesson.sliced(comma + 1).toString()));
            }
            grid.set_text(lesson->row, lesson->col, *text);
            const auto at = static_cast<size_t>(lesson->row * columns + lesson->col);
            if (!filled[at]) {
                filled[at] = true;
                ++placed;
            }
        }
    }
    tt.placed_period_count = placed;
    tt.show_period_status();
    load_adjustment_logs(tt);
}

void load_unplaced_lessons(OpenTimetable& tt, const StoreBatch& file, const QStringList& names) {
    tt.lesson_list.clear();
    for (const QString& name : names) {
        if (name.isEmpty()) continue;
        const QString value = file.read(schedule_keys::kUnplaced, name);
        if (value.isEmpty()) continue;
        LessonEntry e;
        e.teacher = name;
        e.subject = value;
        tt.lesson_list.append(e);
    }
    tt.unplaced_period_count =
        text_to_int(file.read(schedule_keys::kUnplaced, schedule_keys::kUnplacedTotal));
    tt.show_period_status();
}

void load_hand_placed_lessons(OpenTimetable& tt, const StoreBatch& file) {
    const QString records = file.read(schedule_keys::kSchedule, schedule_keys::kHandPlaced);
    if (!records.isEmpty()) {
        for (const QString& record : records.split(u'|')) {
            const QStringList fields = record.split(u',');
            if (fields.size() < 2) continue;
            const auto pos = record_position(fields);
            if (!pos || !tt.grid.is_data(pos->row, pos->col)) continue;
            tt.grid.set_background(pos->row, pos->col, grid_colour::fixed_lesson);
        }
    }
}

ScheduleRecords schedule_records(const MasterGrid& grid) {
    ScheduleRecords out;
    grid.for_each_data_cell([&](int r, int c) {
        const auto lesson = split_lesson(grid.text(r, c));
        if (!lesson) return;
        const QString record = lesson_record_text(r, c, *lesson);
        out.placed.append(record);
        if (grid.is_fixed(r, c)) out.hand_placed.append(record);
    });
    return out;
}

}  // namespace qinghe
