// Teacher groups: named sets of teachers, names in 分组设置 and members in 老师分组.
#pragma once

#include <QString>
#include <QStringList>

namespace qinghe {

class OpenTimetable;
class StoreBatch;

namespace group_keys {
inline const QString kNamesSection = QStringLiteral("分组设置");
inline const QString kNamesKey = QStringLiteral("老师组");
inline const QString kMembersSection = QStringLiteral("老师分组");
}  // namespace group_keys

// The group names in list order. The board's lesson filter reads the groups through these too.
QStringList read_group_names(const StoreBatch& file);
// The members stored for a group, in stored order; none for a group without an entry.
QStringList read_group_members(const StoreBatch& file, const QString& group);

// The stored form of a name list: every name followed by ",".
QString name_list_text(const QStringList& names);

enum class MemberSave {
    Refused,  // locked, no group, or the file not written: a message said so
    Kept,     // no teacher checked: nothing written, the stored members stay
    Stored,
};

// 添加 of the group window: stores `checked` (the checked teachers in roster order) as the
// group's members, replacing what it had.
MemberSave save_group_members(OpenTimetable& tt, const QString& group, const QStringList& checked);
// 清空: the group keeps its key with no members. The same refusals as above.
bool clear_group_members(OpenTimetable& tt, const QString& group);

// 添加 of the group-name window: appends the typed name unless it is empty, already listed
// (compared exactly) or refused by the name check (with its message). True when appended.
bool add_group_name(QStringList& names, const QString& typed);
// 保存 of the group-name window: the list becomes 老师组; the members are left alone.
bool save_group_names(const OpenTimetable& tt, const QStringList& names);

}  // namespace qinghe
