#include "store/core/VelmStore.h"

#include "app/Localization.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore_ViewStates.h"
#include "store/persistence/BoardKeyedFile.h"
#include "store/records/VelmBoard.h"
#include "store/persistence/BoardsFile.h"
#include "store/persistence/CardsFile.h"
#include "tests/store/persistence/FailingDisk.h"
#include "tests/store/records/RecordTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <limits>

namespace tivorel {
namespace {

using test::contents;
using test::put;

QList<VelmCard> someCards(int count, CardKind kind = CardKind::text)
{
    QList<VelmCard> cards;
    for (int i = 0; i < count; ++i)
        cards.append(VelmCard{.id = QUuid::createUuidV5(QUuid(), QString::number(i)), .kind = kind, .createdAt = 1000.0 + i});
    return cards;
}

// A store over a fresh data folder with its own settings file.
struct StoreFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));

    // Start-up has loaded what there was.
    void started() { store->finishRestoringPersistence(); }
    QString message() const { return store->notice() ? store->notice()->message : QString(); }
};

TEST(VelmStoreCards, ChangesWhileRestoringOnlyBumpTheRevision)
{
    StoreFixture f;
    QSignalSpy changed(f.store.get(), &VelmStore::cardsChanged);
    f.store->setCards(someCards(2));
    EXPECT_EQ(f.store->cardsRevision(), 1);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_FALSE(f.store->isCardsSavePending());

    f.started();
    f.store->setCards(someCards(3));
    EXPECT_EQ(f.store->cardsRevision(), 2);
    EXPECT_TRUE(f.store->isCardsSavePending());
}

TEST(VelmStoreCards, ABurstOfChangesIsSavedOnceAfterThePause)
{
    StoreFixture f;
    f.started();
    for (int count = 1; count <= 5; ++count)
        f.store->setCards(someCards(count));
    EXPECT_FALSE(QFile::exists(f.store->dataURL()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.store->isCardsSavePending(); }, 3000));
    f.store->waitForPendingWrites();
    EXPECT_EQ(contents(f.store->dataURL()), *CardsFile::encode(someCards(5)));
    EXPECT_EQ(contents(f.store->dataBackupURL()), contents(f.store->dataURL()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return f.store->lastSavedCardCount() == 5; }, 3000));
}

TEST(VelmStoreCards, AnEmptiedLibraryStopsOnlyTheBackgroundSave)
{
    StoreFixture f;
    f.started();
    f.store->setLibraryLooksEmptied(true);
    f.store->setCards(someCards(2));
    const int revision = f.store->cardsRevision();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.store->isCardsSavePending(); }, 3000));
    f.store->waitForPendingWrites();
    EXPECT_FALSE(QFile::exists(f.store->dataURL()));
    EXPECT_EQ(revision, 1);

    EXPECT_TRUE(f.store->saveCardsNow());
    EXPECT_EQ(contents(f.store->dataURL()), *CardsFile::encode(someCards(2)));
}

TEST(VelmStoreCards, DeletingTheCardBeingEditedInPlaceEndsTheEditing)
{
    StoreFixture f;
    const QList<VelmCard> cards = someCards(2);
    f.store->setCards(cards);
    f.store->setEditingInPlaceCardID(cards[1].id);
    f.store->setCards({cards[0]});
    EXPECT_FALSE(f.store->editingInPlaceCardID());
}

TEST(VelmStoreCards, LinkPreviewsAreFetchedOnlyForListsWithLinks)
{
    StoreFixture f;
    int fetches = 0;
    f.store->setLinkPreviewFetch([&] { ++fetches; });
    f.store->setCards(someCards(1, CardKind::link));  // restoring: no fetch
    f.started();
    f.store->setCards(someCards(2, CardKind::text));
    EXPECT_EQ(fetches, 0);
    f.store->setCards(someCards(2, CardKind::link));
    EXPECT_EQ(fetches, 1);
}

