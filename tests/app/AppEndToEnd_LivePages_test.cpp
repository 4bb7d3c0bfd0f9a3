// The app as it ships: a link card the person clicks shows its live page over the card, the
// visit goes into the card's history, a script's own window.open adds no card, and once another
// place is clicked the page is frozen and the card shows its picture; clicked once more, the
// same page comes back. A card deleted takes its page with it.
#include "canvas/cardview/logic/CardFaceChoice.h"
#include "store/library/VelmStore_Deleting.h"
#include "tests/app/ShippedAppTest.h"
#include "tests/support/LocalPageServer.h"
#include "web/views/BrowserSessionManager.h"
#include "web/views/CanvasWebView.h"

#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace tivorel {
namespace {

using LivePagesApp = test::ShippedAppTest;

TEST_F(LivePagesApp, AClickedLinkCardShowsItsPageAndRestsOnItsFaceWhenLeft)
{
    test::LocalPageServer server;
    ASSERT_TRUE(server.isListening());
    // The page tries to open a window by itself, without the person.
    server.pages.insert(QStringLiteral("/harbour"),
                        QStringLiteral("<!DOCTYPE html><html><head><title>Harbour log</title></head><body>"
                                       "<p>boats in: 4</p><script>setTimeout(function () {"
                                       " window.open('/elsewhere'); document.title = 'Harbour log';"
                                       " window.tried = true; }, 100);</script></body></html>"));
    const QString address = server.address(QStringLiteral("/harbour"));
    VelmStore& store = app->store();
    const VelmCard link{.kind = CardKind::link, .title = QStringLiteral("Harbour"), .body = address, .x = 900,
                        .y = 500, .width = 420, .height = 320};
    QList<VelmCard> cards = store.cards();
    cards << link;
    store.setCards(cards);
    const QUuid id = link.id;
    NativeCardView* view = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (view = document().cardViews().value(id)) != nullptr; }));
    // Its entrance played out, the card takes clicks.
    ASSERT_TRUE(test::waitUntil([&] { return view->opacity() == 1 && view->QGraphicsItem::scale() == 1; }));
    scroll()->showCanvas(view->sceneBoundingRect().center());
    const qsizetype cardsBefore = store.cards().size();

    // Clicked, the card goes live: a real page over its content area, loading its address.
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, QPointF(view->frame().width() / 2, 60)));
    ASSERT_TRUE(test::waitUntil([&] { return view->isActive(); }));
    CanvasWebView* page = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (page = qobject_cast<CanvasWebView*>(view->liveWidget())) != nullptr; }));
    ASSERT_TRUE(test::waitUntil([&] { return page->isVisible(); }));
    EXPECT_EQ(page->parentWidget(), viewport());
    EXPECT_EQ(page->geometry(), scroll()->mapFromScene(view->liveContentSceneRect()).boundingRect());
    EXPECT_EQ(view->face(), CardFace::livePage);

    // The visit is the card's: its last address, title and history.
    ASSERT_TRUE(test::waitUntil([&] { return store.card(id)->previewTitle == QStringLiteral("Harbour log"); }, 30000));
    EXPECT_EQ(store.card(id)->lastPreviewURL, address);
    EXPECT_FALSE(store.card(id)->linkHistory.value_or(QList<LinkVisit>{}).isEmpty());
    std::optional<bool> tried;
    ASSERT_TRUE(test::waitUntil(
        [&] {
            page->page()->runJavaScript(QStringLiteral("window.tried === true"),
                                        [&](const QVariant& v) { tried = v.toBool(); });
            return tried.value_or(false);
        },
        10000));
    QTest::qWait(300);
    EXPECT_EQ(store.cards().size(), cardsBefore) << "a script's own window.open adds no card";
    EXPECT_EQ(server.requests.value(QStringLiteral("/elsewhere")), 0);

    // Clicking the empty canvas leaves the card: its page is frozen and the card shows its face.
    QPointer<CanvasWebView> kept(page);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, QPointF(view->frame().width() + 200, -40)));
    ASSERT_TRUE(test::waitUntil([&] { return !view->isActive(); }));
    EXPECT_EQ(view->liveWidget(), nullptr);
    EXPECT_EQ(view->face(), CardFace::frozenPicture);
    ASSERT_TRUE(kept);
    EXPECT_FALSE(kept->isVisible());
    EXPECT_EQ(kept->page()->lifecycleState(), QWebEnginePage::LifecycleState::Frozen);
    auto* sessions = qobject_cast<BrowserSessionManager*>(document().webSessions.data());
    ASSERT_NE(sessions, nullptr);
    EXPECT_TRUE(sessions->isSuspended(id));

    // Clicked again, the same page comes back, not loaded again.
    const int loads = server.requests.value(QStringLiteral("/harbour"));
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, QPointF(view->frame().width() / 2, 60)));
    ASSERT_TRUE(test::waitUntil([&] { return view->liveWidget() == kept.data(); }));
    EXPECT_TRUE(test::waitUntil([&] { return kept->isVisible(); }));
    EXPECT_EQ(server.requests.value(QStringLiteral("/harbour")), loads);

    // The card deleted, its page goes with it.
    store.library().deleting().deleteCard(id);
    EXPECT_FALSE(sessions->hasSession(id));
    EXPECT_TRUE(test::waitUntil([&] { return kept.isNull(); }));
}

