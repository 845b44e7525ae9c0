#include "setup/name_check.h"

#include "platform/text_codec.h"
#include "setup/assignments.h"
#include "timetable/board_restore.h"

namespace qinghe {
namespace {

QString kind_label(NameKind kind) {
    switch (kind) {
        case NameKind::Subject:
            return QStringLiteral("科目名称");
        case NameKind::Teacher:
            return QStringLiteral("教师姓名");
        case NameKind::Group:
            return QStringLiteral("分组名称");
        case NameKind::ClassHead:
            return QStringLiteral("班主任姓名");
    }
    return {};
}

// Subject and teacher names are split at single blanks inside assignment entries.
bool blanks_refused(NameKind kind) {
    return kind == NameKind::Subject || kind == NameKind::Teacher;
}

// How the message names a character the stored formats reserve; nothing for an allowed one.
std::optional<QString> reserved_character(QChar c, NameKind kind) {
    switch (c.unicode()) {
        case u',':
        case u'|':
        case u'@':
        case u'=':
            return QStringLiteral("“") + c + QStringLiteral("”");
        case u'\r':
        case u'\n':
            return QStringLiteral("换行");
        case u' ':
        case u'\t':
            if (blanks_refused(kind)) return QStringLiteral("空格");
            return std::nullopt;
        default:
            return std::nullopt;
    }
}

// Words the program itself puts where names stand: the conditions window's every-subject and
// every-teacher choices, the filters' 全部, the excluded slot's 不排, the subject grid's totals
// row and the part-time column and pseudo-class. A name spelt like one would be read as it.
bool program_word(const QString& text) {
    static const QStringList words = {
        QStringLiteral("所有教师"), QStringLiteral("所有科目"), QStringLiteral("全部"),
        QStringLiteral("不排"),     QStringLiteral("总节数"),   QStringLiteral("兼职"),
    };
    return words.contains(text);
}

// A teacher's name is a key beside these in the sections of assignments and unplaced lessons:
// taking one would overwrite the roster, the count or the total.
bool reserved_teacher_name(const QString& text) {
    return text == assignment_keys::kRoster || text == assignment_keys::kTeacherCount ||
           text == schedule_keys::kUnplacedTotal;
}

}  // namespace

QString entered_name(NameKind kind, const QString& text) {
    if (!blanks_refused(kind)) return text;
    QString name = text;
    name.remove(u' ');
    name.remove(u'\u3000');
    // A tab would split the name when a grid is copied out.
    name.remove(u'\t');
    return name;
}

QString entered_class_name(const QString& text) {
    QString name = entered_name(NameKind::Subject, text);
    name.replace(u'\uFF08', u'(');
    name.replace(u'\uFF09', u')');
    return name;
}

QString grid_row_place(int row) {
    return QStringLiteral("第") + QString::number(row) + QStringLiteral("行");
}

QString name_held_message(NameKind kind, const QString& name, const QString& held_at,
                          const QString& entered_at) {
    return kind_label(kind) + QStringLiteral("“") + name + QStringLiteral("”已经在") + held_at +
           QStringLiteral(",不能再用于") + entered_at + QStringLiteral(",请修改后再试!");
}

std::optional<QString> HeldNames::take(const QString& name, const QString& place) {
    const QString kept = entered_name(kind_, name);
    if (kept.isEmpty()) return std::nullopt;
    if (const auto it = places_.constFind(kept); it != places_.constEnd()) {
        return name_held_message(kind_, kept, *it, place);
    }
    places_.insert(kept, place);
    return std::nullopt;
}

std::optional<QString> check_name(NameKind kind, const QString& text) {
    const QString shown = QStringLiteral("“") + text + QStringLiteral("”");
    if (text.startsWith(u'[')) {
        return kind_label(kind) + shown + QStringLiteral("不能以“[”开头,请修改后再试!");
    }
    for (const QChar c : text) {
        if (auto what = reserved_character(c, kind)) {
            return kind_label(kind) + shown + QStringLiteral("不能含有") + *what +
                   QStringLiteral(",请修改后再试!");
        }
    }
    if (const QString outside = first_character_outside_gbk(text); !outside.isEmpty()) {
        return kind_label(kind) + shown + QStringLiteral("含有不能保存的字符“") + outside +
               QStringLiteral("”(GBK编码里没有这个字),请修改后再试!");
    }
    if (program_word(text) || (kind == NameKind::Teacher && reserved_teacher_name(text))) {
        return kind_label(kind) + shown + QStringLiteral("是程序保留的名称,请修改后再试!");
    }
    return std::nullopt;
}

}  // namespace qinghe
