/*
 * Routes prompting through one global pointer that starts at a silent fallback, so the save loop
 * works before anything is installed and then simply reports a cancel. That loop looks the pointer
 * up again for each dialog and question. An installed object must outlive its time in the pointer,
 * which does not own it. The name and filter helpers are plain string work without shared state.
 */
#include "platform/prompts.h"

#include <QFileInfo>
#include <QStringList>

#include "platform/text_codec.h"

namespace qinghe {
namespace {

SilentPrompts silent;
Prompts* installed = &silent;

}  // namespace

Prompts& prompts() {
    return *installed;
}

Prompts* install_prompts(Prompts* p) {
    // The fallback is reported as nullptr, so passing the result back later restores the earlier
    // state.
    Prompts* old = installed == &silent ? nullptr : installed;
    installed = p ? p : &silent;
    return old;
}

QString choose_save_path(const QString& caption, const QString& filter, const QString& initial,
                         const std::function<QString(const QString&)>& complete) {
    QString start = initial;
    for (;;) {
        const QString chosen = prompts().save_file(caption, filter, start);
        if (chosen.isEmpty()) return {};
        const QString path = complete ? complete(chosen) : chosen;
        // The dialog asked about the name it returned; an ending added after it was never asked.
        if (path == chosen || !QFileInfo::exists(path)) return path;
        if (prompts().question(QStringLiteral("“") + QFileInfo(path).fileName() +
                                   QStringLiteral("”已经存在。\r\n要替换它吗?"),
                               caption)) {
            return path;
        }
        // After No the dialog reopens on the completed path; accepting "a.pdf" there needs no
        // further ending, so it returns without a second question from here.
        start = path;
    }
}

QString offered_save_name(const QStringList& parts, const QString& suffix) {
    QStringList kept;
    for (const QString& part : parts)
        if (!part.trimmed().isEmpty()) kept << part.trimmed();
    const QString joined = kept.join(u'-');
    QString name;
    for (qsizetype i = 0; i < joined.size(); ++i) {
        // A surrogate pair counts as one character, so replacing it gives one "_", not two.
        const qsizetype width = joined[i].isHighSurrogate() && i + 1 < joined.size() ? 2 : 1;
        const QString ch = joined.mid(i, width);
        i += width - 1;
        const bool unfit = ch.size() == 1 && (ch[0].unicode() < 0x20 || ch[0].unicode() == 0x7f ||
                                              QStringLiteral("/\\:*?\"<>|").contains(ch[0]));
        name += unfit || !first_character_outside_gbk(ch).isEmpty() ? QStringLiteral("_") : ch;
    }
    return name + suffix;
}

QString default_suffix(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    if (parts.size() < 2) return {};
    const QString pattern = parts[1].section(u';', 0, 0).trimmed();
    // A bare "*." is too short to hold an ending; "*.*" passes here and fails the wildcard test
    // below.
    if (!pattern.startsWith(QStringLiteral("*.")) || pattern.size() < 3) return {};
    const QString suffix = pattern.mid(2);
    if (suffix.contains(u'*') || suffix.contains(u'?') || suffix.contains(u'[')) return {};
    return suffix;
}

QString qt_file_filter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Steps by pairs, so a trailing description without a pattern is dropped: "A|*.x;*.y|B" gives
    // "A (*.x *.y)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out.append(parts[i] + QStringLiteral(" (") + patterns + u')');
    }
    if (out.isEmpty()) return filter;
    return out.join(QStringLiteral(";;"));
}

}  // namespace qinghe