TEST_F(LivePagesApp, APageThatFillsTheCanvasTakesItsOwnFindAndZoomKeys)
{
    test::LocalPageServer server;
    server.pages.insert(QStringLiteral("/chart"),
                        QStringLiteral("<!DOCTYPE html><html><head><title>Chart</title></head>"
                                       "<body><p>soundings</p></body></html>"));
    VelmStore& store = app->store();
    const VelmCard link{.kind = CardKind::link, .title = QStringLiteral("Chart"),
                        .body = server.address(QStringLiteral("/chart")), .x = 900, .y = 500, .width = 420,
                        .height = 320};
    QList<VelmCard> cards = store.cards();
    cards << link;
    store.setCards(cards);
    NativeCardView* view = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (view = document().cardViews().value(link.id)) != nullptr; }));
    document().activateCard(link.id);
    CanvasWebView* page = qobject_cast<CanvasWebView*>(view->liveWidget());
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return store.card(link.id)->previewTitle == QStringLiteral("Chart"); }, 30000));
    ASSERT_TRUE(test::waitUntil([&] { return page->view()->focusProxy() != nullptr; }, 10000));
    QWidget* keys = page->view()->focusProxy();

    // On the canvas the keys are the canvas's.
    QTest::keyClick(keys, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(page->pageZoom(), 1.0);
    EXPECT_FALSE(store.card(link.id)->previewZoom);

    // Filling the canvas, the page takes them; its zoom is kept with the card.
    document().openOnDoubleClick(link.id);
    ASSERT_TRUE(view->isExpanded());
    ASSERT_EQ(view->liveWidget(), page);
    QTest::keyClick(keys, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(page->pageZoom(), 1.1);
    EXPECT_TRUE(test::waitUntil([&] { return store.card(link.id)->previewZoom == 1.1; }));
    QTest::keyClick(keys, Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(page->findBarIsOpen());

    // The page's menu keeps the page as a card of its own, filed with this one.
    const qsizetype before = store.cards().size();
    // The menu hangs from the page, which may go before the test ends when its card is left.
    QPointer<QMenu> menu = page->makePageMenu();
    const auto dropMenu = qScopeGuard([&] { delete menu.data(); });
    QAction* savePage = menu->findChild<QAction*>(QStringLiteral("savePageToCanvas"));
    ASSERT_NE(savePage, nullptr);
    savePage->trigger();
    ASSERT_TRUE(test::waitUntil([&] { return store.cards().size() == before + 1; }, 10000));
    const VelmCard& saved = store.cards().constLast();
    EXPECT_EQ(saved.kind, CardKind::link);
    EXPECT_EQ(saved.body, link.body);
}

}  // namespace
}  // namespace tivorel
