// What a card view reports reaches the real store through the closures the canvas wires, and
// what it asks for comes from there: copies, blocks taken out of a note, new canvases from a
// selection, to-do faces, picture lines, times, citations, quotes, visits, previews, links
// from pages, agent cards, document text, reading places and files opened with the system.
#include "app/Localization.h"
#include "store/content/VelmStore_CardCopying.h"
#include "store/content/VelmStore_CardProperties.h"
#include "store/content/VelmStore_CardText.h"
#include "store/layout/VelmStore_Grouping.h"
#include "store/records/AISuggestedCluster.h"
#include "store/links/LinkPreviewStore.h"
#include "store/links/VelmStore_LinkPreviews.h"
#include "store/library/VelmStore_FileCards.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/outsideedits/ExternalFileChange.h"
#include "store/outsideedits/VelmStore_OutsideChanges.h"
#include "store/services/ExternalAIOpener.h"
#include "store/records/VelmBoard.h"
#include "tests/canvas/LibraryCanvas.h"
#include "tests/support/TestFiles.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

using test::LibraryCanvas;

VelmCard note(const QString& body)
{
    VelmCard card{.kind = CardKind::text, .body = body, .width = 300, .height = 220};
    card.textBlockIDs = VelmStore_CardText::reconciledIDs(body, std::nullopt);
    return card;
}

QAction* actionTitled(const QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        if (action->text() == title)
            return action;
    }
    return nullptr;
}

TEST(NativeCanvasStoreWiring, CopyPutsTheCardOnTheClipboardAndPastingItMakesACopy)
{
    const VelmCard plan = note(QStringLiteral("Plan ahead"));
    LibraryCanvas c({plan});
    NativeCardView* view = c.viewOf(plan.id);
    ASSERT_TRUE(view && view->callbacks.onCopy);
    view->callbacks.onCopy(plan.id);

    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(clipboard, nullptr);
    EXPECT_TRUE(clipboard->hasFormat(VelmStore_CardCopying::cardMimeType));
    EXPECT_EQ(clipboard->text(), plan.body);
    ASSERT_TRUE(c.store->toast());
    EXPECT_TRUE(c.store->toast()->text.contains(QStringLiteral("Plan ahead")));

    // Edit › Paste is a drop of the clipboard at the paste point: the card comes back as a copy.
    const QSet<QUuid> before = c.cardIDs();
    ASSERT_TRUE(c.model.dropOnCanvas(clipboard, QPointF(800, 500)));
    const QList<VelmCard> pasted = c.cardsAddedSince(before);
    ASSERT_EQ(pasted.size(), 1);
    EXPECT_EQ(pasted.first().body, plan.body);
}

TEST(NativeCanvasStoreWiring, BlocksTakenOutOfANoteFollowItUntilDetached)
{
    const VelmCard source = note(QStringLiteral("One\nTwo\nThree"));
    LibraryCanvas c({source});
    NativeCardView* view = c.viewOf(source.id);
    ASSERT_TRUE(view && view->callbacks.onProjectBlock && view->callbacks.onDetachLinkedSource);
    const QList<QUuid> blocks = *source.textBlockIDs;

    QSet<QUuid> before = c.cardIDs();
    view->callbacks.onProjectBlock(source.id, {blocks[1]}, 600, 300, false);
    QList<VelmCard> added = c.cardsAddedSince(before);
    ASSERT_EQ(added.size(), 1);
    const VelmCard following = added.first();
    EXPECT_EQ(following.linkedSourceCardID, source.id);
    EXPECT_EQ(following.body, QStringLiteral("Two"));
    EXPECT_EQ(QPointF(following.x, following.y), QPointF(600, 300));

    view->callbacks.onDetachLinkedSource(following.id);
    EXPECT_FALSE(c.stored(following.id).linkedSourceCardID);
    EXPECT_EQ(c.stored(following.id).body, QStringLiteral("Two"));

    // Taken out on its own, the copy follows nothing from the start.
    before = c.cardIDs();
    view->callbacks.onProjectBlock(source.id, {blocks[2]}, 900, 300, true);
    added = c.cardsAddedSince(before);
    ASSERT_EQ(added.size(), 1);
    EXPECT_FALSE(added.first().linkedSourceCardID);
    EXPECT_EQ(added.first().body, QStringLiteral("Three"));
}

