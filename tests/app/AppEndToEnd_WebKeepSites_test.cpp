// The app as it ships: the keep button over a live page's picture is switched off for a site
// from the page's own menu, remembered with the person's choices and honoured by every card on
// that site; the page's pictures are picked from the card's menu and become image cards; a link
// asked for on a new card becomes a link card beside the page; selected text let go on the
// canvas becomes a note there; and when the system runs short of memory the pages put away give
// their memory back.
#include "app/Localization.h"
#include "platform/MemoryPressure.h"
#include "store/core/Preferences.h"
#include "tests/app/ShippedAppTest.h"
#include "tests/support/LocalPageServer.h"
#include "tests/support/TestPictures.h"
#include "web/views/BrowserSessionManager.h"
#include "web/views/CanvasWebView.h"
#include "web/views/ImageHarvestPanel.h"

#include <QMenu>
#include <QPointer>
#include <QScopeGuard>
#include <QPushButton>
#include <QSet>

#include <memory>

namespace tivorel {
namespace {

class WebKeepSitesApp : public test::ShippedAppTest
{
protected:
    test::LocalPageServer server;

    void servePictures()
    {
        const QByteArray png = test::pngBytes(QSize(400, 300), Qt::darkYellow);
        server.files.insert(QStringLiteral("/dune.png"), png);
        for (const QString& path : {QStringLiteral("/dunes"), QStringLiteral("/coast")}) {
            server.pages.insert(path, QStringLiteral("<!DOCTYPE html><html><head><title>Dunes</title></head>"
                                                     "<body style='margin:0'><img src='/dune.png' style='position:"
                                                     "absolute;left:10px;top:10px;width:300px;height:200px'>"
                                                     "<a id=next href='/coast' style='position:absolute;"
                                                     "top:240px'>to the coast</a></body></html>"));
        }
    }

    NativeCardView* addLinkCard(const QString& path, double x)
    {
        const VelmCard link{.kind = CardKind::link, .title = path, .body = server.address(path), .x = x,
                            .y = 300, .width = 420, .height = 340};
        return addCardAndWaitForItsView(link);
    }

    // Clicked, the card shows its page; answers it once loaded.
    CanvasWebView* goLive(NativeCardView* view)
    {
        scroll()->showCanvas(view->sceneBoundingRect().center());
        QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, QPointF(view->frame().width() / 2, 60)));
        EXPECT_TRUE(test::waitUntil([&] { return view->isActive(); }));
        CanvasWebView* page = nullptr;
        EXPECT_TRUE(test::waitUntil([&] { return (page = qobject_cast<CanvasWebView*>(view->liveWidget())) != nullptr; }));
        EXPECT_TRUE(test::waitUntil([&] { return page && page->isVisible() && !page->title().isEmpty() &&
                                                 page->title() == u"Dunes"; },
                                    30000));
        return page;
    }

    static QAction* menuItem(QMenu& menu, const char* name)
    {
        for (QAction* action : menu.actions()) {
            if (action->objectName() == QLatin1String(name))
                return action;
        }
        return nullptr;
    }
};

