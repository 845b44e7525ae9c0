/*
 * Measures how far a set of lessons breaks the conditions stored in a timetable file. A Referee
 * first reads the school's classes, days and periods; the lessons then come in through
 * add_lesson(), either from the file's own 课程表 section or from a board the caller passes. run()
 * reads the subject, teacher and class conditions in that order and sends each row by its kind to
 * a limit, a pair check or a placement check, which report one breach per unit through add(). All
 * lessons must be added before run(), and the conditions come from the file even when the lessons
 * do not.
 */
#include "support/condition_referee.h"

#include <QHash>
#include <QMap>
#include <algorithm>
#include <functional>
#include <set>
#include <utility>

#include "store/item_store.h"
#include "timetable/school_frame.h"

namespace qinghe::test {
namespace {

const QString kYes = QStringLiteral("是");
const QString kAllSubjects = QStringLiteral("所有科目");
const QString kAllTeachers = QStringLiteral("所有教师");
const QString kDayWords[] = {QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三"),
                             QStringLiteral("四"), QStringLiteral("五"), QStringLiteral("六"),
                             QStringLiteral("日")};

QString day_name(int day) {
    // Days count from 1 for 星期一 to 7 for 星期日. Clamping keeps the index inside the array, so 0
    // reads as 星期一 and 9 as 星期日.
    return QStringLiteral("星期") + kDayWords[std::clamp(day, 1, 7) - 1];
}

// A number as the conditions window stores it; anything else counts 0, as it does for the
// program.
int number_of(const QString& text) {
    bool ok = false;
    // Blanks around the digits do not matter, so " 3 " is 3, while an empty text or "三" gives 0.
    // As a limit for a subject, 0 makes every lesson of the group a breach.
    const int n = text.trimmed().toInt(&ok);
    return ok ? n : 0;
}

// row and col are the cell as it came in; day, period and klass are worked out from it in
// add_lesson(), and the checks use those.
struct Lesson {
    int row = 0;
    int col = 0;
    int day = 0;
    int period = 0;
    QString klass;
    QString subject;
    QString teacher;
    bool fixed = false;

    QString where() const {
        return klass + u' ' + day_name(day) + u'第' + QString::number(period) + u'节';
    }
    QString text() const { return where() + u' ' + subject + u'/' + teacher; }
};
using Group = QList<const Lesson*>;

struct Row {
    QString stored;  // the record as the file holds it
    QString who;
    QString kind;
    QString reference;
    // Set only when the record has a fourth field that is exactly 是, so a record of three fields
    // is not flagged.
    bool flagged = false;
};

// Records are separated by bars and their fields by commas: "语文,一天不超过,2,是" is a flagged row for 语文
// with the reference "2". Empty records are skipped, but empty fields are kept, so that the fields
// after them do not move to a wrong position.
QList<Row> read_rows(const StoreBatch& file, const QString& key) {
    QList<Row> out;
    const QString list = file.read(QStringLiteral("条件设置"), key);
    for (const QString& record : list.split(u'|', Qt::SkipEmptyParts)) {
        const QStringList f = record.split(u',');
        if (f.size() < 3) continue;
        out.append({record, f[0], f[1], f[2], f.size() > 3 && f[3] == kYes});
    }
    return out;
}

class Referee {
  public:
    Referee(const QString& path, RowsRead rows) : file_(path, kDataPassword), rows_(rows) {
        const SchoolFrame frame = load_school_structure(file_);
        classes_ = frame.class_names();
        // Without a stored number of days the week has five. With 0, the column check in
        // add_lesson() would turn every lesson away.
        days_ = frame.days > 0 ? frame.days : 5;
        morning_ = frame.periods_per_day.morning_periods;
        afternoon_ = frame.periods_per_day.afternoon_periods;
        periods_ = morning_ + afternoon_ + frame.periods_per_day.evening_periods;
    }

    // The lessons of 课程表 as the file stores them.
    void read_saved_lessons() {
        // Cells placed by hand, kept as the text "row,col". They are matched as text and not as
        // numbers, so both lists must spell a cell the same way.
        QSet<QString> fixed;
        const QString hand = file_.read(QStringLiteral("课程表"), QStringLiteral("手工排课"));
        for (const QString& record : hand.split(u'|', Qt::SkipEmptyParts)) {
            const QStringList f = record.split(u',');
            if (f.size() == 4) fixed.insert(f[0] + u',' + f[1]);
        }
        const QString placed = file_.read(QStringLiteral("课程表"), QStringLiteral("已排课表"));
        for (const QString& record : placed.split(u'|', Qt::SkipEmptyParts)) {
            const QStringList f = record.split(u',');
            if (f.size() != 4) continue;
            // A cell that is not a number becomes 0 here, and add_lesson() drops it because row 0
            // and column 0 are outside the grid.
            add_lesson(
                {number_of(f[0]), number_of(f[1]), f[2], f[3], fixed.contains(f[0] + u',' + f[1])});
        }
    }

