// A timetable as the user meets it, each lesson by its class, weekday and period of the day,
// read from the board or, by a reading of its own, from the decrypted file, so tests compare
// the two without the program's loaders.
#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

namespace qinghe {

class OpenTimetable;

namespace test {

struct Seen {
    QStringList placed;  // "七(1)班 星期一 上午2 数学 李四", " 手工" after a hand-placed one
    QStringList excluded;  // "七(1)班 星期一 上午1"
    QStringList unplaced;  // "张三 七(1)班 语文", once per lesson
    int unplaced_total = 0;
    // What the frame offers: classes, weekdays and periods of the day.
    QStringList classes;
    QStringList days;
    QStringList periods;

    void sort();
    bool operator==(const Seen&) const = default;
    // Every lesson of the timetable, placed or not, as "teacher class subject".
    QStringList lessons() const;
    // Whether the place ("class weekday period") is one the frame has.
    bool has_place(const QString& place) const;
};

void PrintTo(const Seen& s, std::ostream* os);

// What the master grid and the unplaced lessons show.
Seen board_seen(const OpenTimetable& tt);

// What the file at `path` holds, read by its own profile: the type names the grades (初中 七 to
// 高三, the primary types 一 to 六), 年级数 and 班级设置 the classes, 每周上班天数 the weekdays,
// 每天最高节数 the periods.
Seen file_seen(const QString& path);

}  // namespace test
}  // namespace qinghe
