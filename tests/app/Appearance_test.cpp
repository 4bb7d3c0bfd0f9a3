#include "app/Appearance.h"

#include <QApplication>
#include <QList>
#include <QPalette>

#include <gtest/gtest.h>

#include <memory>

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

// The canvas follows the appearance through this: told once at the start, then only when a
// new palette turns light into dark or back, and never after its owner is gone.
TEST(Appearance, FollowersHearOfEachTurnToDarkOrLight)
{
    Appearance::apply(AppearanceChoice::light);
    QList<bool> heard;
    auto owner = std::make_unique<QObject>();
    Appearance::followDark(owner.get(), [&heard](bool dark) { heard.append(dark); });
    EXPECT_EQ(heard, QList<bool>({false}));

    Appearance::apply(AppearanceChoice::dark);
    Appearance::apply(AppearanceChoice::dark);
    EXPECT_TRUE(Appearance::isDark());
    Appearance::apply(AppearanceChoice::light);
    Appearance::apply(AppearanceChoice::light);
    EXPECT_EQ(heard, QList<bool>({false, true, false})) << "a palette that stays light or dark is not a turn";

    owner.reset();
    Appearance::apply(AppearanceChoice::dark);
    EXPECT_EQ(heard.size(), 3);
    Appearance::apply(AppearanceChoice::system);
}

}  // namespace
}  // namespace tivorel
