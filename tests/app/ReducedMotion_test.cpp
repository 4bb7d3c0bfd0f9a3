#include "platform/ReducedMotion.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct SettingsCase
{
    const char* text;
    std::optional<bool> reduces;
};

TEST(ReducedMotion, KdeAnimationSpeedOfZeroMeansLessMotion)
{
    const SettingsCase cases[] = {
        {"[KDE]\nAnimationDurationFactor=0\n", true},
        {"[KDE]\nAnimationDurationFactor=0.5\n", false},
        {"[KDE]\nSingleClick=false\n", std::nullopt},
        // The key counts only in its own section.
        {"[General]\nAnimationDurationFactor=0\n[KDE]\nwidgetStyle=Breeze\n", std::nullopt},
        {"[KDE]\nAnimationDurationFactor=slow\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const SettingsCase& c : cases)
        EXPECT_EQ(ReducedMotion::fromKdeGlobals(QString::fromUtf8(c.text)), c.reduces) << c.text;
}

TEST(ReducedMotion, GtkAnimationsTurnedOffMeanLessMotion)
{
    const SettingsCase cases[] = {
        {"[Settings]\ngtk-enable-animations=false\n", true},
        {"[Settings]\ngtk-enable-animations = 0\n", true},
        {"[Settings]\ngtk-enable-animations=TRUE\n", false},
        {"[Settings]\ngtk-theme-name=Adwaita\n", std::nullopt},
        {"[Other]\ngtk-enable-animations=false\n", std::nullopt},
    };
    for (const SettingsCase& c : cases)
        EXPECT_EQ(ReducedMotion::fromGtkSettings(QString::fromUtf8(c.text)), c.reduces) << c.text;
}

}  // namespace
}  // namespace tivorel
