#include "timetable/opening_check.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <optional>
#include <vector>

#include "store/item_store.h"
#include "timetable/board_restore.h"
#include "timetable/master_grid.h"
#include "timetable/school_frame.h"

namespace qinghe {
namespace {

using namespace school_keys;

// A "+"-joined list of stored counts; `parts` of them when given, any number otherwise.
bool plain_periods(const QString& text, std::optional<qsizetype> parts) {
    const QStringList split = text.split(u'+');
    if (parts && split.size() != *parts) return false;
    return std::all_of(split.begin(), split.end(),
                       [](const QString& p) { return stored_count(p).has_value(); });
}

QString item_line(const QString& section, const QString& key, const QString& value) {
    return section + u'/' + key + u'=' + value;
}

// The stored value when it is there and not empty: an empty value reads as a missing one,
// whose default holds.
std::optional<QString> stored_value(const StoreBatch& file, const QString& section,
                                    const QString& key) {
    std::optional<QString> value = file.stored(section, key);
    if (value && value->isEmpty()) return std::nullopt;
    return value;
}

// A count that must be a stored count of at least `least` where it is stored.
void check_count(const StoreBatch& file, const QString& section, int least, QStringList& lines) {
    const auto value = stored_value(file, section, kCountKey);
    if (!value) return;
    const std::optional<int> n = stored_count(*value);
    if (!n || *n < least) lines.append(item_line(section, kCountKey, *value));
}

void check_settings(const StoreBatch& file, const SchoolFrame& frame, QStringList& lines) {
    // The type names every grade, so an empty one is as wrong as an unknown one: the setup
    // never stores it empty.
    const std::optional<QString> type = file.stored(kTypeSection, kTypeKey);
    if (type && !known_school_type(*type)) lines.append(item_line(kTypeSection, kTypeKey, *type));
    // No grades or no school days is a board without cells: a plain number all the same,
    // refused below as soon as a lesson is stored for that board.
    check_count(file, kGradeCountSection, 0, lines);
    check_count(file, kDaysSection, 0, lines);
    if (const auto top = stored_value(file, kPeriodsSection, kTopPeriodsKey);
        top && !plain_periods(*top, 3)) {
        lines.append(item_line(kPeriodsSection, kTopPeriodsKey, *top));
    }

    // A count past what the board holds would be read as the bound, which puts lessons into
    // other classes, weekdays and periods: the frame the loader reads must be the file's.
    if (!lines.isEmpty()) return;
    if (!frame.cuts.isEmpty()) {
        lines.append(frame.cuts);
        return;
    }

    // Every class and period key must belong to a grade of the type and count read: a key of
    // another grade means the grades are read under names the file does not use. A grade's keys
    // beyond them that hold no class hold no lesson either: the loader never reads them, and
    // they are what a save of a grade count typed beyond the rows leaves.
    const QString& school_type = frame.school_type;
    const int grades = static_cast<int>(frame.grades.size());
    QSet<QString> class_keys, period_keys;
    for (int g = 1; g <= grades; ++g) {
        const QString name = grade_name(school_type, g);
        class_keys.insert(name + kClassesSuffix);
        period_keys.insert(name + kPeriodsSuffix);
    }
    const auto holds_no_class = [&](const QString& key, const QString& suffix) {
        if (!key.endsWith(suffix)) return false;
        const QString grade = key.chopped(suffix.size());
        return stored_class_count(file.read(kClassesSection, grade + kClassesSuffix)) == 0;
    };
    const QString of_grades = QStringLiteral(" 不是学校类型“") + school_type +
                              QStringLiteral("”的 ") + QString::number(grades) +
                              QStringLiteral(" 个年级之一");
    for (const QString& key : file.keys(kClassesSection)) {
        const QString value = file.read(kClassesSection, key);
        if (!class_keys.contains(key)) {
            if (!holds_no_class(key, kClassesSuffix)) {
                lines.append(kClassesSection + u'/' + key + of_grades);
            }
        } else if (!stored_class_count(value)) {
            lines.append(item_line(kClassesSection, key, value));
        }
    }
    for (const QString& key : file.keys(kPeriodsSection)) {
        if (key == kTopPeriodsKey) continue;
        const auto value = stored_value(file, kPeriodsSection, key);
        if (!period_keys.contains(key)) {
            if (!holds_no_class(key, kPeriodsSuffix)) {
                lines.append(kPeriodsSection + u'/' + key + of_grades);
            }
        } else if (value && !plain_periods(*value, std::nullopt)) {
            lines.append(item_line(kPeriodsSection, key, *value));
        }
    }
}

const QString kRosterSection = QStringLiteral("教师任课设置");
const QString kRosterKey = QStringLiteral("教师名单");
const QString kExcludedSection = QStringLiteral("排除设置");
const QString kExcludedKey = QStringLiteral("排除位置");

// The lessons of 课程表 on the board the settings shape: each placed lesson needs a cell of its
// own that is not excluded, and each hand-placed mark a cell of the board. The board holds a
// cell's lesson or its "不排": a save would write back the one and drop the other. A mark needs
// no more than its cell: it holds only a position, and a mark of an empty or excluded cell, or
// one naming another lesson than its cell's, is what earlier versions left when 人工预排 wrote
// its marks alone; the loader reads it as meant.
void check_lessons(const StoreBatch& file, const SchoolFrame& frame, const LessonRecords& placed,
                   QStringList& lines) {
    const int periods = frame.periods_per_day.day_periods;
    const int columns = static_cast<int>(frame.class_names().size()) * frame.days;
    auto on_board = [&](int row, int col) {
        return row >= 2 && row < periods + 2 && col >= 1 && col <= columns;
    };
    auto cell_at = [&](int row, int col) {
        return static_cast<size_t>(row - 2) * static_cast<size_t>(columns) +
               static_cast<size_t>(col - 1);
    };

    // Which cells a placed lesson fills.
    std::vector<bool> filled(static_cast<size_t>(periods) * static_cast<size_t>(columns));
    int homeless = placed.malformed(), doubled = 0;
    for (const LessonRecordView& lesson : placed.records()) {
        if (!on_board(lesson.row, lesson.col)) {
            ++homeless;
            continue;
        }
        const size_t at = cell_at(lesson.row, lesson.col);
        if (filled[at]) ++doubled;
        filled[at] = true;
    }
    int excluded_taken = 0;
    for (const GridPos& pos : parse_excluded_cells(file.read(kExcludedSection, kExcludedKey))) {
        if (on_board(pos.row, pos.col) && filled[cell_at(pos.row, pos.col)]) ++excluded_taken;
    }
    int hand_homeless = 0;
    const QString hand = file.read(schedule_keys::kSchedule, schedule_keys::kHandPlaced);
    if (!hand.isEmpty()) {
        for (const QStringView record : QStringView(hand).tokenize(u'|')) {
            const auto lesson = parse_lesson_record_view(record);
            if (!lesson || !on_board(lesson->row, lesson->col)) ++hand_homeless;
        }
    }
    const auto count_line = [&](const QString& key, int count, const QString& what) {
        if (count == 0) return;
        lines.append(schedule_keys::kSchedule + u'/' + key + QStringLiteral("中有 ") +
                     QString::number(count) + what);
    };
    const QString no_place = QStringLiteral(" 节课在这个学校设置的课表中没有位置");
    count_line(schedule_keys::kPlaced, homeless, no_place);
    count_line(schedule_keys::kHandPlaced, hand_homeless, no_place);
    count_line(schedule_keys::kPlaced, doubled, QStringLiteral(" 节课与另一节课在同一格"));
    count_line(schedule_keys::kPlaced, excluded_taken,
               QStringLiteral(" 节课排在") + kExcludedSection + u'/' + kExcludedKey +
                   QStringLiteral("的不排节次上"));
}

// Reads see the first copy of a section, the first line of a key and one entry of a name; a
// save rewrites the table from what was shown, so whatever a second one held would be lost
// (or, for a name listed twice, its unplaced lessons shown and saved twice). The program never
// writes either, so a file holding one is damaged.
void check_written_once(const StoreBatch& file, QStringList& lines) {
    // What the opening builds the board, its lessons and the unplaced lessons from.
    const QString sections[] = {schedule_keys::kSchedule,
                                schedule_keys::kUnplaced,
                                kRosterSection,
                                kExcludedSection,
                                kTypeSection,
                                kGradeCountSection,
                                kClassesSection,
                                kPeriodsSection,
                                kDaysSection};
    for (const QString& section : sections) {
        if (const int n = file.section_count(section); n > 1) {
            lines.append(u'[' + section + QStringLiteral("] 在文件中有 ") + QString::number(n) +
                         QStringLiteral(" 份"));
        }
        for (const IniText::RepeatedKey& r : file.repeated_keys(section)) {
            lines.append(section + u'/' + r.key + QStringLiteral(" 在文件中写了 ") +
                         QString::number(r.lines) + QStringLiteral(" 次"));
        }
    }
    // Names are counted as views of the roster's text, in the order they first stand.
    const QString roster = file.read(kRosterSection, kRosterKey);
    QHash<QStringView, int> times;
    QList<QStringView> order;
    for (const QStringView name : QStringView(roster).tokenize(u',', Qt::SkipEmptyParts)) {
        if (times[name]++ == 0) order.append(name);
    }
    for (const QStringView name : order) {
        const int n = times.value(name);
        if (n < 2) continue;
        lines.append(kRosterSection + u'/' + kRosterKey + QStringLiteral("中“") + name.toString() +
                     QStringLiteral("”写了 ") + QString::number(n) + QStringLiteral(" 次"));
    }
}

// A carriage return inside a line stays in the key or value it is read into, and no write
// takes a text holding one: the lesson or name it sits in could never be saved again.
void check_line_ends(const StoreBatch& file, QStringList& lines) {
    const QList<IniText::LineAt> found = file.lines_with_carriage_return();
    constexpr int kNamed = 3;
    for (qsizetype i = 0; i < found.size() && i < kNamed; ++i) {
        const IniText::LineAt& at = found[i];
        if (at.header.isEmpty()) {
            lines.append(QStringLiteral("文件开头的一行中有多余的回车符"));
            continue;
        }
        QString header = at.header;
        header.remove(u'\r');
        QString where = header;
        if (at.line != at.header) {
            // The item as the messages name items: section "/" key.
            const QString section = header.mid(1, header.endsWith(u']') ? header.size() - 2 : -1);
            const qsizetype eq = at.line.indexOf(u'=');
            QString key = eq < 0 ? at.line : at.line.left(eq);
            key.remove(u'\r');
            where = section + u'/' + key;
        }
        lines.append(where + QStringLiteral(" 这一行中有多余的回车符"));
    }
    if (found.size() > kNamed) {
        lines.append(QStringLiteral("另有 ") + QString::number(found.size() - kNamed) +
                     QStringLiteral(" 行中也有多余的回车符"));
    }
}

}  // namespace

bool known_school_type(const QString& type) {
    static const QStringList types = {
        QStringLiteral("小学(有学前班)"), QStringLiteral("小学(无学前班)"),
        QStringLiteral("初中"),           QStringLiteral("高中"),
        QStringLiteral("完全中学"),       QStringLiteral("职业高中"),
        QStringLiteral("九年制学校"),     kDefaultSchoolType,
    };
    return types.contains(type);
}

QStringList opening_damage(const StoreBatch& file) {
    return opening_damage(file, load_school_structure(file), read_placed_records(file));
}

QStringList opening_damage(const StoreBatch& file, const SchoolFrame& frame,
                           const LessonRecords& placed) {
    QStringList lines;
    check_written_once(file, lines);
    check_line_ends(file, lines);
    check_settings(file, frame, lines);
    // Settings read wrongly would misplace every lesson: where to put them is asked only of
    // settings that read as stored.
    if (lines.isEmpty()) check_lessons(file, frame, placed, lines);
    return lines;
}

QString opening_damage_text(const QString& path, const QStringList& lines) {
    return QStringLiteral("课表文件已损坏,打开它会丢失其中的课:\r\n") + path +
           QStringLiteral("\r\n") + lines.join(QStringLiteral("\r\n"));
}

}  // namespace qinghe
