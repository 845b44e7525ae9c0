/*
 * Turns stored condition rows into meanings that can be judged without parsing their texts again.
 * read_condition_meanings goes through the subject, teacher and class lists in turn, drops rows it
 * cannot or need not read, and has meaning_of split the names, read the number and lay a 不排在
 * reference out as a WeekMask on the given frame. The index is built last because it holds
 * positions in the finished row list, so changing that list afterwards calls for
 * index_condition_meanings again.
 */
#include "timetable/condition_meaning.h"

#include "platform/text_codec.h"
#include "timetable/master_grid.h"
#include "timetable/number_text.h"

namespace qinghe {

using namespace condition_keys;

namespace {

// "一".."六", "日" for 7.
QString day_word(int day) {
    return weekday_name(day).mid(2);
}

}  // namespace

int weekday_number(const QString& text) {
    for (int d = 1; d <= 6; ++d) {
        if (text == weekday_name(d)) return d;
    }
    return 7;
}

// Positions outside the mask are ignored. The bits are allocated at the first accepted refusal, so
// a mask that refuses nothing stays empty() even when it has a size.
void WeekMask::refuse(int day, int period) {
    if (day < 1 || day > days_ || period < 1 || period > periods_) return;
    if (bits_.empty()) bits_.assign(static_cast<size_t>(days_ * periods_), 0);
    // Days follow one another, each with its periods: with 8 periods a day, day 2 period 3 is bit
    // 1 * 8 + 3 - 1 = 10.
    bits_[static_cast<size_t>((day - 1) * periods_ + period - 1)] = 1;
}

// An empty mask takes over the other's size along with its bits. Otherwise bits are joined by
// index, so both masks must have the same periods per day.
void WeekMask::add(const WeekMask& other) {
    if (other.bits_.empty()) return;
    if (bits_.empty()) {
        *this = other;
        return;
    }
    for (size_t i = 0; i < bits_.size() && i < other.bits_.size(); ++i) bits_[i] |= other.bits_[i];
}

// With morning 4 and afternoon 3, periods 1 to 4 are 上午, 5 to 7 下午, and 8 onwards 晚上.
QString WeekFrame::day_part(int period) const {
    if (period <= morning) return QStringLiteral("上午");
    if (period <= morning + afternoon) return QStringLiteral("下午");
    return QStringLiteral("晚上");
}

void add_weekday_refusal(WeekMask& mask, const WeekFrame& frame, const QString& reference) {
    // A Chinese character takes two bytes in GBK, so "星期三" measures 6 and "星期三上午" 10. A text
    // matching neither form adds nothing to the mask.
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
            // The match is on the exact text: "星期三第7节" refuses period 7 alone, while "星期三第07节"
            // refuses nothing.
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

namespace {

ConditionMeaning meaning_of(ConditionFamily family, const ConditionRecord& r,
                            const WeekFrame& frame) {
    ConditionMeaning m;
    m.family = family;
    m.kind = r.kind;
    m.record = r;
    m.flagged = r.binds_adjustment == kYes;
    QString who = r.who;
    if (family == ConditionFamily::Class) {
        // Splits at the first blank, so "七(1)班 所有科目" gives class "七(1)班" and, through `every`, an
        // empty who. The reader has already dropped class rows without a blank.
        const qsizetype blank = who.indexOf(u' ');
        m.class_name = who.left(blank);
        who = who.mid(blank + 1);
    }
    const QString& all = family == ConditionFamily::Teacher ? kAllTeachers : kAllSubjects;
    m.every = who == all;
    if (!m.every) m.who = who;
    const bool pair = family == ConditionFamily::Teacher ? keeps_teachers_apart(r.kind)
                                                         : keeps_subjects_apart(r.kind);
    if (pair) m.partner = r.reference;
    m.number = text_to_int(r.reference);
    if (r.kind == ConditionKind::RefusedAt) {
        m.refused = WeekMask(frame.days, frame.periods);
        if (family == ConditionFamily::Class) {
            add_class_refusal(m.refused, frame, r.reference);
        } else {
            add_weekday_refusal(m.refused, frame, r.reference);
        }
    }
    return m;
}

}  // namespace

ConditionMeanings read_condition_meanings(const StoredConditions& stored, const WeekFrame& frame,
                                          WhichRows which) {
    ConditionMeanings out;
    out.frame = frame;
    const auto add = [&](ConditionFamily family, const QList<ConditionRecord>& records) {
        for (const ConditionRecord& r : records) {
            if (r.kind == ConditionKind::Unknown) continue;
            if (which == WhichRows::Flagged && r.binds_adjustment != kYes) continue;
            if (family == ConditionFamily::Class && r.who.indexOf(u' ') < 0) continue;
            out.rows.append(meaning_of(family, r, frame));
        }
    };
    add(ConditionFamily::Subject, stored.subject);
    add(ConditionFamily::Teacher, stored.teacher);
    add(ConditionFamily::Class, stored.klass);
    index_condition_meanings(out);
    return out;
}

void index_condition_meanings(ConditionMeanings& meanings) {
    meanings.by_name.clear();
    meanings.of_everyone.clear();
    for (int i = 0; i < meanings.rows.size(); ++i) {
        const ConditionMeaning& m = meanings.rows[i];
        const auto file_under = [&](const QString& key) {
            QList<int>& at = meanings.by_name[key];
            // Rows are filed in ascending order, so comparing with the last entry is enough to
            // keep a row whose who equals its partner from being listed twice.
            if (at.isEmpty() || at.last() != i) at.append(i);
        };
        if (m.family == ConditionFamily::Class) {
            file_under(class_row_key(m.class_name, m.who));
        } else if (m.every) {
            meanings.of_everyone.append(i);
        } else {
            file_under(m.who);
        }
        // A lesson of the partner must find the row too. A row of everyone with a partner
        // therefore stands both in of_everyone and under the partner's name.
        if (!m.partner.isEmpty()) file_under(m.partner);
    }
}

QString condition_row_text(const ConditionMeaning& row) {
    // Built from the stored record, since `who` in the meaning has lost the class name and the
    // 所有科目 or 所有教师 wording.
    QString text = row.record.who + u' ' + condition_kind_text(row.kind);
    if (row.kind == ConditionKind::NotConsecutive) return text;
    text += u' ' + row.record.reference;
    if (takes_a_number(row.kind)) text += QStringLiteral(" 节");
    return text;
}

}  // namespace qinghe
