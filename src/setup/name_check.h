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
// has no code for; nothing when the name may be kept. An empty name is not this check's concern
// and passes.
std::optional<QString> check_name(NameKind kind, const QString& text);

}  // namespace qinghe
