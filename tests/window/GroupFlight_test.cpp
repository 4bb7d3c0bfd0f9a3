#include "tests/support/WaitUntil.h"
#include "window/sidebar/GroupFlight.h"

#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(GroupFlightGeometry, PicturesLeaveFortyMillisecondsApartAndFromTheSixthOnTogether)
{
    const std::vector<double> expected{0, 0.04, 0.08, 0.12, 0.16, 0.2, 0.2};
    for (int i = 0; i < int(expected.size()); ++i)
        EXPECT_DOUBLE_EQ(groupflight::departureDelay(i), expected[size_t(i)]) << "picture " << i;
}

TEST(GroupFlightGeometry, LandingKeepsTheCardsProportionsAndFindsTheRow)
{
    const QRectF overlay(0, 0, 1000, 600);
    struct Case
    {
        const char* name;
        QRectF from;
        std::optional<QRectF> row;
        QRectF landing;
    };
    const std::vector<Case> cases{
        {"wide card into a row", {300, 300, 200, 100}, QRectF(20, 100, 150, 30), {30, 107, 32, 16}},
        {"narrow card is never narrower than high", {300, 300, 10, 100}, QRectF(20, 100, 150, 30), {30, 107, 16, 16}},
        {"flat card keeps a height to divide by", {300, 300, 40, 0}, QRectF(20, 100, 150, 30), {30, 107, 640, 16}},
        {"no row: out through the left edge at mid-height", {300, 300, 200, 100}, std::nullopt, {-32, 292, 32, 16}},
        {"a row of no width counts as none", {300, 300, 200, 100}, QRectF(20, 100, 0, 30), {-32, 292, 32, 16}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(groupflight::landingRect(c.from, c.row, overlay), c.landing) << c.name;
}

TEST(GroupFlightGeometry, APictureFadesOnlyOverTheLastThirdOfItsWay)
{
    const QRectF from(0, 0, 10, 10);
    const QRectF target(600, 0, 10, 10);
    struct Case
    {
        double along;  // share of the way travelled
        double opacity;
    };
    for (const Case& c : std::vector<Case>{{0, 1}, {0.5, 1}, {2.0 / 3, 1}, {5.0 / 6, 0.5}, {1, 0}})
        EXPECT_NEAR(groupflight::pictureOpacity(from, target, from.translated(600 * c.along, 0)), c.opacity, 1e-9)
            << c.along;
    // A picture with almost nowhere to go does not divide by nothing.
    EXPECT_DOUBLE_EQ(groupflight::pictureOpacity(from, from, from), 0);
}

TEST(GroupFlightSpring, SettlesWithoutOvershootAndALateFrameMovesAsSeveralShortOnes)
{
    FlightSpring spring{0, 800, 0};
    double furthest = 0;
    int frames = 0;
    while (!spring.isSettled() && frames < 600) {
        spring.advance(1.0 / 60);
        furthest = std::max(furthest, spring.value);
        ++frames;
    }
    EXPECT_TRUE(spring.isSettled());
    EXPECT_LT(frames, 120) << "it arrives within about two seconds";
    EXPECT_LE(furthest, 800.5) << "a damped spring does not fly past the row";

    FlightSpring late{0, 800, 0};
    FlightSpring steady = late;
    late.advance(0.1);
    for (int i = 0; i < 6; ++i)
        steady.advance(1.0 / 60);
    EXPECT_NEAR(late.value, steady.value, 1e-9);
    EXPECT_NEAR(late.velocity, steady.velocity, 1e-9);
}

// A window with a flight over it; frames are stepped by hand, so nothing depends on the clock.
class GroupFlightOverWindow : public ::testing::Test
{
public:
    void SetUp() override
    {
        window.resize(800, 600);
        window.show();
        flight.rowFrame = [this](const QString& key) -> std::optional<QRectF> {
            if (!rows.contains(key))
                return std::nullopt;
            return rows.value(key);
        };
    }
    static GroupFlightPicture picture(double x, double y)
    {
        QPixmap pixmap(100, 50);
        pixmap.fill(Qt::yellow);
        return {pixmap, QRectF(x, y, 100, 50)};
    }
    QWidget window;
    GroupFlight flight;
    QHash<QString, QRectF> rows{{QStringLiteral("A"), QRectF(10, 100, 150, 30)}, {QStringLiteral("B"), QRectF(10, 400, 150, 30)}};
};

TEST_F(GroupFlightOverWindow, PicturesLeaveInTurnLandOnTheRowAndLightItMeanwhile)
{
    flight.send({picture(400, 200), picture(500, 200), GroupFlightPicture{QPixmap(), QRectF(0, 0, 10, 10)}}, QStringLiteral("A"),
                &window, false);
    EXPECT_EQ(flight.highlighted(), QStringLiteral("A"));
    EXPECT_EQ(flight.picturesInTheAir(), 2) << "a card that cannot be pictured is left out";
    ASSERT_NE(flight.overlay(), nullptr);
    EXPECT_TRUE(flight.overlay()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(flight.isDriving());

    int frames = 0;
    while (flight.frame(1.0 / 60) && frames < 600)
        ++frames;
    EXPECT_LT(frames, 600);
    EXPECT_EQ(flight.picturesInTheAir(), 0);
    EXPECT_FALSE(flight.isDriving());
    EXPECT_EQ(flight.highlighted(), QStringLiteral("A")) << "the row stays lit a while after the landing";
    EXPECT_TRUE(test::waitUntil([&] { return !flight.highlighted() && !flight.overlay(); }))
        << "then it dims and the overlay goes";
}

TEST_F(GroupFlightOverWindow, ASecondSendTurnsEveryPictureTowardsTheNewRow)
{
    flight.send({picture(400, 200)}, QStringLiteral("A"), &window, false);
    for (int i = 0; i < 5; ++i)
        flight.frame(1.0 / 60);
    flight.send({picture(500, 300)}, QStringLiteral("B"), &window, false);
    EXPECT_EQ(flight.highlighted(), QStringLiteral("B"));
    flight.frame(1.0 / 60);
    ASSERT_EQ(flight.flights().size(), 2);
    for (const GroupFlight::Flight& f : flight.flights())
        EXPECT_EQ(QRectF(f.x.target, f.y.target, f.width.target, f.height.target), QRectF(20, 407, 32, 16));
    int frames = 0;
    while (flight.frame(1.0 / 60) && frames < 600)
        ++frames;
    EXPECT_EQ(flight.picturesInTheAir(), 0);
}

TEST_F(GroupFlightOverWindow, AHiddenRowSendsThePicturesOutThroughTheLeftEdge)
{
    rows.clear();
    flight.send({picture(400, 200)}, QStringLiteral("A"), &window, false);
    for (int i = 0; i < 30; ++i)
        flight.frame(1.0 / 60);
    ASSERT_EQ(flight.flights().size(), 1);
    const GroupFlight::Flight& f = flight.flights().front();
    EXPECT_EQ(QRectF(f.x.target, f.y.target, f.width.target, f.height.target), QRectF(-32, 292, 32, 16));
    EXPECT_LT(f.current().x(), 400);

    // A row that shows again draws the pictures back to it.
    rows.insert(QStringLiteral("A"), QRectF(10, 100, 150, 30));
    flight.frame(1.0 / 60);
    EXPECT_EQ(flight.flights().front().y.target, 107);
}

TEST_F(GroupFlightOverWindow, CancellingEndsEverythingAtOnceAndNoLaterDimmingFires)
{
    flight.send({picture(400, 200), picture(500, 200)}, QStringLiteral("A"), &window, false);
    flight.cancelAll();
    EXPECT_EQ(flight.picturesInTheAir(), 0);
    EXPECT_FALSE(flight.isDriving());
    EXPECT_TRUE(test::waitUntil([&] { return !flight.overlay(); }));
    EXPECT_TRUE(test::waitUntil([&] { return !flight.highlighted(); })) << "the light fades quickly";
}

TEST_F(GroupFlightOverWindow, WithLessMotionNothingFliesAndTheRowStillLights)
{
    flight.send({picture(400, 200)}, QStringLiteral("A"), &window, true);
    EXPECT_EQ(flight.picturesInTheAir(), 0);
    EXPECT_FALSE(flight.isDriving());
    EXPECT_EQ(flight.highlighted(), QStringLiteral("A"));
    EXPECT_TRUE(test::waitUntil([&] { return !flight.highlighted(); }));
}

TEST_F(GroupFlightOverWindow, NothingToPictureOnlyLightsTheRow)
{
    flight.send({}, QStringLiteral("B"), &window, false);
    EXPECT_EQ(flight.highlighted(), QStringLiteral("B"));
    EXPECT_EQ(flight.overlay(), nullptr);
    EXPECT_FALSE(flight.isDriving());
    EXPECT_TRUE(test::waitUntil([&] { return !flight.highlighted(); }));
}

}  // namespace
}  // namespace tivorel