TEST(NativeCanvasStoreWiring, TheSelectionMenuMovesTheSelectionIntoANewCanvas)
{
    const QUuid home = QUuid::createUuid();
    VelmCard a = note(QStringLiteral("a")), b = note(QStringLiteral("b"));
    a.boardID = b.boardID = home;
    LibraryCanvas c({a, b}, {VelmBoard::make(home, QStringLiteral("Home"))});
    c.store->setActiveBoardID(home);
    ASSERT_TRUE(c.viewOf(a.id));
    const qsizetype boards = c.store->boards().size();

    c.store->setMultiSelection({a.id, b.id});
    std::unique_ptr<QMenu> menu(c.document()->selectionMenu());
    QAction* move = actionTitled(menu.get(), L("放进新子画布"));
    ASSERT_NE(move, nullptr);
    move->trigger();

    ASSERT_EQ(c.store->boards().size(), boards + 1);
    const QUuid canvas = c.store->boards().last().id;
    EXPECT_EQ(c.stored(a.id).boardID, canvas);
    EXPECT_EQ(c.stored(b.id).boardID, canvas);
    const bool hasItsCard = std::any_of(c.store->cards().cbegin(), c.store->cards().cend(), [&](const VelmCard& card) {
        return card.canvasPortalID == canvas && card.boardID == home;
    });
    EXPECT_TRUE(hasItsCard) << "the new canvas takes the selection's place as a canvas card";

    EXPECT_EQ(c.store->boards().last().parentID, home);

    // On a sub-canvas, where canvases nest no deeper, the item is not offered.
    c.store->setActiveBoardID(canvas);
    c.store->setMultiSelection({a.id});
    menu.reset(c.document()->selectionMenu());
    EXPECT_EQ(actionTitled(menu.get(), L("放进新子画布")), nullptr);
}

TEST(NativeCanvasStoreWiring, ToDoFacesPictureLinesAndTimesChangeTheNote)
{
    const VelmCard todos = note(QStringLiteral("- [ ] call\n- [ ] write"));
    const VelmCard lines = note(QStringLiteral("a\nb\nc\n"));
    VelmCard link{.kind = CardKind::link, .body = QStringLiteral("https://example.org"), .width = 300, .height = 200};
    LibraryCanvas c({todos, lines, link});
    NativeCardView* view = c.viewOf(todos.id);
    ASSERT_TRUE(view);
    const NativeCardViewCallbacks& cb = view->callbacks;

    // The to-do face: offered for a note with to-dos, then offered back; never for a link.
    ASSERT_TRUE(cb.todoFaceChoice && cb.onSetTodoFace);
    EXPECT_EQ(cb.todoFaceChoice(todos.id), std::optional<bool>(true));
    cb.onSetTodoFace(todos.id, true);
    EXPECT_EQ(c.stored(todos.id).face, QStringLiteral("todo"));
    EXPECT_EQ(cb.todoFaceChoice(todos.id), std::optional<bool>(false));
    EXPECT_EQ(cb.todoFaceChoice(link.id), std::nullopt);

    // A picture line moves to another gap only while it still reads as shown.
    cb.onMoveBlock(lines.id, 0, 2, QStringLiteral("not this line"));
    EXPECT_EQ(c.stored(lines.id).body, lines.body);
    cb.onMoveBlock(lines.id, 0, 4, QStringLiteral("a"));
    EXPECT_EQ(c.stored(lines.id).body, QStringLiteral("b\nc\na\n"));

    // A corrected time is kept in the note's properties; "not a time" drops a time set by hand.
    QTest::qWait(1);
    cb.onCorrectTime(lines.id, QStringLiteral("明天"), QStringLiteral("2026-12-18"));
    EXPECT_EQ(c.store->cardProperties().cardTimes(lines.id).value(QStringLiteral("明天")), QStringLiteral("2026-12-18"));
    EXPECT_EQ(c.store->undoManager().undoActionName(), L("改日期"));
    cb.onCorrectTime(lines.id, QStringLiteral("(set by hand)"), QStringLiteral("2026-12-19"));
    ASSERT_TRUE(c.store->cardProperties().cardTimes(lines.id).contains(QStringLiteral("(set by hand)")));
    QTest::qWait(1);
    cb.onCorrectTime(lines.id, QStringLiteral("(set by hand)"), QStringLiteral("not a time"));
    EXPECT_FALSE(c.store->cardProperties().cardTimes(lines.id).contains(QStringLiteral("(set by hand)")));
    EXPECT_TRUE(c.store->cardProperties().cardTimes(lines.id).contains(QStringLiteral("明天")));
    EXPECT_EQ(c.store->undoManager().undoActionName(), L("不是时间"));

    // Without a kept tidy there is nothing to choose; switching still records the choice.
    ASSERT_TRUE(cb.tidyChoice && cb.onToggleOriginal);
    EXPECT_EQ(cb.tidyChoice(lines.id), std::nullopt);
    cb.onToggleOriginal(lines.id);
    EXPECT_EQ(c.stored(lines.id).tidyShowsOriginal, std::optional<bool>(true));
}

