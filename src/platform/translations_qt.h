// Qt's own Chinese texts (dialog buttons, file dialogs), so the program speaks Chinese throughout.
#pragma once

#include <QTranslator>
#include <memory>

namespace qinghe {

// Qt's Chinese translation from the system's Qt translations folder, whatever the desktop's
// language; nothing when the translations are not installed, and Qt's English stays.
std::unique_ptr<QTranslator> load_qt_chinese_translation();

// Qt's dialogs write dates and kinds of file in the program's locale, not through the
// translation: the locale becomes Chinese too, whatever the desktop's language.
void use_chinese_locale();

}  // namespace qinghe
