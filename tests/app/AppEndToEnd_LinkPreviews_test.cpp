#include "app/AppComposition.h"
#include "store/core/VelmStore.h"
#include "store/links/VelmStore_LinkPreviews.h"
#include "tests/support/FailingPageServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// The app as it ships: a link card that is there before the window asks for its page only
// once the window is on screen.
TEST(AppEndToEndLinkPreviews, APageIsAskedForOnlyOnceTheWindowIsShown)
{
    test::TempStorage storage;
    test::FailingPageServer server;
    ASSERT_TRUE(server.isListening());
    AppComposition app(QDir(storage.path()).absolutePath());
    VelmStore& store = app.store();
    const QString page = server.page();
    QList<VelmCard> cards = store.cards();
    cards << VelmCard{.kind = CardKind::link, .title = QStringLiteral("link"), .body = page, .width = 300, .height = 200};
    store.setCards(cards);
    const QSet<QString>& inFlight = store.linkPreviews().linkPreviews().inFlight;
    const QString key = LinkPreviewStore::key(page);
    EXPECT_FALSE(inFlight.contains(key));

    app.showAndRaise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    ASSERT_TRUE(test::waitUntil([&] { return server.requests == 1 && !inFlight.contains(key); }, 30000));
    const std::optional<LinkPreview> failed = store.linkPreviews().linkPreviews().preview(page);
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->failedFetches, 1);
    store.flushPersistence();
}

}  // namespace
}  // namespace tivorel
