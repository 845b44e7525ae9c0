// A referee of the scheduling conditions that reads a saved timetable file on its own: every
// breach of a condition row the file holds, one line per breach unit, so two boards can be
// compared line by line.
//
// It shares no code with the program's reading of conditions: the rows of 条件设置 are split
// here, and each kind is read by the meaning the conditions window explains to the user.
// 所有科目 stands for every subject, 所有教师 for every teacher, a class row's "所有科目" for
// every subject of that class; 排在前 N admits the first N periods of a day and 排在后 N the
// last N. Only the school's frame (classes, periods, days) comes from the program.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

namespace qinghe::test {

// Labels that start a breach line and tell the kinds apart.
namespace referee_label {
inline const QString kSubjectPerPeriod = QStringLiteral("科目一节课不超过");
inline const QString kSubjectPerDay = QStringLiteral("科目一天不超过");
inline const QString kSubjectNotConsecutive = QStringLiteral("科目不连排");
inline const QString kSubjectFirst = QStringLiteral("科目排在前");
inline const QString kSubjectLast = QStringLiteral("科目排在后");
inline const QString kSubjectRefused = QStringLiteral("科目不排在");
inline const QString kSubjectApartInDay = QStringLiteral("科目同一班一天内错开");
inline const QString kSubjectApartInPeriod = QStringLiteral("科目同节课内错开");
inline const QString kTeacherFirst = QStringLiteral("教师排在前");
inline const QString kTeacherLast = QStringLiteral("教师排在后");
inline const QString kTeacherPerDay = QStringLiteral("教师一天不超过");
inline const QString kTeacherApart = QStringLiteral("教师尽量错开");
inline const QString kTeacherRefused = QStringLiteral("教师不排在");
inline const QString kClassRefused = QStringLiteral("班级不排在");
inline const QString kClassFirst = QStringLiteral("班级排在前");
inline const QString kClassLast = QStringLiteral("班级排在后");
}  // namespace referee_label

// One unit of a breach. A limit exceeded by two lessons is two units, a pair of subjects or
// teachers kept apart is one unit per pair of lessons, a lesson in a place its row refuses is
// one unit; so a move that makes a breach worse adds a line, and one that only shifts a lesson
// inside a breach that was already there adds none.
struct RefereeBreach {
    QString label;  // one of referee_label
    // The label, the row as stored, and where: the same unit reads the same on every board.
    QString text;
    // The master-grid columns (default layout) of the class days the unit lies in.
    QList<int> columns;
    // Every lesson of the unit is hand-placed: no run and no move put it there.
    bool fixed_only = false;
};

enum class RowsRead {
    Flagged,  // rows whose 调课时采用 is "是": what hand adjustment must keep
    All,      // every row, as the scheduler and the daily check read them
};

// One lesson at its master-grid position (default layout: row 2 is period 1).
struct BoardLesson {
    int row = 0;
    int col = 0;
    QString subject;
    QString teacher;
    bool fixed = false;
};

// Every breach on the board saved in the file at `path`, in a fixed order. The lessons are
// those of 课程表 / 已排课表, the hand-placed ones those of 课程表 / 手工排课.
QList<RefereeBreach> referee_saved_timetable(const QString& path,
                                             RowsRead rows = RowsRead::Flagged);
// The same for a board not saved: the conditions and the school's frame come from the file,
// the lessons are the given ones.
QList<RefereeBreach> referee_board(const QString& path, const QList<BoardLesson>& lessons,
                                   RowsRead rows = RowsRead::Flagged);

// The breach lines alone, as a set to compare boards.
QSet<QString> breach_lines(const QList<RefereeBreach>& breaches);

}  // namespace qinghe::test
