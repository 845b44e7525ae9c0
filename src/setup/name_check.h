// The one check every subject, teacher, group or class-head name passes before it is kept.
#pragma once

#include <QHash>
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

// A subject or teacher name as it is kept, whichever road it comes by (typed, pasted, renamed,
// imported): every blank goes, half-width, full-width or a tab, so "语 文" and "语文　" are 语文
// and never stand beside it as another subject. Group and class-head names keep their text.
QString entered_name(NameKind kind, const QString& text);

// A class name as an assignment entry gives it, typed or stored: blanks of either width and tabs
// go, as from a subject name, and the full-width brackets an input method types are the brackets
// of a class name (七（1）班 is 七(1)班), which only ever holds ASCII ones.
QString entered_class_name(const QString& text);

// A row of a setup grid as the messages name it: 第3行.
QString grid_row_place(int row);
// Where a name no row shows is still held: the timetable file as the next save leaves it.
inline const QString kHeldInFile = QStringLiteral("课表文件里");

// The refusal of a name that one place holds already when another place would take it too,
// naming both places as the user finds them (第1行 and 第3行, A2 and A3).
QString name_held_message(NameKind kind, const QString& name, const QString& held_at,
                          const QString& entered_at);

// Names taken one after another (the rows of a grid or of a sheet), each refused while an
// earlier place holds it; names are compared as entered_name keeps them.
class HeldNames {
  public:
    explicit HeldNames(NameKind kind) : kind_(kind) {}
    // Takes the name at `place`, or the refusal naming both places when an earlier place holds
    // it. An empty name holds nothing.
    std::optional<QString> take(const QString& name, const QString& place);

  private:
    NameKind kind_;
    QHash<QString, QString> places_;
};

}  // namespace qinghe
