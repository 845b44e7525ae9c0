/*
 * Turns condition kinds, names and references into the texts a user reads: choices for the
 * reference box, full sentences, short hints and grid summaries. The choice, sentence and hint
 * functions each switch over the kind without a default, so that a new kind draws a compiler
 * warning, and handle the kinds they have no text for after the switch. The two summary functions
 * work on whole grids: they reduce each row to a key, list each distinct key once, then expand the
 * selected one with the names that share it. Nothing here keeps state between calls.
 */
#include "scheduling/condition_explanations.h"

#include "timetable/master_grid.h"
#include "timetable/school_structure.h"

namespace qinghe {
namespace {

const QString kExplain = QStringLiteral("说明:此条件表示");
const QString kLineEnd = QStringLiteral("\r\n");

QStringList numbers_up_to(int last) {
    QStringList out;
    for (int n = 1; n <= last; ++n) out.append(QString::number(n));
    return out;
}

// A reference of 4 is shown as 4节. The 0 that stands for an empty reference gets no unit, nor does
// a text that already contains 节.
QString subject_unit(const QString& reference) {
    return text_to_int(reference) > 0 && !reference.contains(u'节') ? QStringLiteral("节")
                                                                    : QString();
}

// The names list of a summary: each name and a blank, a line break after every tenth.
void append_summary_name(QString& names, int& count, const QString& name) {
    // The count belongs to the caller and runs across calls, so the break falls after names 10, 20
    // and so on. The two blanks after the break match the indent the callers put before the first
    // name.
    names += name + u' ';
    if (++count % 10 == 0) names += QStringLiteral("\r\n  ");
}

// Two-character teacher names are spread to line up with three-character ones.
QString spread_teacher_name(const QString& name) {
    // Two blanks between the characters take about the width of one Chinese character, so 李明 lines
    // up with a name of three.
    return name.size() == 2 ? name.left(1) + QStringLiteral("  ") + name.mid(1) : name;
}

}  // namespace

QStringList weekday_period_choices() {
    QStringList out;
    for (int day = 1; day <= 7; ++day) {
        const QString name = weekday_name(day);
        out << name << name + QStringLiteral("上午") << name + QStringLiteral("下午")
            << name + QStringLiteral("晚上");
    }
    return out;
}

// Subject names and weekday references stand without a unit, so the label is hidden for them.
// Kinds that leave the switch, Unknown included, get the numbers 1 to 15 with the label shown.
ReferenceChoices subject_reference_choices(ConditionKind kind, const QStringList& subjects) {
    switch (kind) {
        case ConditionKind::ApartOnSameDay:
        case ConditionKind::ApartInPeriod:
            return {subjects, false, {}};
        case ConditionKind::RefusedAt:
            return {weekday_period_choices(), false, {}};
        case ConditionKind::MaxPerPeriod:
        case ConditionKind::MaxPerDay:
        case ConditionKind::Before:
        case ConditionKind::After:
        case ConditionKind::NotConsecutive:
        case ConditionKind::TeachersApart:
        case ConditionKind::TeachersTogether:
        case ConditionKind::FixedAt:
        case ConditionKind::Unknown:
            break;
    }
    return {numbers_up_to(15), true, {}};
}

// Here the label stays shown for every kind and its text changes instead: 的课 after a teacher's
// name, nothing after a weekday reference, 节 after the numbers 1 to 20.
ReferenceChoices teacher_reference_choices(ConditionKind kind, const QStringList& teachers) {
    switch (kind) {
        case ConditionKind::TeachersApart:
            return {teachers, true, QStringLiteral("的课")};
        case ConditionKind::RefusedAt:
            return {weekday_period_choices(), true, {}};
        case ConditionKind::MaxPerPeriod:
        case ConditionKind::MaxPerDay:
        case ConditionKind::Before:
        case ConditionKind::After:
        case ConditionKind::NotConsecutive:
        case ConditionKind::ApartOnSameDay:
        case ConditionKind::ApartInPeriod:
        case ConditionKind::TeachersTogether:
        case ConditionKind::FixedAt:
        case ConditionKind::Unknown:
            break;
    }
    return {numbers_up_to(20), true, QStringLiteral("节")};
}

// The reference is inserted as given, without checking that it suits the kind; 语文 with Before and
// 3 reads 语文排在第3节之前（包括第3节）. NotConsecutive does not use it at all. Kinds that belong to teachers
// or to fixed positions give nullopt, so the caller must be ready for no sentence.
std::optional<QString> explain_subject_condition(const QString& s, ConditionKind kind,
                                                 const QString& r) {
    switch (kind) {
        case ConditionKind::MaxPerPeriod:
            return QStringLiteral("说明:此条件表示每天的每节课里全校的") + s +
                   QStringLiteral("总节数不超过") + r + u'节';
        case ConditionKind::MaxPerDay:
            return QStringLiteral("说明:此条件表示各班") + s + QStringLiteral("每天的节数不超过") +
                   r + u'节';
        case ConditionKind::Before:
            return kExplain + s + QStringLiteral("排在第") + r + QStringLiteral("节之前（包括第") +
                   r + QStringLiteral("节）");
        // 排在后 N is the last N periods of the day, as every road keeps it, not "from period N
        // on".
        case ConditionKind::After:
            return kExplain + s + QStringLiteral("排在每天的最后") + r + u'节';
        case ConditionKind::NotConsecutive:
            return kExplain + s + QStringLiteral("在同一个班同一天内不连续排课");
        case ConditionKind::ApartOnSameDay:
            return kExplain + s + u'与' + r + QStringLiteral("在不排在同一个班的同一天");
        case ConditionKind::ApartInPeriod:
            return kExplain + s + u'与' + r + QStringLiteral("不同时排在的同一天的同一节课");
        case ConditionKind::RefusedAt:
            return kExplain + s + QStringLiteral("课不排在") + r;
        case ConditionKind::TeachersApart:
        case ConditionKind::TeachersTogether:
        case ConditionKind::FixedAt:
        case ConditionKind::Unknown:
            break;
    }
    return std::nullopt;
}

// Covers fewer kinds than the subject version: the limit per period, the ban on consecutive
// periods and the two kinds that keep subjects apart give nullopt here.
std::optional<QString> explain_teacher_condition(const QString& t, ConditionKind kind,
                                                 const QString& r) {
    switch (kind) {
        case ConditionKind::Before:
            return kExplain + t + QStringLiteral("的课每天都排在第") + r +
                   QStringLiteral("节之前（包括第") + r + QStringLiteral("节）");
        case ConditionKind::After:
            return kExplain + t + QStringLiteral("的课每天都排在最后") + r + u'节';
        case ConditionKind::MaxPerDay:
            return kExplain + t + QStringLiteral("的课每天都不超过") + r + u'节';
        case ConditionKind::TeachersApart:
            return kExplain + t + u'与' + r + QStringLiteral("在同一节课不能同时有课");
        case ConditionKind::RefusedAt:
            return kExplain + t + QStringLiteral("的课不排在") + r;
        case ConditionKind::MaxPerPeriod:
        case ConditionKind::NotConsecutive:
        case ConditionKind::ApartOnSameDay:
        case ConditionKind::ApartInPeriod:
        case ConditionKind::TeachersTogether:
        case ConditionKind::FixedAt:
        case ConditionKind::Unknown:
            break;
    }
    return std::nullopt;
}

// Unlike the full sentence, a hint always comes back. An empty subject is replaced by a general
// phrase, and a kind without a text of its own leaves just the prefix and the subject.
QString subject_kind_hint(const QString& subject, ConditionKind kind) {
    QString general;
    switch (kind) {
        case ConditionKind::MaxPerPeriod:
            general = QStringLiteral("在每天的每节课里全校的总节数不超过设置的参照值");
            break;
        case ConditionKind::MaxPerDay:
            general = QStringLiteral("在同一个班每天的节数不超过设置的参照值");
            break;
        case ConditionKind::Before:
            general = QStringLiteral("排在指定节数(参照值)之前（包括指定的这个节数）");
            break;
        case ConditionKind::After:
            general = QStringLiteral("排在每天的最后几节(参照值为节数)");
            break;
        case ConditionKind::NotConsecutive:
            general = QStringLiteral("在同一个班同一天内不连续排课");
            break;
        case ConditionKind::ApartOnSameDay:
            general = QStringLiteral("与另一科目(参照值)在不排在同一个班的同一天");
            break;
        case ConditionKind::ApartInPeriod:
            general = QStringLiteral("与另一科目(参照值)不能同时排在的同一天的同一节课");
            break;
        case ConditionKind::RefusedAt:
            general = QStringLiteral("课不能排在后面参照值设置的时间");
            break;
        case ConditionKind::TeachersApart:
        case ConditionKind::TeachersTogether:
        case ConditionKind::FixedAt:
        case ConditionKind::Unknown:
            break;
    }
    return QStringLiteral("说明:") +
           (subject.isEmpty() ? QStringLiteral("设置此条件的科目") : subject) + general;
}

// Works as subject_kind_hint() does, with the teacher kinds and a general phrase for a teacher not
// yet chosen.
QString teacher_kind_hint(const QString& teacher, ConditionKind kind) {
    QString general;
    switch (kind) {
        case ConditionKind::Before:
            general = QStringLiteral("的课每天都排在指定节数(参照值)之前（包括指定的这个节数）");
            break;
        case ConditionKind::After:
            general = QStringLiteral("的课每天都排在最后几节(参照值为节数)");
            break;
        case ConditionKind::MaxPerDay:
            general = QStringLiteral("的课每天都不超过指定的节数(参照值)");
            break;
        case ConditionKind::TeachersApart:
            general = QStringLiteral("与指定的老师(参照值)在同一节课不能同时有课");
            break;
        case ConditionKind::RefusedAt:
            general = QStringLiteral("的课不排在指定的时间(参照值)");
            break;
        case ConditionKind::MaxPerPeriod:
        case ConditionKind::NotConsecutive:
        case ConditionKind::ApartOnSameDay:
        case ConditionKind::ApartInPeriod:
        case ConditionKind::TeachersTogether:
        case ConditionKind::FixedAt:
        case ConditionKind::Unknown:
            break;
    }
    return QStringLiteral("说明:") +
           (teacher.isEmpty() ? QStringLiteral("设置此条件的老师") : teacher) + general;
}

QString summarize_conditions_tip(const QList<ConditionRecord>& rows, int selected,
                                 const QString& label) {
    // No valid selection, as in an empty grid, gives an empty tip.
    if (selected < 0 || selected >= rows.size()) return {};
    auto key_of = [](const ConditionRecord& r) {
        // The name is left out of the key, so rows of different subjects or teachers with the same
        // condition share one. The closing line end keeps a reference such as 语文 from matching the
        // start of a longer one.
        return stored_kind_text(r) + r.reference + subject_unit(r.reference) + kLineEnd;
    };
    QString list;
    int n = 0;
    for (const ConditionRecord& r : rows) {
        const QString key = key_of(r);
        // The number n advances only for a condition not yet listed, so the numbering has no gaps.
        if (list.contains(key)) continue;
        list += label + QStringLiteral("条件") + QString::number(++n) + u':' + key;
    }
    const QString selected_key = key_of(rows[selected]);
    // The label also selects the layout: only names of teachers are spread.
    const bool spread = label == u"老师";
    QString names;
    int count = 0;
    for (const ConditionRecord& r : rows) {
        if (!selected_key.contains(key_of(r))) continue;
        append_summary_name(names, count, spread ? spread_teacher_name(r.who) : r.who);
    }
    QString block = selected_key;
    // The key's line end becomes the heading of the names. With 语文 and 数学 both at 一天不超过 2 and one
    // of them selected, the block reads 一天不超过2节 的科目: and, on the next line, 语文 数学.
    block.replace(kLineEnd, QStringLiteral(" 的") + label + QStringLiteral(":\r\n"));
    block += QStringLiteral("  ") + names + QStringLiteral("\r\n\r\n");
    // The first loop covered the selected row too, so its key is in the list. Replacing it in
    // place keeps the number in front of it and the order of the other conditions.
    return list.replace(selected_key, block);
}

// Follows the same two passes as summarize_conditions_tip(), but the who text holds both class and
// subject. The subject goes into the key and the class into the names, so classes are grouped by
// subject and condition together.
QString summarize_class_conditions_tip(const QList<ConditionRecord>& rows, int selected) {
    if (selected < 0 || selected >= rows.size()) return {};
    auto after_class = [](const QString& who) {
        const qsizetype at = who.indexOf(u'班');
        // For 3班 语文 this gives the subject with its leading blank; a who without 班 gives an empty
        // text.
        return at < 0 ? QString() : who.mid(at + 1);
    };
    auto key_of = [&](const ConditionRecord& r) {
        // A reference such as 星期二第3节 already carries its unit, while a plain 2 becomes 2节.
        const QString unit = r.reference.contains(u'节') ? QString() : QStringLiteral("节");
        return after_class(r.who) + stored_kind_text(r) + r.reference + unit + kLineEnd;
    };
    QString list;
    int n = 0;
    for (const ConditionRecord& r : rows) {
        const QString key = key_of(r);
        if (list.contains(key)) continue;
        list += QStringLiteral("班级条件") + QString::number(++n) + u':' + key;
    }
    const QString selected_key = key_of(rows[selected]);
    QString names;
    int count = 0;
    for (const ConditionRecord& r : rows) {
        if (!selected_key.contains(key_of(r))) continue;
        const qsizetype at = r.who.indexOf(u'班');
        // Cutting at 班 drops that character along with the subject, so it is put back: 3班 语文 is
        // listed as 3班. A who without 班 is used whole and gets one added.
        append_summary_name(names, count, (at < 0 ? r.who : r.who.left(at)) + u'班');
    }
    QString block = selected_key;
    block.replace(kLineEnd, QStringLiteral("的班级有:\r\n"));
    block += QStringLiteral("  ") + names + QStringLiteral("\r\n\r\n");
    return list.replace(selected_key, block);
}

}  // namespace qinghe
