#include "tests/store/content/ContentTestStore.h"
#include "app/Localization.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryPaths.h"
#include "tests/support/TestEnvironment.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <malloc.h>

namespace tivorel {
namespace {

struct LinkNavigationTest : ::testing::Test
{
    LinkNavigationTest() { Localized::setLanguage(ResolvedLanguage::chinese); }

    test::TempStorage storage;
    test::ContentTestStore store{storage.path()};
    VelmStore_LinkNavigation& links = store.linkNavigation();

    QUuid addLink(const QString& address = {})
    {
        return store.add(VelmCard{.kind = CardKind::link, .body = address, .width = 300, .height = 200});
    }
    QStringList historyURLs(const QUuid& id) const
    {
        QStringList urls;
        for (const LinkVisit& visit : store.card(id).linkHistory.value_or(QList<LinkVisit>{}))
            urls << visit.url;
        return urls;
    }
};

TEST_F(LinkNavigationTest, ABlankCardTakesItsFirstAddressAsOneUndoStep)
{
    struct Case
    {
        const char* name;
        QString typed;
        QString address;
        QString title;
        QString fileName;
    };
    const std::vector<Case> cases{
        {"bare domain", QStringLiteral(" example.org "), QStringLiteral("https://example.org"),
         QStringLiteral("example.org"), QStringLiteral("example.org.webloc")},
        {"sentence becomes a search", QStringLiteral("how to bake"),
         QStringLiteral("https://www.google.com/search?q=how%20to%20bake"), QStringLiteral("www.google.com"),
         QStringLiteral("www.google.com.webloc")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid id = addLink();
        ASSERT_EQ(links.navigateLink(id, c.typed), c.address);
        const VelmCard card = store.card(id);
        EXPECT_EQ(card.body, c.address);
        EXPECT_EQ(card.title, c.title);
        EXPECT_EQ(card.source, c.title);
        EXPECT_EQ(card.lastPreviewURL, c.address);
        EXPECT_EQ(card.previewScrollY, 0.0);
        EXPECT_EQ(card.previewIsOpen, true);
        ASSERT_TRUE(card.filePath);
        EXPECT_EQ(QFileInfo(*card.filePath).fileName(), c.fileName);
        EXPECT_EQ(FileWorkspaceSupport::readWebloc(*card.filePath), c.address);

        EXPECT_EQ(store.undoManager().undoActionName(), QStringLiteral("打开链接"));
        store.undoManager().undo();
        EXPECT_TRUE(store.card(id).body.isEmpty());
        EXPECT_FALSE(store.card(id).filePath);
        EXPECT_TRUE(store.hidden.contains(LibraryPaths::standardized(*card.filePath)));
        store.undoManager().redo();
        EXPECT_EQ(store.card(id), card);
        EXPECT_FALSE(store.hidden.contains(LibraryPaths::standardized(*card.filePath)));
    }
}

TEST_F(LinkNavigationTest, ACardWithAnAddressOnlyMovesItsLivePage)
{
    const QUuid id = addLink(QStringLiteral("https://start.example"));
    QList<VelmCard> cards = store.cards();
    cards.last().title = QStringLiteral("Start");
    cards.last().previewSnapshotPath = QStringLiteral("snap.png");
    store.setCards(cards);

    EXPECT_EQ(links.navigateLink(id, QStringLiteral("other.example")), QStringLiteral("https://other.example"));
    const VelmCard& card = store.card(id);
    EXPECT_EQ(card.body, QStringLiteral("https://start.example"));
    EXPECT_EQ(card.title, QStringLiteral("Start"));
    EXPECT_EQ(card.lastPreviewURL, QStringLiteral("https://other.example"));
    EXPECT_FALSE(card.previewSnapshotPath);
    EXPECT_FALSE(store.undoManager().canUndo());

    EXPECT_FALSE(links.navigateLink(id, QStringLiteral("  \n")));
    EXPECT_FALSE(links.navigateLink(QUuid::createUuid(), QStringLiteral("a.example")));
}

TEST_F(LinkNavigationTest, AStaleLinkFileGoesBeforeTheNewOneIsWritten)
{
    const QString stale = store.folder + QStringLiteral("/old.webloc");
    QFile file(stale);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a property list");
    file.close();
    VelmCard blank{.kind = CardKind::link, .width = 300, .height = 200};
    blank.filePath = stale;
    store.add(blank);

    links.navigateLink(blank.id, QStringLiteral("example.org"));
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_EQ(QFileInfo(*store.card(blank.id).filePath).fileName(), QStringLiteral("example.org.webloc"));
}

TEST_F(LinkNavigationTest, HistoryKeepsOneEntryPerPageNewestFirst)
{
    const QUuid id = addLink(QStringLiteral("https://a.example"));
    links.recordLinkVisit(id, QStringLiteral("https://a.example/"), QStringLiteral("A"));
    const QUuid firstVisit = store.card(id).linkHistory->first().id;
    links.recordLinkVisit(id, QStringLiteral("https://b.example/page"), QStringLiteral("B"));
    // The same page in other letter case and without its bare slash; no title this time.
    links.recordLinkVisit(id, QStringLiteral("HTTPS://A.EXAMPLE"), std::nullopt);

    const QList<LinkVisit> history = *store.card(id).linkHistory;
    ASSERT_EQ(history.size(), 2);
    EXPECT_EQ(history[0].url, QStringLiteral("HTTPS://A.EXAMPLE"));
    EXPECT_EQ(history[0].title, QStringLiteral("A"));
    EXPECT_NE(history[0].id, firstVisit);
    EXPECT_EQ(history[1].url, QStringLiteral("https://b.example/page"));

    for (int page = 0; page < 40; ++page)
        links.recordLinkVisit(id, QStringLiteral("https://p%1.example").arg(page), std::nullopt);
    EXPECT_EQ(store.card(id).linkHistory->size(), VelmStore_LinkNavigation::historyLimit);
    EXPECT_EQ(historyURLs(id).first(), QStringLiteral("https://p39.example"));
    EXPECT_FALSE(store.undoManager().canUndo());
}

TEST_F(LinkNavigationTest, AReloadKeepsTheScrollAndPictureAnotherPageResetsThem)
{
    const QUuid id = addLink(QStringLiteral("https://a.example"));
    links.recordLinkVisit(id, QStringLiteral("https://a.example/x"), QStringLiteral("X"));
    QList<VelmCard> cards = store.cards();
    cards.last().previewScrollY = 120;
    cards.last().previewSnapshotPath = QStringLiteral("x.png");
    store.setCards(cards);

    links.recordLinkVisit(id, QStringLiteral("HTTPS://A.example/x"), QStringLiteral("X again"));
    EXPECT_EQ(store.card(id).previewScrollY, 120);
    EXPECT_EQ(store.card(id).previewSnapshotPath, QStringLiteral("x.png"));
    EXPECT_EQ(store.card(id).previewTitle, QStringLiteral("X again"));

    links.recordLinkVisit(id, QStringLiteral("https://a.example/y"), std::nullopt);
    EXPECT_EQ(store.card(id).previewScrollY, 0);
    EXPECT_FALSE(store.card(id).previewSnapshotPath);
    EXPECT_FALSE(store.card(id).previewTitle);

    // An empty address still moves the live page but adds no entry.
    const qsizetype entries = store.card(id).linkHistory->size();
    links.recordLinkVisit(id, QString(), std::nullopt);
    EXPECT_EQ(store.card(id).lastPreviewURL, QString());
    EXPECT_EQ(store.card(id).linkHistory->size(), entries);
}

TEST_F(LinkNavigationTest, TheShownPageBecomesTheStartingAddressUndoably)
{
    const QUuid blank = addLink();
    links.navigateLink(blank, QStringLiteral("start.example"));
    const QString file = *store.card(blank).filePath;
    links.recordLinkVisit(blank, QStringLiteral("https://next.example/page"), std::nullopt);

    links.setCurrentLinkAsStartingPoint(blank);
    EXPECT_EQ(store.card(blank).body, QStringLiteral("https://next.example/page"));
    EXPECT_EQ(store.card(blank).source, QStringLiteral("next.example"));
    EXPECT_EQ(store.card(blank).title, QStringLiteral("start.example"));
    EXPECT_EQ(FileWorkspaceSupport::readWebloc(file), QStringLiteral("https://next.example/page"));
    EXPECT_EQ(store.undoManager().undoActionName(), QStringLiteral("把这一页设为这张卡的首页"));

    store.undoManager().undo();
    EXPECT_EQ(store.card(blank).body, QStringLiteral("https://start.example"));
    EXPECT_EQ(store.card(blank).source, QStringLiteral("start.example"));
    EXPECT_EQ(FileWorkspaceSupport::readWebloc(file), QStringLiteral("https://start.example"));
    store.undoManager().redo();
    EXPECT_EQ(store.card(blank).body, QStringLiteral("https://next.example/page"));

    // The shown page already is the starting address: no new step, so undo still goes back
    // to the first address.
    links.setCurrentLinkAsStartingPoint(blank);
    store.undoManager().undo();
    EXPECT_EQ(store.card(blank).body, QStringLiteral("https://start.example"));
}

// The shown address is read from the card list, which the first write of the card replaces.
// The allocator is told to wipe what is freed, so an address still read from the replaced list
// comes out empty every time instead of only when other work happens to reuse that memory.
TEST_F(LinkNavigationTest, TheStartingAddressReachesTheLinkFileWhenTheOldCardListIsGone)
{
    // Enough cards that the list's storage is freed through the path that wipes it (small
    // blocks are kept aside per thread untouched).
    for (int i = 0; i < 8; ++i)
        addLink(QStringLiteral("https://other%1.example").arg(i));
    const QUuid blank = addLink();
    links.navigateLink(blank, QStringLiteral("start.example"));
    const QString file = *store.card(blank).filePath;
    links.recordLinkVisit(blank, QStringLiteral("https://next.example/page"), std::nullopt);

    struct WipeFreedMemory
    {
        // A non-zero setting whose low byte, the byte written, is zero.
        WipeFreedMemory() { mallopt(M_PERTURB, 0x100); }
        ~WipeFreedMemory() { mallopt(M_PERTURB, 0); }
    };
    {
        const WipeFreedMemory wiping;
        links.setCurrentLinkAsStartingPoint(blank);
    }
    EXPECT_EQ(FileWorkspaceSupport::readWebloc(file), QStringLiteral("https://next.example/page"));
    EXPECT_EQ(store.card(blank).body, QStringLiteral("https://next.example/page"));
    EXPECT_EQ(store.card(blank).source, QStringLiteral("next.example"));
}

TEST_F(LinkNavigationTest, ClearingTheHistoryIsOneUndoStepOnlyWhenThereIsOne)
{
    const QUuid id = addLink(QStringLiteral("https://a.example"));
    links.clearLinkHistory(id);
    EXPECT_FALSE(store.undoManager().canUndo());

    links.recordLinkVisit(id, QStringLiteral("https://a.example/1"), std::nullopt);
    links.recordLinkVisit(id, QStringLiteral("https://a.example/2"), std::nullopt);
    const QList<LinkVisit> before = *store.card(id).linkHistory;
    links.clearLinkHistory(id);
    ASSERT_TRUE(store.card(id).linkHistory);
    EXPECT_TRUE(store.card(id).linkHistory->isEmpty());
    EXPECT_EQ(store.undoManager().undoActionName(), QStringLiteral("清空浏览记录"));
    store.undoManager().undo();
    EXPECT_EQ(store.card(id).linkHistory, before);
    store.undoManager().redo();
    EXPECT_TRUE(store.card(id).linkHistory->isEmpty());
}

}  // namespace
}  // namespace tivorel
