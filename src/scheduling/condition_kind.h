// The kinds of scheduling condition and the one table of the texts the timetable file stores.
#pragma once

#include <QString>
#include <QStringView>
#include <span>

namespace qinghe {

// Code that acts on a kind switches over it without a default, so a new kind is a compile
// warning wherever it is not yet handled.
enum class ConditionKind {
    MaxPerPeriod,      // 一节课不超过
    MaxPerDay,         // 一天不超过
    Before,            // 排在前
    After,             // 排在后
    NotConsecutive,    // 不连排
    RefusedAt,         // 不排在
    ApartOnSameDay,    // 同一班一天内错开
    ApartInPeriod,     // 同节课内错开
    TeachersApart,     // 尽量错开
    TeachersTogether,  // 尽量同时与
    FixedAt,           // 指定排在
    // A text that names no kind, the empty text included.
    Unknown,
};

// The only place a kind's text is compared.
ConditionKind parse_condition_kind(QStringView text);
// The text as stored; empty for Unknown.
QString condition_kind_text(ConditionKind kind);
// Every kind but Unknown, in the order of the table.
std::span<const ConditionKind> known_condition_kinds();

}  // namespace qinghe
