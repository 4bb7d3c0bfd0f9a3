// How a connection line moves: drawing in, captions and notes coming and going, a proposal
// being decided and a line leaving, each with and without the desktop asking for less motion.
#include "canvas/decorations/ConnectionLineMotion.h"

#include <gtest/gtest.h>

#include <functional>

namespace tivorel {
namespace {

using namespace ConnectionLineMotion;

TEST(ConnectionLineMotion, EachMomentMovesItsPartsOverItsOwnTime)
{
    struct Probe
    {
        const char* what;
        std::function<void(Timeline&)> happen;  // at time 0
        double now;
        std::function<double(const Frame&)> part;
        double expected;
    };
    const auto drawn = [](bool reduced) { return [reduced](Timeline& t) { t.drawnIn = 0; t.drawnInReduced = reduced; }; };
    const auto strokeEnd = [](const Frame& f) { return f.strokeEnd; };
    const auto stroke = [](const Frame& f) { return f.strokeOpacity; };
    const auto head = [](const Frame& f) { return f.headOpacity; };
    const auto caption = [](const Frame& f) { return f.captionOpacity; };
    const auto captionScale = [](const Frame& f) { return f.captionScale; };
    const auto note = [](const Frame& f) { return f.noteOpacity; };
    const auto renamed = [](const Frame& f) { return f.renamedShare; };
    const auto rename = [](bool reduced) { return [reduced](Timeline& t) { t.renamed = 0; t.renamedReduced = reduced; }; };
    const auto old = [](const Frame& f) { return f.oldStrokeOpacity; };
    const auto whole = [](const Frame& f) { return f.lineOpacity; };
    const Probe probes[] = {
        {"a new line starts undrawn", drawn(false), 0, strokeEnd, 0},
        {"and is drawn whole after 0.32 s", drawn(false), 0.32, strokeEnd, 1},
        {"its head waits for most of the draw", drawn(false), 0.2, head, 0},
        {"its caption too", drawn(false), 0.2, caption, 0},
        {"and both are there by 0.404 s", drawn(false), 0.404, head, 1},
        {"with less motion nothing is drawn along", drawn(true), 0, strokeEnd, 1},
        {"it only fades in", drawn(true), 0, stroke, 0},
        {"over 0.1 s", drawn(true), 0.1, caption, 1},
        {"a caption arrives small", [](Timeline& t) { t.captionArrived = 0; }, 0, captionScale, 0.9},
        {"and settles in 0.18 s", [](Timeline& t) { t.captionArrived = 0; }, 0.18, captionScale, 1},
        {"with less motion it only fades",
         [](Timeline& t) { t.captionArrived = 0; t.captionArrivedReduced = true; }, 0, captionScale, 1},
        {"a caption leaves from where it was",
         [](Timeline& t) { t.captionLeft = 0; t.captionLeaveFrom = 0.5; }, 0, caption, 0.5},
        {"and is gone after 0.14 s", [](Timeline& t) { t.captionLeft = 0; }, 0.14, caption, 0},
        {"a renamed caption starts with its old text", rename(false), 0, renamed, 0},
        {"halfway through its time at 0.09 s", rename(false), 0.09, renamed, eased(0.5)},
        {"to the new text in 0.18 s", rename(false), 0.18, renamed, 1},
        {"with less motion in 0.1 s", rename(true), 0.1, renamed, 1},
        {"a caption never renamed shows its text", [](Timeline&) {}, 0, renamed, 1},
        {"a line without a note shows none", [](Timeline&) {}, 1, note, 0},
        {"a note waits 0.35 s", [](Timeline& t) { t.noteShown = 0; }, 0.34, note, 0},
        {"then fades in over 0.18 s", [](Timeline& t) { t.noteShown = 0; }, 0.53, note, 1},
        {"a note that goes fades out", [](Timeline& t) { t.noteShown = -1; t.noteGone = 0; }, 0.14, note, 0},
        {"a decided proposal's dots fade", [](Timeline& t) { t.decided = 0; }, 0, old, 1},
        {"in 0.14 s", [](Timeline& t) { t.decided = 0; }, 0.14, old, 0},
        {"while the solid stroke comes", [](Timeline& t) { t.decided = 0; }, 0, stroke, 0},
        {"a removed line fades out", [](Timeline& t) { t.removed = 0; }, 0.14, whole, 0},
        {"a removed proposal's caption shrinks",
         [](Timeline& t) { t.removed = 0; t.removedWasProposed = true; }, 0.14, captionScale, 0.9},
        {"with less motion it does not",
         [](Timeline& t) { t.removed = 0; t.removedWasProposed = true; t.removedReduced = true; }, 0.1, captionScale, 1},
    };
    for (const Probe& p : probes) {
        Timeline timeline;
        p.happen(timeline);
        EXPECT_NEAR(p.part(at(timeline, p.now)), p.expected, 1e-6) << p.what;
    }
}

TEST(ConnectionLineMotion, ALineSettlesOnceItsLastMotionEnds)
{
    Timeline timeline;
    EXPECT_TRUE(settled(timeline, 0)) << "nothing ever happened";
    timeline.drawnIn = 0;
    EXPECT_FALSE(settled(timeline, 0.3));
    EXPECT_TRUE(settled(timeline, 0.41));
    timeline.renamed = 0.5;
    EXPECT_FALSE(settled(timeline, 0.6)) << "a caption still cross-fading";
    EXPECT_TRUE(settled(timeline, 0.69));
    timeline.noteShown = 1;
    EXPECT_FALSE(settled(timeline, 1.4));
    EXPECT_TRUE(settled(timeline, 1.54));
}

}  // namespace
}  // namespace tivorel