TEST(NativeCanvasStoreWiring, CitationsQuotesAndVisitsComeFromTheStore)
{
    const VelmCard source = note(QStringLiteral("Source note"));
    VelmCard essay = note(QStringLiteral("Essay"));
    essay.citedCardIDs = QList<QUuid>{source.id, QUuid::createUuid()};
    VelmCard page{.kind = CardKind::link, .body = QStringLiteral("https://example.org"), .width = 300, .height = 200};
    VelmCard excerpt = note(QStringLiteral("> A fine line\n\n[example.org](https://example.org)"));
    excerpt.capturedFromCardID = page.id;
    LibraryCanvas c({source, essay, page, excerpt});

    NativeCardView* essayView = c.viewOf(essay.id);
    NativeCardView* sourceView = c.viewOf(source.id);
    NativeCardView* pageView = c.viewOf(page.id);
    ASSERT_TRUE(essayView && sourceView && pageView);

    // A cited card that is gone is left out.
    const QList<QPair<QString, QUuid>> cited = essayView->callbacks.citedCards();
    ASSERT_EQ(cited.size(), 1);
    EXPECT_EQ(cited.first().second, source.id);
    EXPECT_FALSE(cited.first().first.isEmpty());
    const QList<QPair<QString, QUuid>> citing = sourceView->callbacks.citingCards();
    ASSERT_EQ(citing.size(), 1);
    EXPECT_EQ(citing.first().second, essay.id);
    EXPECT_TRUE(pageView->callbacks.citedCards().isEmpty());

    EXPECT_EQ(pageView->callbacks.webQuoteProvider(page.id), QStringLiteral("“A fine line”"));

    pageView->callbacks.onLinkNavigation(page.id, QStringLiteral("https://example.org/next"), QStringLiteral("Next"));
    const VelmCard visited = c.stored(page.id);
    EXPECT_EQ(visited.lastPreviewURL, QStringLiteral("https://example.org/next"));
    ASSERT_FALSE(visited.linkHistory.value_or(QList<LinkVisit>{}).isEmpty());
    EXPECT_EQ(visited.linkHistory->first().url, QStringLiteral("https://example.org/next"));
}

