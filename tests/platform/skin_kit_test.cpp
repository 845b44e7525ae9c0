/*
 * Checks how skin names become style numbers, how hues shift colours, and how looks reach real
 * widgets. The pure functions are tested on plain values. The drawing tests build a small form,
 * apply base style, palette and style sheet, then grab it as an image to compare. The last test
 * goes through the kit object, which changes application-wide state, so its fixture records Qt's
 * style beforehand and restores it.
 */
#include "platform/skin_kit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QVBoxLayout>
#include <QWidget>

#include "platform/skin_kit_qt.h"

namespace qinghe {
namespace {

TEST(SkinStyleNumber, NamesTwentyStylesAndEverythingElseTheFallback) {
    const struct {
        const char16_t* name;
        int number;
    } table[] = {
        {u"风格1", 1},
        {u"风格7", 7},
        {u"风格20", 20},
        {u"", kFallbackSkinStyle},
        {u"风格21", kFallbackSkinStyle},
        {u"风格0", kFallbackSkinStyle},
        {u"风格07", kFallbackSkinStyle},
        {u"风格", kFallbackSkinStyle},
        {u"风格 7", kFallbackSkinStyle},
        {u"风格-3", kFallbackSkinStyle},
        {u"7", kFallbackSkinStyle},
        {u"风格99999999999", kFallbackSkinStyle},
    };
    // Only the exact prefix followed by 1 to 20 in plain digits counts: a leading zero, a space, a
    // sign or a number too big for a 32-bit int ends in the fallback.
    for (const auto& row : table) {
        EXPECT_EQ(skin_style_number(QString::fromUtf16(row.name)), row.number)
            << QString::fromUtf16(row.name).toStdString();
    }
}

TEST(SkinColors, TheHueTurnsColoursAndLeavesGreys) {
    // Hues wrap within 0 to 359: red at 0 turned by -180 gives 180, and blue at 240 turned by 180
    // gives 420, hence 60.
    EXPECT_EQ(shift_color(QColor(255, 0, 0), 120).hsvHue(), 120);
    EXPECT_EQ(shift_color(QColor(255, 0, 0), -180).hsvHue(), 180);
    EXPECT_EQ(shift_color(QColor(0, 0, 255), 180).hsvHue(), 60);
    EXPECT_EQ(shift_color(QColor(0, 255, 0), 0).rgb(), QColor(0, 255, 0).rgb());
    // A grey has no hue to turn, so its RGB must come back unchanged.
    EXPECT_EQ(shift_color(QColor(128, 128, 128), 90).rgb(), QColor(128, 128, 128).rgb());
}

TEST(SkinLooks, NoTwoStylesWearTheSameColours) {
    for (int a = 1; a <= kSkinStyleCount; ++a) {
        // Starting at a + 1 compares each pair once. Two looks may share one or two of these
        // colours, but not all three.
        for (int b = a + 1; b <= kSkinStyleCount; ++b) {
            const SkinLook x = skin_look(a);
            const SkinLook y = skin_look(b);
            EXPECT_FALSE(x.window == y.window && x.button == y.button && x.highlight == y.highlight)
                << a << " and " << b;
        }
    }
    EXPECT_EQ(skin_look(0).window, skin_look(kFallbackSkinStyle).window);
    EXPECT_EQ(skin_look(21).window, skin_look(kFallbackSkinStyle).window);
}

// A small form dressed in one look, drawn off screen.
QImage draw_in_look(int style, int hue) {
    const SkinLook look = skin_look(style);
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    layout->addWidget(new QPushButton(QStringLiteral("保存")));
    layout->addWidget(new QLineEdit(QStringLiteral("风格")));
    layout->addWidget(new QCheckBox(QStringLiteral("启用阴影")));
    QStyle* qt_style = QStyleFactory::create(QString::fromLatin1(look.base_style));
    form.setStyle(qt_style);
    // QWidget::setStyle does not reach child widgets, so each child is given the style itself.
    for (QWidget* w : form.findChildren<QWidget*>()) w->setStyle(qt_style);
    form.setPalette(skin_palette(look, hue));
    form.setStyleSheet(skin_style_sheet(look, hue));
    // The fixed size keeps the images equally large, so a difference comes from what is drawn.
    form.resize(200, 120);
    QImage image = form.grab().toImage();
    // QWidget::setStyle leaves ownership with the caller.
    delete qt_style;
    return image;
}

TEST(SkinLooks, TwoStylesAndTwoHuesLookDifferent) {
    const QImage first = draw_in_look(1, 0);
    // A null image would differ from any drawn one and let the comparisons below pass for nothing.
    ASSERT_FALSE(first.isNull());
    EXPECT_NE(first, draw_in_look(7, 0));
    EXPECT_NE(first, draw_in_look(4, 0));
    EXPECT_NE(first, draw_in_look(1, 90));
    // Drawing the same look twice must give equal images, or the differences above would prove
    // nothing.
    EXPECT_EQ(first, draw_in_look(1, 0));
}

// A button that stands for a mode shows it in every look: checked, it is drawn pressed.
TEST(SkinLooks, ACheckedButtonLooksPressedInEveryLook) {
    for (int style = 1; style <= kSkinStyleCount; ++style) {
        const SkinLook look = skin_look(style);
        QWidget form;
        auto* layout = new QVBoxLayout(&form);
        auto* button = new QPushButton(QStringLiteral("逐一转为预排课"));
        button->setCheckable(true);
        layout->addWidget(button);
        QStyle* qt_style = QStyleFactory::create(QString::fromLatin1(look.base_style));
        form.setStyle(qt_style);
        button->setStyle(qt_style);
        form.setPalette(skin_palette(look, 0));
        form.setStyleSheet(skin_style_sheet(look, 0));
        form.resize(180, 40);
        // Grabbed before the button is checked, so the checked state is all that changes between
        // the two images.
        const QImage up = form.grab().toImage();
        button->setChecked(true);
        EXPECT_NE(form.grab().toImage(), up) << style;
        delete qt_style;
    }
}

// The kit dresses the whole application; the test puts Qt's own look back afterwards.
class QtSkinKitTest : public ::testing::Test {
  protected:
    void TearDown() override {
        qApp->setStyleSheet(QString());
        QApplication::setStyle(QStyleFactory::create(style_name_));
        // The palette comes from the style just restored, so this has to follow setStyle.
        QApplication::setPalette(QApplication::style()->standardPalette());
    }
    // Initialised while the fixture is built, before the test body can replace the style.
    QString style_name_ = QApplication::style()->name();
};

TEST_F(QtSkinKitTest, AttachingAStyleDressesTheApplicationAndTheHueTurnsIt) {
    QtSkinKit kit;
    // The kit must remember this hue: the palette check after attach_style expects the window
    // colour turned by 40.
    kit.adjust_hue(40, 0, 0);
    EXPECT_TRUE(qApp->styleSheet().isEmpty()) << "a hue alone leaves Qt's look alone";

    kit.attach_style(7);
    EXPECT_EQ(kit.style(), 7);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              shift_color(skin_look(7).window, 40));
    EXPECT_FALSE(qApp->styleSheet().isEmpty());

    // A new hue replaces the old one: the result is the look's own colour turned by -90, not by 40
    // - 90 = -50.
    kit.adjust_hue(-90, 0, 0);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window),
              shift_color(skin_look(7).window, -90));

    // An out-of-range number is not kept; style() reports the fallback instead of 42.
    kit.attach_style(42);
    EXPECT_EQ(kit.style(), kFallbackSkinStyle);
    EXPECT_FALSE(kit.shadow());
    kit.set_shadow(true);
    EXPECT_TRUE(kit.shadow());
}

}  // namespace
}  // namespace qinghe
