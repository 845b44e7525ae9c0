/*
 * Loads Qt's simplified Chinese base translation as an object the caller owns and has to install
 * itself, and separately sets the process-wide default locale to match.
 */
#include "platform/translations_qt.h"

#include <QLibraryInfo>
#include <QLocale>

namespace qinghe {

std::unique_ptr<QTranslator> load_qt_chinese_translation() {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

void use_chinese_locale() {
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::SimplifiedHanScript, QLocale::China));
}

}  // namespace qinghe
