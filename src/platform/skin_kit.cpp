/*
 * Turns a style's name into its number and holds the one kit that skin calls go to. The pointer
 * starts at a kit that does nothing and returns to it when null is installed, so skin_kit() can
 * dereference it unchecked.
 */
#include "platform/skin_kit.h"

namespace qinghe {
namespace {

class PlainSkinKit final : public SkinKit {
  public:
    void attach_style(int) override {}
    void set_shadow(bool) override {}
    void adjust_hue(int, int, int) override {}
};

PlainSkinKit plain;
SkinKit* installed = &plain;

}  // namespace

int skin_style_number(const QString& style_name) {
    const QString prefix = QStringLiteral("风格");
    if (!style_name.startsWith(prefix)) return kFallbackSkinStyle;
    const QString digits = style_name.mid(prefix.size());
    // Only plain decimal digits: "风格07", "风格 7" and "风格+7" name no style.
    if (digits.isEmpty() || digits.startsWith(u'0')) return kFallbackSkinStyle;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9') return kFallbackSkinStyle;
    }
    bool ok = false;
    // Digits too many for an int clear `ok` and fall back, as "风格21" does.
    const int number = digits.toInt(&ok);
    return ok && number >= 1 && number <= kSkinStyleCount ? number : kFallbackSkinStyle;
}

SkinKit& skin_kit() {
    return *installed;
}

SkinKit* install_skin_kit(SkinKit* kit) {
    // The built-in kit is reported as nullptr, which restores it when passed back.
    SkinKit* old = installed == &plain ? nullptr : installed;
    installed = kit ? kit : &plain;
    return old;
}

}  // namespace qinghe