TEST(VelmStoreCards, ANonFiniteNumberNeverReachesTheListSoSavesKeepWorking)
{
    StoreFixture f;
    f.started();
    QList<VelmCard> cards = someCards(2);
    cards[0].x = 40;
    cards[0].imageScale = 2;
    f.store->setCards(cards);

    QList<VelmCard> bad = cards;
    bad[0].x = std::numeric_limits<double>::quiet_NaN();
    bad[0].imageScale = std::numeric_limits<double>::infinity();
    bad[1].previewZoom = std::numeric_limits<double>::infinity();  // new number: dropped
    f.store->setCards(bad);
    EXPECT_EQ(f.store->cards()[0].x, 40);
    EXPECT_EQ(f.store->cards()[0].imageScale, 2);
    EXPECT_FALSE(f.store->cards()[1].previewZoom);

    VelmCard one = f.store->cards()[1];
    one.width = -std::numeric_limits<double>::infinity();
    ASSERT_TRUE(f.store->setCard(one));
    EXPECT_EQ(f.store->card(one.id)->width, 0);  // the stored card's width
    EXPECT_TRUE(f.store->saveCardsNow());
    EXPECT_FALSE(f.store->notice());
}

// Each save is told which cards changed since the one before, from the changes the store keeps;
// whatever mix of changes comes between saves (in place, several, more than are kept, a list set
// whole) and across a start, a fresh read of the files gives the store's cards.
TEST(VelmStoreCards, SavesToldWhatChangedLeaveTheStoresCardsOnDisk)
{
    StoreFixture f;
    const auto heldOnDisk = [&] {
        SaveQueue queue;
        return CardsFile(SavePlaces{f.store->dataURL(), f.store->dataBackupURL()}, queue).load().cards;
    };
    const auto edited = [&](qsizetype at, const QString& title) {
        VelmCard card = f.store->cards().at(at);
        card.title = title;
        return card;
    };
    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Step> steps = {
        {"one card set", [&] { f.store->setCard(edited(4, QStringLiteral("four"))); }},
        {"the same card set again", [&] { f.store->setCard(edited(4, QStringLiteral("four again"))); }},
        {"changed and added as one",
         [&] {
             VelmStore::CardChanges changes;
             changes.changed = {{1, edited(1, QStringLiteral("one"))}, {7, edited(7, QStringLiteral("seven"))}};
             changes.added = someCards(44).mid(40);
             f.store->changeCards(std::move(changes));
         }},
        {"an added card set", [&] { f.store->setCard(edited(42, QStringLiteral("forty-two"))); }},
        {"two cards set before one save",
         [&] {
             f.store->setCard(edited(2, QStringLiteral("two")));
             f.store->setCard(edited(30, QStringLiteral("thirty")));
         }},
        {"appended", [&] { f.store->appendCards(someCards(46).mid(44)); }},
        {"more changes than the store keeps",
         [&] {
             for (int i = 0; i < 20; ++i)
                 f.store->setCard(edited(i, QStringLiteral("round %1").arg(i)));
         }},
        {"a card removed",
         [&] {
             QList<VelmCard> cards = f.store->cards();
             cards.removeAt(9);
             f.store->setCards(cards);
         }},
        {"a card set after the removal", [&] { f.store->setCard(edited(20, QStringLiteral("twenty"))); }},
        {"nothing changed", [] {}},
    };
    f.started();
    f.store->setCards(someCards(40));
    ASSERT_TRUE(f.store->saveCardsNow());
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        for (const Step& step : steps) {
            SCOPED_TRACE(step.name);
            step.change();
            ASSERT_TRUE(f.store->saveCardsNow());
            EXPECT_EQ(heldOnDisk(), f.store->cards());
        }
        // Again after a start that read what was saved.
        f.store.reset();
        f.store = std::make_unique<VelmStore>(
            f.storage.path(), std::make_unique<Preferences>(f.storage.filePath(QStringLiteral("settings.ini"))));
        ASSERT_TRUE(f.store->load());
        f.started();
    }
}

