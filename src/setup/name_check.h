// The one check every subject, teacher, group or class-head name passes before it is kept.
#pragma once

#include <QString>
#include <optional>

namespace qinghe {

enum class NameKind {
    Subject,
    Teacher,
    Group,
    ClassHead,
};

// The refusal message for a name that would break a stored record (",", "|", "@", "=", a line
// break, a leading "[", or a blank in a subject or teacher name) or that holds a character GBK
// has no code for, or that is a word the program itself uses where names stand (所有教师,
// 所有科目, 全部, 不排, 总节数, 兼职; for a teacher also the keys beside his: 教师名单, 教师数,
// 未排总节数); nothing when the name may be kept. An empty name is not this check's concern and
// passes.
std::optional<QString> check_name(NameKind kind, const QString& text);

}  // namespace qinghe
