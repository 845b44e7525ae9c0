#include "timetable/board_restore.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "store/item_store.h"
#include "timetable/adjustment_log.h"
#include "timetable/lesson_list.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {
namespace {

// The cell text of each "subject,teacher" kind of a restore, made once. A small open table of
// its own rather than a QHash: an open looks a kind up for every record of the board, and
// this probe reads one array of numbers before it compares any text.
class LessonTexts {
  public:
    const QString& text_of(QStringView kind) {
        const std::uint32_t hash = hash_of(kind);
        size_t at = hash & (slots_.size() - 1);
        for (; slots_[at] != 0; at = (at + 1) & (slots_.size() - 1)) {
            const Kind& k = kinds_[slots_[at] - 1];
            if (k.hash == hash && k.kind == kind) return k.text;
        }
        const qsizetype comma = kind.indexOf(u',');
        kinds_.push_back(Kind{kind, hash, lesson_text(kind.first(comma), kind.sliced(comma + 1))});
        slots_[at] = static_cast<std::uint32_t>(kinds_.size());
        if (kinds_.size() * 2 > slots_.size()) grow();
        return kinds_.back().text;
    }

  private:
    struct Kind {
        QStringView kind;
        std::uint32_t hash;
        QString text;
    };

    static std::uint32_t hash_of(QStringView kind) {
        std::uint32_t h = 2166136261u;
        for (const QChar c : kind) h = (h ^ c.unicode()) * 16777619u;
        return h;
    }

    void grow() {
        slots_.assign(slots_.size() * 2, 0);
        for (size_t i = 0; i < kinds_.size(); ++i) {
            size_t at = kinds_[i].hash & (slots_.size() - 1);
            while (slots_[at] != 0) at = (at + 1) & (slots_.size() - 1);
            slots_[at] = static_cast<std::uint32_t>(i + 1);
        }
    }

    std::vector<std::uint32_t> slots_ = std::vector<std::uint32_t>(256, 0);
    std::deque<Kind> kinds_;  // a deque: the texts handed out stay where they are as it grows
};

}  // namespace

LessonRecords::LessonRecords(QString text) : text_(std::move(text)) {
    if (text_.isEmpty()) return;
    // Cut at the "|"s by hand: a tokenizer costs more per record than the parse does.
    const QStringView all(text_);
    records_.reserve(static_cast<size_t>(all.size() / 16));
    qsizetype start = 0;
    for (qsizetype i = 0; i <= all.size(); ++i) {
        if (i < all.size() && all[i] != u'|') continue;
        if (const auto lesson = parse_lesson_record_view(all.sliced(start, i - start))) {
            records_.push_back(*lesson);
        } else {
            ++malformed_;
        }
        start = i + 1;
    }
}

LessonRecords read_placed_records(const StoreBatch& file) {
    return LessonRecords(file.read(schedule_keys::kSchedule, schedule_keys::kPlaced));
}

void restore_master_grid(OpenTimetable& tt, const QString& records) {
    restore_master_grid(tt, LessonRecords(records));
}

void restore_master_grid(OpenTimetable& tt, const LessonRecords& records) {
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
    // One shared text per lesson kind, so a large board holds a few hundred strings, not one
    // per cell; the kinds are looked up by the records' own "subject,teacher" text.
    LessonTexts texts;
    for (const LessonRecordView& lesson : records.records()) {
        if (!grid.is_data(lesson.row, lesson.col)) continue;
        grid.set_text(lesson.row, lesson.col, texts.text_of(lesson.lesson));
        const auto at = static_cast<size_t>(lesson.row * columns + lesson.col);
        if (!filled[at]) {
            filled[at] = true;
            ++placed;
        }
    }
    tt.placed_period_count = placed;
    tt.show_period_status();
    load_adjustment_logs(tt);
}

