/*
 * Turns a school described in memory into a data file, and builds such descriptions from a size
 * and a seed. write() empties the file and puts everything into one batch, using the program's own
 * save functions for the assignments, and ends in a single commit. make_large_fixture() touches no
 * file; write_benchmark_school() takes its result, adds excluded cells, writes it, and then adds
 * conditions in a second batch. Positions are master-grid ones: row 2 is period 1, and columns run
 * through all classes of a day before the next day.
 */
#include "support/fixture_school.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <random>

#include "scheduling/condition_records.h"
#include "setup/assignments.h"
#include "store/item_store.h"
#include "timetable/school_frame.h"

namespace qinghe::test {
namespace {

struct Parts {
    int morning = 0, afternoon = 0, evening = 0;
};

// "4+3+1" gives 4 morning, 3 afternoon and 1 evening periods; a part left out is read as an empty
// string, not past the end of the list.
Parts parts_of(const QString& periods) {
    const QStringList p = periods.split(u'+');
    return {text_to_int(p.value(0)), text_to_int(p.value(1)), text_to_int(p.value(2))};
}

QString lesson_record(const FixtureLesson& l) {
    return QString::number(l.row) + u',' + QString::number(l.col) + u',' + l.subject + u',' +
           l.teacher;
}

// Row first, then column; lessons and excluded cells are both stored in this order.
bool grid_order(int row_a, int col_a, int row_b, int col_b) {
    return row_a != row_b ? row_a < row_b : col_a < col_b;
}

// Takes the list by value, so sorting leaves the fixture's own lists as they were. The sort is
// stable: lessons sharing a cell keep the order they were given in.
QString records_in_grid_order(QList<FixtureLesson> lessons) {
    std::stable_sort(lessons.begin(), lessons.end(), [](const auto& a, const auto& b) {
        return grid_order(a.row, a.col, b.row, b.col);
    });
    QStringList records;
    for (const FixtureLesson& l : lessons) records.append(lesson_record(l));
    return records.join(u'|');
}

}  // namespace

QStringList FixtureSchool::class_names() const {
    QList<GradeRecord> records;
    for (const FixtureGrade& g : grades) records.append(GradeRecord{g.classes});
    return all_class_names(type, records);
}

// Each part of the day takes its own maximum over the grades. Grades with 4+3+0 and 3+4+1 give
// 4+4+1, nine periods, though neither grade has more than eight.
GridShape FixtureSchool::grid_shape() const {
    GridShape shape;
    for (const FixtureGrade& g : grades) {
        const Parts p = parts_of(g.periods);
        shape.morning = std::max(shape.morning, p.morning);
        shape.afternoon = std::max(shape.afternoon, p.afternoon);
        shape.evening = std::max(shape.evening, p.evening);
    }
    shape.days = days;
    shape.classes = class_names();
    return shape;
}

// The assignment's own number wins; then the subject's part-time number for the part-time column,
// or the subject's number for the grade of the class. An unknown subject or class, or a grade the
// subject has no number for, gives no value.
std::optional<int> FixtureSchool::periods_of(const FixtureAssignment& a) const {
    if (a.periods) return a.periods;
    const auto subject = std::find_if(subjects.begin(), subjects.end(),
                                      [&](const FixtureSubject& s) { return s.name == a.subject; });
    if (subject == subjects.end()) return std::nullopt;
    if (a.class_name == assignment_keys::kPartTimeClass) return subject->part_time_periods;
    for (int g = 1; g <= grades.size(); ++g) {
        for (int k = 1; k <= grades[g - 1].classes; ++k) {
            // The grade is found by building every class name in turn and comparing, so no name
            // has to be parsed.
            if (class_name(type, g, k) == a.class_name) {
                if (g > subject->periods.size()) return std::nullopt;
                return subject->periods[g - 1];
            }
        }
    }
    return std::nullopt;
}

bool FixtureSchool::write(const QString& path) const {
    QDir().mkpath(QFileInfo(path).absolutePath());
    {
        // Truncating removes whatever an earlier run left at this path. The inner scope closes the
        // handle before the batch starts on the same file.
        QFile empty(path);
        if (!empty.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    }
    // Everything below, the assignment saves included, goes through this one batch, and the result
    // of its commit is the result of write().
    StoreBatch file(path, kDataPassword);

    // The school profile.
    file.write(QStringLiteral("学校类型"), QStringLiteral("类型"), type);
    file.write(QStringLiteral("年级数"), QStringLiteral("数量"), QString::number(grades.size()));
    for (int g = 1; g <= grades.size(); ++g) {
        file.write(QStringLiteral("班级设置"), grade_name(type, g) + QStringLiteral("年级班级数"),
                   QString::number(grades[g - 1].classes));
    }
    for (int g = 1; g <= grades.size(); ++g) {
        file.write(QStringLiteral("每天节数设置"),
                   grade_name(type, g) + QStringLiteral("年级每天节数"), grades[g - 1].periods);
    }
    // The highest number for each part of the day over all grades, not the periods of any single
    // grade.
    const GridShape shape = grid_shape();
    file.write(
        QStringLiteral("每天节数设置"), QStringLiteral("每天最高节数"),
        QStringLiteral("%1+%2+%3").arg(shape.morning).arg(shape.afternoon).arg(shape.evening));
    file.write(QStringLiteral("每周上班天数"), QStringLiteral("数量"), QString::number(days));
    if (!term.isEmpty()) file.write(QStringLiteral("学期设置"), QStringLiteral("学期"), term);
    if (!school_name.isEmpty()) {
        file.write(QStringLiteral("学校名称"), QStringLiteral("校名"), school_name);
    }

    // The subjects.
    file.write(QStringLiteral("科目设置"), QStringLiteral("科目数"),
               QString::number(subjects.size()));
    for (int i = 0; i < subjects.size(); ++i) {
        file.write(QStringLiteral("科目设置"), QStringLiteral("科目") + QString::number(i + 1),
                   subjects[i].name);
    }
    QString part_time;
    for (const FixtureSubject& s : subjects) {
        // The shorter of the two lists sets the end, so a subject may give numbers for fewer or
        // more grades than the school has.
        for (int g = 1; g <= std::min<qsizetype>(s.periods.size(), grades.size()); ++g) {
            file.write(
                assignment_keys::kSubjectPeriods,
                grade_label(type, g) + QStringLiteral("年级") + s.name + QStringLiteral("节数"),
                QString::number(s.periods[g - 1]));
        }
        if (s.part_time_periods) {
            file.write(assignment_keys::kSubjectPeriods,
                       class_subject_periods_key(assignment_keys::kPartTimeClass, s.name),
                       QString::number(*s.part_time_periods));
        }
        // Every name is followed by a comma, the last one too: a single part-time subject 美术 is
        // stored as "美术,".
        if (s.part_time) part_time += s.name + u',';
    }
    file.write(QStringLiteral("兼职科目"), QStringLiteral("兼职"), part_time);

    // Placed before the assignments, so the assignment saves run with these items already in the
    // batch.
    for (const FixtureItem& item : extra) file.write(item.section, item.key, item.value);

    // The assignments, through the program's own saves.
    if (!teachers.isEmpty()) {
        if (save_by_classes) {
            AssignmentClassLayout grid;
            for (const FixtureSubject& s : subjects) grid.subjects.append(s.name);
            grid.columns = QStringList{assignment_keys::kPartTimeClass} + class_names();
            // A first pass adds any subject or class the school does not list, so that the table
            // can be sized once and every indexOf() below finds its entry.
            for (const FixtureTeacher& t : teachers) {
                for (const FixtureAssignment& a : t.assignments) {
                    if (!grid.subjects.contains(a.subject)) grid.subjects.append(a.subject);
                    if (!grid.columns.contains(a.class_name)) grid.columns.append(a.class_name);
                }
            }
            grid.teachers.resize(grid.subjects.size());
            for (QStringList& row : grid.teachers) row.resize(grid.columns.size());
            // A cell holds one teacher: when two have the same subject in the same class, the
            // later one in the list stays.
            for (const FixtureTeacher& t : teachers) {
                for (const FixtureAssignment& a : t.assignments) {
                    grid.teachers[grid.subjects.indexOf(a.subject)]
                                 [grid.columns.indexOf(a.class_name)] = t.name;
                }
            }
            save_assignments_from_class_layout(file, grid);
        } else {
            QSet<QString> part_time_subjects;
            for (const FixtureSubject& s : subjects) {
                if (s.part_time) part_time_subjects.insert(s.name);
            }
            AssignmentTeacherLayout grid;
            for (const FixtureTeacher& t : teachers) {
                AssignmentTeacherRow row;
                row.name = t.name;
                int total = 0;
                for (const FixtureAssignment& a : t.assignments) {
                    // An assignment without a known number adds 0 to the total, and its cell text
                    // has nothing where the number would stand.
                    const std::optional<int> n = periods_of(a);
                    total += n.value_or(0);
                    const QString mark = part_time_subjects.contains(a.subject)
                                             ? assignment_keys::kPartTimeMark
                                             : QString();
                    // A cell reads class, subject with its part-time mark if it has one, and
                    // periods, for example "<class> 语文 6 节".
                    row.cells.append(a.class_name + u' ' + a.subject + mark + u' ' +
                                     (n ? QString::number(*n) : QString()) + QStringLiteral(" 节"));
                }
                row.total = QString::number(total);
                // The teacher with the most assignments sets the number of entry columns for the
                // whole table.
                grid.entry_columns = std::max(grid.entry_columns, int(row.cells.size()));
                grid.rows.append(row);
            }
            QStringList no_renames;
            save_assignments_from_teacher_layout(file, no_renames, grid);
        }
    }

    // The board as a saved timetable leaves it.
    QList<GridPos> cells = excluded;
    // Sorts a copy, since write() is const and the fixture's list keeps its order.
    std::stable_sort(cells.begin(), cells.end(), [](const GridPos& a, const GridPos& b) {
        return grid_order(a.row, a.col, b.row, b.col);
    });
    QStringList positions;
    for (const GridPos& p : cells) positions.append(QStringLiteral("%1,%2").arg(p.row).arg(p.col));
    file.write(QStringLiteral("排除设置"), QStringLiteral("排除位置"), positions.join(u'|'));

    // Hand-placed lessons go into both lists: among all lessons here and alone under 手工排课. So
    // placed must not repeat them, or they would be stored and counted twice.
    file.write(QStringLiteral("课程表"), QStringLiteral("已排课表"),
               records_in_grid_order(placed + hand_placed));
    file.write(QStringLiteral("课程表"), QStringLiteral("手工排课"),
               records_in_grid_order(hand_placed));
    file.write(QStringLiteral("课程表"), QStringLiteral("已排节数"),
               QString::number(placed.size() + hand_placed.size()));

    // Keys and values are stored just as given; nothing here checks their form.
    for (const auto& [key, value] : conditions) {
        file.write(QStringLiteral("条件设置"), key, value);
    }
    return file.commit();
}

// The same arguments give the same school. The random numbers decide only how many classes each
// teacher takes in a row; the names, weekly periods and fixed lessons follow from the order of the
// lists.
FixtureSchool make_large_fixture(int classes, int days, const QString& periods,
                                 std::uint32_t seed) {
    // std::mt19937's output is fixed by the standard, unlike the distributions.
    std::mt19937 rng(seed);
    FixtureSchool s;
    s.type = QStringLiteral("初中");
    s.days = days;
    s.term = QStringLiteral("2010-2011学年度第一学期");
    s.school_name = QStringLiteral("青禾中学");
    // Three grades share the classes, the first ones taking the remainder: 10 classes become 4, 3
    // and 3. A negative number counts as none.
    const int per_grade = std::max(0, classes) / 3;
    const int rest = std::max(0, classes) % 3;
    for (int g = 0; g < 3; ++g) s.grades.append({per_grade + (g < rest ? 1 : 0), periods});

    struct Base {
        const char16_t* name;
        int periods;
    };
    const Base base[] = {{u"语文", 6}, {u"数学", 6}, {u"英语", 5}, {u"物理", 3},
                         {u"化学", 2}, {u"生物", 2}, {u"政治", 2}, {u"历史", 2},
                         {u"地理", 2}, {u"体育", 3}, {u"音乐", 1}, {u"美术", 1}};
    QList<int> weekly;
    for (const Base& b : base) weekly.append(b.periods);
    // A short week takes periods from the biggest subjects first, keeping one of each.
    const int room = std::max(0, days) * sum_expression(periods);
    // The sum of the periods in the base table above; it must change together with that table.
    int sum = 35;
    while (sum > room) {
        // Among equals the first is taken. With room for 30 periods, five are removed and 语文, 数学
        // and 英语 end at 4 each.
        auto biggest = std::max_element(weekly.begin(), weekly.end());
        // Once every subject is down to one period the loop must stop, even if the twelve left
        // still exceed the room.
        if (*biggest <= 1) break;
        --*biggest;
        --sum;
    }
    for (int i = 0; i < weekly.size(); ++i) {
        FixtureSubject subject{QString::fromUtf16(base[i].name), {weekly[i], weekly[i], weekly[i]}};
        // The one part-time subject, so that the data also exercises the part-time mark, list and
        // column.
        if (subject.name == u"美术") {
            subject.part_time = true;
            subject.part_time_periods = 2;
        }
        s.subjects.append(subject);
    }

    // Each subject's classes of a grade go to its teachers in runs of one to four.
    QList<QList<FixtureAssignment>> duties;
    for (const FixtureSubject& subject : s.subjects) {
        for (int g = 1; g <= 3; ++g) {
            const int n = s.grades[g - 1].classes;
            // The inner loop moves k on, so this one has no step of its own. Every run holds at
            // least one class, which keeps the loop going forward.
            for (int k = 1; k <= n;) {
                const int run = 1 + static_cast<int>(rng() % 4);
                QList<FixtureAssignment> duty;
                // A run also stops at the end of the grade: with 5 classes and draws of 4 and 3,
                // the teachers get 4 classes and 1. No teacher gets classes of two grades.
                for (int j = 0; j < run && k <= n; ++j, ++k) {
                    duty.append({class_name(s.type, g, k), subject.name, std::nullopt});
                }
                duties.append(duty);
            }
        }
    }
    // Names of one length, so that no name is part of another.
    static const char16_t surnames[] =
        u"张王李赵刘陈杨黄吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹";
    static const char16_t given[] = u"伟芳娜敏静丽强磊洋艳勇军杰娟涛明超秀霞平刚桂英华玉兰萍红鹏辉";
    constexpr int ns = 30, ng = 30;
    // The extra element is the terminating zero of each literal. The check keeps ns and ng in step
    // with the texts, since they serve as the moduli below.
    static_assert(std::size(surnames) == ns + 1 && std::size(given) == ng + 1);
    // Two characters give 900 different names. Beyond that all names get a third, not just the
    // later ones, so that they stay of one length.
    const bool three = duties.size() > ns * ng;
    // The index is read like a number in base 30, the surname being its lowest digit: 95 is 3 * 30
    // + 5, so it takes surname 5 and given character 3, 陈敏.
    for (int i = 0; i < duties.size(); ++i) {
        QString name = QChar(surnames[i % ns]);
        if (three) name += QChar(given[(i / ns / ng) % ng]);
        name += QChar(given[(i / ns) % ng]);
        s.teachers.append({name, duties[i]});
    }
    // Gives the part-time column to the first 美术 teacher with fewer than four classes, and to no
    // one else; if all have four, nobody gets it. first() is valid because no duty is empty.
    for (FixtureTeacher& t : s.teachers) {
        if (t.assignments.first().subject == u"美术" && t.assignments.size() < 4) {
            t.assignments.append({assignment_keys::kPartTimeClass, QStringLiteral("美术"), {}});
            break;
        }
    }

    // One fixed 语文 lesson per class, neighbouring classes in neighbouring periods so that a
    // teacher's runs never meet in one slot.
    const GridShape shape = s.grid_shape();
    const int p = shape.periods();
    // Guards the divisions by p and s.days below; weekly[0] is 语文, the first entry of the base
    // table.
    if (p > 0 && s.days > 0 && weekly[0] > 0) {
        const QStringList names = shape.classes;
        // From class name to its 语文 teacher, filled once so that the loop below needs no search
        // through all teachers.
        QHash<QString, QString> chinese_teacher;
        for (const FixtureTeacher& t : s.teachers) {
            for (const FixtureAssignment& a : t.assignments) {
                if (a.subject == u"语文") chinese_teacher.insert(a.class_name, t.name);
            }
        }
        for (int i = 0; i < names.size(); ++i) {
            // With 7 periods and 12 classes, i = 8 gives period 2 of day 2: row 3, column 1 * 12 +
            // 8 + 1 = 21. After the last day the days start again from the first.
            const int period = 1 + i % p;
            const int day = 1 + (i / p) % s.days;
            s.hand_placed.append({period + 1, (day - 1) * int(names.size()) + i + 1,
                                  QStringLiteral("语文"), chinese_teacher.value(names[i])});
        }
    }
    return s;
}

bool write_benchmark_school(const QString& path, int classes, int days, const QString& periods,
                            std::uint32_t seed) {
    using namespace Qt::StringLiterals;
    FixtureSchool s = make_large_fixture(classes, days, periods, seed);
    // A generator of its own, so the excluded cells do not depend on how many numbers
    // make_large_fixture() drew.
    std::mt19937 rng(seed ^ 0x5eedu);
    const GridShape shape = s.grid_shape();
    const int p = shape.periods();
    const int width = static_cast<int>(shape.classes.size()) * std::max(days, 1);
    // A few meeting slots nobody teaches in, away from the fixed lessons.
    QSet<QPair<int, int>> taken;
    for (const FixtureLesson& l : s.hand_placed) taken.insert({l.row, l.col});
    // The conditions on p and width also keep the remainders below from dividing by zero. A draw
    // that hits a taken cell is dropped, not repeated, so there may be fewer than three cells.
    for (int i = 0; i < 3 && p > 0 && width > 0; ++i) {
        // Row and column are drawn in separate statements to fix their order; inside one call's
        // arguments the order would be left to the compiler.
        const int row = 2 + static_cast<int>(rng() % p);
        const int col = 1 + static_cast<int>(rng() % width);
        if (!taken.contains({row, col})) {
            taken.insert({row, col});
            s.excluded.append({row, col});
        }
    }
    // This must be committed before the batch below starts, because write() truncates the file and
    // would wipe conditions saved earlier.
    if (!s.write(path)) return false;

    const auto rec = [](const QString& who, const char* kind, const QString& reference) {
        return make_condition_record(who, QString::fromUtf8(kind), reference, QStringLiteral("否"));
    };
    const QString last_period = QString::number(std::max(1, p));
    // With 7 periods this is 4, so a 排在后 row admits the last 4 periods of the day.
    const QString half = QString::number(std::max(1, p / 2 + 1));
    // Limits that depend on the school's size have a lower bound, so small schools still get
    // usable numbers: 体育 may have 6 lessons in one period with 30 classes, and 2 with 5.
    QList<SubjectConditionRow> subjects = {
        {rec(u"语文"_s, "一天不超过", u"2"_s), u"3"_s},
        {rec(u"数学"_s, "一天不超过", u"2"_s), u"3"_s},
        {rec(u"英语"_s, "一天不超过", u"1"_s), u"2"_s},
        {rec(u"数学"_s, "排在前", QString::number(std::max(1, p - 1))), u"1"_s},
        {rec(u"物理"_s, "不连排", u"0"_s), {}},
        {rec(u"体育"_s, "排在后", half), u"1"_s},
        {rec(u"体育"_s, "一节课不超过", QString::number(std::max(2, classes / 5))), {}},
        {rec(u"体育"_s, "不排在", u"星期一上午"_s), {}},
        {rec(u"音乐"_s, "同一班一天内错开", u"体育"_s), {}},
        {rec(u"化学"_s, "同节课内错开", u"生物"_s), {}},
    };
    QList<ConditionRecord> teachers;
    // The remainder keeps the index in range but needs a non-empty list, hence the check below.
    // Any school with a class has at least twelve teachers, one or more per subject, so the
    // indexes used here name different people.
    const auto teacher = [&](int i) { return s.teachers[i % s.teachers.size()].name; };
    if (!s.teachers.isEmpty()) {
        teachers = {
            rec(teacher(1), "排在前", last_period),
            rec(teacher(2), "一天不超过", u"3"_s),
            rec(teacher(3), "不排在", u"星期五下午"_s),
            rec(teacher(5), "排在后", QString::number(std::max(1, p - 1))),
            rec(teacher(7), "尽量错开", teacher(8)),
        };
    }
    QList<ConditionRecord> klass;
    // The rows name the first three classes, so a smaller school gets no class conditions.
    if (shape.classes.size() >= 3) {
        klass = {
            rec(shape.classes[0] + u" 数学"_s, "不排在", u"星期三第1节"_s),
            rec(shape.classes[1] + u" 体育"_s, "排在后", half),
            rec(shape.classes[2] + u" 英语"_s, "不排在", u"星期二第上午节"_s),
        };
    }
    StoreBatch file(path, kDataPassword);
    // If saving the conditions fails, the commit is skipped and the result is false, though the
    // school written above stays in the file.
    return save_conditions(file, subjects, teachers, klass) && file.commit();
}

}  // namespace qinghe::test
