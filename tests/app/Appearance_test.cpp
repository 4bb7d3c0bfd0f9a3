#include "app/Appearance.h"

#include <QApplication>
#include <QPalette>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(Appearance, LightAndDarkSetTheirPaletteAndSystemGivesTheDesktopsBack)
{
    const QColor desktopWindow = QApplication::palette().color(QPalette::Window);
    const QColor desktopText = QApplication::palette().color(QPalette::WindowText);

    Appearance::apply(AppearanceChoice::dark);
    const QPalette dark = QApplication::palette();
    EXPECT_EQ(dark.color(QPalette::Window), Appearance::darkPalette().color(QPalette::Window));
    EXPECT_LT(dark.color(QPalette::Window).lightness(), dark.color(QPalette::WindowText).lightness());
    EXPECT_LT(dark.color(QPalette::Base).lightness(), 64);

    Appearance::apply(AppearanceChoice::light);
    const QPalette light = QApplication::palette();
    EXPECT_EQ(light.color(QPalette::Base), Appearance::lightPalette().color(QPalette::Base));
    EXPECT_GT(light.color(QPalette::Window).lightness(), light.color(QPalette::WindowText).lightness());

    // Applying the same choice again is harmless; "Match System" undoes either.
    Appearance::apply(AppearanceChoice::dark);
    Appearance::apply(AppearanceChoice::system);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), desktopWindow);
    EXPECT_EQ(QApplication::palette().color(QPalette::WindowText), desktopText);
}

}  // namespace
}  // namespace tivorel