TEST_F(WebKeepSitesApp, ASiteSwitchedOffInThePagesMenuOffersNoKeepButtonOnAnyCardOfIt)
{
    servePictures();
    NativeCardView* first = addLinkCard(QStringLiteral("/dunes"), 700);
    CanvasWebView* page = goLive(first);
    ASSERT_TRUE(page);
    const QString site = page->url().host();

    page->pointerRestsAt(page->rect().topLeft() + QPoint(150, 100));
    ASSERT_TRUE(test::waitUntil([&] { return page->keepButton() && page->keepButton()->isVisible(); }, 10000));

    // The menu hangs from the page, which may go before the test ends when its card is left.
    QPointer<QMenu> menu = page->makePageMenu();
    const auto dropMenu = qScopeGuard([&] { delete menu.data(); });
    QAction* switchOff = menuItem(*menu, "toggleSiteKeep");
    ASSERT_TRUE(switchOff);
    EXPECT_EQ(switchOff->text(), L("在 %@ 上不显示「存到画布」", site));
    switchOff->trigger();
    EXPECT_FALSE(page->keepButton()->isVisible()) << "switched off, the button goes at once";
    EXPECT_EQ(app->store().preferences().webImageKeepOffSites(), QStringList{site});

    // Another card of the same site offers none either, and its menu offers to switch it on.
    NativeCardView* second = addLinkCard(QStringLiteral("/coast"), 1300);
    CanvasWebView* other = goLive(second);
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->keepButtonMayShow());
    // The menu hangs from the page, which may go before the test ends when its card is left.
    QPointer<QMenu> otherMenu = other->makePageMenu();
    const auto dropOtherMenu = qScopeGuard([&] { delete otherMenu.data(); });
    QAction* switchOn = menuItem(*otherMenu, "toggleSiteKeep");
    ASSERT_TRUE(switchOn);
    EXPECT_EQ(switchOn->text(), L("在 %@ 上显示「存到画布」", site));
    switchOn->trigger();
    EXPECT_TRUE(app->store().preferences().webImageKeepOffSites().isEmpty());
    other->pointerRestsAt(other->rect().topLeft() + QPoint(150, 100));
    EXPECT_TRUE(test::waitUntil([&] { return other->keepButton() && other->keepButton()->isVisible(); }, 10000));
}

TEST_F(WebKeepSitesApp, PicturesPickedFromTheCardsMenuBecomeImageCardsOnce)
{
    servePictures();
    NativeCardView* view = addLinkCard(QStringLiteral("/dunes"), 700);
    const QUuid id = view->card().id;
    // Resting on its face the card has no page to list pictures from.
    {
        std::unique_ptr<QMenu> menu(document().cardMenu(id));
        QAction* pick = nullptr;
        for (QAction* action : menu->actions())
            pick = action->text() == L(QStringLiteral("挑图片放到画布")) ? action : pick;
        ASSERT_TRUE(pick);
        EXPECT_FALSE(pick->isEnabled());
    }
    CanvasWebView* page = goLive(view);
    ASSERT_TRUE(page);
    std::unique_ptr<QMenu> menu(document().cardMenu(id));
    QAction* pick = nullptr;
    for (QAction* action : menu->actions())
        pick = action->text() == L(QStringLiteral("挑图片放到画布")) ? action : pick;
    ASSERT_TRUE(pick && pick->isEnabled());
    pick->trigger();
    ImageHarvestPanel* panel = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (panel = page->harvestPanel()) != nullptr; }, 10000));
    const QString dune = server.address(QStringLiteral("/dune.png"));
    ASSERT_TRUE(test::waitUntil([&] { return panel->visibleAddresses() == QStringList{dune}; }, 20000));
    const qsizetype before = app->store().cards().size();
    QSet<QUuid> earlier;
    for (const VelmCard& card : app->store().cards())
        earlier.insert(card.id);
    panel->togglePicked(dune);
    panel->addPicked();
    ASSERT_TRUE(test::waitUntil([&] { return app->store().cards().size() == before + 1; }, 20000));
    VelmCard made;
    for (const VelmCard& card : app->store().cards())
        made = earlier.contains(card.id) ? made : card;
    EXPECT_EQ(made.kind, CardKind::image);
    EXPECT_EQ(made.source, server.address(QStringLiteral("/dunes")));
    EXPECT_EQ(made.sourceImageURL, dune);
    EXPECT_GT(made.x, view->card().x + view->card().width) << "beside the card it came from";
    EXPECT_TRUE(test::waitUntil([&] { return page->harvestPanel() == nullptr; }, 10000)) << "the picker closes";
    QTest::qWait(200);
    EXPECT_EQ(app->store().cards().size(), before + 1) << "made once";
}