namespace {

// The unplaced lessons of `names` (QStrings or views), in their order.
template <class Names>
void load_unplaced_of(OpenTimetable& tt, const StoreBatch& file, const Names& names) {
    tt.lesson_list.clear();
    // A large roster names many teachers with nothing unplaced: they are passed over by the
    // section's own few keys instead of a read each.
    const QStringList keys = file.keys(schedule_keys::kUnplaced);
    QSet<QStringView> stored;
    for (const QString& key : keys) stored.insert(key);
    for (const QStringView name : names) {
        if (name.isEmpty() || (!stored.contains(name) && !name.contains(u'='))) continue;
        const QString teacher = name.toString();
        const QString value = file.read(schedule_keys::kUnplaced, teacher);
        if (value.isEmpty()) continue;
        LessonEntry e;
        e.teacher = teacher;
        e.subject = value;
        tt.lesson_list.append(e);
    }
    tt.unplaced_period_count =
        text_to_int(file.read(schedule_keys::kUnplaced, schedule_keys::kUnplacedTotal));
    tt.show_period_status();
}

}  // namespace

void load_unplaced_lessons(OpenTimetable& tt, const StoreBatch& file, const QStringList& names) {
    load_unplaced_of(tt, file, names);
}

namespace {

QString roster_text(const StoreBatch& file) {
    return file.read(QStringLiteral("教师任课设置"), QStringLiteral("教师名单"));
}

// The roster's names as views of its text: a large one would otherwise cost a string per name,
// most of whom have nothing unplaced.
auto roster_names(const QString& roster) {
    return QStringView(roster).tokenize(u',', Qt::SkipEmptyParts);
}

QSet<QStringView> roster_name_set(const QString& roster) {
    QSet<QStringView> names;
    for (const QStringView name : roster_names(roster)) names.insert(name);
    return names;
}

}  // namespace

void load_roster_unplaced_lessons(OpenTimetable& tt, const StoreBatch& file) {
    const QString roster = roster_text(file);
    load_unplaced_of(tt, file, roster_names(roster));
    // A teacher taken off the roster keeps his unplaced lessons in the file until the next
    // save, as earlier versions left them: nobody can place them, so they count no more here
    // than they will in the file that save writes.
    const int gone = unplaced_lessons_off_roster(file).periods;
    if (gone == 0) return;
    tt.unplaced_period_count = std::max(0, tt.unplaced_period_count - gone);
    tt.show_period_status();
}

QStringList unplaced_teachers_off_roster(const StoreBatch& file) {
    const QString roster = roster_text(file);
    const QSet<QStringView> names = roster_name_set(roster);
    QStringList off;
    for (const QString& key : file.keys(schedule_keys::kUnplaced)) {
        if (key != schedule_keys::kUnplacedTotal && !names.contains(key)) off.append(key);
    }
    return off;
}

bool on_roster(const StoreBatch& file, const QString& teacher) {
    const QString roster = roster_text(file);
    return roster_name_set(roster).contains(teacher);
}

UnplacedOffRoster unplaced_lessons_off_roster(const StoreBatch& file) {
    UnplacedOffRoster gone;
    gone.teachers = unplaced_teachers_off_roster(file);
    if (gone.teachers.isEmpty()) return gone;
    QList<LessonEntry> entries;
    for (const QString& teacher : gone.teachers) {
        LessonEntry e;
        e.teacher = teacher;
        e.subject = file.read(schedule_keys::kUnplaced, teacher);
        entries.append(e);
    }
    gone.periods = count_unplaced_lessons(entries);
    return gone;
}

UnplacedOffRoster drop_unplaced_lessons_off_roster(StoreBatch& file) {
    UnplacedOffRoster gone = unplaced_lessons_off_roster(file);
    if (gone.teachers.isEmpty()) return gone;
    for (const QString& teacher : gone.teachers) {
        gone.written &= file.remove_key(schedule_keys::kUnplaced, teacher);
    }
    const int total =
        text_to_int(file.read(schedule_keys::kUnplaced, schedule_keys::kUnplacedTotal));
    gone.written &= file.write(schedule_keys::kUnplaced, schedule_keys::kUnplacedTotal,
                               QString::number(std::max(0, total - gone.periods)));
    return gone;
}

