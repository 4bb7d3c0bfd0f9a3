#pragma once

#include "app/AppComposition.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/content/CardContentHost.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QDir>
#include <QPointF>
#include <QUuid>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel::test {

// The app as it ships, on a temporary library, shown and with its first cards built; driven
// with real input events by the tests that derive from it. Public, so a test can also set up
// a second, fresh app of its own.
class ShippedAppTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        app = std::make_unique<AppComposition>(QDir(storage.path()).absolutePath());
        app->window().resize(1200, 800);
        app->showAndRaise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        ASSERT_TRUE(test::waitUntil([&] { return !document().cardViews().isEmpty(); }));
        // The look at the library's folders that follows the first frame is over, so what a
        // test does next is not raced by it.
        ASSERT_TRUE(test::waitUntil([&] { return !app->store().library().isCatchingUpWithFolders(); }, 20000));
    }

    void TearDown() override
    {
        app->store().flushPersistence();
        app.reset();
    }

    NativeCanvasDocument& document() const { return *app->canvas().document(); }
    NativeCanvasScrollView* scroll() const { return app->canvas().scrollView(); }
    QWidget* viewport() const { return scroll()->viewport(); }

    // Where a point of a card lies in the canvas's viewport, in widget pixels.
    QPoint onScreen(const NativeCardView* view, QPointF pointInCard) const
    {
        return scroll()->mapFromScene(view->mapToScene(pointInCard));
    }

    // A note made at a canvas point as the app makes one, once the canvas has built its view.
    QUuid note(const QString& body, QPointF at)
    {
        CardContentHost& host = app->store();
        const QUuid id = host.appendTextCard(body, at, std::nullopt, std::nullopt);
        // A new card grows in from a smaller size: its words move until it has arrived.
        EXPECT_TRUE(test::waitUntil([&] {
            const NativeCardView* view = document().cardViews().value(id);
            return view && view->opacity() == 1 && view->QGraphicsItem::scale() == 1;
        }));
        return id;
    }

    // Puts a card into the store as if it had arrived, and answers its view once it is built
    // and has finished coming in (null, with a failure noted, if it never is).
    NativeCardView* addCardAndWaitForItsView(const VelmCard& card)
    {
        QList<VelmCard> cards = app->store().cards();
        cards << card;
        app->store().setCards(cards);
        NativeCardView* view = nullptr;
        EXPECT_TRUE(test::waitUntil([&] { return (view = document().cardViews().value(card.id)) != nullptr; }));
        EXPECT_TRUE(test::waitUntil([&] { return view && view->opacity() == 1 && view->QGraphicsItem::scale() == 1; }));
        return view;
    }

    TempStorage storage;
    std::unique_ptr<AppComposition> app;
};

}  // namespace tivorel::test
