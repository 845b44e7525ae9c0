/*
 * Builds the same plain picture of a timetable from two sources, the open board and the decrypted
 * file, so that the two can be compared for equality. Both readings settle classes, weekdays and
 * period names first, because those lists turn grid positions into place strings. Lesson lists are
 * sorted at the end and so compare without regard to storage order, while the frame lists keep
 * theirs.
 */
#include "support/timetable_seen.h"

#include <gtest/gtest.h>

#include "store/item_store.h"
#include "timetable/open_timetable.h"

namespace qinghe::test {
namespace {

using namespace Qt::Literals::StringLiterals;

const QStringList kWeekdays = {u"星期一"_s, u"星期二"_s, u"星期三"_s, u"星期四"_s,
                               u"星期五"_s, u"星期六"_s, u"星期日"_s};

QStringList period_names(int morning, int afternoon, int evening) {
    QStringList out;
    for (int i = 1; i <= morning; ++i) out.append(u"上午"_s + QString::number(i));
    for (int i = 1; i <= afternoon; ++i) out.append(u"下午"_s + QString::number(i));
    for (int i = 1; i <= evening; ++i) out.append(u"晚上"_s + QString::number(i));
    return out;
}

// "class subject n 节" items, one entry per lesson.
void add_items(QStringList& out, const QString& teacher, const QString& items) {
    // For teacher 张三 the item "七(1)班 语文 2 节" adds "张三 七(1)班 语文" twice.
    for (const QString& item : items.split(u',', Qt::SkipEmptyParts)) {
        const QStringList f = item.split(u' ');
        ASSERT_EQ(f.size(), 4) << item.toStdString();
        for (int n = 0; n < f[2].toInt(); ++n) out.append(teacher + u' ' + f[0] + u' ' + f[1]);
    }
}

// The order matters, as classes are numbered grade by grade along it. The list may run past the
// grades a school has; the stored grade count cuts it.
QStringList grade_names(const QString& type) {
    if (type == u"初中") return {u"七"_s, u"八"_s, u"九"_s, u"高一"_s, u"高二"_s, u"高三"_s};
    if (type == u"小学" || type == u"小学(无学前班)") {
        return {u"一"_s, u"二"_s, u"三"_s, u"四"_s, u"五"_s, u"六"_s};
    }
    ADD_FAILURE() << "no grade names for " << type.toStdString();
    return {};
}

}  // namespace

void Seen::sort() {
    placed.sort();
    excluded.sort();
    unplaced.sort();
}

QStringList Seen::lessons() const {
    QStringList all = unplaced;
    for (const QString& p : placed) {
        // "七(1)班 星期一 上午2 数学 李四" becomes "李四 七(1)班 数学", the form unplaced entries already have. A
        // trailing 手工 is a sixth field and drops out.
        const QStringList f = p.split(u' ');
        all.append(f[4] + u' ' + f[0] + u' ' + f[3]);
    }
    all.sort();
    return all;
}

bool Seen::has_place(const QString& place) const {
    // The place must have all three fields, since they are indexed without a check.
    const QStringList f = place.split(u' ');
    return classes.contains(f[0]) && days.contains(f[1]) && periods.contains(f[2]);
}

void PrintTo(const Seen& s, std::ostream* os) {
    *os << "placed: " << s.placed.join(u" | "_s).toStdString()
        << "\nexcluded: " << s.excluded.join(u" | "_s).toStdString()
        << "\nunplaced: " << s.unplaced.join(u" | "_s).toStdString()
        << "\nunplaced total: " << s.unplaced_total;
}

Seen board_seen(const OpenTimetable& tt) {
    Seen s;
    const MasterGrid& g = tt.grid;
    s.classes = g.shape().classes;
    s.days = kWeekdays.mid(0, g.days());
    s.periods = period_names(g.shape().morning, g.shape().afternoon, g.shape().evening);
    g.for_each_data_cell([&](int r, int c) {
        // Day numbers start at 1 and the first period sits in row 2, hence the two offsets into
        // the lists.
        const QString place = g.class_of_column(c) + u' ' + s.days.value(g.day_of_column(c) - 1) +
                              u' ' + s.periods.value(r - 2);
        const QString text = g.text(r, c);
        if (text == kExcludedText) {
            s.excluded.append(place);
        } else if (const QStringList parts = text.split(u"\r\n\r\n"_s); parts.size() == 2) {
            s.placed.append(place + u' ' + parts[0] + u' ' + parts[1] +
                            (g.is_fixed(r, c) ? u" 手工"_s : QString()));
        }
    });
    for (const LessonEntry& e : tt.lesson_list) add_items(s.unplaced, e.teacher, e.subject);
    s.unplaced_total = tt.unplaced_period_count;
    s.sort();
    return s;
}

Seen file_seen(const QString& path) {
    const StoreBatch f(path, kDataPassword);
    Seen s;
    const QStringList grades = grade_names(f.read(u"学校类型"_s, u"类型"_s));
    const int grade_count = f.read(u"年级数"_s, u"数量"_s).toInt();
    for (int g = 0; g < grade_count && g < grades.size(); ++g) {
        const int n = f.read(u"班级设置"_s, grades[g] + u"年级班级数"_s).toInt();
        for (int k = 1; k <= n; ++k)
            s.classes.append(grades[g] + u'(' + QString::number(k) + u")班"_s);
    }
    s.days = kWeekdays.mid(0, f.read(u"每周上班天数"_s, u"数量"_s).toInt());
    // "4+3+1" means four morning, three afternoon and one evening period; a part left out counts
    // as 0.
    const QStringList top = f.read(u"每天节数设置"_s, u"每天最高节数"_s).split(u'+');
    s.periods = period_names(top.value(0).toInt(), top.value(1).toInt(), top.value(2).toInt());
    const auto place = [&](const QStringList& fields) {
        // Columns run through every class of one day before the next day begins. With three
        // classes, row 3 and column 5 give col 4, so the second class (4 % 3 = 1) on 星期二 (4 / 3 =
        // 1), in the second period (3 - 2 = 1).
        const int col = fields[1].toInt() - 1;
        const int k = static_cast<int>(s.classes.size());
        if (k == 0) return u"?"_s;
        return s.classes.value(col % k) + u' ' + s.days.value(col / k, u"?"_s) + u' ' +
               s.periods.value(fields[0].toInt() - 2, u"?"_s);
    };
    // Hand-placed positions are gathered first, so that each placed record can be marked by
    // looking up its place.
    QStringList hand;
    for (const QString& r : f.read(u"课程表"_s, u"手工排课"_s).split(u'|', Qt::SkipEmptyParts)) {
        hand.append(place(r.split(u',')));
    }
    const QStringList placed = f.read(u"课程表"_s, u"已排课表"_s).split(u'|', Qt::SkipEmptyParts);
    for (const QString& r : placed) {
        // The fields are row, column, subject and teacher, in that order.
        const QStringList fields = r.split(u',');
        EXPECT_EQ(fields.size(), 4) << r.toStdString();
        s.placed.append(place(fields) + u' ' + fields[2] + u' ' + fields[3] +
                        (hand.contains(place(fields)) ? u" 手工"_s : QString()));
    }
    // The stored count has to agree with the number of records, which the comparison with the
    // board would not reveal.
    EXPECT_EQ(f.read(u"课程表"_s, u"已排节数"_s).toInt(), placed.size());
    for (const QString& r : f.read(u"排除设置"_s, u"排除位置"_s).split(u'|', Qt::SkipEmptyParts)) {
        s.excluded.append(place(r.split(u',')));
    }
    for (const QString& teacher :
         f.read(u"教师任课设置"_s, u"教师名单"_s).split(u',', Qt::SkipEmptyParts)) {
        // Unplaced items are keyed by teacher, so the roster decides whose entries are read.
        add_items(s.unplaced, teacher, f.read(u"未排课程"_s, teacher));
    }
    // Taken as stored rather than counted from the items, so a total that differs from the board's
    // breaks equality even when the lessons match.
    s.unplaced_total = f.read(u"未排课程"_s, u"未排总节数"_s).toInt();
    s.sort();
    return s;
}

}  // namespace qinghe::test