void let_go_of_unplaced_lessons(OpenTimetable& tt, const UnplacedOffRoster& gone) {
    if (gone.teachers.isEmpty()) return;
    tt.lesson_list.removeIf(
        [&](const LessonEntry& e) { return gone.teachers.contains(e.teacher); });
    tt.unplaced_period_count = std::max(0, tt.unplaced_period_count - gone.periods);
    tt.show_period_status();
}

QString marks_of_placed_lessons(const QString& hand_placed, const LessonRecords& compared,
                                const LessonRecords& written) {
    QHash<std::pair<int, int>, QStringView> compared_at, written_at;
    for (const LessonRecordView& lesson : compared.records()) {
        compared_at.insert({lesson.row, lesson.col}, lesson.lesson);
    }
    for (const LessonRecordView& lesson : written.records()) {
        written_at.insert({lesson.row, lesson.col}, lesson.lesson);
    }
    QString kept;
    for (const QStringView record : QStringView(hand_placed).tokenize(u'|')) {
        const auto mark = parse_lesson_record_view(record);
        if (!mark) continue;
        const auto at = compared_at.constFind({mark->row, mark->col});
        const auto lesson = written_at.constFind({mark->row, mark->col});
        if (at == compared_at.constEnd() || *at != mark->lesson ||
            lesson == written_at.constEnd()) {
            continue;
        }
        if (!kept.isEmpty()) kept += u'|';
        kept += QString::number(mark->row) + u',' + QString::number(mark->col) + u',';
        kept += *lesson;
    }
    return kept;
}

void load_hand_placed_lessons(OpenTimetable& tt, const StoreBatch& file) {
    const QString records = file.read(schedule_keys::kSchedule, schedule_keys::kHandPlaced);
    if (records.isEmpty()) return;
    // The first two fields of each record, read in place.
    for (const QStringView record : QStringView(records).tokenize(u'|')) {
        const qsizetype first = record.indexOf(u',');
        if (first < 0) continue;
        const qsizetype second = record.indexOf(u',', first + 1);
        const QStringView col_text =
            second < 0 ? record.sliced(first + 1) : record.sliced(first + 1, second - first - 1);
        bool row_ok = false, col_ok = false;
        const int row = record.first(first).toInt(&row_ok);
        const int col = col_text.toInt(&col_ok);
        if (!row_ok || !col_ok || !tt.grid.is_data(row, col)) continue;
        // A mark holds only a position. Earlier versions wrote the marks alone (人工预排 closed
        // with 是), so the lesson in the cell may bear other names than the mark, or have left
        // it: the lesson there is the one marked, and a cell without one keeps no mark, which
        // would otherwise make whatever is put there later a hand-placed lesson.
        if (lesson_separator_at(tt.grid.text_view(row, col)) < 0) continue;
        tt.grid.set_background(row, col, grid_colour::fixed_lesson);
    }
}

ScheduleRecords schedule_records(const MasterGrid& grid) {
    // Written straight into the two joined texts from the cells' own text: a save writes a
    // record for every lesson of the board, and a string for each would cost more than the
    // sealing of the whole file.
    ScheduleRecords out;
    const auto append = [](QString& joined, int row, int col, QStringView subject,
                           QStringView teacher) {
        if (!joined.isEmpty()) joined += u'|';
        append_lesson_record(joined, row, col, subject, teacher);
    };
    grid.for_each_data_cell([&](int r, int c) {
        const QStringView text = grid.text_view(r, c);
        const qsizetype at = lesson_separator_at(text);
        if (at < 0) return;
        const QStringView subject = text.first(at);
        const QStringView teacher = text.sliced(at + kLessonSeparator.size());
        append(out.placed, r, c, subject, teacher);
        ++out.placed_count;
        if (grid.is_fixed(r, c)) append(out.hand_placed, r, c, subject, teacher);
    });
    return out;
}

}  // namespace qinghe
