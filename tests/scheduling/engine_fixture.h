// What the engine's tests share: a school built from a scenario of a few fields, and a fixture
// that runs whole scheduling requests on it and keeps what every run left on the grid.
#pragma once

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/timetable_lifecycle.h"
#include "scheduling/engine.h"
#include "store/item_store.h"
#include "support/fixture_school.h"
#include "support/prompt_recorder.h"
#include "support/qt_printers.h"
#include "support/recording_shell.h"
#include "support/temp_folder.h"

namespace qinghe::test {

inline const QString kFinished = QStringLiteral("排课完毕!");

inline QString best_run_message(int slots, int cells, int unplaced) {
    return QStringLiteral(
               "排课完毕,应排节数%1节,已排完%2节,还有%3节未排。现在可以点击工具栏的"
               "\"班级表\"手动将\"缓冲区\"内的课调整到课表内。如果机排数量较少或质量"
               "不很满意,可以重复进行自动排,多次自动排系统将自动获取最好的结果。")
        .arg(slots)
        .arg(cells)
        .arg(unplaced);
}

inline QString joined_records(const QStringList& records) {
    QStringList out;
    for (const QString& r : records) out.append(r + QStringLiteral(",否"));
    return out.join(u'|');
}

// A school of one grade: classes 七(1)班 ..., in columns (day - 1) * classes + class, and period
// p in row p + 1. Lessons already on the grid come as fixed (hand-placed) lessons, so what a
// rule refuses does not depend on the order in which teachers are taken. A fixed lesson belongs
// to an assignment of its teacher, as every hand-placed lesson of a school does (a request lets
// go of one whose assignment is gone): one of the scenario's, or else one of as many periods as
// that lesson is fixed, which leaves nothing more to place.
struct Scenario {
    int classes = 1;
    QString periods = QStringLiteral("1+0+0");
    int days = 1;
    QList<FixtureTeacher> teachers;
    QList<FixtureLesson> fixed;
    QList<FixtureLesson> placed;  // ordinary lessons an earlier schedule left
    QList<GridPos> excluded;
    QStringList subject_rules;  // "who,kind,reference"
    QStringList teacher_rules;
    QStringList class_rules;
    QStringList part_time;  // subjects listed in 兼职科目

    FixtureSchool school() const {
        FixtureSchool f;
        f.grades = {{classes, periods}};
        f.days = days;
        f.teachers = teachers;
        QSet<QString> added;  // teacher, class and subject of the assignments made here
        for (const FixtureLesson& l : fixed) {
            const QString class_name =
                QStringLiteral("七(%1)班").arg((l.col - 1) % std::max(classes, 1) + 1);
            auto t = std::find_if(f.teachers.begin(), f.teachers.end(),
                                  [&](const FixtureTeacher& x) { return x.name == l.teacher; });
            if (t == f.teachers.end())
                t = f.teachers.insert(f.teachers.end(), FixtureTeacher{l.teacher, {}});
            auto a = std::find_if(t->assignments.begin(), t->assignments.end(), [&](const auto& x) {
                return x.class_name == class_name && x.subject == l.subject;
            });
            const QString key = l.teacher + u' ' + class_name + u' ' + l.subject;
            if (a == t->assignments.end()) {
                t->assignments.append({class_name, l.subject, 1});
                added.insert(key);
            } else if (added.contains(key)) {
                a->periods = *a->periods + 1;
            }
        }
        f.hand_placed = fixed;
        f.placed = placed;
        f.excluded = excluded;
        QStringList names;
        auto add = [&](const QString& n) {
            if (!names.contains(n)) names.append(n);
        };
        for (const FixtureTeacher& t : teachers) {
            for (const auto& a : t.assignments) add(a.subject);
        }
        for (const FixtureLesson& l : fixed + placed) add(l.subject);
        for (const QString& n : part_time) add(n);
        for (const QString& n : names) f.subjects.append({n, {1}, part_time.contains(n)});
        if (!subject_rules.isEmpty())
            f.conditions.append({"科目条件", joined_records(subject_rules)});
        if (!teacher_rules.isEmpty())
            f.conditions.append({"教师条件", joined_records(teacher_rules)});
        if (!class_rules.isEmpty()) f.conditions.append({"班级条件", joined_records(class_rules)});
        return f;
    }
};

class EngineTest : public ::testing::Test {
  protected:
    void load(const FixtureSchool& school) {
        ASSERT_TRUE(school.write(path));
        ASSERT_TRUE(load_timetable_file(tt, path, true));
        prompts.clear();
        run_texts.clear();
        progress_runs.clear();
    }
    void load(const Scenario& scenario) { load(scenario.school()); }

    // One request as the commands start it.
    ScheduleOutcome schedule(std::uint64_t seed = 1) {
        tt.schedule_run_count = 0;
        return run_auto_schedule(tt, seed, recorder());
    }
    ScheduleProgressFn recorder() {
        // The last report of a run comes after its last placement: the grid as the run left it.
        return [this](const ScheduleProgress& p) {
            progress_runs.append(p.run);
            run_texts[p.run] = tt.grid.texts();
        };
    }

    // Lesson cells without the fixed mark.
    int placed_cells() const {
        int n = 0;
        for (int r = 2; r < tt.grid.row_count(); ++r) {
            for (int c = 1; c < tt.grid.column_count(); ++c) {
                if (split_lesson(tt.grid.text(r, c)) && !tt.grid.is_fixed(r, c)) ++n;
            }
        }
        return n;
    }
    QList<GridPos> fixed_cells() const {
        QList<GridPos> out;
        for (int r = 2; r < tt.grid.row_count(); ++r) {
            for (int c = 1; c < tt.grid.column_count(); ++c) {
                if (tt.grid.is_fixed(r, c)) out.append({r, c});
            }
        }
        return out;
    }
    std::string text(int row, int col) const { return s(tt.grid.text(row, col)); }

    TempHome home;
    QString path = home.file(QStringLiteral("课表文件/测试.PKB"));
    PromptRecorder prompts;
    RecordedTimetable tt;
    std::map<int, QStringList> run_texts;
    QList<int> progress_runs;
};

inline std::string lesson(const char* subject, const char* teacher) {
    return s(lesson_text(subject, teacher));
}

inline FixtureTeacher jia(const char* subject, int periods, const char* klass = "七(1)班") {
    return {"甲", {{klass, subject, periods}}};
}

}  // namespace qinghe::test
