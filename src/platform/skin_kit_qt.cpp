/*
 * Dresses the whole application in one of a fixed table of looks. A style number picks a row; its
 * colours are shifted by the stored hue, saturation and brightness and become a palette and a
 * style sheet, while the row's style name picks the Qt style beneath. QtSkinKit keeps these
 * settings, and attach_style and adjust_hue both store theirs and then run apply(), which starts
 * again from the unshifted row, so repeated adjustments do not add up. The two may come in either
 * order, since a shift made before a style is attached is remembered.
 */
#include "platform/skin_kit_qt.h"

#include <QApplication>
#include <QProxyStyle>
#include <QStyle>
#include <QStyleFactory>
#include <algorithm>
#include <array>

namespace qinghe {
namespace {

// Splits 0xRRGGBB into its bytes: 0x3A78C8 gives red 58, green 120, blue 200.
QColor rgb(unsigned v) {
    return QColor::fromRgb((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// Keeps the `style` pointer without copying the text, so it must outlive the table; string
// literals do.
SkinLook look(const char* style, unsigned window, unsigned button, unsigned base, unsigned text,
              unsigned highlight, unsigned border, int radius, bool gradient) {
    return {style,          rgb(window), rgb(button), rgb(base), rgb(text),
            rgb(highlight), rgb(border), radius,      gradient};
}

// Light and dark, flat and shaded, square and round: no two alike.
const std::array<SkinLook, kSkinStyleCount>& looks() {
    // A row's position is its style number less one, so moving rows changes what a stored number
    // looks like. A row too few would still compile and leave a last entry with a null style name.
    static const std::array<SkinLook, kSkinStyleCount> table = {
        look("Fusion", 0xE8EEF6, 0xD6E2F2, 0xFFFFFF, 0x1A2433, 0x3A78C8, 0x8DA6C6, 3, true),
        look("Fusion", 0xEEF5EA, 0xD2E6C8, 0xFFFFFF, 0x1F2E1A, 0x4E9A3A, 0x92B486, 4, true),
        look("Fusion", 0xF6EDE4, 0xEBD3BC, 0xFFFBF6, 0x3A2614, 0xC8702A, 0xC09A78, 2, false),
        look("Fusion", 0x2B2F36, 0x3B414B, 0x1F2228, 0xE6E9EE, 0x4C8DDB, 0x5A6270, 3, false),
        look("Fusion", 0xF3E8F3, 0xE3CCE5, 0xFFFFFF, 0x34183A, 0x9C3FA8, 0xB58FBA, 6, true),
        look("Windows", 0xECE9D8, 0xDCD8C0, 0xFFFFFF, 0x000000, 0x316AC5, 0x9C9A88, 0, false),
        look("Fusion", 0xFDF3D6, 0xF5DE96, 0xFFFDF4, 0x3B2E05, 0xD29B00, 0xC9AE5C, 8, true),
        look("Fusion", 0x1E2A24, 0x2E4137, 0x16201B, 0xDDEFE4, 0x3FBF7F, 0x4E6B5C, 2, true),
        look("Fusion", 0xE4F1F4, 0xBFE0E8, 0xFFFFFF, 0x0E2E36, 0x1C8CA8, 0x7FB3C0, 10, false),
        look("Fusion", 0xF7E6E6, 0xEBC3C3, 0xFFF8F8, 0x3A1010, 0xC03A3A, 0xC48C8C, 3, true),
        look("Windows", 0xD4D0C8, 0xD4D0C8, 0xFFFFFF, 0x000000, 0x0A246A, 0x808080, 0, false),
        look("Fusion", 0x33283D, 0x4A3A58, 0x261E2E, 0xEEE4F6, 0xB07CE0, 0x6A587C, 5, true),
        look("Fusion", 0xEDEDED, 0xFFFFFF, 0xFFFFFF, 0x202020, 0x606060, 0xB0B0B0, 12, false),
        look("Fusion", 0xE9ECD9, 0xCED6A6, 0xFCFDF5, 0x2C3210, 0x7C8C1E, 0xA4AE78, 1, true),
        look("Fusion", 0x1C2230, 0x283248, 0x121722, 0xD8E2F8, 0xE0A030, 0x43506E, 4, false),
        look("Fusion", 0xFFF0F5, 0xF8CADB, 0xFFFFFF, 0x40142A, 0xE0508C, 0xD495B0, 9, true),
        look("Fusion", 0xE3E8EC, 0xC5CED6, 0xF7F9FA, 0x1C2630, 0x506A84, 0x8C9AA8, 0, true),
        look("Fusion", 0xF2EEE0, 0xE0D6B4, 0xFFFEF8, 0x2E2812, 0x8A6A20, 0xB2A37A, 4, false),
        look("Fusion", 0x102826, 0x1A3C39, 0x0A1C1A, 0xD4F4EE, 0x2EC4B0, 0x386460, 7, true),
        look("Fusion", 0xF0F0FA, 0xD8D8F4, 0xFFFFFF, 0x16163A, 0x5050D0, 0x9A9ADC, 2, true),
    };
    return table;
}

// Moves `v` by a percentage of itself, not of the full range: 200 with 50 gives 300, held to 255;
// 200 with -100 gives 0, and 0 stays 0 whatever the delta.
int clamp_percent(int v, int delta) {
    return std::clamp(v + v * delta / 100, 0, 255);
}

QString css(const QColor& c) {
    return c.name(QColor::HexRgb);
}

// Some styles open a drop-down over its box with the current entry under the pointer, so the
// click that opened it lands on another entry than the one the user aimed at (排在后 taken for
// 排在前): in every look of the program a drop-down opens as a list below its box.
class ListBelowStyle : public QProxyStyle {
  public:
    // The proxy takes ownership of `base`; with nullptr it falls back to Qt's default style.
    explicit ListBelowStyle(QStyle* base) : QProxyStyle(base) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
};

// The application wears `base` (owned from here on), its drop-downs opening below their boxes.
void wear_style(QStyle* base) {
    // QApplication takes ownership of the new style and disposes of the one it replaces, so no
    // pointer to the old style may be kept.
    QApplication::setStyle(new ListBelowStyle(base));
}

}  // namespace

SkinLook skin_look(int number) {
    if (number < 1 || number > kSkinStyleCount) number = kFallbackSkinStyle;
    return looks()[static_cast<std::size_t>(number - 1)];
}

QColor shift_color(const QColor& color, int degrees, int saturation, int brightness) {
    QColor hsv = color.toHsv();
    int h = hsv.hsvHue();
    // The remainder keeps its sign in C++, hence the second turn: 350 + 30 gives 20, and 10 - 180
    // = -170 gives 190. A grey reports hue -1, which must stay as it is because fromHsv reads it
    // as "no hue".
    if (h >= 0) h = ((h + degrees) % 360 + 360) % 360;
    return QColor::fromHsv(h, clamp_percent(hsv.hsvSaturation(), saturation),
                           clamp_percent(hsv.value(), brightness), color.alpha());
}

QPalette skin_palette(const SkinLook& look, int degrees, int saturation, int brightness) {
    auto shift = [&](const QColor& c) { return shift_color(c, degrees, saturation, brightness); };
    const QColor window = shift(look.window);
    const QColor button = shift(look.button);
    const QColor base = shift(look.base);
    const QColor text = shift(look.text);
    const QColor highlight = shift(look.highlight);
    // This constructor also derives the bevel shades (light, mid, dark) from the button colour;
    // the roles set below replace its other guesses.
    QPalette p(button, window);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, highlight);
    // Selected text is white on looks with a light base. On dark ones it takes the dark base
    // colour itself: 0x1F2228 has a lightness of about 35, well under 128.
    p.setColor(QPalette::HighlightedText, base.lightness() > 128 ? QColor(Qt::white) : base);
    p.setColor(QPalette::ToolTipBase, base);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, shift(look.border));
    const QColor disabled = shift(look.border);
    // The calls above set a role for all colour groups at once, so the disabled colours must come
    // after them or they would be overwritten.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
        p.setColor(QPalette::Disabled, role, disabled);
    }
    return p;
}

QString skin_style_sheet(const SkinLook& look, int degrees, int saturation, int brightness) {
    auto shift = [&](const QColor& c) {
        return css(shift_color(c, degrees, saturation, brightness));
    };
    const QString button = shift(look.button);
    const QString border = shift(look.border);
    const QString highlight = shift(look.highlight);
    const QString window = shift(look.window);
    const QString radius = QString::number(look.radius) + QStringLiteral("px");
    // The shading is made from the unshifted button colour and each end is then shifted, so the
    // gradient turns with the rest of the look. A flat look uses the plain button colour.
    const QString fill =
        look.gradient
            ? QStringLiteral("qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2)")
                  .arg(css(shift_color(look.button.lighter(112), degrees, saturation, brightness)),
                       css(shift_color(look.button.darker(108), degrees, saturation, brightness)))
            : button;
    // One arg() call fills all the places in a single pass: %1 fill, %2 border, %3 radius, %4
    // highlight, %5 window, %6 button. A new colour needs the next number and the matching place
    // in the list.
    return QStringLiteral(
               "QPushButton { background: %1; border: 1px solid %2; border-radius: %3; "
               "padding: 2px 6px; }\n"
               "QPushButton:hover { border-color: %4; }\n"
               "QPushButton:pressed { background: %4; }\n"
               // A button that stands for a mode stays pressed while the mode lasts.
               "QPushButton:checked { background: %4; border-color: %2; }\n"
               "QPushButton:disabled { background: %5; }\n"
               "QGroupBox { border: 1px solid %2; border-radius: %3; margin-top: 8px; }\n"
               "QGroupBox::title { subcontrol-origin: margin; left: 8px; color: %4; }\n"
               "QTabWidget::pane { border: 1px solid %2; border-radius: %3; }\n"
               "QToolBar { background: %6; border-bottom: 1px solid %2; }\n"
               "QMenuBar { background: %6; }\n")
        .arg(fill, border, radius, highlight, window, button);
}

QtSkinKit::QtSkinKit() {
    // Without an application there is nothing to dress, and a style that is already a
    // ListBelowStyle is not wrapped again.
    if (qApp == nullptr || dynamic_cast<ListBelowStyle*>(QApplication::style())) return;
    // Qt's own look as it is, until a style is attached.
    const QString key = QApplication::style()->name();
    // A fresh style of the same name is created because setting the wrapper disposes of the
    // current one, which therefore cannot serve as its base.
    wear_style(key.isEmpty() ? nullptr : QStyleFactory::create(key));
}

void QtSkinKit::attach_style(int number) {
    // Falling back here keeps style_ above 0 from now on, so apply() no longer returns early for
    // want of a style.
    style_ = number >= 1 && number <= kSkinStyleCount ? number : kFallbackSkinStyle;
    apply();
}

void QtSkinKit::set_shadow(bool on) {
    shadow_ = on;
}

void QtSkinKit::adjust_hue(int hue, int saturation, int brightness) {
    // Out-of-range values are held to the limits, so a hue of 200 is kept as 180 rather than
    // wrapped to -160.
    hue_ = std::clamp(hue, -180, 180);
    saturation_ = std::clamp(saturation, -100, 100);
    brightness_ = std::clamp(brightness, -100, 100);
    apply();
}

void QtSkinKit::apply() const {
    if (style_ == 0 || qApp == nullptr) return;
    const SkinLook look = skin_look(style_);
    // An unknown style name gives null; the current style then stays and the look's colours are
    // still applied.
    if (QStyle* style = QStyleFactory::create(QString::fromLatin1(look.base_style))) {
        wear_style(style);
    }
    // The palette follows the style because setting a style can bring in that style's own colours.
    // Palette and sheet get the same shift, so widgets painted by either one match.
    QApplication::setPalette(skin_palette(look, hue_, saturation_, brightness_));
    qApp->setStyleSheet(skin_style_sheet(look, hue_, saturation_, brightness_));
}

}  // namespace qinghe
