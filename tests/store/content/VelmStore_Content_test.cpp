// Card content on the real store: text edits, checklist ticks, property writes and link
// navigation with undo and redo, written to the library and read back after a restart.
#include "store/core/VelmStore.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "relations/TodoCardMarker.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/content/VelmStore_CardProperties.h"
#include "store/content/VelmStore_CardText.h"
#include "store/content/VelmStore_Checklists.h"
#include "store/content/VelmStore_Duplication.h"
#include "store/content/VelmStore_Projections.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/links/LinkPreviewStore.h"
#include "store/links/VelmStore_LinkNavigation.h"
#include "store/links/VelmStore_LinkPreviews.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "writing/document/WritingDocument.h"

#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tivorel {
namespace {

using test::contents;

struct ContentStoreTest : ::testing::Test
{
    ContentStoreTest() { Localized::setLanguage(ResolvedLanguage::chinese); }

    test::TempStorage storage;
    QString settingsPath = storage.filePath(QStringLiteral("settings.ini"));

    std::unique_ptr<VelmStore> start()
    {
        auto store = std::make_unique<VelmStore>(storage.path(), storage.libraryRoot(), false,
                                                 std::make_unique<Preferences>(settingsPath));
        store->undoManager().setGroupsByEvent(false);
        // No page is fetched from the network in tests.
        store->linkPreviews().fetchPreview = [](const QString&, const std::optional<QString>&, auto done) {
            done(std::nullopt);
        };
        return store;
    }
    // A note made the way the app makes one, with its file in the library.
    static QUuid newNote(VelmStore& store, const QString& body)
    {
        CardContentHost& host = store;
        return host.appendTextCard(body, QPointF(10, 10), std::nullopt, std::nullopt);
    }
    static const VelmCard& cardOf(const VelmStore& store, const QUuid& id)
    {
        return store.cards().at(indexOfCard(store.cards(), id));
    }
    static QString fileText(VelmStore& store, const QUuid& id)
    {
        store.library().textCardFiles().flushTextWrite(cardOf(store, id));
        return QString::fromUtf8(contents(*cardOf(store, id).filePath));
    }
};

TEST_F(ContentStoreTest, AnEditorSessionUndoesAndRedoesWithItsBlockIdsAndFile)
{
    auto store = start();
    const QUuid id = newNote(*store, QStringLiteral("first\nsecond\nthird"));
    ASSERT_GE(indexOfCard(store->cards(), id), 0);
    ASSERT_TRUE(cardOf(*store, id).filePath);
    const QList<QUuid> openedIDs = *cardOf(*store, id).textBlockIDs;
    const QString opened = cardOf(*store, id).body;

    // Typing inserts a line at the top: the editor hands its ids along with every edit.
    const QUuid inserted = QUuid::createUuid();
    const QList<QUuid> editedIDs{inserted, openedIDs[0], openedIDs[1], openedIDs[2]};
    const QString edited = QStringLiteral("zero\nfirst\nsecond\nthird!");
    store->cardText().updateTextDocument(id, QStringLiteral("zero\nfirst\nsecond\nthird"), editedIDs, true);
    store->cardText().updateTextDocument(id, edited, editedIDs, true);
    store->cardText().commitTextEdit(id, opened, edited, openedIDs);
    EXPECT_EQ(fileText(*store, id), edited);

    ASSERT_TRUE(store->undoManager().canUndo());
    EXPECT_EQ(store->undoManager().undoActionName(), L(QStringLiteral("编辑文字")));
    store->undoManager().undo();
    EXPECT_EQ(cardOf(*store, id).body, opened);
    EXPECT_EQ(cardOf(*store, id).textBlockIDs, openedIDs);
    EXPECT_EQ(fileText(*store, id), opened);

    store->undoManager().redo();
    EXPECT_EQ(cardOf(*store, id).body, edited);
    EXPECT_EQ(cardOf(*store, id).textBlockIDs, editedIDs);
    EXPECT_EQ(store->undoManager().undoActionName(), L(QStringLiteral("编辑文字")));
    EXPECT_EQ(fileText(*store, id), edited);
}

TEST_F(ContentStoreTest, ChecklistEditsAndPropertyWritesKeepEveryIdOnItsLine)
{
    auto store = start();
    const QUuid id = newNote(*store, QStringLiteral("# Plan\n- [ ] buy\n- [ ] cook\nnotes"));
    const QList<QUuid> ids = *cardOf(*store, id).textBlockIDs;
    const auto idOfLine = [&](const QString& words) {
        const QStringList lines = WritingDocument::decode(cardOf(*store, id).body).lines();
        return cardOf(*store, id).textBlockIDs->at(lines.indexOf(words));
    };

    struct Step
    {
        const char* name;
        std::function<void()> change;
    };
    const std::vector<Step> steps{
        {"add an item", [&] {
             EXPECT_EQ(store->checklists().addTodo(id, ids[1], QStringLiteral("buy"), QStringLiteral("wash")),
                       TodoWrite::written);
         }},
        {"delete an item", [&] {
             EXPECT_EQ(store->checklists().deleteTodo(id, ids[2], QStringLiteral("cook"), {}), TodoWrite::written);
         }},
        {"set a status", [&] { EXPECT_TRUE(store->cardProperties().setCardProperties(id, QStringLiteral("doing"), {})); }},
        {"pin the card", [&] { EXPECT_TRUE(store->cardProperties().setCardPinned(id, true)); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const QString before = cardOf(*store, id).body;
        const QList<QUuid> idsBefore = *cardOf(*store, id).textBlockIDs;
        step.change();
        // The lines that were there keep their ids, wherever the change moved them.
        EXPECT_EQ(idOfLine(QStringLiteral("Plan")), ids[0]);
        EXPECT_EQ(idOfLine(QStringLiteral("buy")), ids[1]);
        EXPECT_EQ(idOfLine(QStringLiteral("notes")), ids[3]);
        if (QString(step.name) == QStringLiteral("pin the card"))
            continue;  // pinning is not undoable
        const QString after = cardOf(*store, id).body;
        const QList<QUuid> idsAfter = *cardOf(*store, id).textBlockIDs;
        store->undoManager().undo();
        EXPECT_EQ(cardOf(*store, id).body, before);
        EXPECT_EQ(cardOf(*store, id).textBlockIDs, idsBefore);
        store->undoManager().redo();
        EXPECT_EQ(cardOf(*store, id).body, after);
        EXPECT_EQ(cardOf(*store, id).textBlockIDs, idsAfter);
    }
    EXPECT_EQ(fileText(*store, id), cardOf(*store, id).body);
}

TEST_F(ContentStoreTest, TicksAndTheTodoFaceReadBackFromTheFileAfterARestart)
{
    QUuid id;
    QString path;
    {
        auto store = start();
        id = newNote(*store, QStringLiteral("- [ ] one\n  - [X] two\n- [ ] three"));
        const QList<CardTodo> items = store->checklists().todos(id);
        ASSERT_EQ(items.size(), 3);
        EXPECT_EQ(store->checklists().setTodo(id, items[0].blockID, true, QStringLiteral("one")), TodoWrite::written);
        EXPECT_EQ(store->checklists().setTodo(id, items[1].blockID, false, QStringLiteral("two")), TodoWrite::written);
        store->checklists().setTodoFace(true, id);
        path = *cardOf(*store, id).filePath;
        store->flushPersistence();
    }
    const QString expectedBody = QStringLiteral("- [x] one\n  - [ ] two\n- [ ] three");
    const TodoCardMarker::Stripped onDisk = TodoCardMarker::strip(QString::fromUtf8(contents(path)));
    EXPECT_TRUE(onDisk.wasTodo);
    EXPECT_EQ(onDisk.text, expectedBody);

    auto restarted = start();
    ASSERT_GE(indexOfCard(restarted->cards(), id), 0);
    EXPECT_EQ(cardOf(*restarted, id).body, expectedBody);
    EXPECT_EQ(cardOf(*restarted, id).face, QStringLiteral("todo"));
    const WritingDocument document = WritingDocument::decode(onDisk.text);
    QList<bool> checked;
    for (const CardTodo& item : restarted->checklists().todos(id))
        checked << item.checked;
    EXPECT_EQ(checked, (QList<bool>{true, false, false}));
    EXPECT_EQ(document.encodeMarkdown(), expectedBody);
}

// Undoing the step that made a card takes the file the app wrote for it along, so the canvas
// folder never keeps a file no card shows (nor one hidden from the scan); redo writes it back.
TEST_F(ContentStoreTest, UndoingANewCardTakesItsFileAlongAndRedoBringsItBack)
{
    struct Case
    {
        const char* name;
        std::function<QUuid(VelmStore&)> make;
    };
    const std::vector<Case> cases{
        {"a new note", [](VelmStore& s) { return newNote(s, QStringLiteral("short lived")); }},
        {"a copy of a note",
         [](VelmStore& s) {
             const QUuid original = newNote(s, QStringLiteral("Shopping list\nBread"));
             s.duplication().duplicate(cardOf(s, original), std::nullopt);
             return *s.selectedID();
         }},
        {"a copy of a link",
         [](VelmStore& s) {
             const VelmCard link{.kind = CardKind::link, .title = QStringLiteral("Example"),
                                 .body = QStringLiteral("https://example.org"), .width = 300, .height = 200};
             QList<VelmCard> cards = s.cards();
             cards << link;
             s.setCards(cards);
             s.duplication().duplicate(link, std::nullopt);
             return *s.selectedID();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto store = start();
        const VelmStore_FolderWatching& watching = store->library().folderWatching();
        const QUuid id = c.make(*store);
        ASSERT_TRUE(cardOf(*store, id).filePath);
        const QString path = *cardOf(*store, id).filePath;
        const QByteArray written = contents(path);
        ASSERT_FALSE(written.isEmpty());

        store->undoManager().undo();
        EXPECT_LT(indexOfCard(store->cards(), id), 0);
        EXPECT_FALSE(QFileInfo::exists(path));
        EXPECT_TRUE(watching.hiddenFilePaths().isEmpty());
        store->undoManager().redo();
        ASSERT_GE(indexOfCard(store->cards(), id), 0);
        EXPECT_EQ(cardOf(*store, id).filePath, path);
        EXPECT_EQ(contents(path), written);

        // The name was taken while the card was undone: its file comes back beside it.
        store->undoManager().undo();
        ASSERT_TRUE(test::writeFile(path, "somebody else's"));
        store->undoManager().redo();
        const QString beside = *cardOf(*store, id).filePath;
        EXPECT_NE(beside, path);
        EXPECT_EQ(contents(beside), written);
        EXPECT_EQ(contents(path), QByteArray("somebody else's"));
        EXPECT_TRUE(watching.hiddenFilePaths().isEmpty());
    }
}

// A picture's copy shares the picture's file; undoing the copy leaves the file to the original.
TEST_F(ContentStoreTest, UndoingAPictureCopyLeavesTheSharedFile)
{
    auto store = start();
    const QString picture = storage.libraryRoot() + QStringLiteral("/shared.png");
    ASSERT_TRUE(test::writeFile(picture, "png bytes"));
    const VelmCard original{.kind = CardKind::image, .body = picture, .width = 200, .height = 200, .filePath = picture};
    store->setCards({original});
    store->duplication().duplicate(original, std::nullopt);
    store->undoManager().undo();
    EXPECT_EQ(store->cards().size(), 1);
    EXPECT_EQ(contents(picture), QByteArray("png bytes"));
}

TEST_F(ContentStoreTest, UndoingTheSourcesCreationMarksItsProjectionsMissingAndRedoBringsThemBack)
{
    auto store = start();
    const QUuid source = newNote(*store, QStringLiteral("alpha\nbeta"));
    // Made for an agent, so the only undo step left is the source's creation.
    store->beginAgentWrite();
    store->projections().projectTextBlocks(source, {cardOf(*store, source).textBlockIDs->at(1)}, QPointF(), false);
    store->endAgentWrite();
    ASSERT_TRUE(store->selectedID());
    const QUuid projection = *store->selectedID();
    EXPECT_EQ(cardOf(*store, projection).body, QStringLiteral("beta"));

    store->undoManager().undo();
    EXPECT_LT(indexOfCard(store->cards(), source), 0);
    EXPECT_EQ(cardOf(*store, projection).linkedSourceIsMissing, true);
    EXPECT_EQ(cardOf(*store, projection).source, L(QStringLiteral("原内容已删除")));
    store->undoManager().redo();
    EXPECT_EQ(cardOf(*store, projection).linkedSourceIsMissing, false);
    EXPECT_EQ(cardOf(*store, projection).source, L(QStringLiteral("来自：%@"), QStringLiteral("alpha")));
}

// Clearing a template's examples deletes the cards on its list, so a card leaves the list once
// the person rewrites its words; ticks and properties leave it an example.
TEST_F(ContentStoreTest, ACardLeavesItsTemplatesExamplesOnceItsWordsChange)
{
    auto store = start();
    const QUuid board = QUuid::createUuid();
    VelmBoard canvas = VelmBoard::make(board, QStringLiteral("Template"));
    canvas.importedFrom = ImportedOrigin{};
    canvas.importedFrom->isTemplate = true;
    store->setBoards({canvas});
    store->setActiveBoardID(board);
    const QString body = QStringLiteral("# Plan\n- [ ] pack\n- [ ] go");

    struct Case { const char* what; QString written; bool staysAnExample; };
    const std::vector<Case> cases{
        {"ticking an item", QStringLiteral("# Plan\n- [x] pack\n- [ ] go"), true},
        {"setting a property", QStringLiteral("---\nstatus: doing\n---\n# Plan\n- [ ] pack\n- [ ] go"), true},
        {"rewriting the words", QStringLiteral("# Plan\n- [ ] pack the tent\n- [ ] go"), false},
        {"a new item", QStringLiteral("# Plan\n- [ ] pack\n- [ ] go\n- [ ] rest"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QUuid id = newNote(*store, body);
        QList<VelmBoard> boards = store->boards();
        boards[0].importedFrom->exampleCardIDs = {QUuid::createUuid(), id};
        store->setBoards(boards);

        store->cardText().updateTextBody(id, c.written);
        EXPECT_EQ(store->boards()[0].importedFrom->exampleCardIDs.contains(id), c.staysAnExample);
        EXPECT_EQ(store->boards()[0].importedFrom->exampleCardIDs.size(), c.staysAnExample ? 2 : 1);
    }

    // An undone edit does not make the card an example again.
    const QUuid edited = newNote(*store, body);
    QList<VelmBoard> boards = store->boards();
    boards[0].importedFrom->exampleCardIDs = {edited};
    store->setBoards(boards);
    store->cardText().applyTextBody(edited, QStringLiteral("mine now"), L("编辑文字"), std::nullopt);
    EXPECT_TRUE(store->boards()[0].importedFrom->exampleCardIDs.isEmpty());
    store->undoManager().undo();
    EXPECT_EQ(cardOf(*store, edited).body, body);
    EXPECT_TRUE(store->boards()[0].importedFrom->exampleCardIDs.isEmpty());
}

// Lines taken away inside a projection and brought back by undo return to the source with the
// ids they had, and the lines around them keep theirs.
TEST_F(ContentStoreTest, ALineDeletedInAProjectionAndUndoneKeepsItsIdInTheSource)
{
    auto store = start();
    const QUuid source = newNote(*store, QStringLiteral("title\nalpha\nbeta\ngamma\ntail"));
    const QList<QUuid> sourceIDs = *cardOf(*store, source).textBlockIDs;
    store->projections().projectTextBlocks(source, sourceIDs.mid(1, 3), QPointF(), false);
    const QUuid projection = *store->selectedID();
    const QString opened = cardOf(*store, projection).body;
    const QList<QUuid> openedIDs = *cardOf(*store, projection).textBlockIDs;
    ASSERT_EQ(opened, QStringLiteral("alpha\nbeta\ngamma"));

    // The editor takes "beta" away, handing along the ids of the lines it kept.
    const QString edited = QStringLiteral("alpha\ngamma");
    store->cardText().updateTextDocument(projection, edited, QList<QUuid>{openedIDs[0], openedIDs[2]}, true);
    store->cardText().commitTextEdit(projection, opened, edited, openedIDs);
    EXPECT_EQ(cardOf(*store, source).body, QStringLiteral("title\nalpha\ngamma\ntail"));
    EXPECT_EQ(cardOf(*store, source).textBlockIDs,
              (QList<QUuid>{sourceIDs[0], sourceIDs[1], sourceIDs[3], sourceIDs[4]}));

    store->undoManager().undo();
    EXPECT_EQ(cardOf(*store, source).body, QStringLiteral("title\nalpha\nbeta\ngamma\ntail"));
    EXPECT_EQ(cardOf(*store, source).textBlockIDs, sourceIDs);
    EXPECT_EQ(cardOf(*store, projection).linkedSourceBlockIDs, sourceIDs.mid(1, 3));
    store->undoManager().redo();
    EXPECT_EQ(cardOf(*store, source).textBlockIDs,
              (QList<QUuid>{sourceIDs[0], sourceIDs[1], sourceIDs[3], sourceIDs[4]}));
}

// A projection cut loose while another canvas is on screen keeps its words in a file of its
// own canvas's folder.
TEST_F(ContentStoreTest, AProjectionCutLooseGetsItsFileInItsOwnCanvasFolder)
{
    auto store = start();
    store->boardOps().creation().addBoard(std::nullopt);
    const QUuid board = *store->activeBoardID();
    const QString folder = *store->boards()[0].folderPath;
    const QUuid source = newNote(*store, QStringLiteral("alpha\nbeta"));
    store->projections().projectTextBlocks(source, {cardOf(*store, source).textBlockIDs->at(1)}, QPointF(), false);
    const QUuid projection = *store->selectedID();
    ASSERT_EQ(cardOf(*store, projection).boardID, board);
    store->setActiveBoardID(std::nullopt);

    store->projections().detachLinkedCard(projection);
    ASSERT_TRUE(cardOf(*store, projection).filePath);
    EXPECT_EQ(QFileInfo(*cardOf(*store, projection).filePath).absolutePath(), folder);
}

// A blank link card's empty link file goes when the card gets its address, but only a file of
// the library: one outside it is the person's and stays.
TEST_F(ContentStoreTest, AnEmptyLinkFileOutsideTheLibraryIsNeverDeleted)
{
    auto store = start();
    const QString outside = storage.filePath(QStringLiteral("theirs.webloc"));
    QFile file(outside);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    VelmCard blank{.kind = CardKind::link, .width = 300, .height = 200};
    blank.filePath = outside;
    store->setCards({blank});

    store->linkNavigation().navigateLink(blank.id, QStringLiteral("example.org"));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_FALSE(cardOf(*store, blank.id).body.isEmpty());
}

// Without a page renderer in the app no picture is attempted, so none waits a week.
TEST_F(ContentStoreTest, APagePictureThatCannotBeTakenIsNotMarkedAsTried)
{
    auto store = start();
    const QString address = QStringLiteral("https://pictured.example");
    store->setCards({VelmCard{.kind = CardKind::link, .body = address}});
    store->linkPreviews().renderPagePreview(address);
    EXPECT_TRUE(store->linkPreviews().linkPreviews().needsRender(address, VelmStore_LinkPreviews::pictureRetryInterval,
                                                                 Clock::now()));
}

TEST_F(ContentStoreTest, ABlankLinkCardGetsItsLinkFileAndUndoHidesIt)
{
    auto store = start();
    VelmCard blank{.kind = CardKind::link, .width = 300, .height = 200};
    QList<VelmCard> cards = store->cards();
    cards << blank;
    store->setCards(cards);

    EXPECT_EQ(store->linkNavigation().navigateLink(blank.id, QStringLiteral("  example.org ")),
              QStringLiteral("https://example.org"));
    const VelmCard& opened = cardOf(*store, blank.id);
    EXPECT_EQ(opened.body, QStringLiteral("https://example.org"));
    EXPECT_EQ(opened.title, QStringLiteral("example.org"));
    ASSERT_TRUE(opened.filePath);
    EXPECT_EQ(QFileInfo(*opened.filePath).fileName(), QStringLiteral("example.org.webloc"));
    EXPECT_TRUE(contents(*opened.filePath).contains("https://example.org"));
    const QString path = LibraryPaths::standardized(*opened.filePath);

    EXPECT_EQ(store->undoManager().undoActionName(), L(QStringLiteral("打开链接")));
    store->undoManager().undo();
    EXPECT_TRUE(cardOf(*store, blank.id).body.isEmpty());
    EXPECT_TRUE(store->library().folderWatching().hiddenFilePaths().contains(path));
    store->undoManager().redo();
    EXPECT_EQ(cardOf(*store, blank.id).body, QStringLiteral("https://example.org"));
    EXPECT_FALSE(store->library().folderWatching().hiddenFilePaths().contains(path));
}

TEST_F(ContentStoreTest, APreviewFetchedForALinkCardNamesItAndIsKept)
{
    {
        auto store = start();
        QList<QString> fetched;
        store->linkPreviews().fetchPreview = [&](const QString& address, const std::optional<QString>&, auto done) {
            fetched << address;
            LinkPreview preview;
            preview.url = address;
            preview.title = QStringLiteral("Example Domain");
            done(preview);
        };
        store->linkPreviews().windowWasShown();
        VelmCard link{.kind = CardKind::link, .body = QStringLiteral("https://example.org")};
        QList<VelmCard> cards = store->cards();
        cards << link;
        // Changing the card list is what starts the fetch of missing previews.
        store->setCards(cards);
        EXPECT_EQ(fetched, QList<QString>{QStringLiteral("https://example.org")});
        EXPECT_EQ(cardOf(*store, link.id).title, QStringLiteral("Example Domain"));
        store->linkPreviews().linkPreviews().flush();
    }
    auto restarted = start();
    const std::optional<LinkPreview> kept =
        restarted->linkPreviews().linkPreviews().preview(QStringLiteral("https://example.org"));
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->title, QStringLiteral("Example Domain"));
}

TEST_F(ContentStoreTest, NewTextCardsLandWhereAskedAreSelectedAndFlownToWhenOutOfView)
{
    auto store = start();
    store->setQuery(QStringLiteral("hidden by the filter"));
    const qsizetype before = store->cards().size();

    // A double click gives the card's top-left corner.
    store->addText(QPointF(100, 200));
    ASSERT_EQ(store->cards().size(), before + 1);
    const VelmCard clicked = store->cards().last();
    EXPECT_EQ(QRectF(clicked.x, clicked.y, clicked.width, clicked.height), QRectF(100, 200, 300, 220));
    EXPECT_EQ(store->selectedID(), clicked.id);
    EXPECT_TRUE(store->query().isEmpty());
    ASSERT_TRUE(clicked.filePath.has_value());
    EXPECT_TRUE(QFileInfo::exists(*clicked.filePath));
    EXPECT_FALSE(store->cardFocusRequest().has_value());
    store->undoManager().undo();
    EXPECT_EQ(store->cards().size(), before);

    // From the menu, inside the view: no flight. With a view that cannot hold the card: a flight.
    store->setCanvasViewport(CanvasViewport{-1000, -1000, 4000, 4000});
    store->addText(std::nullopt);
    EXPECT_FALSE(store->cardFocusRequest().has_value());
    store->setCanvasViewport(CanvasViewport{0, 0, 100, 100});
    store->addText(std::nullopt);
    ASSERT_TRUE(store->cardFocusRequest().has_value());
    EXPECT_EQ(store->cardFocusRequest()->cardID, store->cards().last().id);
    EXPECT_TRUE(store->cardFocusRequest()->flies);
    EXPECT_EQ(store->selectedID(), store->cards().last().id);
}

// A to-do card is a heading and one empty checklist line; it is looked for a place as a text
// card is but stands taller, and never asks for a flight. A link card has no address yet, so no
// file; without a point it lands inside the view.
TEST_F(ContentStoreTest, NewToDoAndLinkCardsAreSelectedWhereAskedOrInTheView)
{
    auto store = start();
    store->setQuery(QStringLiteral("hidden by the filter"));
    store->addTodoCard(QPointF(500, 300));
    const VelmCard todo = store->cards().last();
    EXPECT_EQ(todo.kind, CardKind::text);
    EXPECT_EQ(todo.face, QStringLiteral("todo"));
    EXPECT_EQ(todo.body, QStringLiteral("# ") + L("待办") + QStringLiteral("\n- [ ] "));
    EXPECT_EQ(QRectF(todo.x, todo.y, todo.width, todo.height), QRectF(500, 300, 300, 260));
    EXPECT_EQ(store->selectedID(), todo.id);
    EXPECT_TRUE(store->query().isEmpty());
    ASSERT_TRUE(todo.filePath.has_value());
    EXPECT_TRUE(QFileInfo::exists(*todo.filePath));

    store->setCanvasViewport(CanvasViewport{0, 0, 100, 100});
    store->addTodoCard(std::nullopt);
    EXPECT_EQ(store->selectedID(), store->cards().last().id);
    EXPECT_FALSE(store->cardFocusRequest().has_value()) << "a to-do card never flies";

    store->setQuery(QStringLiteral("hidden by the filter"));
    const CanvasViewport view{-2000, -2000, 4000, 3000};
    store->setCanvasViewport(view);
    store->addLink(std::nullopt);
    const VelmCard link = store->cards().last();
    EXPECT_EQ(link.kind, CardKind::link);
    EXPECT_EQ(link.title, L("新链接"));
    EXPECT_TRUE(link.body.isEmpty());
    EXPECT_FALSE(link.filePath.has_value()) << "no address, no file";
    EXPECT_EQ(link.boardID, store->activeBoardID());
    EXPECT_TRUE(view.rect().contains(QRectF(link.x, link.y, link.width, link.height)));
    EXPECT_EQ(QSizeF(link.width, link.height), QSizeF(480, 388));
    EXPECT_EQ(store->selectedID(), link.id);
    EXPECT_TRUE(store->query().isEmpty());

    store->addLink(QPointF(-50, 70));
    EXPECT_EQ(QPointF(store->cards().last().x, store->cards().last().y), QPointF(-50, 70));
}

}  // namespace
}  // namespace tivorel
