#include "timetable/condition_kind.h"

#include <array>
#include <cstddef>

namespace qinghe {
namespace {

// What a kind's reference is, for the questions every reader of conditions asks.
enum Trait : unsigned {
    kNone = 0,
    kPosition = 1,        // a bare period number
    kWeekday = 2,         // a weekday and a period or part of the day
    kSubjectPartner = 4,  // another subject
    kTeacherPartner = 8,  // another teacher, to be kept apart from
    kNamesTeacher = 16,   // another teacher, apart or together
};

struct KindText {
    ConditionKind kind;
    const char16_t* text;
    unsigned traits;
};

// Files written before and after must read the same: these texts never change.
constexpr std::array kTable = {
    KindText{ConditionKind::MaxPerPeriod, u"一节课不超过", kNone},
    KindText{ConditionKind::MaxPerDay, u"一天不超过", kNone},
    KindText{ConditionKind::Before, u"排在前", kPosition},
    KindText{ConditionKind::After, u"排在后", kPosition},
    KindText{ConditionKind::NotConsecutive, u"不连排", kNone},
    KindText{ConditionKind::RefusedAt, u"不排在", kWeekday},
    KindText{ConditionKind::ApartOnSameDay, u"同一班一天内错开", kSubjectPartner},
    KindText{ConditionKind::ApartInPeriod, u"同节课内错开", kSubjectPartner},
    KindText{ConditionKind::TeachersApart, u"尽量错开", kTeacherPartner | kNamesTeacher},
    KindText{ConditionKind::TeachersTogether, u"尽量同时与", kNamesTeacher},
    KindText{ConditionKind::FixedAt, u"指定排在", kWeekday},
};

bool has_trait(ConditionKind kind, unsigned trait) {
    const auto i = static_cast<std::size_t>(kind);
    return i < kTable.size() && (kTable[i].traits & trait) != 0;
}

// Row i holds kind i, so a kind is found by its value and none is left without a text.
constexpr bool rows_in_kind_order() {
    for (std::size_t i = 0; i < kTable.size(); ++i) {
        if (static_cast<std::size_t>(kTable[i].kind) != i) return false;
    }
    return kTable.size() == static_cast<std::size_t>(ConditionKind::Unknown);
}
static_assert(rows_in_kind_order());

constexpr std::array<ConditionKind, kTable.size()> known_kinds() {
    std::array<ConditionKind, kTable.size()> out{};
    for (std::size_t i = 0; i < kTable.size(); ++i) out[i] = kTable[i].kind;
    return out;
}
constexpr auto kKnownKinds = known_kinds();

}  // namespace

ConditionKind parse_condition_kind(QStringView text) {
    for (const KindText& row : kTable) {
        if (text == QStringView(row.text)) return row.kind;
    }
    return ConditionKind::Unknown;
}

QString condition_kind_text(ConditionKind kind) {
    const auto i = static_cast<std::size_t>(kind);
    return i < kTable.size() ? QString::fromUtf16(kTable[i].text) : QString();
}

bool is_position_kind(ConditionKind kind) {
    return has_trait(kind, kPosition);
}

bool is_weekday_kind(ConditionKind kind) {
    return has_trait(kind, kWeekday);
}

bool keeps_subjects_apart(ConditionKind kind) {
    return has_trait(kind, kSubjectPartner);
}

bool keeps_teachers_apart(ConditionKind kind) {
    return has_trait(kind, kTeacherPartner);
}

bool takes_a_number(ConditionKind kind) {
    return kind != ConditionKind::Unknown && kind != ConditionKind::NotConsecutive &&
           !has_trait(kind, kWeekday | kSubjectPartner | kNamesTeacher);
}

bool names_a_teacher(ConditionKind kind) {
    return has_trait(kind, kNamesTeacher);
}

std::span<const ConditionKind> known_condition_kinds() {
    return kKnownKinds;
}

namespace {

QStringList kind_texts(std::initializer_list<ConditionKind> kinds) {
    QStringList out;
    for (const ConditionKind k : kinds) out.append(condition_kind_text(k));
    return out;
}

}  // namespace

// Each page offers its own kinds in its own order, so the boxes are lists of kinds rather than
// the whole table.
QStringList subject_condition_kinds() {
    using enum ConditionKind;
    return kind_texts({MaxPerPeriod, MaxPerDay, Before, After, NotConsecutive, RefusedAt,
                       ApartOnSameDay, ApartInPeriod});
}

QStringList teacher_condition_kinds() {
    using enum ConditionKind;
    return kind_texts({Before, After, MaxPerDay, TeachersApart, RefusedAt});
}

QStringList class_condition_kinds() {
    using enum ConditionKind;
    return kind_texts({FixedAt, RefusedAt, Before, After});
}

}  // namespace qinghe
