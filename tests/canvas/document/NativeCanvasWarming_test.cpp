// The active note's page editor is made ahead of opening, and dropped when it will not be used.
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "tests/canvas/CanvasTestCards.h"
#include "tests/canvas/model/NativeCanvasFakeModel.h"
#include "tests/support/WaitUntil.h"

#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::makeCard;
using test::NativeCanvasFakeModel;
using test::O;

// A canvas whose clock the test moves by hand, so the canvas is at rest unless the test moves it.
struct WarmFixture
{
    NativeCanvasFakeModel model;
    NativeCanvasDocument document;
    NativeCanvasScrollView scroll{&document};
    double now = 100;

    explicit WarmFixture(QList<VelmCard> cards)
    {
        scroll.resize(800, 600);
        scroll.setVisibleOrigin(QPointF(O, O));
        document.clock = [this] { return now; };
        model.cards = std::move(cards);
        document.sync(model.visibleCards(), &model, &scroll);
    }
    QUuid id(int i) const { return model.cards[i].id; }
    NativeCardView* view(int i) const { return document.cardViews().value(id(i)); }
    bool warms(int i)
    {
        return test::waitUntil([&] { return document.warmedID() == id(i); });
    }
    void moveTheCanvas()
    {
        document.updateViewport(QRectF(O, O, 800, 600), 1);
        document.updateViewport(QRectF(O + 40, O, 800, 600), 1);
    }
};

TEST(NativeCanvasWarming, TheActiveNoteGetsItsEditorAheadAndAnotherActivationDropsIt)
{
    WarmFixture f({makeCard(0, 0), makeCard(300, 0)});
    f.document.activateCard(f.id(0));
    ASSERT_TRUE(f.warms(0));
    f.document.activateCard(f.id(1));
    EXPECT_EQ(f.view(0)->takeWarmEditor(), nullptr) << "only the active card is warm";
    ASSERT_TRUE(f.warms(1));
    const std::unique_ptr<CardTextPageEditor> editor = f.view(1)->takeWarmEditor();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->body(), f.model.cards[1].body) << "loaded with the note";
}

TEST(NativeCanvasWarming, MovingTheCanvasDropsWhatIsWarmAndHoldsBackTheNext)
{
    WarmFixture f({makeCard(0, 0)});
    f.document.updateViewport(QRectF(O, O, 800, 600), 1);
    f.document.activateCard(f.id(0));
    ASSERT_TRUE(f.warms(0));
    f.moveTheCanvas();
    EXPECT_FALSE(f.document.warmedID());
    EXPECT_EQ(f.view(0)->takeWarmEditor(), nullptr);

    // Activated while the canvas is still moving, the card waits for it to come to rest.
    f.document.activateCard(std::nullopt);
    f.document.activateCard(f.id(0));
    QTest::qWait(450);
    EXPECT_FALSE(f.document.warmedID()) << "not while the canvas moves";
    f.now += 10;
    EXPECT_TRUE(f.warms(0)) << "a later try, once the canvas rests";
}

TEST(NativeCanvasWarming, OnlyANoteAtRestIsWarmed)
{
    VelmCard link = makeCard(0, 0);
    link.kind = CardKind::link;
    link.body = QStringLiteral("https://example.org/");
    WarmFixture f({link, makeCard(300, 0)});
    f.document.activateCard(f.id(0));
    f.view(1)->setExpanded(true);
    QTest::qWait(450);
    EXPECT_FALSE(f.document.warmedID()) << "a link card";
    f.document.activateCard(f.id(1));
    QTest::qWait(450);
    EXPECT_FALSE(f.document.warmedID()) << "an expanded note";
}

}  // namespace
}  // namespace tivorel
