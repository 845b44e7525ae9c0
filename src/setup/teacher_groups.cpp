/*
 * Keeps teacher groups in the timetable's document: one item holds the list of group names, and
 * each group has its own item, keyed by its name, for the members. Both lists use the same
 * comma-ended text. Reads work on the batch the caller passes, while changes go through
 * write_setup_item.
 */
#include "setup/teacher_groups.h"

#include "platform/prompts.h"
#include "setup/assignments.h"
#include "setup/name_check.h"
#include "setup/setup_items.h"
#include "store/item_store.h"
#include "timetable/lock_guard.h"
#include "timetable/open_timetable.h"

namespace qinghe {
namespace {

// The member buttons' common refusals; true when the command may go on.
bool may_set_members(const OpenTimetable& tt, const QString& group) {
    // The lock is tested before the group, so a locked timetable gives one refusal, not two.
    if (!pass_lock_guard(tt, LockMessage::SetMembers)) return false;
    if (group.isEmpty()) {
        prompts().information(QStringLiteral("请选择分组!"), QString());
        return false;
    }
    return true;
}

}  // namespace

QStringList read_group_names(const StoreBatch& file) {
    return parse_name_list(file.read(group_keys::kNamesSection, group_keys::kNamesKey));
}

QStringList read_group_members(const StoreBatch& file, const QString& group) {
    // No group chosen means no key to look up.
    if (group.isEmpty()) return {};
    return parse_name_list(file.read(group_keys::kMembersSection, group));
}

QString name_list_text(const QStringList& names) {
    QString text;
    // "A" and "B" give "A,B,", and an empty list gives an empty text.
    for (const QString& name : names) text += name + u',';
    return text;
}

MemberSave save_group_members(OpenTimetable& tt, const QString& group, const QStringList& checked) {
    if (!may_set_members(tt, group)) return MemberSave::Refused;
    // No teacher checked keeps the stored members: an empty group is made only by 清空.
    if (checked.isEmpty()) return MemberSave::Kept;
    // A failed write counts as Refused, so the window leaves its member list alone.
    return write_setup_item(tt, group_keys::kMembersSection, group, name_list_text(checked))
               ? MemberSave::Stored
               : MemberSave::Refused;
}

bool clear_group_members(OpenTimetable& tt, const QString& group) {
    if (!may_set_members(tt, group)) return false;
    // The empty value reads back just like a missing entry: no members.
    return write_setup_item(tt, group_keys::kMembersSection, group, QString());
}

bool add_group_name(QStringList& names, const QString& typed) {
    // Empty and repeated names are turned down without a message; only the name check explains
    // itself.
    if (typed.isEmpty() || names.contains(typed)) return false;
    if (const auto refusal = check_name(NameKind::Group, typed)) {
        prompts().information(*refusal, QString());
        return false;
    }
    // Changes only the caller's list; nothing is stored until save_group_names.
    names.append(typed);
    return true;
}

bool save_group_names(const OpenTimetable& tt, const QStringList& names) {
    return write_setup_item(tt, group_keys::kNamesSection, group_keys::kNamesKey,
                            name_list_text(names));
}

}  // namespace qinghe
