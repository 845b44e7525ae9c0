#include "timetable/condition_kind.h"

#include <array>
#include <cstddef>

namespace qinghe {
namespace {

struct KindText {
    ConditionKind kind;
    const char16_t* text;
};

// Files written before and after must read the same: these texts never change.
constexpr std::array kTable = {
    KindText{ConditionKind::MaxPerPeriod, u"一节课不超过"},
    KindText{ConditionKind::MaxPerDay, u"一天不超过"},
    KindText{ConditionKind::Before, u"排在前"},
    KindText{ConditionKind::After, u"排在后"},
    KindText{ConditionKind::NotConsecutive, u"不连排"},
    KindText{ConditionKind::RefusedAt, u"不排在"},
    KindText{ConditionKind::ApartOnSameDay, u"同一班一天内错开"},
    KindText{ConditionKind::ApartInPeriod, u"同节课内错开"},
    KindText{ConditionKind::TeachersApart, u"尽量错开"},
    KindText{ConditionKind::TeachersTogether, u"尽量同时与"},
    KindText{ConditionKind::FixedAt, u"指定排在"},
};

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
