#include "platform/translations_qt.h"

#include <QLibraryInfo>

namespace qinghe {

std::unique_ptr<QTranslator> load_qt_chinese_translation() {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(QStringLiteral("qtbase_zh_CN"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    return translator;
}

}  // namespace qinghe
