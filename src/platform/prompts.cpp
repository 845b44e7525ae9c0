#include "platform/prompts.h"

#include <QStringList>

namespace qinghe {
namespace {

SilentPrompts silent;
Prompts* installed = &silent;

}  // namespace

Prompts& prompts() {
    return *installed;
}

Prompts* install_prompts(Prompts* p) {
    Prompts* old = installed == &silent ? nullptr : installed;
    installed = p ? p : &silent;
    return old;
}

QString qt_file_filter(const QString& filter) {
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        out.append(parts[i] + QStringLiteral(" (") + patterns + u')');
    }
    if (out.isEmpty()) return filter;
    return out.join(QStringLiteral(";;"));
}

}  // namespace qinghe
