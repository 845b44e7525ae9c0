#include "timetable/frame_change.h"

#include <algorithm>

#include "store/item_store.h"
#include "timetable/board_restore.h"
#include "timetable/lesson_list.h"
#include "timetable/school_structure.h"

namespace qinghe {
namespace {

const QString kExclusionSection = QStringLiteral("排除设置");
const QString kExclusionKey = QStringLiteral("排除位置");

// A period as the day knows it: its part (0 morning, 1 afternoon, 2 evening) and its place in
// that part, from 1.
struct DayPeriod {
    int part = 0;
    int index = 0;
};

std::optional<DayPeriod> day_period(const GridShape& shape, int period) {
    if (period < 1 || period > shape.periods()) return std::nullopt;
    if (period <= shape.morning) return DayPeriod{0, period};
    if (period <= shape.morning + shape.afternoon) return DayPeriod{1, period - shape.morning};
    return DayPeriod{2, period - shape.morning - shape.afternoon};
}

std::optional<int> period_of(const GridShape& shape, DayPeriod p) {
    const int counts[] = {shape.morning, shape.afternoon, shape.evening};
    if (p.index > counts[p.part]) return std::nullopt;
    int before = 0;
    for (int part = 0; part < p.part; ++part) before += counts[part];
    return before + p.index;
}

int data_columns(const GridShape& shape) {
    return static_cast<int>(shape.classes.size()) * std::max(0, shape.days);
}

// The class whose column holds the cell in `shape`, or nothing outside its data cells.
std::optional<QString> class_at(const GridShape& shape, GridPos pos) {
    if (pos.row < MasterGrid::kFirstDataRow || pos.row >= shape.periods() + 2) return std::nullopt;
    if (pos.col < MasterGrid::kFirstDataColumn || pos.col > data_columns(shape)) {
        return std::nullopt;
    }
    return shape.classes[(pos.col - 1) % shape.classes.size()];
}

// One record of a "|"-joined position list, kept with its text so the rewritten list can be put
// back in cell order.
struct Placed {
    GridPos pos;
    QString text;
};

QString joined_in_cell_order(QList<Placed> records) {
    std::stable_sort(records.begin(), records.end(), [](const Placed& a, const Placed& b) {
        return a.pos.row != b.pos.row ? a.pos.row < b.pos.row : a.pos.col < b.pos.col;
    });
    QStringList texts;
    for (const Placed& p : records) texts.append(p.text);
    return texts.join(u'|');
}

// The position a record starts with ("row,col,..."), when both are whole numbers.
std::optional<GridPos> record_position(const QString& record) {
    const QStringList fields = record.split(u',');
    if (fields.size() < 2) return std::nullopt;
    bool row_ok = false, col_ok = false;
    const int row = fields[0].toInt(&row_ok);
    const int col = fields[1].toInt(&col_ok);
    if (!row_ok || !col_ok) return std::nullopt;
    return GridPos{row, col};
}

// The record with its position replaced by `pos`, the rest of its text as it was.
QString moved_record(const QString& record, GridPos pos) {
    QStringList fields = record.split(u',');
    fields[0] = QString::number(pos.row);
    fields[1] = QString::number(pos.col);
    return fields.join(u',');
}

// A position list carried to the new frame. Lessons (four fields) that lose their place are
// handed to `lost`; other records without a place go; records the old frame cannot read stay.
template <class OnLost>
QString carried_records(const QString& text, const GridShape& from, const GridShape& to,
                        OnLost&& lost) {
    QList<Placed> out;
    for (const QString& record : text.split(u'|', Qt::SkipEmptyParts)) {
        const auto pos = record_position(record);
        const auto class_name = pos ? class_at(from, *pos) : std::nullopt;
        if (!class_name) {
            // Not a place of the old frame, so no class, weekday or period to follow: whoever
            // reads the file judges it as before.
            out.append({pos.value_or(GridPos{}), record});
            continue;
        }
        if (const auto target = carried_position(from, to, *pos)) {
            out.append({*target, moved_record(record, *target)});
        } else {
            lost(*class_name, record);
        }
    }
    return joined_in_cell_order(out);
}

}  // namespace

std::optional<GridPos> carried_position(const GridShape& from, const GridShape& to, GridPos pos) {
    const auto class_name = class_at(from, pos);
    if (!class_name) return std::nullopt;
    const auto period = day_period(from, pos.row - 1);
    if (!period) return std::nullopt;
    const auto new_period = period_of(to, *period);
    if (!new_period) return std::nullopt;
    const int classes = static_cast<int>(from.classes.size());
    const int day = (pos.col - 1) / classes + 1;
    if (day > to.days) return std::nullopt;
    const qsizetype index = to.classes.indexOf(*class_name);
    if (index < 0) return std::nullopt;
    return GridPos{*new_period + 1,
                   (day - 1) * static_cast<int>(to.classes.size()) + static_cast<int>(index) + 1};
}

std::optional<int> carry_stored_schedule(StoreBatch& file, const GridShape& from,
                                         const GridShape& to) {
    if (from == to) return 0;
    using namespace schedule_keys;
    // The lessons that lose their place, in cell order.
    struct Lost {
        QString teacher;
        QString class_name;
        QString subject;
    };
    QList<Lost> lost;
    const QString placed = file.read(kSchedule, kPlaced);
    const QString new_placed =
        carried_records(placed, from, to, [&](const QString& class_name, const QString& record) {
            // A teacher the roster does not name has no unplaced lessons the opening would load.
            if (const auto r = parse_lesson_record(record);
                r && on_roster(file, r->lesson.teacher)) {
                lost.append({r->lesson.teacher, class_name, r->lesson.subject});
            }
        });
    // A hand-placed mark without its cell marks nothing: its lesson, if any, went with 已排课表.
    const QString hand = file.read(kSchedule, kHandPlaced);
    const QString new_hand = carried_records(hand, from, to, [](const QString&, const QString&) {});
    const QString excluded = file.read(kExclusionSection, kExclusionKey);
    const QString new_excluded =
        carried_records(excluded, from, to, [](const QString&, const QString&) {});

    bool written = true;
    if (new_placed != placed) {
        written &= file.write(kSchedule, kPlaced, new_placed);
        const int count = static_cast<int>(new_placed.split(u'|', Qt::SkipEmptyParts).size());
        written &= file.write(kSchedule, kPlacedCount, QString::number(count));
    }
    if (new_hand != hand) written &= file.write(kSchedule, kHandPlaced, new_hand);
    if (new_excluded != excluded) {
        written &= file.write(kExclusionSection, kExclusionKey, new_excluded);
    }
    if (!lost.isEmpty()) {
        // Each teacher's unplaced items as stored, with his lost lessons counted in, in the
        // form the unplaced lessons keep: one item a class and subject.
        QList<LessonEntry> list;
        for (const Lost& l : lost) {
            const bool known = std::any_of(list.begin(), list.end(), [&](const LessonEntry& e) {
                return e.teacher == l.teacher;
            });
            const QString stored = file.read(kUnplaced, l.teacher);
            if (!known && !stored.isEmpty()) {
                LessonEntry entry;
                entry.teacher = l.teacher;
                entry.subject = stored;
                list.append(entry);
            }
            add_unplaced_lesson(list, l.teacher, l.class_name, l.subject);
        }
        // The total stays the section's last item, where a save puts it.
        const int total = text_to_int(file.read(kUnplaced, kUnplacedTotal));
        written &= file.remove_key(kUnplaced, kUnplacedTotal);
        for (const LessonEntry& e : list) written &= file.write(kUnplaced, e.teacher, e.subject);
        written &= file.write(kUnplaced, kUnplacedTotal,
                              QString::number(total + static_cast<int>(lost.size())));
    }
    if (!written) return std::nullopt;
    return static_cast<int>(lost.size());
}

int carry_board(const MasterGrid& before, MasterGrid& after, QList<LessonEntry>& unplaced) {
    const auto hold = after.hold_changes();
    int lost = 0;
    before.for_each_data_cell([&](int r, int c) {
        const QString text = before.text(r, c);
        const auto lesson = split_lesson(text);
        const auto target = carried_position(before.shape(), after.shape(), GridPos{r, c});
        const bool free = target && after.text(target->row, target->col) != kExcludedText;
        if (lesson && !free) {
            add_unplaced_lesson(unplaced, lesson->teacher, before.class_of_column(c),
                                lesson->subject);
            ++lost;
            return;
        }
        if (!free) return;
        after.set_text(target->row, target->col, text);
        if (text == kExcludedText) {
            after.set_background(target->row, target->col, grid_colour::excluded);
        } else if (before.is_fixed(r, c)) {
            after.set_background(target->row, target->col, grid_colour::fixed_lesson);
        }
    });
    return lost;
}

QString displaced_lessons_message(int count) {
    return QStringLiteral("学校信息改变后,有") + QString::number(count) +
           QStringLiteral("节课的班级、星期或节次已经不存在,已放入未排课程。");
}

}  // namespace qinghe
