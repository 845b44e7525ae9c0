// The school profile as the school setup window shows it: loading it from the timetable file,
// the choices the window offers, checking it and writing it back.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace qinghe {

class OpenTimetable;
class StoreBatch;
enum class OpenOutcome;

// One grade row of the grid: its label (display only) and the texts of its four value cells.
struct GradeRowTexts {
    QString label;
    QString classes;
    QString morning;
    QString afternoon;
    QString evening;
    bool operator==(const GradeRowTexts&) const = default;
};

// Everything the window holds, as the texts of its boxes; rows[g - 1] is grade g.
struct SchoolSetupContent {
    QString school_type;
    QString grade_count;
    QString days;
    QString school_name;
    QString start_year;
    QString end_year;
    QString term;
    QList<GradeRowTexts> rows;
    bool operator==(const SchoolSetupContent&) const = default;
};

// The boxes' lists and the grid's column titles.
QStringList school_type_choices();
// "1" to `max`.
QStringList count_choices(int max);
QStringList start_year_choices();  // 2000 to 2090
QStringList end_year_choices();    // 2001 to 2091
QStringList term_choices();        // 一, 二
QStringList grade_grid_header();

// The grade row labels: as loaded from the file, and as rebuilt after a grade-count choice. They
// differ only for 小学(有学前班), whose loaded rows carry the bare numeral.
QString loaded_row_label(const QString& school_type, int grade);
QString rebuilt_row_label(const QString& school_type, int grade);

// Fills every box from the profile; grade rows are named with the type as stored.
SchoolSetupContent load_school_setup(const StoreBatch& file);

// The grades offered for a type: 9, 7, 6 or 3 (6 for any type not listed).
int max_grade_count(const QString& school_type);

// `count` fresh grade rows: one class, 3 + 3 + 0 periods.
QList<GradeRowTexts> rebuild_grade_rows(const QString& school_type, int count);

enum class SetupField { SchoolType, GradeCount, Days, SchoolName, StartYear, EndYear, Term, Grid };

// The first gap in the window: its message and where the user must fix it. For the grid,
// `grade` is the grade row (1-based) and `column` the value column (1 to 4).
struct SetupGap {
    QString message;
    SetupField field = SetupField::SchoolType;
    int grade = 0;
    int column = 0;
    bool operator==(const SetupGap&) const = default;
};

// The school name is one line of the file.
inline const QString kSchoolNameLineBreak =
    QStringLiteral("校名不能含有换行,请把校名改成一行后再保存!");

// Nothing when every box and value cell is filled with what the opening reads as stored: no
// count negative, none past what the board holds, no line break in the school name.
std::optional<SetupGap> validate_school_setup(const SchoolSetupContent& content);

// The application's reading of the open timetable from its file, handed down so the setup
// does not depend on the layer that opens files.
using ReloadTimetable = std::function<OpenOutcome(OpenTimetable&)>;
// The application's question about work on the board that its file does not hold; false
// (取消, or a save that failed) keeps the work and calls the setup's save off.
using SettleUnsaved = std::function<bool(OpenTimetable&)>;

// Settles unsaved work (when `settle` is given), then rewrites the profile in one write, with
// the stored lessons, excluded positions and hand-placed marks carried to the new frame (those
// whose class, weekday or period is gone become unplaced lessons, and the user is told how
// many), then reloads the school frame, the board and the whole timetable from the file.
// False, with nothing written and nothing in memory changed, when the question was answered
// 取消, the profile could not be written or the opening would refuse what it wrote (both
// reported). False as well, and reported, when the written file did not open again as it was
// written, for any reason but its open password; a refused password keeps the board, in the
// new frame.
bool save_school_setup(OpenTimetable& tt, const SchoolSetupContent& content,
                       const ReloadTimetable& reload, const SettleUnsaved& settle = {});

}  // namespace qinghe