    void add_lesson(const BoardLesson& b) {
        const int k = static_cast<int>(classes_.size());
        Lesson l;
        l.row = b.row;
        l.col = b.col;
        // Row 2 holds the first period, so a lesson in row 0 or 1 is dropped by the check below.
        l.period = l.row - 1;
        // The test for no classes comes before the division and remainder by k further down.
        // Lessons outside the grid are dropped without a report.
        if (k == 0 || l.period < 1 || l.period > periods_ || l.col < 1 || l.col > k * days_) {
            return;
        }
        // Each day takes one column per class. With 3 classes, column 5 is day (5 - 1) / 3 + 1 = 2
        // and class index (5 - 1) % 3 = 1, the second class on 星期二.
        l.day = (l.col - 1) / k + 1;
        l.klass = classes_[(l.col - 1) % k];
        l.subject = b.subject;
        l.teacher = b.teacher;
        l.fixed = b.fixed;
        lessons_.append(l);
    }

    // Breaches are added to out_, which is not cleared, so a Referee is meant for one run.
    QList<RefereeBreach> run() {
        for (const Row& r : read_rows(file_, QStringLiteral("科目条件"))) {
            if (binds(r)) subject_row(r);
        }
        for (const Row& r : read_rows(file_, QStringLiteral("教师条件"))) {
            if (binds(r)) teacher_row(r);
        }
        for (const Row& r : read_rows(file_, QStringLiteral("班级条件"))) {
            if (binds(r)) class_row(r);
        }
        return out_;
    }

  private:
    bool binds(const Row& r) const { return rows_ == RowsRead::All || r.flagged; }

    QString day_part(int period) const {
        // Periods are numbered through the day without a gap. With 4 in the morning and 3 in the
        // afternoon, 4 is still 上午, 5 to 7 are 下午 and 8 is 晚上.
        if (period <= morning_) return QStringLiteral("上午");
        if (period <= morning_ + afternoon_) return QStringLiteral("下午");
        return QStringLiteral("晚上");
    }

    // A subject's or teacher's 不排在: a weekday refuses the day, a weekday and a part of the
    // day that part.
    bool refuses(const QString& reference, int day, int period) const {
        // The whole text must match, so a reference in another wording refuses nothing.
        return reference == day_name(day) || reference == day_name(day) + day_part(period);
    }
    // A class's 不排在 also names a period (星期二第3节), or a word in its place as the class
    // tab stores it (星期二第上午节, 星期二第整天节).
    bool class_refuses(const QString& reference, int day, int period) const {
        const QString nth = day_name(day) + u'第';
        return refuses(reference, day, period) ||
               reference == nth + QString::number(period) + u'节' ||
               reference == nth + day_part(period) + u'节' ||
               reference == nth + QStringLiteral("整天节");
    }

    void add(const QString& label, const Row& r, const QString& what, const Group& group) {
        RefereeBreach b;
        b.label = label;
        // The text carries the stored record, so breaches of two different rows stay apart even
        // when they concern the same lessons.
        b.text = label + QStringLiteral(" [") + r.stored + QStringLiteral("] ") + what;
        // Starts true for a group that has lessons and turns false at the first one that is not
        // fixed, so it stays true only when every lesson involved is fixed.
        b.fixed_only = !group.isEmpty();
        for (const Lesson* l : group) {
            // Lessons of one class on one day share a column, which is listed once.
            if (!b.columns.contains(l->col)) b.columns.append(l->col);
            b.fixed_only = b.fixed_only && l->fixed;
        }
        out_.append(b);
    }

    // One unit per lesson of the group past `limit`: the same count over the same limit reads
    // the same whichever lessons make it.
    void over(const QString& label, const Row& r, const QString& where, const Group& group,
              int limit) {
        // Five lessons over a limit of 3 give two units, numbered 4 and 5; a group at or below the
        // limit gives none. The number also keeps the units' texts different.
        for (qsizetype n = limit + 1; n <= group.size(); ++n) {
            add(label, r, where + QStringLiteral(" 第") + QString::number(n) + u'节', group);
        }
    }

