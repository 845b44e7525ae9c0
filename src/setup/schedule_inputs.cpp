#include "setup/schedule_inputs.h"

#include <QCryptographicHash>
#include <QStringList>

#include "setup/assignments.h"
#include "setup/rename.h"
#include "setup/subject_settings.h"
#include "store/item_store.h"
#include "timetable/condition_kind.h"
#include "timetable/open_timetable.h"
#include "timetable/school_structure.h"

namespace qinghe {

namespace {

// Every section a request reads, and those that only order its teachers: a kept run stands for
// the school only while all of them read as they did when it was kept.
QStringList input_sections() {
    return {
        school_keys::kTypeSection,     school_keys::kGradeCountSection,
        school_keys::kClassesSection,  school_keys::kPeriodsSection,
        school_keys::kDaysSection,     subject_keys::kSubjectsSection,
        subject_keys::kPeriodsSection, subject_keys::kPartTimeSection,
        assignment_keys::kAssignments, assignment_keys::kClassTeachers,
        assignment_keys::kAllocation,  assignment_keys::kComplexity,
        condition_keys::kConditions,   condition_keys::kTeacherConditionCount,
    };
}

// Each part is closed by a character no stored text holds, so no two inputs digest alike by
// running into each other.
void add(QCryptographicHash& hash, const QString& text) {
    hash.addData(text.toUtf8());
    hash.addData(QByteArrayView("\x1f", 1));
}

void add(QCryptographicHash& hash, int number) {
    add(hash, QString::number(number));
}

}  // namespace

QByteArray schedule_inputs_digest(const StoreBatch& file, const OpenTimetable& tt) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& section : input_sections()) {
        add(hash, u'[' + section + u']');
        // A save that writes the same items in another order changes nothing the request reads.
        QStringList keys = file.keys(section);
        keys.sort();
        keys.removeDuplicates();
        for (const QString& key : keys) {
            add(hash, key);
            add(hash, file.read(section, key));
        }
    }

    add(hash, QStringLiteral("[frame]"));
    add(hash, tt.periods_per_day.morning_periods);
    add(hash, tt.periods_per_day.afternoon_periods);
    add(hash, tt.periods_per_day.day_periods);
    const MasterGrid& grid = tt.grid;
    const GridShape& shape = grid.shape();
    add(hash, shape.morning);
    add(hash, shape.afternoon);
    add(hash, shape.evening);
    add(hash, shape.days);
    add(hash, shape.classes.join(u','));

    // Positions are the default layout's, whichever layout is shown.
    add(hash, QStringLiteral("[board]"));
    grid.for_each_data_cell([&](int r, int c) {
        const QString text = grid.text(r, c);
        const bool excluded = text == kExcludedText;
        if (!excluded && !(grid.is_fixed(r, c) && !text.isEmpty())) return;
        add(hash, r);
        add(hash, c);
        add(hash, excluded ? QStringLiteral("x") : QStringLiteral("f"));
        add(hash, text);
    });
    return hash.result();
}

QByteArray schedule_inputs_digest(const OpenTimetable& tt) {
    StoreBatch file = tt.document().batch();
    read_with_pending_renames(file, tt);
    return schedule_inputs_digest(file, tt);
}

bool kept_runs_stand_for(const OpenTimetable& tt, const QByteArray& digest) {
    for (const RunResult& run : tt.schedule_run_results) {
        if (run.made_from != digest) return false;
    }
    return true;
}

}  // namespace qinghe
