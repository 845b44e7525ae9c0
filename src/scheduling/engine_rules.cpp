#include "scheduling/engine_rules.h"

#include <algorithm>

#include "platform/text_codec.h"
#include "timetable/master_grid.h"
#include "timetable/school_structure.h"

namespace qinghe {
namespace {

// "一".."六", "日" for 7.
QString day_word(int day) {
    return weekday_name(day).mid(2);
}

void tighten(int& limit, int value) {
    limit = std::min(limit, value);
}

}  // namespace

int weekday_number(const QString& text) {
    for (int d = 1; d <= 6; ++d) {
        if (text == weekday_name(d)) return d;
    }
    return 7;
}

void WeekMask::refuse(int day, int period) {
    if (day < 1 || day > days_ || period < 1 || period > periods_) return;
    if (bits_.empty()) bits_.assign(static_cast<size_t>(days_ * periods_), 0);
    bits_[static_cast<size_t>((day - 1) * periods_ + period - 1)] = 1;
}

void WeekMask::add(const WeekMask& other) {
    if (other.bits_.empty()) return;
    if (bits_.empty()) {
        *this = other;
        return;
    }
    for (size_t i = 0; i < bits_.size() && i < other.bits_.size(); ++i) bits_[i] |= other.bits_[i];
}

QString WeekFrame::day_part(int period) const {
    if (period <= morning) return QStringLiteral("上午");
    if (period <= morning + afternoon) return QStringLiteral("下午");
    return QStringLiteral("晚上");
}

void add_weekday_refusal(WeekMask& mask, const WeekFrame& frame, const QString& reference) {
    const bool bare_day = gbk_length(reference) < 7;
    for (int d = 1; d <= frame.days; ++d) {
        const QString day = QStringLiteral("星期") + day_word(d);
        for (int p = 1; p <= frame.periods; ++p) {
            if (bare_day ? reference == day : reference == day + frame.day_part(p)) {
                mask.refuse(d, p);
            }
        }
    }
}

void add_class_refusal(WeekMask& mask, const WeekFrame& frame, const QString& reference) {
    const bool long_reference = gbk_length(reference) >= 7;
    for (int d = 1; d <= frame.days; ++d) {
        const QString day = QStringLiteral("星期") + day_word(d);
        for (int p = 1; p <= frame.periods; ++p) {
            const QString part = frame.day_part(p);
            const bool refused =
                reference == day ||
                reference == day + QStringLiteral("第") + QString::number(p) + u'节' ||
                (long_reference && reference == day + part) ||
                reference == day + QStringLiteral("第") + part + u'节' ||
                reference == day + QStringLiteral("第整天节");
            if (refused) mask.refuse(d, p);
        }
    }
}

std::optional<WeekPosition> parse_fixed_position(const QString& reference) {
    const qsizetype at = reference.indexOf(u'第');
    if (at < 0) return std::nullopt;
    QString number = reference.mid(at + 1);
    number.remove(u'节');
    bool ok = false;
    const int period = number.toInt(&ok);
    if (!ok) return std::nullopt;
    return WeekPosition{weekday_number(reference.left(at)), period};
}

void ClassRules::add(const ClassRules& other) {
    tighten(first_periods, other.first_periods);
    tighten(last_periods, other.last_periods);
    refused.add(other.refused);
}

int NameIds::id(const QString& name) {
    auto it = ids_.constFind(name);
    if (it != ids_.cend()) return it.value();
    const int id = static_cast<int>(names_.size());
    ids_.insert(name, id);
    names_.append(name);
    return id;
}

ClassRules ConditionTables::class_rules(const QString& class_name, const QString& subject) const {
    ClassRules rules;
    const auto it = classes.constFind(class_name);
    if (it == classes.cend()) return rules;
    rules.add(it->value(subject));
    const QString& all = condition_keys::kAllSubjects;
    if (subject != all) rules.add(it->value(all));
    return rules;
}

ConditionTables build_condition_tables(const StoredConditions& conditions, const WeekFrame& frame,
                                       NameIds& subjects, NameIds& teachers) {
    // Ids first, so the tables can be sized once.
    for (const auto& r : conditions.subject) {
        subjects.id(r.who);
        if (keeps_subjects_apart(r.kind)) subjects.id(r.reference);
    }
    for (const auto& r : conditions.teacher) {
        teachers.id(r.who);
        if (names_a_teacher(r.kind)) teachers.id(r.reference);
    }
    ConditionTables t;
    t.subjects.assign(static_cast<size_t>(subjects.size()), SubjectRules{});
    t.teachers.assign(static_cast<size_t>(teachers.size()), TeacherRules{});
    for (auto& s : t.subjects) s.refused = WeekMask(frame.days, frame.periods);
    for (auto& s : t.teachers) s.refused = WeekMask(frame.days, frame.periods);

    for (const auto& r : conditions.subject) {
        const int a = subjects.find(r.who);
        SubjectRules& rules = t.subjects[static_cast<size_t>(a)];
        const int n = text_to_int(r.reference);
        // A pair condition binds both subjects against each other.
        auto add_partner = [&](QList<int> SubjectRules::*partners) {
            const int b = subjects.find(r.reference);
            QList<int>& mine = rules.*partners;
            QList<int>& theirs = t.subjects[static_cast<size_t>(b)].*partners;
            if (!mine.contains(b)) mine.append(b);
            if (!theirs.contains(a)) theirs.append(a);
        };
        switch (r.kind) {
            case ConditionKind::MaxPerPeriod:
                tighten(rules.max_per_period, n);
                break;
            case ConditionKind::MaxPerDay:
                tighten(rules.max_per_day, n);
                break;
            case ConditionKind::Before:
                tighten(rules.first_periods, n);
                break;
            case ConditionKind::After:
                tighten(rules.last_periods, n);
                break;
            case ConditionKind::NotConsecutive:
                rules.once_a_day = true;
                break;
            case ConditionKind::RefusedAt:
                add_weekday_refusal(rules.refused, frame, r.reference);
                break;
            case ConditionKind::ApartOnSameDay:
                add_partner(&SubjectRules::day_partners);
                break;
            case ConditionKind::ApartInPeriod:
                add_partner(&SubjectRules::period_partners);
                break;
            // Teacher and class kinds in a subject record ask nothing of placement.
            case ConditionKind::TeachersApart:
            case ConditionKind::TeachersTogether:
            case ConditionKind::FixedAt:
            case ConditionKind::Unknown:
                break;
        }
    }
    for (const auto& r : conditions.teacher) {
        const int a = teachers.find(r.who);
        TeacherRules& rules = t.teachers[static_cast<size_t>(a)];
        const int n = text_to_int(r.reference);
        switch (r.kind) {
            case ConditionKind::Before:
                tighten(rules.first_periods, n);
                break;
            case ConditionKind::After:
                tighten(rules.last_periods, n);
                break;
            case ConditionKind::MaxPerDay:
                tighten(rules.max_per_day, n);
                break;
            case ConditionKind::RefusedAt:
                add_weekday_refusal(rules.refused, frame, r.reference);
                break;
            case ConditionKind::TeachersApart: {
                const int b = teachers.find(r.reference);
                TeacherRules& other = t.teachers[static_cast<size_t>(b)];
                if (!rules.partners.contains(b)) rules.partners.append(b);
                if (!other.partners.contains(a)) other.partners.append(a);
                break;
            }
            // 尽量同时与 is kept by the conditions window but asks nothing of placement; the
            // subject and class kinds mean nothing for a teacher.
            case ConditionKind::TeachersTogether:
            case ConditionKind::MaxPerPeriod:
            case ConditionKind::NotConsecutive:
            case ConditionKind::ApartOnSameDay:
            case ConditionKind::ApartInPeriod:
            case ConditionKind::FixedAt:
            case ConditionKind::Unknown:
                break;
        }
    }
    for (const auto& r : conditions.klass) {
        const qsizetype blank = r.who.indexOf(u' ');
        if (blank < 0) continue;
        const QString class_name = r.who.left(blank);
        const QString subject = r.who.mid(blank + 1);
        if (subject.isEmpty()) continue;
        if (r.kind == ConditionKind::FixedAt) {
            t.fixed_positions.append(r);
            continue;
        }
        ClassRules& rules = t.classes[class_name][subject];
        if (rules.refused.empty()) rules.refused = WeekMask(frame.days, frame.periods);
        switch (r.kind) {
            case ConditionKind::RefusedAt:
                add_class_refusal(rules.refused, frame, r.reference);
                break;
            case ConditionKind::Before:
                tighten(rules.first_periods, text_to_int(r.reference));
                break;
            case ConditionKind::After:
                tighten(rules.last_periods, text_to_int(r.reference));
                break;
            case ConditionKind::FixedAt:  // taken above
            case ConditionKind::MaxPerPeriod:
            case ConditionKind::MaxPerDay:
            case ConditionKind::NotConsecutive:
            case ConditionKind::ApartOnSameDay:
            case ConditionKind::ApartInPeriod:
            case ConditionKind::TeachersApart:
            case ConditionKind::TeachersTogether:
            case ConditionKind::Unknown:
                break;
        }
    }
    return t;
}

}  // namespace qinghe