// Asking for a preview follows the person's setting; asking to read it again does not.
TEST(NativeCanvasStoreWiring, LinkPreviewsAreFetchedAsTheSettingSays)
{
    VelmCard page{.kind = CardKind::link, .body = QStringLiteral("https://example.org"), .width = 300, .height = 200};
    LibraryCanvas c({page});
    NativeCardView* view = c.viewOf(page.id);
    ASSERT_TRUE(view);
    c.store->preferences().settings().setValue(QLatin1String(VelmStore_LinkPreviews::fetchesKey), false);
    // Nothing listens there, so a fetch that starts ends soon without a preview.
    const QString address = QStringLiteral("http://127.0.0.1:9/nothing");
    const QSet<QString>& inFlight = c.store->linkPreviews().linkPreviews().inFlight;

    view->callbacks.requestLinkPreview(address);
    EXPECT_FALSE(inFlight.contains(LinkPreviewStore::key(address)));
    view->callbacks.rereadLinkPreview(address);
    EXPECT_TRUE(inFlight.contains(LinkPreviewStore::key(address)));
}

TEST(NativeCanvasStoreWiring, PagesMakeLinkCardsAgentCardsAreKeptAndFailuresAreSaid)
{
    VelmCard page{.kind = CardKind::link, .body = QStringLiteral("https://example.org"), .width = 300, .height = 200};
    VelmCard agent = note(QStringLiteral("Found this"));
    agent.agentPending = true;
    LibraryCanvas c({page, agent});
    NativeCardView* view = c.viewOf(page.id);
    ASSERT_TRUE(view && c.viewOf(agent.id));

    const QSet<QUuid> before = c.cardIDs();
    view->callbacks.onCreateLinkCard(QStringLiteral("https://example.org/a"), QStringLiteral("A page"), 600, 80);
    const QList<VelmCard> added = c.cardsAddedSince(before);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().kind, CardKind::link);
    EXPECT_EQ(added.first().body, QStringLiteral("https://example.org/a"));
    EXPECT_EQ(added.first().title, QStringLiteral("A page"));
    // It goes beside the card it came from and is filed with it, and the toast says where.
    EXPECT_GE(added.first().x, page.x + page.width);
    EXPECT_EQ(added.first().capturedFromCardID, std::optional<QUuid>(page.id));
    const std::optional<AISuggestedCluster> group = c.store->grouping().clusterContaining(page.id);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->cardIDs, (QList<QUuid>{page.id, added.first().id}));
    ASSERT_TRUE(c.store->toast());
    EXPECT_EQ(c.store->toast()->text, L("已收进「%@」· %d 项", VelmStore_CardCopying::baseTitle(c.stored(page.id)), 2));
    EXPECT_EQ(c.store->toast()->cardID, added.first().id);

    view->callbacks.onSaveWebImageFailed(QStringLiteral("No picture here"));
    EXPECT_EQ(c.store->toast()->text, QStringLiteral("No picture here"));

    c.viewOf(agent.id)->callbacks.onKeepAgent(agent.id);
    EXPECT_FALSE(c.stored(agent.id).agentPending);
}

TEST(NativeCanvasStoreWiring, AFileCardShowsTheTextReadFromItsDocument)
{
    LibraryCanvas c;
    const QString document = c.storage.filePath(QStringLiteral("outside/Minutes.docx"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(document).absolutePath()));
    {
        QuaZip zip(document);
        ASSERT_TRUE(zip.open(QuaZip::mdCreate));
        QuaZipFile entry(&zip);
        ASSERT_TRUE(entry.open(QIODevice::WriteOnly, QuaZipNewInfo(QStringLiteral("word/document.xml"))));
        entry.write("<w:document xmlns:w=\"w\"><w:body><w:p><w:r><w:t>Budget approved</w:t></w:r></w:p></w:body></w:document>");
        entry.close();
        zip.close();
    }
    auto drop = std::make_unique<QMimeData>();
    drop->setUrls({QUrl::fromLocalFile(document)});
    const QSet<QUuid> before = c.cardIDs();
    ASSERT_TRUE(c.model.dropOnCanvas(drop.get(), QPointF(0, 0)));
    const QList<VelmCard> added = c.cardsAddedSince(before);
    ASSERT_EQ(added.size(), 1);
    ASSERT_EQ(added.first().kind, CardKind::file);
    NativeCardView* view = c.viewOf(added.first().id);
    ASSERT_TRUE(view);
    // The text is read in the background; the card shows it once it is in.
    EXPECT_TRUE(test::waitUntil(
        [&] { return view->documentWords().value_or(QString()).contains(QStringLiteral("Budget approved")); }, 10000));
}

