// The interface skins: the three calls the program makes on its skin kit, and the installed kit.
#pragma once

#include <QString>

namespace qinghe {

// Styles are numbered 1 to 20; a name that names none wears this one.
inline constexpr int kSkinStyleCount = 20;
inline constexpr int kFallbackSkinStyle = 1;

// "风格1" … "风格20" give their number; any other text (empty included) the fallback.
int skin_style_number(const QString& style_name);

class SkinKit {
  public:
    virtual ~SkinKit() = default;

    // Dresses every window of the program in style `number` (1 … kSkinStyleCount).
    virtual void attach_style(int number) = 0;
    // Only ever switched on while the program runs: switching off waits for the next start.
    virtual void set_shadow(bool on) = 0;
    // Hue in degrees (−180 … 180), saturation and brightness as the program passes them (0, 0).
    virtual void adjust_hue(int hue, int saturation, int brightness) = 0;
};

// The installed kit; without one, a kit that changes nothing, so tests and headless runs keep
// Qt's own look.
SkinKit& skin_kit();
// Installs `kit` (not owned) and returns the one it replaces; nullptr restores the default.
SkinKit* install_skin_kit(SkinKit* kit);

}  // namespace qinghe