TEST_F(WebKeepSitesApp, ALinkAskedForOnANewCardBecomesALinkCardBesideItsPage)
{
    servePictures();
    NativeCardView* view = addLinkCard(QStringLiteral("/dunes"), 700);
    CanvasWebView* page = goLive(view);
    ASSERT_TRUE(page);
    const QList<QUuid> before = document().cardViews().keys();
    // Where the person opened the menu: over the page.
    const QPoint inViewport = onScreen(view, QPointF(120, 120));
    ASSERT_TRUE(page->onPreviewLinkOnNewCard);
    page->onPreviewLinkOnNewCard(QUrl(server.address(QStringLiteral("/coast"))), QStringLiteral(" to the coast "),
                                 viewport()->mapToGlobal(inViewport));
    std::optional<VelmCard> made;
    ASSERT_TRUE(test::waitUntil([&] {
        for (const VelmCard& card : app->store().cards()) {
            if (!before.contains(card.id) && card.kind == CardKind::link)
                made = card;
        }
        return made.has_value();
    }));
    EXPECT_EQ(made->body, server.address(QStringLiteral("/coast")));
    EXPECT_EQ(made->title, QStringLiteral("to the coast"));
    // A card taken from a page is filed with it: the store puts it beside the page's card, clear of it.
    const QRectF source(view->card().x, view->card().y, view->card().width, view->card().height);
    EXPECT_FALSE(source.intersects(QRectF(made->x, made->y, made->width, made->height)));
}

TEST_F(WebKeepSitesApp, SelectedTextLetGoOnTheCanvasBecomesANoteThereAndElsewhereNothing)
{
    servePictures();
    NativeCardView* view = addLinkCard(QStringLiteral("/dunes"), 700);
    CanvasWebView* page = goLive(view);
    ASSERT_TRUE(page && page->onSelectionDropped);
    const QString address = server.address(QStringLiteral("/dunes"));
    const auto notesNow = [&] {
        QList<VelmCard> notes;
        for (const VelmCard& card : app->store().cards()) {
            if (card.kind == CardKind::text && card.body.contains(QStringLiteral("sand")))
                notes << card;
        }
        return notes;
    };
    // Let go below the card, on the canvas.
    const QPoint onCanvas = onScreen(view, QPointF(view->frame().width() / 2, view->frame().height() + 60));
    ASSERT_TRUE(viewport()->rect().contains(onCanvas));
    page->onSelectionDropped(QStringLiteral("fine sand"), address, QStringLiteral("Dunes"),
                             viewport()->mapToGlobal(onCanvas));
    ASSERT_TRUE(test::waitUntil([&] { return notesNow().size() == 1; }));
    const VelmCard note = notesNow().first();
    const QPointF expected = scroll()->mapToScene(onCanvas) - QPointF(50000, 50000) - QPointF(150, 40);
    EXPECT_NEAR(note.x, expected.x(), 1);
    EXPECT_NEAR(note.y, expected.y(), 1);
    EXPECT_TRUE(note.body.contains(address)) << "it links back to its page";

    // Let go outside the canvas (on the sidebar): nothing is made.
    page->onSelectionDropped(QStringLiteral("more sand"), address, QStringLiteral("Dunes"),
                             app->window().mapToGlobal(QPoint(20, 300)));
    QTest::qWait(200);
    EXPECT_EQ(notesNow().size(), 1);
}

TEST_F(WebKeepSitesApp, UnderMemoryPressurePagesPutAwayEnd)
{
    servePictures();
    NativeCardView* first = addLinkCard(QStringLiteral("/dunes"), 700);
    ASSERT_TRUE(goLive(first));
    NativeCardView* second = addLinkCard(QStringLiteral("/coast"), 1300);
    ASSERT_TRUE(goLive(second));
    auto* sessions = qobject_cast<BrowserSessionManager*>(document().webSessions.data());
    ASSERT_TRUE(sessions);
    // The machine's own memory pressure, felt by the watcher while many tests run, may have put
    // the page away already; either way it is no longer live.
    ASSERT_TRUE(test::waitUntil([&] {
        const QUuid id = first->card().id;
        return !first->isActive() && (sessions->isSuspended(id) || !sessions->hasSession(id));
    }, 10000))
        << "session " << sessions->hasSession(first->card().id) << " active " << first->isActive() << " live "
        << sessions->liveCount();

    // What the kernel's pressure file tells, through the watcher the app made.
    auto* pressure = sessions->findChild<MemoryPressure*>();
    ASSERT_TRUE(pressure);
    emit pressure->pressureRaised();
    EXPECT_FALSE(sessions->hasSession(first->card().id));
    EXPECT_TRUE(sessions->liveWebView(second->card().id)) << "the page in use stays";
}

}  // namespace
}  // namespace tivorel
