/*
 * Carries the style, shadow and hue settings from the options to the skin kit, in that order.
 */
#include "app/interface_style.h"

#include "store/options_ini.h"

namespace qinghe {

void apply_interface_style(const OptionsIni& options, SkinKit& kit) {
    kit.attach_style(skin_style_number(options.style_name()));
    if (options.shadow_enabled()) kit.set_shadow(true);
    kit.adjust_hue(options.hue_value(), 0, 0);
}

}  // namespace qinghe
