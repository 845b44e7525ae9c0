// The rules of the options window that need no widget: the hue spin and the extra items.
#pragma once

#include <QString>

namespace qinghe {

inline constexpr int kHueLimit = 180;

// One step of the hue spin: up (+1) below 180 or down (−1) above −180 writes the number one
// further, from 0 when the text is no number; otherwise the text stays as it is.
QString step_hue_text(const QString& text, int direction);

// Why an extra attendance item cannot be added, or "" when it can: the name must be there and
// hold nothing that would break the stored list or its list line (",", "|", " 类型 ",
// " 单位 "), and a type and a unit must be chosen.
QString extra_item_refusal(const QString& name, const QString& type, const QString& unit);

inline const QString kExtraItemNameEmpty = QStringLiteral("请填写项目名!");
inline const QString kExtraItemNameBad =
    QStringLiteral("项目名里不能有“,”、“|”、“ 类型 ”或“ 单位 ”!");
inline const QString kExtraItemUnchosen = QStringLiteral("请选择类型和单位!");

}  // namespace qinghe