// A file outside the library is opened with the system only when the library itself recorded
// it for the card; anything refused says why instead of doing nothing.
TEST(NativeCanvasStoreWiring, OnlyFilesTheLibraryRecordedOpenFromOutsideIt)
{
    const QString own = QStringLiteral("own/Thesis.bin"), named = QStringLiteral("own/Other.bin");
    test::TempStorage files;
    ASSERT_TRUE(test::writeFile(files.filePath(own), "thesis"));
    ASSERT_TRUE(test::writeFile(files.filePath(named), "other"));
    LibraryCanvas c;
    const VelmCard referenced =
        c.store->library().fileCards().makeFileCard(files.filePath(own), std::nullopt, QPointF(0, 0), true, false);
    // A card that merely names a file outside and says it is a reference, as a pasted one could.
    VelmCard naming{.kind = CardKind::file, .width = 280, .height = 160};
    naming.filePath = files.filePath(named);
    naming.isExternalFileReference = true;
    const QString inLibrary = c.folderOf(std::nullopt) + QStringLiteral("/Inside.bin");
    ASSERT_TRUE(test::writeFile(inLibrary, "inside"));
    VelmCard inside{.kind = CardKind::file, .width = 280, .height = 160};
    inside.filePath = inLibrary;
    VelmCard odd{.kind = CardKind::link, .body = QStringLiteral("ftp://example.org/file"), .width = 300, .height = 200};
    c.store->setCards({referenced, naming, inside, odd});

    QList<QUrl> opened;
    NativeCardView::urlOpener() = [&](const QUrl& url) {
        opened.append(url);
        return true;
    };
    struct Case
    {
        const char* name;
        VelmCard card;
        std::optional<QString> opens;
        QString notice;
    };
    const Case cases[] = {
        {"the person's own file, added by reference", referenced, files.filePath(own), {}},
        {"a file in the library", inside, inLibrary, {}},
        {"a path a card merely names", naming, std::nullopt, QStringLiteral("Other.bin")},
        {"an address that is not a web page", odd, std::nullopt, L("这个打不开：%@", odd.body)},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        opened.clear();
        c.store->setNotice(std::nullopt);
        NativeCardView* view = c.viewOf(k.card.id);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->openResource(), k.opens.has_value());
        EXPECT_EQ(opened, k.opens ? QList<QUrl>{QUrl::fromLocalFile(*k.opens)} : QList<QUrl>{});
        if (k.notice.isEmpty())
            EXPECT_TRUE(c.notice().isEmpty());
        else
            EXPECT_TRUE(c.notice().contains(k.notice)) << c.notice().toStdString();
    }
    NativeCardView::urlOpener() = {};
}