    // One unit per pair of lessons of the two names in one place.
    void pairs(const QString& label, const Row& r, const QString& where, const Group& a,
               const Group& b) {
        // Two lessons of one name and three of the other make six units, and each unit lists all
        // five lessons.
        for (qsizetype i = 1; i <= a.size() * b.size(); ++i) {
            add(label, r, where + QStringLiteral(" 第") + QString::number(i) + QStringLiteral("对"),
                a + b);
        }
    }

    // Lessons grouped by a place key and a name, for the names `matches` accepts.
    template <typename PlaceOf, typename NameOf>
    QMap<std::pair<QString, QString>, Group> grouped(
        PlaceOf place_of, NameOf name_of,
        const std::function<bool(const QString&)>& matches) const {
        QMap<std::pair<QString, QString>, Group> out;
        for (const Lesson& l : lessons_) {
            const QString name = name_of(l);
            // The groups point into lessons_, so no lesson may be added while they are in use. The
            // map sorts by place and name, which makes the order of the breaches independent of
            // the order of the lessons.
            if (matches(name)) out[{place_of(l), name}].append(&l);
        }
        return out;
    }

    // The place key sets how far a check reaches. This one leaves out the class and so joins
    // lessons of the whole school at one time, while class_day_of() stays within one class.
    static QString time_of(const Lesson& l) {
        return day_name(l.day) + u'第' + QString::number(l.period) + u'节';
    }
    static QString class_day_of(const Lesson& l) { return l.klass + u' ' + day_name(l.day); }
    static QString subject_of(const Lesson& l) { return l.subject; }
    static QString teacher_of(const Lesson& l) { return l.teacher; }

    // The pair kinds: every name the row's who stands for against its partner, in one place.
    template <typename PlaceOf, typename NameOf>
    void apart(const QString& label, const Row& r, PlaceOf place_of, NameOf name_of,
               const std::function<bool(const QString&)>& matches) {
        const QString& partner = r.reference;
        const auto mine = grouped(place_of, name_of, matches);
        const auto theirs =
            grouped(place_of, name_of, [&](const QString& n) { return n == partner; });
        for (auto it = mine.cbegin(); it != mine.cend(); ++it) {
            // When the row stands for all names, the partner is among them and must not be paired
            // with itself.
            if (it.key().second == partner) continue;
            const auto other = theirs.constFind({it.key().first, partner});
            if (other == theirs.cend()) continue;
            pairs(label, r, it.key().first + u' ' + it.key().second + u'/' + partner, it.value(),
                  other.value());
        }
    }

    template <typename PlaceOf, typename NameOf>
    void limit(const QString& label, const Row& r, int n, PlaceOf place_of, NameOf name_of,
               const std::function<bool(const QString&)>& matches) {
        const auto groups = grouped(place_of, name_of, matches);
        for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
            over(label, r, it.key().first + u' ' + it.key().second, it.value(), n);
        }
    }

    // The rows that place a lesson: each lesson of a matching name outside the allowed periods
    // or in a refused place.
    void placement(const Row& r, const QString& label, const std::function<bool(const Lesson&)>& of,
                   const std::function<bool(const Lesson&)>& refused) {
        for (const Lesson& l : lessons_) {
            if (of(l) && refused(l)) add(label, r, l.text(), {&l});
        }
    }

    // In a day of 7 periods with n = 2, the first two are 1 and 2, so 3 is outside. For the last
    // two, 7 - 2 = 5, so 5 is outside while 6 and 7 are allowed.
    bool outside_first(const Lesson& l, int n) const { return l.period > n; }
    bool outside_last(const Lesson& l, int n) const { return l.period <= periods_ - n; }

    void subject_row(const Row& r) {
        const std::function<bool(const QString&)> matches = [&](const QString& s) {
            return r.who == kAllSubjects || s == r.who;
        };
        const auto of = [&](const Lesson& l) { return matches(l.subject); };
        // For 不排在 and the two 错开 kinds the reference is a place or a name, and n is not used.
        const int n = number_of(r.reference);
        if (r.kind == u"一节课不超过") {
            // This limit counts a subject over all classes in one period, the next one within one
            // class over a day.
            limit(referee_label::kSubjectPerPeriod, r, n, time_of, subject_of, matches);
        } else if (r.kind == u"一天不超过") {
            limit(referee_label::kSubjectPerDay, r, n, class_day_of, subject_of, matches);
        } else if (r.kind == u"不连排") {
            // Any second lesson of the subject on a class's day, not only a neighbouring one.
            limit(referee_label::kSubjectNotConsecutive, r, 1, class_day_of, subject_of, matches);
        } else if (r.kind == u"排在前") {
            placement(r, referee_label::kSubjectFirst, of,
                      [&](const Lesson& l) { return outside_first(l, n); });
        } else if (r.kind == u"排在后") {
            placement(r, referee_label::kSubjectLast, of,
                      [&](const Lesson& l) { return outside_last(l, n); });
        } else if (r.kind == u"不排在") {
            placement(r, referee_label::kSubjectRefused, of,
                      [&](const Lesson& l) { return refuses(r.reference, l.day, l.period); });
        } else if (r.kind == u"同一班一天内错开") {
            apart(referee_label::kSubjectApartInDay, r, class_day_of, subject_of, matches);
        } else if (r.kind == u"同节课内错开") {
            apart(referee_label::kSubjectApartInPeriod, r, time_of, subject_of, matches);
        }
    }

