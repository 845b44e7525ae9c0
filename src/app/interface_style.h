// Putting the interface style of the options file on the program's windows.
#pragma once

#include "platform/skin_kit.h"

namespace qinghe {

class OptionsIni;

// Attaches the style 风格类型 names (the fallback for any other text), switches the shadow on
// when 启用阴影 reads "是" (and leaves it alone otherwise), then turns the hue to 色调值 (0 when
// that is no number).
void apply_interface_style(const OptionsIni& options, SkinKit& kit = skin_kit());

}  // namespace qinghe
