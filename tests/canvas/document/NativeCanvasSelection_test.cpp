// The picked cards of a real store reach the canvas without a whole update pass: each change
// shows on the cards whose selection changed and on the lines of the picked cards, and cards
// built later (a large canvas builds lazily) come in showing whether they are picked.
#include "canvas/decorations/CardConnectionLayer.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "tests/canvas/LibraryCanvas.h"

#include <QCoreApplication>
#include <QSet>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::LibraryCanvas;

VelmCard pickableNote(double x, double y)
{
    return VelmCard{.kind = CardKind::text, .body = QStringLiteral("note"), .x = x, .y = y, .width = 220,
                    .height = 140};
}

// Every built view shows exactly the store's multi-selection.
bool viewsShowTheSelection(LibraryCanvas& c)
{
    const QSet<QUuid> picked = c.store->multiSelection();
    const QHash<QUuid, NativeCardView*>& views = c.document()->cardViews();
    for (auto it = views.cbegin(); it != views.cend(); ++it) {
        if (it.value()->isMultiSelected() != picked.contains(it.key()))
            return false;
    }
    return true;
}

TEST(NativeCanvasSelection, EachNewSelectionShowsOnItsCardsAndTheirLines)
{
    const VelmCard source = pickableNote(0, 0), other = pickableNote(600, 0), far = pickableNote(0, 400);
    VelmCard excerpt = pickableNote(300, 0);
    excerpt.linkedSourceCardID = source.id;
    LibraryCanvas c({source, excerpt, other, far});
    for (const VelmCard& card : {source, excerpt, other, far})
        ASSERT_TRUE(c.viewOf(card.id));

    // As a sweep grows, shrinks and moves on; the excerpt's line shows while either end is picked.
    const struct
    {
        const char* step;
        QSet<QUuid> picked;
        bool lineShown;
    } steps[] = {
        {"one card", {source.id}, true},
        {"grown", {source.id, excerpt.id, other.id}, true},
        {"moved off the line", {other.id, far.id}, false},
        {"the other end", {excerpt.id}, true},
        {"nothing", {}, false},
    };
    for (const auto& s : steps) {
        c.store->setMultiSelection(s.picked);
        EXPECT_TRUE(test::waitUntil([&] { return viewsShowTheSelection(c); })) << s.step;
        EXPECT_TRUE(test::waitUntil([&] { return c.document()->connectionLayer()->showsLines() == s.lineShown; }))
            << s.step;
    }
}

TEST(NativeCanvasSelection, CardsBuiltLaterShowWhetherTheyArePicked)
{
    // A large canvas of two blocks far apart; the far one waits until the view goes there, and
    // is larger than the canvas builds at once, so part of it always waits.
    QList<VelmCard> cards;
    QSet<QUuid> farBlock;
    const QPointF blocks[] = {{0, 0}, {40000, 0}};
    const int sizes[] = {100, 400};
    for (int b = 0; b < 2; ++b) {
        for (int i = 0; i < sizes[b]; ++i) {
            cards.append(pickableNote(blocks[b].x() + (i % 20) * 260.0, blocks[b].y() + (i / 20) * 170.0));
            if (b == 1)
                farBlock.insert(cards.last().id);
        }
    }
    LibraryCanvas c;
    // Every reading of the document's clock moves it a millisecond on, so the time budgets of
    // lazy building leave the same cards waiting whatever the machine's load.
    c.document()->clock = [now = 0.0]() mutable { return now += 0.001; };
    c.store->setCards(cards);
    ASSERT_TRUE(c.viewOf(cards.first().id));
    const auto builtOf = [&](const QSet<QUuid>& ids) {
        QSet<QUuid> built;
        for (const QUuid& id : ids) {
            if (c.document()->cardViews().contains(id))
                built.insert(id);
        }
        return built;
    };
    const QSet<QUuid> waiting = farBlock - builtOf(farBlock);
    ASSERT_FALSE(waiting.isEmpty()) << "part of the far block must wait to be built";

    // Picked while waiting: built when the view reaches them, they come in picked.
    c.store->setMultiSelection(farBlock);
    QCoreApplication::processEvents();
    NativeCanvasScrollView& scroll = *c.canvas.scrollView();
    scroll.setMagnificationCentred(0.3, NativeCanvasGeometry::toDocument({42400, 1600}));
    scroll.publishViewport();
    ASSERT_TRUE(test::waitUntil([&] { return !builtOf(waiting).isEmpty(); }));
    EXPECT_TRUE(viewsShowTheSelection(c));
}

}  // namespace
}  // namespace tivorel
