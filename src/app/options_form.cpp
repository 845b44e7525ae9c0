/*
 * Works out the next hue text and the reason for refusing an extra attendance item from plain
 * strings alone, so neither rule touches the window.
 */
#include "app/options_form.h"

namespace qinghe {

QString step_hue_text(const QString& text, int direction) {
    bool ok = false;
    int value = text.trimmed().toInt(&ok);
    if (!ok) value = 0;
    // A typed 200 steps down to 199 but stays 200 on a step up, since only the limit ahead is
    // tested.
    if (direction > 0 && value < kHueLimit) return QString::number(value + 1);
    if (direction < 0 && value > -kHueLimit) return QString::number(value - 1);
    return text;
}

QString extra_item_refusal(const QString& name, const QString& type, const QString& unit) {
    if (name.trimmed().isEmpty()) return kExtraItemNameEmpty;
    for (const QString& bad : {QStringLiteral(","), QStringLiteral("|"), QStringLiteral(" 类型 "),
                               QStringLiteral(" 单位 ")}) {
        if (name.contains(bad)) return kExtraItemNameBad;
    }
    if (type.isEmpty() || unit.isEmpty()) return kExtraItemUnchosen;
    return {};
}

}  // namespace qinghe