TEST(NativeCanvasStoreWiring, TheOutsideEditTagShowsTheIconOfTheAppThatMadeTheChange)
{
    // The app as installed here: a desktop entry that handles its address scheme.
    const QString entry = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation)
                          + QStringLiteral("/tivorel-test-claude.desktop");
    test::put(entry, "[Desktop Entry]\nType=Application\nName=Claude\nIcon=claude-from-the-entry\nMimeType=x-scheme-handler/"
                         + ExternalAIOpeners::scheme(ExternalAIOpener::claude).toUtf8() + ";\n");

    LibraryCanvas c;
    VelmCard byAgent = note(QStringLiteral("first line"));
    VelmCard byHand = note(QStringLiteral("other line"));
    c.store->library().textCardFiles().writeTextCardFile(byAgent, std::nullopt, QStringLiteral("Note"));
    c.store->library().textCardFiles().writeTextCardFile(byHand, std::nullopt, QStringLiteral("Other"));
    ASSERT_TRUE(byAgent.filePath && byHand.filePath);
    c.store->setCards({byAgent, byHand});
    NativeCardView* agentView = c.viewOf(byAgent.id);
    NativeCardView* handView = c.viewOf(byHand.id);
    ASSERT_TRUE(agentView && handView);
    EXPECT_FALSE(agentView->outsideEdit());

    // An agent rewrites one note under its own name; an editor that names no app, the other.
    const auto editOutside = [&](const VelmCard& card, const QByteArray& text) {
        ASSERT_TRUE(test::writeFile(*card.filePath, text));
        ExternalFileChange change;
        change.card = card.id;
        change.path = *card.filePath;
        change.kind = ExternalFileChange::Kind::changed;
        change.at = 1000;
        change.before = card.body;
        c.store->library().outsideChanges().noteExternalChange(change);
    };
    editOutside(byAgent, "---\nEdited-By: \"Claude Code\"\n---\nfirst line, longer");
    editOutside(byHand, "other line, edited by hand");

    ASSERT_TRUE(test::waitUntil([&] { return agentView->outsideEdit() && handView->outsideEdit(); }));
    EXPECT_EQ(*agentView->outsideEdit(), (OutsideEditTag{L(QStringLiteral("%@ 改过"), QStringLiteral("Claude Code")),
                                                         QStringLiteral("claude-from-the-entry")}));
    EXPECT_EQ(*handView->outsideEdit(), (OutsideEditTag{L(QStringLiteral("外面改过")), {}}));
    QFile::remove(entry);
}

TEST(NativeCanvasStoreWiring, AnAgentCardsMenuShowsWhereItCameFrom)
{
    VelmCard agent = note(QStringLiteral("Found this"));
    agent.agentPending = true;
    const VelmCard mine = note(QStringLiteral("Mine"));
    LibraryCanvas c({agent, mine});
    ASSERT_TRUE(c.viewOf(agent.id) && c.viewOf(mine.id));

    std::unique_ptr<QMenu> menu(c.document()->cardMenu(mine.id));
    EXPECT_EQ(actionTitled(menu.get(), L("来源…")), nullptr);
    menu.reset(c.document()->cardMenu(agent.id));
    QAction* source = actionTitled(menu.get(), L("来源…"));
    ASSERT_NE(source, nullptr);
    source->trigger();
    EXPECT_NE(c.document()->sourcePopover(), nullptr);
}

// A note taken off the canvas while the reader is in it leaves its reading place behind, so
// the note opens there again.
TEST(NativeCanvasStoreWiring, ANoteTakenOffTheCanvasKeepsItsReadingPlace)
{
    QStringList words;
    for (int i = 0; i < 80; ++i)
        words.append(QStringLiteral("line %1").arg(i));
    const VelmCard longNote = note(words.join(QLatin1Char('\n')));
    const VelmCard other = note(QStringLiteral("other"));
    LibraryCanvas c({longNote, other});
    NativeCardView* view = c.viewOf(longNote.id);
    ASSERT_TRUE(view);
    view->beginEditingInPlace();
    ASSERT_TRUE(view->inPlaceEditor());
    view->inPlaceEditor()->clearFocus();
    view->inPlaceEditor()->verticalScrollBar()->setValue(30);

    c.store->setCards({c.stored(other.id)});
    ASSERT_TRUE(test::waitUntil([&] { return !c.document()->cardViews().contains(longNote.id); }));
    const std::optional<ReadingPlace> kept = c.model.readingPlace(longNote.id);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->blockID, longNote.textBlockIDs->at(30));
}

}  // namespace
}  // namespace tivorel
