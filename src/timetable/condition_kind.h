// The kinds of scheduling condition, the one table of their stored texts, and the names of the
// conditions section of the timetable file.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <span>

namespace qinghe {

namespace condition_keys {
inline const QString kConditions = QStringLiteral("条件设置");
inline const QString kSubjectList = QStringLiteral("科目条件");
inline const QString kTeacherList = QStringLiteral("教师条件");
inline const QString kClassList = QStringLiteral("班级条件");
// Number of condition rows per teacher; the per-subject priorities live in
// assignment_keys::kSubjectPriority ("科目条件优先级").
inline const QString kTeacherConditionCount = QStringLiteral("老师条件复杂度");
inline const QString kYes = QStringLiteral("是");
inline const QString kNo = QStringLiteral("否");
// Stored in place of an empty reference.
inline const QString kEmptyReference = QStringLiteral("0");
// A class record's subject part that stands for every subject.
inline const QString kAllSubjects = QStringLiteral("所有科目");
// A teacher record's who that stands for every teacher.
inline const QString kAllTeachers = QStringLiteral("所有教师");
// Fewest fields of a well-formed record: subject records carry the flag, teacher and class
// records may come without it.
inline constexpr int kSubjectRecordFields = 4;
inline constexpr int kTeacherRecordFields = 3;
inline constexpr int kClassRecordFields = 3;
// What the scheduler and the daily check need of any record: who, kind and reference.
inline constexpr int kRuleRecordFields = 3;
}  // namespace condition_keys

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

// 排在前 and 排在后: the reference is a bare period number, with no weekday.
bool is_position_kind(ConditionKind kind);
// 不排在 and 指定排在: the class page picks their periods on the weekday grid.
bool is_weekday_kind(ConditionKind kind);
// The kinds whose reference is another subject or teacher, which must not be the who itself.
// 尽量同时与 names a teacher too, but nothing asks it to be someone else.
bool keeps_subjects_apart(ConditionKind kind);
bool keeps_teachers_apart(ConditionKind kind);
// The kinds whose reference is a number: a count or a period. 不连排 has none.
bool takes_a_number(ConditionKind kind);
// 尽量错开 and 尽量同时与: the reference is another teacher.
bool names_a_teacher(ConditionKind kind);

// The kinds each page of the conditions window offers, in its own order.
QStringList subject_condition_kinds();
QStringList teacher_condition_kinds();
QStringList class_condition_kinds();

}  // namespace qinghe
