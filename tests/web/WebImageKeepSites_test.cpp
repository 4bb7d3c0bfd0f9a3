// Which sites offer the keep button over a page's pictures, as the person's choices say, and how
// large a picture must be drawn to get it.
#include "store/core/Preferences.h"
#include "web/views/WebImageKeepSites.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <memory>

namespace tivorel {
namespace {

TEST(WebImageKeepSites, ASiteIsTheLowerCasedHostWithoutWwwOrM)
{
    struct Case
    {
        const char* host;
        std::optional<QString> site;
    };
    const QList<Case> cases = {
        {"Photos.Example.ORG", QStringLiteral("photos.example.org")},
        {"www.example.org", QStringLiteral("example.org")},
        {"m.example.org", QStringLiteral("example.org")},
        {"www.m.example.org", QStringLiteral("example.org")},
        // "m." is taken off only after "www.", and neither when nothing would be left.
        {"m.www.example.org", QStringLiteral("www.example.org")},
        {"www.", QStringLiteral("www.")},
        {"m.", QStringLiteral("m.")},
        {"mobile.example.org", QStringLiteral("mobile.example.org")},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.host);
        EXPECT_EQ(WebImageKeepSites::site(QString::fromLatin1(c.host)), c.site);
    }
}

TEST(WebImageKeepSites, SitesSwitchedOffAreKeptSortedAcrossRestartsAndTheGlobalSwitchWins)
{
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("settings.ini"));
    {
        Preferences preferences(file);
        EXPECT_TRUE(WebImageKeepSites::showsEverywhere(preferences)) << "on until the person says otherwise";
        EXPECT_TRUE(WebImageKeepSites::mayShow(QStringLiteral("example.org"), preferences));
        WebImageKeepSites::setOff(QStringLiteral("zebra.net"), true, preferences);
        WebImageKeepSites::setOff(QStringLiteral("example.org"), true, preferences);
        WebImageKeepSites::setOff(QStringLiteral("example.org"), true, preferences);
        EXPECT_EQ(preferences.webImageKeepOffSites(), (QStringList{QStringLiteral("example.org"), QStringLiteral("zebra.net")}));
    }
    Preferences again(file);
    EXPECT_FALSE(WebImageKeepSites::mayShow(QStringLiteral("example.org"), again));
    EXPECT_TRUE(WebImageKeepSites::mayShow(QStringLiteral("other.org"), again));
    EXPECT_TRUE(WebImageKeepSites::mayShow(std::nullopt, again)) << "a page without a site is not switched off";

    // Switched on again one by one: a list of one and then none read back as they were left.
    WebImageKeepSites::setOff(QStringLiteral("zebra.net"), false, again);
    EXPECT_EQ(Preferences(file).webImageKeepOffSites(), QStringList{QStringLiteral("example.org")});
    WebImageKeepSites::setOff(QStringLiteral("example.org"), false, again);
    EXPECT_TRUE(Preferences(file).webImageKeepOffSites().isEmpty());
    EXPECT_TRUE(WebImageKeepSites::mayShow(QStringLiteral("example.org"), again));

    // Switched off everywhere, no site offers it.
    again.settings().setValue(QStringLiteral("webImageKeepShows"), false);
    EXPECT_FALSE(WebImageKeepSites::mayShow(QStringLiteral("other.org"), again));
    EXPECT_FALSE(WebImageKeepSites::mayShow(std::nullopt, again));
}

TEST(WebImageKeepSites, ThePictureLimitIsInCardPointsWithAFloorForFarOutCanvases)
{
    // The page is drawn at its own size on the screen; the limit is 120 card points, which the
    // canvas magnification makes 120 screen pixels, until the magnification's floor of 5 %.
    struct Case
    {
        double magnification;
        double smallestOnScreen;
    };
    const QList<Case> cases = {{1.0, 120}, {0.5, 120}, {2.0, 120}, {0.05, 120}, {0.02, 48}, {0.0, 120}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.magnification);
        EXPECT_NEAR(WebImageKeepSites::smallestDrawnSide(c.magnification), c.smallestOnScreen, 1e-9);
    }
}

}  // namespace
}  // namespace tivorel
