#include "platform/prompts.h"

#include <QStringList>

namespace qinghe {
namespace {

// Without a display nothing can be asked; refusing is the safe answer.
class SilentPrompts final : public Prompts {
  public:
    void information(const QString&, const QString&) override {}
    bool question(const QString&, const QString&) override { return false; }
    std::optional<QString> input_text(const QString&, const QString&, const QString&,
                                      bool) override {
        return std::nullopt;
    }
    QString open_file(const QString&, const QString&, const QString&) override { return {}; }
    QString save_file(const QString&, const QString&, const QString&) override { return {}; }
    QString choose_folder(const QString&, const QString&) override { return {}; }
    bool open_document(const QString&) override { return false; }
    bool reveal_file(const QString&) override { return false; }
};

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