// Appending is the way a large list grows a share at a time: it is a change like any other
// (revision, save, link previews) and keeps the list free of numbers that are not finite.
TEST(VelmStoreCards, AppendedCardsGoToTheEndAsAChangeOfTheList)
{
    StoreFixture f;
    f.started();
    int fetches = 0;
    f.store->setLinkPreviewFetch([&] { ++fetches; });
    const QList<VelmCard> first = someCards(2);
    f.store->setCards(first);
    f.store->saveCardsNow();
    const int revision = f.store->cardsRevision();

    QList<VelmCard> more = someCards(2, CardKind::link);
    more[1].y = std::numeric_limits<double>::quiet_NaN();
    more[1].previewZoom = std::numeric_limits<double>::infinity();
    f.store->appendCards(more);
    f.store->appendCards({});  // nothing to add: no change

    ASSERT_EQ(f.store->cards().size(), 4);
    QList<QUuid> ids;
    for (const VelmCard& card : f.store->cards())
        ids << card.id;
    EXPECT_EQ(ids, (QList<QUuid>{first[0].id, first[1].id, more[0].id, more[1].id}));
    EXPECT_TRUE(f.store->cards()[3].hasOnlyFiniteNumbers());
    EXPECT_FALSE(f.store->cards()[3].previewZoom);
    EXPECT_EQ(f.store->cardsRevision(), revision + 1);
    EXPECT_TRUE(f.store->isCardsSavePending());
    EXPECT_EQ(fetches, 1);
}

// Cards changed where they stand and cards added after them: one change of the list (one
// revision, a save), made in the list itself, numbers that are not finite handled as setCards
// handles them.
TEST(VelmStoreCards, ChangedCardsAreChangedWhereTheyStandAsOneChange)
{
    StoreFixture f;
    f.started();
    QList<VelmCard> first = someCards(3);
    first[1].x = 40;
    f.store->setCards(first);
    f.store->saveCardsNow();
    first.clear();  // the store alone holds its list
    const VelmCard* storage = f.store->cards().constData();
    const int revision = f.store->cardsRevision();

    VelmCard changed = f.store->cards()[1];
    changed.body = QStringLiteral("Changed");
    changed.x = std::numeric_limits<double>::quiet_NaN();
    LibraryHost::CardChanges changes;
    changes.changed.emplace_back(1, changed);
    f.store->changeCards(std::move(changes));
    EXPECT_EQ(f.store->cards().constData(), storage);
    EXPECT_EQ(f.store->cards()[1].body, QStringLiteral("Changed"));
    EXPECT_EQ(f.store->cards()[1].x, 40);  // the stored card's number
    EXPECT_EQ(f.store->cardsRevision(), revision + 1);
    EXPECT_TRUE(f.store->isCardsSavePending());

    changed = f.store->cards()[2];
    changed.title = QStringLiteral("Also changed");
    VelmCard added = someCards(1, CardKind::text).first();
    added.y = std::numeric_limits<double>::infinity();
    changes = {};
    changes.changed.emplace_back(2, changed);
    changes.added = {added};
    f.store->changeCards(std::move(changes));
    ASSERT_EQ(f.store->cards().size(), 4);
    EXPECT_EQ(f.store->cards()[2].title, QStringLiteral("Also changed"));
    EXPECT_EQ(f.store->cards()[3].id, added.id);
    EXPECT_TRUE(f.store->cards()[3].hasOnlyFiniteNumbers());
    EXPECT_EQ(f.store->cardsRevision(), revision + 2);

    f.store->changeCards({});  // nothing changed: no change told
    EXPECT_EQ(f.store->cardsRevision(), revision + 2);
}

