// The program's own skin kit: twenty looks built from Qt styles, palettes and style sheets.
#pragma once

#include <QColor>
#include <QPalette>
#include <QString>

#include "platform/skin_kit.h"

namespace qinghe {

// A look before its hue shift: the Qt style it starts from and its colours.
struct SkinLook {
    const char* base_style;  // a name QStyleFactory knows
    QColor window, button, base, text, highlight, border;
    int radius;     // corner radius of buttons, boxes and tabs in pixels
    bool gradient;  // buttons shaded from light to dark
};

// The look of style `number`; numbers outside 1 … kSkinStyleCount give the fallback's.
SkinLook skin_look(int number);
// `color` with its hue turned by `degrees` and its saturation and value moved by the given
// percentages; greys have no hue and stay as they are.
QColor shift_color(const QColor& color, int degrees, int saturation = 0, int brightness = 0);
// The palette and style sheet a look wears after the shift.
QPalette skin_palette(const SkinLook& look, int degrees, int saturation = 0, int brightness = 0);
QString skin_style_sheet(const SkinLook& look, int degrees, int saturation = 0, int brightness = 0);

class QtSkinKit final : public SkinKit {
  public:
    // Made at start, it dresses the program's drop-downs at once, whether a style is attached
    // later or not: in every look each one opens as a list below its box.
    QtSkinKit();
    void attach_style(int number) override;
    void set_shadow(bool on) override;
    void adjust_hue(int hue, int saturation, int brightness) override;

    int style() const { return style_; }
    bool shadow() const { return shadow_; }

  private:
    void apply() const;

    int style_ = 0;  // 0 until a style is attached: a hue alone leaves Qt's look alone
    int hue_ = 0, saturation_ = 0, brightness_ = 0;
    // Qt cannot draw outside a window, and the window manager draws its frame and shadow, so
    // the shadow is only kept, never drawn.
    bool shadow_ = false;
};

}  // namespace qinghe
