#include "setup/school_setup.h"

#include <algorithm>

#include "platform/prompts.h"
#include "platform/text_codec.h"
#include "store/item_store.h"
#include "timetable/board_grid.h"
#include "timetable/frame_change.h"
#include "timetable/open_timetable.h"
#include "timetable/opening_check.h"
#include "timetable/school_frame.h"

namespace qinghe {

using namespace school_keys;

namespace {

const QString kTermSection = QStringLiteral("学期设置");
const QString kTermKey = QStringLiteral("学期");
const QString kNameSection = QStringLiteral("学校名称");
const QString kNameKey = QStringLiteral("校名");
const QString kWithPreschool = QStringLiteral("小学(有学前班)");

QStringList years(int first, int last) {
    QStringList list;
    for (int y = first; y <= last; ++y) list.append(QString::number(y));
    return list;
}

// A count typed into a box or cell as the setup reads it, nothing for a text that is no number;
// its bounds are the validation's.
std::optional<long long> typed_count(const QString& text) {
    const TypedNumber typed = read_typed_number(text);
    if (!typed.is_number()) return std::nullopt;
    return typed.value;
}

// A typed count as the save stores it; the validation refused anything else first.
int saved_count(const QString& text) {
    return static_cast<int>(
        std::clamp(typed_count(text).value_or(0), -kLargestCount, kLargestCount));
}

QString joined_periods(int morning, int afternoon, int evening) {
    return QString::number(morning) + u'+' + QString::number(afternoon) + u'+' +
           QString::number(evening);
}

}  // namespace

QStringList school_type_choices() {
    return {kWithPreschool,
            QStringLiteral("小学(无学前班)"),
            QStringLiteral("初中"),
            QStringLiteral("高中"),
            QStringLiteral("完全中学"),
            QStringLiteral("职业高中"),
            QStringLiteral("九年制学校")};
}

QStringList count_choices(int max) {
    return years(1, max);
}
QStringList start_year_choices() {
    return years(2000, 2090);
}
QStringList end_year_choices() {
    return years(2001, 2091);
}
QStringList term_choices() {
    return {QStringLiteral("一"), QStringLiteral("二")};
}

QStringList grade_grid_header() {
    return {QStringLiteral("年级"), QStringLiteral("班数"), QStringLiteral("上午节数"),
            QStringLiteral("下午节数"), QStringLiteral("晚上节数")};
}

QString loaded_row_label(const QString& school_type, int grade) {
    if (school_type == kWithPreschool) {
        return grade == 1 ? QStringLiteral("学前班") : chinese_numeral(grade - 1);
    }
    return grade_name(school_type, grade) + QStringLiteral("年级");
}

QString rebuilt_row_label(const QString& school_type, int grade) {
    if (school_type == kWithPreschool) {
        return grade == 1 ? QStringLiteral("学前班")
                          : chinese_numeral(grade - 1) + QStringLiteral("年级");
    }
    return grade_name(school_type, grade) + QStringLiteral("年级");
}

SchoolSetupContent load_school_setup(const StoreBatch& file) {
    SchoolSetupContent c;
    c.school_type = file.read(kTypeSection, kTypeKey);
    const QString term = file.read(kTermSection, kTermKey);
    c.days = file.read(kDaysSection, kCountKey, QStringLiteral("5"));
    c.grade_count = file.read(kGradeCountSection, kCountKey);

    const qsizetype term_mark = term.indexOf(u'第');
    if (term_mark >= 0) c.term = term.mid(term_mark + 1, 1);
    c.school_name = file.read(kNameSection, kNameKey);
    const qsizetype dash = term.indexOf(u'-');
    if (dash >= 0) {
        c.start_year = term.left(dash);
        c.end_year = term.mid(dash + 1, 4);
    }

    // A damaged count must not build a grid of millions of rows; no school has more grades
    // than the frame loader reads.
    const int grades = std::clamp(text_to_int(c.grade_count), 0, kMostGrades);
    for (int g = 1; g <= grades; ++g) {
        const QString name = grade_name(c.school_type, g);
        GradeRowTexts row;
        row.label = loaded_row_label(c.school_type, g);
        row.classes = file.read(kClassesSection, name + kClassesSuffix);
        // A periods text of fewer parts (never written here) leaves the missing cells empty,
        // which the check before saving then points at.
        const QStringList parts =
            file.read(kPeriodsSection, name + kPeriodsSuffix, kDefaultPeriods).split(u'+');
        row.morning = parts.value(0);
        row.afternoon = parts.value(1);
        row.evening = parts.value(2);
        c.rows.append(row);
    }
    return c;
}

int max_grade_count(const QString& school_type) {
    if (school_type == u"九年制学校") return 9;
    if (school_type == u"小学(无学前班)") return 6;
    if (school_type == kWithPreschool) return 7;
    if (school_type == u"初中" || school_type == u"高中" || school_type == u"职业高中") return 3;
    return 6;
}

QList<GradeRowTexts> rebuild_grade_rows(const QString& school_type, int count) {
    QList<GradeRowTexts> rows;
    for (int g = 1; g <= count; ++g) {
        rows.append({rebuilt_row_label(school_type, g), QStringLiteral("1"), QStringLiteral("3"),
                     QStringLiteral("3"), QStringLiteral("0")});
    }
    return rows;
}

std::optional<SetupGap> validate_school_setup(const SchoolSetupContent& c) {
    struct Check {
        bool gap;
        const char16_t* message;
        SetupField field;
    };
    const std::optional<long long> grade_count = typed_count(c.grade_count);
    const std::optional<long long> days = typed_count(c.days);
    const Check checks[] = {
        // A type typed into the box that names no grades would leave the file one the next
        // opening refuses.
        {!known_school_type(c.school_type), u"请选择学校类型!", SetupField::SchoolType},
        // Typed counts the lists never offer (a negative count, an eighth school day, a text
        // that is no number) are gaps as well: the frame could not be built from them.
        {grade_count.value_or(0) <= 0, u"请选择年级数!", SetupField::GradeCount},
        {days.value_or(0) <= 0 || days.value_or(0) > kMostSchoolDays, u"请选择每周上课天数!",
         SetupField::Days},
        {c.school_name.isEmpty(), u"请填入校名!", SetupField::SchoolName},
        {c.start_year.isEmpty(), u"请选择学年度!", SetupField::StartYear},
        {c.end_year.isEmpty(), u"请选择学年度!", SetupField::EndYear},
        {c.term.isEmpty(), u"请选择学期!", SetupField::Term},
    };
    for (const Check& check : checks) {
        if (check.gap) return SetupGap{QString::fromUtf16(check.message), check.field};
    }
    // The name is one line of the file: a pasted line break would make the write fail, and the
    // user must be told which field to mend, not that the file is at fault.
    if (c.school_name.contains(u'\r') || c.school_name.contains(u'\n')) {
        return SetupGap{kSchoolNameLineBreak, SetupField::SchoolName};
    }
    // The timetable file would give such a character back as "?" at the next opening.
    if (const QString message = unkept_character_message(
            QStringLiteral("校名“") + c.school_name + QStringLiteral("”"), c.school_name);
        !message.isEmpty()) {
        return SetupGap{message, SetupField::SchoolName};
    }
    // Each value cell as the save stores it and the opening reads it back: a negative count or
    // one past what the board holds would be a profile the next opening refuses, and a text that
    // is no number would be stored as 0, taking the grade's classes or periods and their lessons
    // off the board; so the cell is named before anything is written.
    const QStringList titles = grade_grid_header();
    for (int g = 1; g <= c.rows.size(); ++g) {
        const GradeRowTexts& row = c.rows[g - 1];
        const QString* cells[] = {&row.classes, &row.morning, &row.afternoon, &row.evening};
        for (int col = 1; col <= 4; ++col) {
            const QString& cell = *cells[col - 1];
            const TypedNumber typed = read_typed_number(cell);
            // A cell of blanks alone is as empty to the user as one without them.
            if (typed.kind == TypedNumber::Kind::Blank) {
                return SetupGap{QStringLiteral("请在表格内填入数值!"), SetupField::Grid, g, col};
            }
            if (!typed.is_number()) {
                return SetupGap{titles[col] + QStringLiteral("只能填入整数!"), SetupField::Grid, g,
                                col};
            }
            const long long value = typed.value;
            if (value < 0) {
                return SetupGap{titles[col] + QStringLiteral("不能是负数!"), SetupField::Grid, g,
                                col};
            }
            const int most = col == 1 ? kMostClassesPerGrade : kMostPeriodsPerPart;
            if (value > most) {
                return SetupGap{
                    titles[col] + QStringLiteral("不能超过") + QString::number(most) + u'!',
                    SetupField::Grid, g, col};
            }
        }
    }
    return std::nullopt;
}

bool save_school_setup(OpenTimetable& tt, const SchoolSetupContent& c,
                       const ReloadTimetable& reload, const SettleUnsaved& settle) {
    // The board is read again from the file once the profile is written, so work the file does
    // not hold is settled first; 取消 calls the whole save off before anything is written.
    if (settle && !settle(tt)) return false;
    Shell& shell = tt.shell();
    shell.set_busy(true);
    StoreBatch file = tt.document().batch();
    // The frame the stored lessons' positions were written for.
    const GridShape old_frame = load_school_structure(file).shape();

    // Every grade row shown is stored, whatever count was typed into the box without choosing
    // it: 年级数 counts the rows, so a shorter loop would leave shown grades without classes.
    const int written_rows = static_cast<int>(c.rows.size());

    bool written = true;
    written &= file.write(kPeriodsSection);
    written &= file.write(kClassesSection);
    int top_morning = 0, top_afternoon = 0, top_evening = 0;
    for (int g = 1; g <= written_rows; ++g) {
        const GradeRowTexts& row = c.rows[g - 1];
        const int morning = saved_count(row.morning);
        const int afternoon = saved_count(row.afternoon);
        const int evening = saved_count(row.evening);
        top_morning = std::max(top_morning, morning);
        top_afternoon = std::max(top_afternoon, afternoon);
        top_evening = std::max(top_evening, evening);
        // Keys follow the row's position, never its label: a deleted row moves the later
        // grades up.
        const QString name = grade_name(c.school_type, g);
        written &= file.write(kClassesSection, name + kClassesSuffix,
                              QString::number(saved_count(row.classes)));
        written &= file.write(kPeriodsSection, name + kPeriodsSuffix,
                              joined_periods(morning, afternoon, evening));
    }
    written &= file.write(kPeriodsSection, kTopPeriodsKey,
                          joined_periods(top_morning, top_afternoon, top_evening));
    written &= file.write(kTermSection, kTermKey,
                          c.start_year + u'-' + c.end_year + QStringLiteral("学年度第") + c.term +
                              QStringLiteral("学期"));
    written &= file.write(kNameSection, kNameKey, c.school_name);
    written &= file.write(kTypeSection, kTypeKey,
                          c.school_type.isEmpty() ? kDefaultSchoolType : c.school_type);
    written &= file.write(kGradeCountSection, kCountKey, QString::number(c.rows.size()));
    // The number the validation read ("5 ", "05" or "５" is 5), never the text around it.
    written &=
        file.write(kDaysSection, kCountKey,
                   c.days.isEmpty() ? QStringLiteral("5") : QString::number(saved_count(c.days)));
    // Stored lessons are kept by position: left there, a new frame would put them into other
    // classes and days, or out of the board. They follow their class, weekday and period, in the
    // same write, so the file never holds positions of a frame it no longer has.
    const std::optional<int> displaced =
        carry_stored_schedule(file, old_frame, load_school_structure(file).shape());
    written &= displaced.has_value();

    // The opening has the last word on what is written: a file it would refuse is never
    // written, whatever let the profile through the window's checks.
    if (const QStringList damage = written ? opening_damage(file) : QStringList();
        !damage.isEmpty()) {
        shell.set_busy(false);
        prompts().information(QStringLiteral("学校设置未能保存,这样保存的课表将无法打开:\r\n") +
                                  damage.join(QStringLiteral("\r\n")),
                              QString());
        return false;
    }

    // Half a profile would leave grades without their keys: all of it lands or none.
    if (!written || !file.commit()) {
        shell.set_busy(false);
        prompts().information(tt.is_open()
                                  ? QStringLiteral("学校设置未能保存,课表文件无法写入!\r\n") +
                                        tt.current_timetable_path()
                                  : QStringLiteral("还没有打开课表,学校设置未能保存!"),
                              QString());
        return false;
    }

    int lost = displaced.value_or(0);
    const OpenOutcome reloaded = reload(tt);
    if (reloaded == OpenOutcome::PasswordRefused || reloaded == OpenOutcome::NotOpened) {
        // The board was not read again and still shows the old frame while the file holds the
        // new one: the board follows the profile just written, its lessons as the stored ones
        // did, so that a save from here keeps each in its class.
        const SchoolFrame frame = load_school_structure(file);
        tt.days_per_week = frame.days;
        tt.school_type = frame.school_type;
        tt.grade_class_counts = frame.grades;
        tt.periods_per_day = frame.periods_per_day;
        const MasterGrid before = tt.grid;
        build_master_grid(tt, file);
        lost = carry_board(before, tt.grid, tt.lesson_list);
        tt.placed_period_count = count_lessons(tt.grid);
        tt.unplaced_period_count += lost;
        tt.show_period_status();
        shell.set_caption(timetable_caption(tt.current_timetable_path()));
    } else if (reloaded == OpenOutcome::OpenedBackup) {
        // The backup took the file's place: the board is the backup's, the profile is gone.
        lost = 0;
    }
    shell.set_busy(false);
    // Only a refused open password leaves the profile saved without the file read again; any
    // other failure of the reading is said, never taken for a save.
    if (reloaded == OpenOutcome::OpenedBackup) {
        prompts().information(QStringLiteral("学校设置没有保存:课表已用备份恢复。"), QString());
    } else if (reloaded == OpenOutcome::NotOpened) {
        prompts().information(
            QStringLiteral("学校设置写入后没能重新读入课表:\r\n") + tt.current_timetable_path(),
            QString());
    }
    if (lost > 0) prompts().information(displaced_lessons_message(lost), QString());
    return reloaded == OpenOutcome::Opened || reloaded == OpenOutcome::PasswordRefused;
}

}  // namespace qinghe