TEST(VelmStoreLoad, NoticesTellWhatStartUpFound)
{
    const QByteArray good = *CardsFile::encode(someCards(3));
    const QByteArray broken = "[{\"id\":1}]";
    struct Case
    {
        const char* name;
        std::optional<QByteArray> primary;
        std::optional<QByteArray> backup;
        bool loaded;
        qsizetype cards;
        QString notice;
    };
    const std::vector<Case> cases = {
        {"first start", std::nullopt, std::nullopt, false, 0, QString()},
        {"main good", good, std::nullopt, true, 3, QString()},
        {"backup used", broken, good, true, 3,
         L(QStringLiteral("上次关闭时没存完，已经用最近一份备份恢复。看起来不对的话，到 设置 › 文件与备份 换一份。"))},
        {"nothing usable", broken, broken, false, 0, L(QStringLiteral("画布读不出来，原来的文件留着没动。到 设置 › 文件与备份 换一份。"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreFixture f;
        if (c.primary)
            put(f.store->dataURL(), *c.primary);
        if (c.backup)
            put(f.store->dataBackupURL(), *c.backup);
        EXPECT_EQ(f.store->load(), c.loaded);
        EXPECT_EQ(f.store->cards().size(), c.cards);
        EXPECT_EQ(f.store->lastSavedCardCount(), int(c.cards));
        EXPECT_EQ(f.message(), c.notice);
        if (!c.notice.isEmpty()) {
            EXPECT_EQ(f.store->notice()->title, L(QStringLiteral("文件空间")));
            EXPECT_EQ(f.store->notice()->openSettings, SettingsSection::files);
        }
    }
}

TEST(VelmStoreSave, FailuresAreReportedWithTheRightNotice)
{
    StoreFixture f;
    f.started();
    f.store->setCards(someCards(2));
    ASSERT_TRUE(f.store->saveCardsNow());
    {
        test::FileSizeLimit fullDisk(100);
        f.store->setCards(someCards(40));
        EXPECT_FALSE(f.store->saveCardsNow());
    }
    EXPECT_EQ(f.message(), L(QStringLiteral("刚才的改动没存上，之前存好的都还在。再改一下试试；还不行就重启。")));
    EXPECT_EQ(f.store->lastSavedCardCount(), 2);
    EXPECT_EQ(contents(f.store->dataURL()), *CardsFile::encode(someCards(2)));
}

TEST(VelmStoreSave, AFileThatCouldNotBeKeptIsNotOverwrittenAndThePersonIsTold)
{
    StoreFixture f;
    const QByteArray unreadable = "[" + QByteArray(5000, ' ') + "{}]";
    put(f.store->dataURL(), unreadable);
    test::FileSizeLimit fullDisk(1024);  // no room for the copy
    EXPECT_FALSE(f.store->load());
    f.started();
    f.store->setCards(someCards(1));
    EXPECT_FALSE(f.store->saveCardsNow());
    EXPECT_TRUE(f.message().contains(QStringLiteral("velm.json")));
    EXPECT_EQ(contents(f.store->dataURL()), unreadable);
}

TEST(VelmStoreFiles, CardsAndCanvasesAreWrittenWithTheirKeysInFieldOrder)
{
    StoreFixture f;
    f.started();
    const QUuid boardID(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC96400"));
    VelmBoard board = VelmBoard::make(boardID, QStringLiteral("Ideas"), std::nullopt, std::nullopt, VelmBoard::Role::canvas,
                                      BoardIcon::symbol(QStringLiteral("doc"), BoardTint::red));
    board.createdAt = 7;
    f.store->setBoards({board});
    const VelmCard card{.id = QUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC96401")),
                        .kind = CardKind::link,
                        .title = QStringLiteral("t"),
                        .body = QStringLiteral("https://example.org"),
                        .tags = {QStringLiteral("a")},
                        .colorIndex = 2,
                        .createdAt = 1000.5,
                        .x = 1.5,
                        .y = 2,
                        .width = 300,
                        .height = 200,
                        .boardID = boardID,
                        .linkHistory = QList<LinkVisit>{LinkVisit{.id = QUuid(QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC96402")),
                                                                  .url = QStringLiteral("u"),
                                                                  .title = QStringLiteral("p"),
                                                                  .visitedAt = 5}},
                        .role = CardRole::finding};
    f.store->setCards({card});
    ASSERT_TRUE(f.store->saveCardsNow());

    EXPECT_EQ(contents(f.store->dataURL()),
              QByteArray(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC96401","kind":"link","title":"t","body":"https://example.org",)"
                         R"("source":"","tags":["a"],"colorIndex":2,"createdAt":1000.5,"x":1.5,"y":2,"width":300,"height":200,)"
                         R"("boardID":"6F9619FF-8B86-D011-B42D-00C04FC96400","linkHistory":[{"id":"6F9619FF-8B86-D011-B42D-00C04FC96402",)"
                         R"("url":"u","title":"p","visitedAt":5}],"role":"finding"}])"));
    EXPECT_EQ(contents(f.store->boardsURL()),
              QByteArray(R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC96400","name":"Ideas","role":"canvas","isPinned":false,)"
                         R"("icon":{"symbol":"doc","tint":"red"},"createdAt":7}])"));
    // What is written in order reads back as it was.
    const auto read = CardsFile::decode(contents(f.store->dataURL()));
    ASSERT_TRUE(read);
    EXPECT_EQ(*read, QList<VelmCard>{card});
}

TEST(VelmStoreBoards, AssigningWritesBothFilesExceptWhileRestoring)
{
    StoreFixture f;
    const QList<VelmBoard> boards{VelmBoard::make(QUuid::createUuid(), QStringLiteral("读书"))};
    f.store->setBoards(boards);
    f.store->waitForPendingWrites();
    EXPECT_FALSE(QFile::exists(f.store->boardsURL()));

    f.started();
    f.store->setBoards(boards);
    f.store->waitForPendingWrites();
    EXPECT_EQ(contents(f.store->boardsURL()), *BoardsFile::encode(boards));
    EXPECT_EQ(contents(f.store->boardsBackupURL()), *BoardsFile::encode(boards));

    StoreFixture other;
    put(other.store->boardsURL(), "not json");
    put(other.store->boardsBackupURL(), *BoardsFile::encode(boards));
    other.store->loadBoards();
    EXPECT_EQ(other.store->boards(), boards);
    EXPECT_EQ(other.message(), L(QStringLiteral("画布列表上次没存完，已经恢复。")));
}

TEST(VelmStoreClusters, SavedUnderBoardKeysExceptWhileRestoring)
{
    StoreFixture f;
    const QUuid board = QUuid::createUuid();
    AISuggestedCluster a;
    a.name = QStringLiteral("a");
    AISuggestedCluster b;
    b.name = QStringLiteral("b");
    f.store->aiClusterStates().insert(boardKey(board), {a});
    f.store->aiClusterStates().insert(boardKey(std::nullopt), {b});
    f.store->saveAIClusters();
    EXPECT_FALSE(QFile::exists(f.store->aiClustersURL()));

    f.started();
    f.store->saveAIClusters();
    const QJsonObject written = QJsonDocument::fromJson(contents(f.store->aiClustersURL())).object();
    EXPECT_EQ(written.keys(), (QStringList{boardKey(board), QStringLiteral("default")}));

    const ClusterStates saved = f.store->aiClusterStates();
    f.store->aiClusterStates().clear();
    f.store->loadAIClusters();
    EXPECT_EQ(f.store->aiClusterStates(), saved);

    // A failed write is told, not swallowed.
    QFile::remove(f.store->aiClustersURL());
    QDir().mkdir(f.store->aiClustersURL());
    f.store->saveAIClusters();
    EXPECT_EQ(f.message(), L(QStringLiteral("有些改动没存上，再试一次；还不行就重启。")));
}

TEST(VelmStoreFirstSteps, WrittenOnlyForANewPresentValueAfterStartUp)
{
    StoreFixture f;
    const FirstStepsState state{.collapsed = true, .skipped = {2, 0}};
    f.store->setFirstSteps(state);
    EXPECT_FALSE(QFile::exists(f.store->firstStepsURL()));  // restoring

    f.started();
    f.store->setFirstSteps(FirstStepsState{.collapsed = false, .skipped = {2, 0}});
    const QByteArray first = contents(f.store->firstStepsURL());
    EXPECT_EQ(first, QByteArray(R"({"collapsed":false,"skipped":[0,2]})"));

    QFile::remove(f.store->firstStepsURL());
    f.store->setFirstSteps(f.store->firstSteps());  // same value
    f.store->setFirstSteps(std::nullopt);           // absent
    EXPECT_FALSE(QFile::exists(f.store->firstStepsURL()));
    EXPECT_FALSE(f.store->firstSteps());
}

TEST(VelmStoreViewStates, UpdatingStoresTheMiddleAndTheVisibleSize)
{
    StoreFixture f;
    VelmStore_ViewStates& views = f.store->viewStateFeature();
    views.updateViewState(std::nullopt, CanvasViewport{100, 200, 800, 600}, 2);
    EXPECT_EQ(f.store->viewStates().value(QStringLiteral("default")), (CanvasViewState{500, 500, 2, true}));
    EXPECT_EQ(f.store->lastCanvasSize(), QSizeF(1600, 1200));

    views.updateViewState(std::nullopt, CanvasViewport{0, 0, 0, 600}, 1);
    EXPECT_EQ(f.store->viewStates().value(QStringLiteral("default")), (CanvasViewState{0, 300, 1, true}));
    EXPECT_EQ(f.store->lastCanvasSize(), QSizeF(1600, 1200));

    views.updateViewState(std::nullopt, CanvasViewport{std::numeric_limits<double>::quiet_NaN(), 0, 10, 10}, 1);
    EXPECT_EQ(f.store->viewStates().value(QStringLiteral("default")), (CanvasViewState{0, 300, 1, true}));
}

TEST(VelmStoreViewStates, TheMiddleOfAStoredView)
{
    StoreFixture f;
    const QUuid board = QUuid::createUuid();
    VelmStore_ViewStates& views = f.store->viewStateFeature();
    EXPECT_EQ(views.viewState(board), (CanvasViewState{0, 0, 1, std::nullopt}));

    f.store->viewStates().insert(boardKey(board), CanvasViewState{10, 20, 1, std::nullopt});
    EXPECT_EQ(views.viewCentre(board), QPointF(650, 420));  // no viewport reported yet
    f.store->setCanvasViewport(CanvasViewport{0, 0, 1000, 500});
    EXPECT_EQ(views.viewCentre(board), QPointF(510, 270));
    f.store->viewStates().insert(boardKey(board), CanvasViewState{10, 20, 1, false});
    EXPECT_EQ(views.viewCentre(board), QPointF(510, 270));
    f.store->viewStates().insert(boardKey(board), CanvasViewState{10, 20, 1, true});
    EXPECT_EQ(views.viewCentre(board), QPointF(10, 20));
}

// Recently Deleted is shown from its first cards, just below the header over it; a tiny zoom
// counts as a tenth. Another canvas on screen, or an empty bin, keeps its view.
TEST(VelmStoreViewStates, RecentlyDeletedIsShownFromItsStartBelowTheHeader)
{
    StoreFixture f;
    f.started();
    VelmBoard bin = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Recently Deleted"));
    bin.role = VelmBoard::Role::recentlyDeleted;
    f.store->setBoards({bin});
    VelmStore_ViewStates& views = f.store->viewStateFeature();

    f.store->setActiveBoardID(bin.id);
    views.showRecentlyDeletedFromStart(60);
    EXPECT_FALSE(f.store->viewStates().contains(boardKey(bin.id))) << "nothing to show yet";

    VelmCard right{.x = 400, .y = 200, .width = 300, .height = 200};
    VelmCard low{.x = 100, .y = 500, .width = 300, .height = 200};
    right.boardID = low.boardID = bin.id;
    f.store->setCards({right, low});
    f.store->setActiveBoardID(std::nullopt);
    views.showRecentlyDeletedFromStart(60);
    EXPECT_FALSE(f.store->viewStates().contains(boardKey(bin.id))) << "not on screen";

    f.store->setActiveBoardID(bin.id);
    const int token = f.store->viewRestoreToken();
    // The header given earlier is kept for a call without one.
    views.showRecentlyDeletedFromStart(std::nullopt);
    EXPECT_EQ(f.store->viewStates().value(boardKey(bin.id)), (CanvasViewState{76, 109, 1, std::nullopt}));
    EXPECT_EQ(f.store->viewRestoreToken(), token + 1);

    f.store->viewStates().insert(boardKey(bin.id), CanvasViewState{0, 0, 0.05, std::nullopt});
    views.showRecentlyDeletedFromStart(60);
    EXPECT_EQ(f.store->viewStates().value(boardKey(bin.id)), (CanvasViewState{76, -296, 0.05, std::nullopt}));
}

TEST(VelmStoreViewStates, ManyChangesAreWrittenOnceAfterThePause)
{
    StoreFixture f;
    for (int i = 0; i < 10; ++i)
        f.store->viewStateFeature().updateViewState(std::nullopt, CanvasViewport{double(i), 0, 100, 100}, 1);
    EXPECT_FALSE(QFile::exists(f.store->viewStatesURL()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(f.store->viewStatesURL()); }, 3000));
    ViewStatesFile file(f.store->viewStatesURL());
    EXPECT_EQ(file.load().value(QStringLiteral("default")).x, 59);
}

TEST(VelmStoreFlush, WritesEveryFileInOrderEvenWithNothingPending)
{
    StoreFixture f;
    f.started();
    QStringList order;
    f.store->setFlushStep(VelmStore::FlushStep::hiddenFiles, [&] { order << QStringLiteral("hidden"); });
    f.store->setFlushStep(VelmStore::FlushStep::layoutStates, [&] {
        // Cards, canvases and views are on disk before the layout states.
        EXPECT_TRUE(QFile::exists(f.store->dataURL()));
        EXPECT_TRUE(QFile::exists(f.store->boardsURL()));
        EXPECT_TRUE(QFile::exists(f.store->viewStatesURL()));
        order << QStringLiteral("layout");
    });
    f.store->onPersistenceFlush = [&] {
        order << QStringLiteral("editors");
        // Edits pushed in here are part of the cards written next.
        f.store->setCards(someCards(4));
    };
    f.store->flushPersistence();
    EXPECT_EQ(order, (QStringList{QStringLiteral("editors"), QStringLiteral("layout"),
                                  QStringLiteral("hidden")}));
    EXPECT_EQ(contents(f.store->dataURL()), *CardsFile::encode(someCards(4)));
    EXPECT_FALSE(f.store->isCardsSavePending());
}

TEST(VelmStoreUndo, NothingIsRegisteredForAnOutsideAgent)
{
    StoreFixture f;
    f.store->undoManager().setGroupsByEvent(false);
    QSignalSpy revisions(f.store.get(), &VelmStore::undoStateRevisionChanged);
    f.store->beginAgentWrite();
    f.store->registerUndo(QStringLiteral("move"), [] {});
    EXPECT_FALSE(f.store->undoManager().canUndo());
    f.store->endAgentWrite();
    f.store->registerUndo(QStringLiteral("move"), [] {});
    EXPECT_TRUE(f.store->undoManager().canUndo());
    EXPECT_GE(revisions.size(), 1);
}

// A person's action that adds a note, waits in a modal question (a nested event loop, as the
// trash questions run) and adds another is undone in one step, on a store with its library.
TEST(VelmStoreUndo, AnActionThatWaitsInAModalQuestionIsUndoneInOneStep)
{
    test::TempStorage storage;
    VelmStore store(storage.path(), storage.libraryRoot(), false,
                    std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    const qsizetype before = store.cards().size();
    QEventLoop mainLoop;
    QTimer::singleShot(0, &mainLoop, [&] {
        store.addText(QPointF(0, 0));
        QEventLoop question;
        QTimer::singleShot(0, &question, [&] { QTimer::singleShot(0, &question, &QEventLoop::quit); });
        question.exec();
        store.addText(QPointF(400, 0));
        QTimer::singleShot(0, &mainLoop, &QEventLoop::quit);
    });
    mainLoop.exec();
    ASSERT_EQ(store.cards().size(), before + 2);
    ASSERT_TRUE(test::waitUntil([&] { return store.undoManager().groupingLevel() == 0; }));

    store.undoManager().undo();
    EXPECT_EQ(store.cards().size(), before);
    EXPECT_FALSE(store.undoManager().canUndo());
    store.flushPersistence();
}

TEST(VelmStore, FocusRequestsForTheSameCardAreNewEachTime)
{
    StoreFixture f;
    QSignalSpy requests(f.store.get(), &VelmStore::cardFocusRequestChanged);
    const QUuid card = QUuid::createUuid();
    f.store->requestFocus(card);
    f.store->requestFocus(card);
    EXPECT_EQ(requests.size(), 2);
    EXPECT_EQ(f.store->cardFocusRequest()->token, 2);
}

}  // namespace
}  // namespace tivorel