    void teacher_row(const Row& r) {
        const std::function<bool(const QString&)> matches = [&](const QString& t) {
            return r.who == kAllTeachers || t == r.who;
        };
        const auto of = [&](const Lesson& l) { return matches(l.teacher); };
        const int n = number_of(r.reference);
        // No class in the key: a teacher's lessons of a day are counted across all classes.
        const auto day_of = [](const Lesson& l) { return day_name(l.day); };
        if (r.kind == u"排在前") {
            placement(r, referee_label::kTeacherFirst, of,
                      [&](const Lesson& l) { return outside_first(l, n); });
        } else if (r.kind == u"排在后") {
            placement(r, referee_label::kTeacherLast, of,
                      [&](const Lesson& l) { return outside_last(l, n); });
        } else if (r.kind == u"一天不超过") {
            // A teacher's first lesson of a day is always allowed.
            limit(referee_label::kTeacherPerDay, r, std::max(n, 1), day_of, teacher_of, matches);
        } else if (r.kind == u"尽量错开") {
            apart(referee_label::kTeacherApart, r, time_of, teacher_of, matches);
        } else if (r.kind == u"不排在") {
            placement(r, referee_label::kTeacherRefused, of,
                      [&](const Lesson& l) { return refuses(r.reference, l.day, l.period); });
        }
    }

    void class_row(const Row& r) {
        // A class row names class and subject in one field, parted by the first blank: "初一1班 语文"
        // is 语文 in 初一1班. Further blanks belong to the subject, and a row without a blank is
        // skipped.
        const qsizetype blank = r.who.indexOf(u' ');
        if (blank < 0) return;
        const QString klass = r.who.left(blank);
        const QString subject = r.who.mid(blank + 1);
        const auto of = [&](const Lesson& l) {
            return l.klass == klass && (subject == kAllSubjects || l.subject == subject);
        };
        const int n = number_of(r.reference);
        if (r.kind == u"不排在") {
            placement(r, referee_label::kClassRefused, of,
                      [&](const Lesson& l) { return class_refuses(r.reference, l.day, l.period); });
        } else if (r.kind == u"排在前") {
            placement(r, referee_label::kClassFirst, of,
                      [&](const Lesson& l) { return outside_first(l, n); });
        } else if (r.kind == u"排在后") {
            placement(r, referee_label::kClassLast, of,
                      [&](const Lesson& l) { return outside_last(l, n); });
        }
    }

    StoreBatch file_;
    RowsRead rows_;
    // The order matters: a lesson's class is found by its position in this list.
    QStringList classes_;
    int days_ = 5;
    int morning_ = 0;
    int afternoon_ = 0;
    int periods_ = 0;
    QList<Lesson> lessons_;
    QList<RefereeBreach> out_;
};

}  // namespace

QList<RefereeBreach> referee_saved_timetable(const QString& path, RowsRead rows) {
    Referee referee(path, rows);
    referee.read_saved_lessons();
    return referee.run();
}

QList<RefereeBreach> referee_board(const QString& path, const QList<BoardLesson>& lessons,
                                   RowsRead rows) {
    Referee referee(path, rows);
    // The board brings its own fixed marks; the file's list of cells placed by hand is not read on
    // this path.
    for (const BoardLesson& l : lessons) referee.add_lesson(l);
    return referee.run();
}

// Order and repeats are lost, so two results can be compared as sets. Breaches with the same text,
// such as those of a record stored twice, become one line.
QSet<QString> breach_lines(const QList<RefereeBreach>& breaches) {
    QSet<QString> out;
    for (const RefereeBreach& b : breaches) out.insert(b.text);
    return out;
}

}  // namespace qinghe::test
