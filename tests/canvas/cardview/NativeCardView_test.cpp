#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/NativeCardViewTextEdit.h"
#include "canvas/cardview/logic/CardHeaderTitleSupport.h"
#include "canvas/cardview/logic/CardLinks.h"
#include "canvas/cardview/logic/CardSelectionEdits.h"
#include "tests/canvas/CanvasTestCards.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "writing/document/WritingDocument.h"

#include <QDir>
#include <QFile>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QLineEdit>
#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <limits>
#include <memory>

namespace tivorel {
namespace {

using test::cardOf;

class StaticFaces : public ::testing::Test
{
protected:
};

using NativeCardViewBehaviour = StaticFaces;

TEST_F(NativeCardViewBehaviour, FrameIsTheCardPlusTheDocumentOrigin)
{
    NativeCardView view(cardOf(CardKind::text, "hello"));
    EXPECT_EQ(view.frame(), QRectF(50100, 50050, 300, 200));
}

TEST_F(NativeCardViewBehaviour, MoveReportsOnceAtTheEndOnThePixelGrid)
{
    NativeCardView view(cardOf(CardKind::text, "hello"));
    view.scaleProvider = [] { return 0.5; };
    view.devicePixelRatioProvider = [] { return 2.0; };
    QList<QPointF> moves;
    QList<QPointF> hands;
    int raised = 0;
    view.callbacks.onMove = [&](QUuid, double x, double y) { moves.append({x, y}); };
    view.callbacks.onHandMoved = [&](QUuid, double x, double y) { hands.append({x, y}); };
    view.callbacks.onRaise = [&](QUuid) { ++raised; };

    view.move(QSizeF(10.6, 3), false);
    EXPECT_TRUE(moves.isEmpty()) << "nothing is reported while dragging";
    view.move(QSizeF(21.2, 6.4), true);
    ASSERT_EQ(moves.size(), 1);
    // 21.2 / 0.5 = 42.4 -> 42 on a whole-point grid (k = 1).
    EXPECT_EQ(moves[0], QPointF(142, 63));
    EXPECT_EQ(raised, 1);
    ASSERT_FALSE(hands.isEmpty());
    EXPECT_EQ(hands.last().x(), std::numeric_limits<double>::infinity());
    EXPECT_FALSE(view.isMoving());
}

TEST_F(NativeCardViewBehaviour, DuplicatingDragLeavesTheCardAndReportsThePlace)
{
    NativeCardView view(cardOf(CardKind::image, "/nonexistent.png"));
    std::optional<QPointF> copyAt;
    bool moved = false;
    bool askedForCompanions = false;
    view.callbacks.onDuplicateAt = [&](QUuid, double x, double y) { copyAt = QPointF(x, y); };
    view.callbacks.onMove = [&](QUuid, double, double) { moved = true; };
    view.callbacks.dragCompanionsProvider = [&] { askedForCompanions = true; return QList<NativeCardView*>{}; };
    view.move(QSizeF(40, 20), true, std::nullopt, true);
    EXPECT_FALSE(moved);
    EXPECT_FALSE(askedForCompanions);
    ASSERT_TRUE(copyAt);
    EXPECT_EQ(*copyAt, QPointF(140, 70));
    EXPECT_EQ(view.frame().topLeft(), QPointF(50100, 50050)) << "the dragged card went back";
}

TEST_F(NativeCardViewBehaviour, CompanionsMoveAlongAndLandInReverseOrder)
{
    NativeCardView view(cardOf(CardKind::text, "a"));
    NativeCardView companion(cardOf(CardKind::text, "b"));
    view.callbacks.dragCompanionsProvider = [&] { return QList<NativeCardView*>{&companion}; };
    QList<QUuid> landed;
    view.callbacks.onLanded = [&](QUuid id) { landed.append(id); };
    view.move(QSizeF(30, 0), false);
    EXPECT_EQ(companion.frame().x(), 50130);
    view.move(QSizeF(30, 0), true);
    EXPECT_EQ(landed, (QList<QUuid>{companion.card().id, view.card().id}));
}

TEST_F(NativeCardViewBehaviour, DropOnASidebarRowPutsCardsBack)
{
    NativeCardView view(cardOf(CardKind::text, "a"));
    const QUuid board = QUuid::createUuid();
    view.callbacks.dropRowAt = [&](QPointF) { return std::optional(CardDropRow{"row", board, {}}); };
    std::optional<QUuid> movedTo;
    bool moved = false;
    QList<std::optional<QString>> hovers;
    view.callbacks.onMoveToBoard = [&](QUuid, std::optional<QUuid> id) { movedTo = id; };
    view.callbacks.onMove = [&](QUuid, double, double) { moved = true; };
    view.callbacks.onSidebarHover = [&](std::optional<QString> key) { hovers.append(key); };
    view.move(QSizeF(500, 0), false, QPointF(5, 5));
    view.move(QSizeF(500, 0), true, QPointF(5, 5));
    EXPECT_EQ(movedTo, board);
    EXPECT_FALSE(moved);
    EXPECT_EQ(view.frame().topLeft(), QPointF(50100, 50050));
    EXPECT_EQ(hovers, (QList<std::optional<QString>>{QStringLiteral("row"), std::nullopt}));
}

TEST_F(NativeCardViewBehaviour, ResizeStopsAtTheMinimumAndReportsOnce)
{
    struct Case { CardKind kind; QString body; QSizeF minimum; };
    const Case cases[] = {{CardKind::text, "a", {180, 112}}, {CardKind::image, "/none.png", {96, 96}}};
    for (const Case& c : cases) {
        NativeCardView view(cardOf(c.kind, c.body));
        QList<QRectF> reports;
        view.callbacks.onResize = [&](QUuid, double x, double y, double w, double h) { reports.append({x, y, w, h}); };
        view.resize(CardResizeCorner::topLeft, QSizeF(1000, 1000), false);
        view.resize(CardResizeCorner::topLeft, QSizeF(1000, 1000), true);
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports[0].size(), c.minimum);
        EXPECT_EQ(reports[0].bottomRight(), QPointF(400, 250)) << "bottom-right corner fixed";
    }
}

TEST_F(NativeCardViewBehaviour, SyncDuringADragKeepsTheFrame)
{
    VelmCard card = cardOf(CardKind::text, "a");
    NativeCardView view(card);
    view.move(QSizeF(20, 0), false);
    const QRectF during = view.frame();
    card.x = 900;
    view.sync(card);
    EXPECT_EQ(view.frame(), during);
    view.move(QSizeF(20, 0), true);
    view.sync(card);
    EXPECT_EQ(view.frame().x(), 50900);
}

TEST_F(NativeCardViewBehaviour, InPlaceEditingPublishesTheNewBody)
{
    VelmCard card = cardOf(CardKind::text, "Hello");
    NativeCardView view(card);
    QList<QString> published;
    std::optional<std::pair<QString, QString>> committed;
    view.callbacks.onTextChange = [&](const VelmCard& changed) { published.append(changed.body); };
    view.callbacks.onTextEditCommit = [&](QUuid, QString start, QString now) { committed = {start, now}; };

    view.beginEditingInPlace();
    ASSERT_NE(view.inPlaceEditor(), nullptr);
    EXPECT_EQ(view.face(), CardFace::compactText);
    QTest::keyClicks(view.inPlaceEditor(), QStringLiteral(" world"));
    ASSERT_FALSE(published.isEmpty());
    EXPECT_EQ(published.last(), QStringLiteral("Hello world"));
    EXPECT_EQ(view.card().body, QStringLiteral("Hello world"));

    // Typing a list marker and a space turns the line into a list item.
    QTest::keyClick(view.inPlaceEditor(), Qt::Key_Return);
    QTest::keyClicks(view.inPlaceEditor(), QStringLiteral("- milk"));
    EXPECT_EQ(published.last(), QStringLiteral("Hello world\n- milk"));
    // The bullet stands beside the line, not in its text.
    const auto* editor = static_cast<const NativeCardViewTextEdit*>(view.inPlaceEditor());
    ASSERT_EQ(editor->markersForTesting().size(), 1);
    EXPECT_EQ(editor->markersForTesting().first().lineIndex, 1);
    EXPECT_EQ(editor->markersForTesting().first().kind, WritingBlockKind::bulletedList());

    view.endEditingInPlace();
    ASSERT_TRUE(committed);
    EXPECT_EQ(committed->first, QStringLiteral("Hello"));
    EXPECT_EQ(committed->second, QStringLiteral("Hello world\n- milk"));
    EXPECT_EQ(view.face(), CardFace::textFace);
}

TEST_F(NativeCardViewBehaviour, UndoInPlaceRestoresBlockKindsWithTheText)
{
    VelmCard card = cardOf(CardKind::text, "Top\n- milk");
    NativeCardView view(card);
    QList<QString> published;
    view.callbacks.onTextChange = [&](const VelmCard& changed) { published.append(changed.body); };
    view.beginEditingInPlace();
    QPlainTextEdit* editor = view.inPlaceEditor();
    ASSERT_NE(editor, nullptr);

    // Backspace at the start of the bullet drops its kind and keeps its characters.
    QTextCursor caret = editor->textCursor();
    caret.setPosition(4);
    editor->setTextCursor(caret);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(view.card().body, QStringLiteral("Top\nmilk"));
    editor->undo();
    EXPECT_EQ(view.card().body, QStringLiteral("Top\n- milk")) << "the bullet comes back";
    editor->redo();
    EXPECT_EQ(view.card().body, QStringLiteral("Top\nmilk"));
    editor->undo();

    // A pasted list goes away whole, text and kinds.
    caret.movePosition(QTextCursor::End);
    editor->setTextCursor(caret);
    QApplication::clipboard()->setText(QStringLiteral("\n- eggs\n- tea"));
    editor->paste();
    EXPECT_EQ(view.card().body, QStringLiteral("Top\n- milk\n- eggs\n- tea"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Top\nmilk\neggs\ntea"));
    editor->undo();
    EXPECT_EQ(view.card().body, QStringLiteral("Top\n- milk"));
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("Top\nmilk"));
    ASSERT_FALSE(published.isEmpty());
    EXPECT_EQ(published.last(), QStringLiteral("Top\n- milk"));
}

TEST_F(NativeCardViewBehaviour, PropertyHeaderIsHiddenWhileEditingAndKept)
{
    const QString header = QStringLiteral("---\nstatus: doing\n---\n");
    NativeCardView view(cardOf(CardKind::text, header + QStringLiteral("Words")));
    view.beginEditingInPlace();
    EXPECT_EQ(view.inPlaceEditor()->toPlainText(), QStringLiteral("Words"));
    QTest::keyClicks(view.inPlaceEditor(), QStringLiteral(" more"));
    EXPECT_EQ(view.card().body, header + QStringLiteral("Words more"));
}

TEST_F(NativeCardViewBehaviour, NoteReopensWhereTheReaderLeftIt)
{
    QStringList lines;
    for (int i = 0; i < 80; ++i)
        lines.append(QStringLiteral("line %1").arg(i));
    VelmCard card = cardOf(CardKind::text, lines.join(QLatin1Char('\n')));
    QList<QUuid> ids;
    for (int i = 0; i < 80; ++i)
        ids.append(QUuid::createUuid());
    card.textBlockIDs = ids;
    std::optional<ReadingPlace> reported;
    {
        NativeCardView view(card);
        view.callbacks.onReadingPlaceChange = [&](QUuid, ReadingPlace place) { reported = place; };
        view.beginEditingInPlace();
        QPlainTextEdit* editor = view.inPlaceEditor();
        editor->clearFocus();
        editor->verticalScrollBar()->setValue(30);
        view.endEditingInPlace();
        ASSERT_TRUE(reported);
        EXPECT_EQ(reported->blockID, ids[30]);
        EXPECT_EQ(reported->offsetInBlock, 0);
        EXPECT_EQ(reported->characterIndex, lines.mid(0, 30).join(QLatin1Char('\n')).size() + 1)
            << "the first line in sight";
        // Reopening the same view goes back there.
        view.beginEditingInPlace();
        EXPECT_EQ(view.inPlaceEditor()->verticalScrollBar()->value(), 30);
    }

    // A new view asks for the remembered place once; a place whose block is gone falls back
    // to its character index.
    struct Case { const char* name; std::optional<QUuid> blockID; int index; int firstLine; };
    const Case cases[] = {
        {"block still there", reported->blockID, 0, 30},
        {"block gone", QUuid::createUuid(), int(lines.mid(0, 12).join(QLatin1Char('\n')).size()) + 1, 12},
        {"index past the end", std::nullopt, 1 << 20, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NativeCardView view(card);
        int asked = 0;
        view.callbacks.readingPlaceProvider = [&](QUuid) {
            ++asked;
            return std::optional(ReadingPlace{c.index, c.blockID, 0, 0});
        };
        view.beginEditingInPlace();
        QScrollBar* bar = view.inPlaceEditor()->verticalScrollBar();
        if (c.firstLine >= 0)
            EXPECT_EQ(bar->value(), c.firstLine);
        else
            EXPECT_EQ(bar->value(), bar->maximum()) << "no further than the last screen";
        view.endEditingInPlace();
        view.beginEditingInPlace();
        EXPECT_EQ(asked, 1);
    }
}

TEST(NativeCardViewSelectionEdits, EmphasisTogglesAndLinksWrap)
{
    using CardSelectionEdits::Edit;
    struct Case { const char* name; Edit before; QString marker; Edit after; };
    const Case cases[] = {
        {"wraps", {"say abc now", 4, 3}, "**", {"say **abc** now", 6, 3}},
        {"unwraps from outside", {"say **abc** now", 6, 3}, "**", {"say abc now", 4, 3}},
        {"unwraps from inside", {"say *abc* now", 4, 5}, "*", {"say abc now", 4, 3}},
        {"empty selection gets a pair", {"ab", 1, 0}, "`", {"a``b", 2, 0}},
        {"marker at the very start", {"==x==", 2, 1}, "==", {"x", 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CardSelectionEdits::toggleEmphasis(c.before, c.marker), c.after);
    }
    EXPECT_EQ(CardSelectionEdits::wrapAsLink({"see abc", 4, 3}), (Edit{"see [abc](url)", 10, 3}));
}

TEST_F(NativeCardViewBehaviour, SelectionActionsEditTheNoteInPlace)
{
    NativeCardView view(cardOf(CardKind::text, "see abc"));
    std::optional<QString> asked;
    view.callbacks.onAskAboutText = [&](QString text) { asked = text; };
    view.beginEditingInPlace();
    QPlainTextEdit* editor = view.inPlaceEditor();
    QTextCursor selection = editor->textCursor();
    selection.setPosition(4);
    selection.setPosition(7, QTextCursor::KeepAnchor);
    editor->setTextCursor(selection);
    view.applySelectionAction({WritingSelectionToolbarAction::Kind::ask});
    EXPECT_EQ(asked, QStringLiteral("abc"));
    view.applySelectionAction({WritingSelectionToolbarAction::Kind::link});
    EXPECT_EQ(view.card().body, QStringLiteral("see [abc](url)"));
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("url"));
    editor->undo();
    EXPECT_EQ(view.card().body, QStringLiteral("see abc")) << "one undoable step";
}

TEST_F(NativeCardViewBehaviour, OwnEchoIsOnlyTheLastPublishedBody)
{
    VelmCard card = cardOf(CardKind::text, "one");
    NativeCardView view(card);
    view.beginEditingInPlace();
    QTest::keyClicks(view.inPlaceEditor(), QStringLiteral(" two"));
    ASSERT_TRUE(view.isOwnEcho(QStringLiteral("one two")));

    // The store echoes the view's own body: the editor is left alone.
    card.body = QStringLiteral("one two");
    view.sync(card);
    EXPECT_EQ(view.inPlaceEditor()->toPlainText(), QStringLiteral("one two"));

    // An undo back to an earlier body is no echo and is shown.
    card.body = QStringLiteral("one");
    EXPECT_FALSE(view.isOwnEcho(card.body));
    view.sync(card);
    EXPECT_EQ(view.inPlaceEditor()->toPlainText(), QStringLiteral("one"));
}

TEST_F(NativeCardViewBehaviour, RenameReportsOnlyARealNewName)
{
    VelmCard card = cardOf(CardKind::file);
    card.title = QStringLiteral("Report");
    NativeCardView view(card);
    QList<QString> names;
    view.callbacks.onRenameCard = [&](QUuid, QString name) { names.append(name); };
    const QString cases[] = {QStringLiteral("   "), QStringLiteral("Report"), QStringLiteral("  Plan  ")};
    for (const QString& typed : cases) {
        view.beginRenaming();
        view.commitRename(typed);
        EXPECT_FALSE(view.isRenaming());
    }
    EXPECT_EQ(names, QStringList{QStringLiteral("Plan")});
}

TEST_F(NativeCardViewBehaviour, StatusLineShowsTwoTagsAndAllInTheTooltip)
{
    VelmCard card = cardOf(CardKind::text, "x");
    card.tags = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
    NativeCardView view(card);
    EXPECT_EQ(view.statusLine(), QStringLiteral("#a  #b"));
    EXPECT_EQ(view.statusToolTip(), QStringLiteral("#a  #b  #c  #d"));
    card.tags = {QStringLiteral("a"), QStringLiteral("b")};
    view.sync(card);
    EXPECT_TRUE(view.statusToolTip().isEmpty());
}

TEST_F(NativeCardViewBehaviour, GlanceOnlyForCardsThatMayGlance)
{
    NativeCardView text(cardOf(CardKind::text, "words"));
    QList<bool> hover;
    text.callbacks.onGlanceHover = [&](QUuid, bool on) { hover.append(on); };
    text.updateGlance(0.1);
    EXPECT_TRUE(text.isGlancing());
    text.setActive(true);
    EXPECT_FALSE(text.isGlancing()) << "an active card drops its glance";
    EXPECT_EQ(hover, QList<bool>{false});

    NativeCardView image(cardOf(CardKind::image, "/none.png"));
    image.updateGlance(0.1);
    EXPECT_FALSE(image.isGlancing());
}

TEST(NativeCardViewLinks, OnlyWebAddressesGoLiveOrOut)
{
    const struct { const char* address; bool live; } cases[] = {
        {"https://example.com/a", true}, {"http://example.com", true}, {"HTTPS://EXAMPLE.COM", true},
        {"file:///etc/passwd", false}, {"javascript:alert(1)", false}, {"custom://thing", false},
        {"example.com", false}, {"", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        EXPECT_EQ(CardLinks::livePageURL(QString::fromUtf8(c.address)).has_value(), c.live);
    }
}

TEST(NativeCardViewLinks, FilesOpenOnlyInsideTheLibrary)
{
    test::TempStorage storage;
    const QString library = storage.libraryRoot();
    QDir().mkpath(library + "/Canvas");
    QFile inside(library + "/Canvas/note.md");
    ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
    inside.close();
    QFile outside(storage.filePath("secret.txt"));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();

    EXPECT_TRUE(CardLinks::mayOpenExternally(QUrl::fromLocalFile(inside.fileName()), library));
    EXPECT_FALSE(CardLinks::mayOpenExternally(QUrl::fromLocalFile(outside.fileName()), library));
    EXPECT_FALSE(CardLinks::mayOpenExternally(QUrl::fromLocalFile(library + "/Canvas/../../secret.txt"), library));
    EXPECT_FALSE(CardLinks::mayOpenExternally(QUrl::fromLocalFile(inside.fileName()), std::nullopt));
    EXPECT_FALSE(CardLinks::mayOpenExternally(QUrl(QStringLiteral("ftp://example.com/x")), library));

    NativeCardView::urlOpener() = [](const QUrl&) { return true; };
    VelmCard card = cardOf(CardKind::file);
    card.filePath = outside.fileName();
    NativeCardView view(card);
    view.callbacks.libraryRootProvider = [&] { return std::optional(library); };
    EXPECT_FALSE(view.openResource());
    card.filePath = inside.fileName();
    view.sync(card);
    EXPECT_TRUE(view.openResource());
    NativeCardView::urlOpener() = {};
}

TEST(NativeCardViewLinks, DoubleClickingAFileCardOpensItWhereItCanBeRead)
{
    test::TempStorage storage;
    const QString library = storage.libraryRoot();
    QDir().mkpath(library + "/Canvas");
    QList<QUrl> opened;
    NativeCardView::urlOpener() = [&](const QUrl& url) {
        opened.append(url);
        return true;
    };
    const struct { const char* name; bool expands; } cases[] = {
        {"paper.pdf", true}, {"notes.docx", true}, {"song.mp3", false}, {"archive.bin", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        QFile file(library + "/Canvas/" + QString::fromLatin1(c.name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        VelmCard card = cardOf(CardKind::file);
        card.filePath = file.fileName();
        NativeCardView view(card);
        view.callbacks.libraryRootProvider = [&] { return std::optional(library); };
        view.openOnDoubleClick();
        EXPECT_EQ(view.isExpanded(), c.expands);
        EXPECT_EQ(opened, c.expands ? QList<QUrl>{} : QList<QUrl>{QUrl::fromLocalFile(file.fileName())});
    }

    // A window that takes the card leaves the card as it was.
    VelmCard card = cardOf(CardKind::file);
    card.filePath = library + "/Canvas/paper.pdf";
    NativeCardView view(card);
    view.callbacks.onOpenInWindow = [](const QUuid&) { return true; };
    view.openOnDoubleClick();
    EXPECT_FALSE(view.isExpanded());
    NativeCardView::urlOpener() = {};
}

// One rule for a double click on a card: a canvas card only leads into its canvas; an unseen
// outside edit counts as seen; a link without an address stops there; any other card is
// activated, then raised, asked to open large, and then opens by its kind. Nothing opens large
// or in a window yet, so pictures and links fill the canvas.
TEST(NativeCardViewDoubleClick, OpensEachKindByOneRule)
{
    struct Case
    {
        const char* name;
        VelmCard card;
        bool outsideEdit = false;
        bool pageOpen = false;
        QStringList calls;
        bool expanded = false;
    };
    VelmCard portal = cardOf(CardKind::text, QStringLiteral("Trip"));
    portal.canvasPortalID = QUuid::createUuid();
    const QStringList opened = {QStringLiteral("activate"), QStringLiteral("raise"), QStringLiteral("large")};
    const Case cases[] = {
        {"canvas card", portal, true, false, {QStringLiteral("enter")}},
        {"link without an address", cardOf(CardKind::link), true, false, {QStringLiteral("saw")}},
        {"note", cardOf(CardKind::text, QStringLiteral("Plan")), true, false,
         QStringList{QStringLiteral("saw")} + opened + QStringList{QStringLiteral("working")}},
        {"note with its page open in the card", cardOf(CardKind::text, QStringLiteral("Plan")), false, true,
         opened + QStringList{QStringLiteral("page")}},
        {"picture", cardOf(CardKind::image, QStringLiteral("/tmp/sunset.jpg")), false, false,
         opened + QStringList{QStringLiteral("window")}, true},
        {"link", cardOf(CardKind::link, QStringLiteral("https://example.com")), false, false,
         opened + QStringList{QStringLiteral("window")}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NativeCardView view(c.card);
        if (c.outsideEdit)
            view.setOutsideEdit(OutsideEditTag{QStringLiteral("Changed in another app"), {}});
        if (c.pageOpen)
            view.openTextPageEditor();
        QStringList calls;
        NativeCardViewCallbacks& cb = view.callbacks;
        cb.onEnterCanvas = [&](QUuid) { calls.append(QStringLiteral("enter")); };
        cb.onSawOutsideEdit = [&](QUuid) { calls.append(QStringLiteral("saw")); };
        cb.onActivate = [&](QUuid) { calls.append(QStringLiteral("activate")); };
        cb.onRaise = [&](QUuid) { calls.append(QStringLiteral("raise")); };
        cb.onOpenLarge = [&](QUuid) {
            calls.append(QStringLiteral("large"));
            return false;
        };
        cb.onToggleWorking = [&](QUuid) { calls.append(QStringLiteral("working")); };
        cb.onToggleTextPageEditor = [&](QUuid) { calls.append(QStringLiteral("page")); };
        cb.onOpenInWindow = [&](QUuid) {
            calls.append(QStringLiteral("window"));
            return false;
        };
        view.openOnDoubleClick();
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(view.isExpanded(), c.expanded);
    }
}

TEST(NativeCardViewLinks, SiteAndLabels)
{
    EXPECT_EQ(CardLinks::siteOfHost(QStringLiteral("WWW.M.Example.COM")), QStringLiteral("example.com"));
    EXPECT_EQ(CardLinks::siteOfHost(QString()), std::nullopt);
    EXPECT_EQ(CardLinks::shortLinkLabel(QStringLiteral("https://example.com/")), QStringLiteral("example.com"));
    EXPECT_EQ(CardLinks::comparisonKey(QStringLiteral("https://Example.com/")),
              CardLinks::comparisonKey(QStringLiteral("HTTPS://example.COM")));
}

TEST(NativeCardViewLinks, LivePageIsBorrowedOnlyForWebAddresses)
{
    int borrowed = 0;
    QWidget page;
    for (const char* address : {"file:///etc/hosts", "https://example.com"}) {
        VelmCard card = cardOf(CardKind::link, QString::fromUtf8(address));
        NativeCardView view(card);
        view.liveContent.activateWebPage = [&](QUuid, const QUrl&, double) { ++borrowed; return &page; };
        view.startLivePreview();
        view.startLivePreview();  // twice opens one page
        view.liveContent.closeWebPage = [](QUuid) {};
    }
    EXPECT_EQ(borrowed, 1);
}

TEST(NativeCardViewLinks, KeptImagesStayInTheAttachmentsFolder)
{
    test::TempStorage storage;
    const QString folder = storage.libraryRoot() + "/Canvas";
    QDir().mkpath(folder);
    VelmCard card = cardOf(CardKind::text, "note");
    card.filePath = folder + "/note.md";
    NativeCardView view(card);

    const struct { QString name; QString expected; } cases[] = {
        {QStringLiteral("photo.png"), QStringLiteral(".attachments/photo.png")},
        {QStringLiteral("photo.png"), QStringLiteral(".attachments/photo 2.png")},
        {QStringLiteral("../../escape.png"), QStringLiteral(".attachments/escape.png")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const std::optional<QString> kept = view.keepTextImage("png", c.name);
        ASSERT_TRUE(kept);
        EXPECT_EQ(*kept, c.expected);
        EXPECT_TRUE(QFile::exists(folder + "/" + *kept));
    }
    const std::optional<QString> unnamed = view.keepTextImage("png", QString());
    ASSERT_TRUE(unnamed);
    EXPECT_TRUE(unnamed->endsWith(".png"));
    EXPECT_FALSE(QFile::exists(storage.libraryRoot() + "/escape.png"));

    NativeCardView noFolder(cardOf(CardKind::text, "x"));
    EXPECT_FALSE(noFolder.keepTextImage("png", QStringLiteral("a.png")));
}

// Presses the card at a point in its own coordinates, as the scene would deliver it.
void pressAt(QGraphicsScene& scene, NativeCardView& view, QPointF point)
{
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setButton(Qt::LeftButton);
    press.setButtons(Qt::LeftButton);
    press.setPos(point);
    press.setScenePos(view.mapToScene(point));
    scene.sendEvent(&view, &press);
}

TEST_F(NativeCardViewBehaviour, LeftOpenDotAndOutsideEditTagAnswerPresses)
{
    QGraphicsScene scene;
    auto* view = new NativeCardView(cardOf(CardKind::text, "words"));
    scene.addItem(view);
    view->scaleProvider = [] { return 0.5; };
    QList<QUuid> resumed;
    QList<QRectF> anchors;
    int activated = 0;
    view->callbacks.onResumeLeftOpen = [&](QUuid id) { resumed.append(id); };
    view->callbacks.onShowOutsideEdit = [&](QUuid, QRectF anchor) { anchors.append(anchor); };
    view->callbacks.onActivate = [&](QUuid) { ++activated; };

    EXPECT_TRUE(view->leftOpenDotRect().isEmpty());
    view->setLeftOpen(true);
    // 20 screen points at half zoom, centred 12.5 screen points in from the top right corner.
    EXPECT_EQ(view->leftOpenDotRect(), QRectF(300 - 25 - 20, 25 - 20, 40, 40));
    pressAt(scene, *view, view->leftOpenDotRect().center());
    EXPECT_EQ(resumed, QList<QUuid>{view->card().id});

    EXPECT_TRUE(view->outsideEditTagRect().isEmpty());
    view->setOutsideEdit(OutsideEditTag{QStringLiteral("Changed in another app"), {}});
    const QRectF tag = view->outsideEditTagRect();
    ASSERT_FALSE(tag.isEmpty());
    EXPECT_TRUE(QRectF(0, 0, 300, 200).contains(tag)) << "the tag stays on the card";
    pressAt(scene, *view, tag.center());
    ASSERT_EQ(anchors.size(), 1);
    EXPECT_EQ(anchors[0], view->mapRectToScene(tag)) << "the popover points at the tag";

    view->setOutsideEdit(std::nullopt);
    view->setLeftOpen(false);
    EXPECT_TRUE(view->outsideEditTagRect().isEmpty());
    pressAt(scene, *view, tag.center());
    EXPECT_EQ(anchors.size(), 1) << "a cleared tag takes no presses";
    EXPECT_EQ(resumed.size(), 1);
}

TEST_F(NativeCardViewBehaviour, FreshFromAIPulsesUntilTurnedOffAndStaysStillWithLessMotion)
{
    NativeCardView view(cardOf(CardKind::text, "x"));
    view.setFreshFromAI(true);
    EXPECT_TRUE(view.isPulsingFresh());
    view.setFreshFromAI(true);
    EXPECT_TRUE(view.isPulsingFresh()) << "a second call changes nothing";
    view.setFreshFromAI(false);
    EXPECT_FALSE(view.isPulsingFresh());

    NativeCardView::reducesMotion = true;
    view.setFreshFromAI(true);
    NativeCardView::reducesMotion = false;
    EXPECT_TRUE(view.isFreshFromAI());
    EXPECT_FALSE(view.isPulsingFresh()) << "with less motion the mark is a steady border";
}

TEST_F(NativeCardViewBehaviour, EntranceLiftsUnlessMotionIsReduced)
{
    for (const bool reduced : {false, true}) {
        SCOPED_TRACE(reduced ? "reduced motion" : "full motion");
        QGraphicsScene scene;
        auto* view = new NativeCardView(cardOf(CardKind::text, "x"));
        scene.addItem(view);
        const QPointF home = view->pos();
        NativeCardView::reducesMotion = reduced;
        view->playEntrance(0);
        NativeCardView::reducesMotion = false;
        EXPECT_EQ(view->opacity(), 0);
        EXPECT_EQ(view->pos(), reduced ? home : home + QPointF(0, 6));
        EXPECT_EQ(view->QGraphicsItem::scale(), reduced ? 1.0 : NativeCardView::kEntranceScale);
        // Grown about its centre, the card's middle stays where it will be.
        EXPECT_EQ(view->transformOriginPoint(), reduced ? QPointF() : QRectF(QPointF(), view->frame().size()).center());
        EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(view->opacity(), 1.0); }, 2000));
        EXPECT_TRUE(test::waitUntil([&] { return view->pos() == home; }, 2000));
        EXPECT_TRUE(test::waitUntil([&] { return view->QGraphicsItem::scale() == 1.0; }, 2000));
        EXPECT_EQ(view->opacity(), 1.0);
        EXPECT_EQ(view->pos(), home);
        EXPECT_EQ(view->QGraphicsItem::scale(), 1.0);
    }
}

TEST_F(NativeCardViewBehaviour, ACardTakenAwayBeforeItsEntranceStaysAwayAndFullSize)
{
    QGraphicsScene scene;
    auto* view = new NativeCardView(cardOf(CardKind::text, "x"));
    scene.addItem(view);
    view->playEntrance(0.01);
    scene.removeItem(view);
    std::unique_ptr<NativeCardView> owned(view);
    EXPECT_TRUE(test::waitUntil([&] { return view->QGraphicsItem::scale() == 1.0; }, 2000))
        << "a card that comes back later is not left shrunk";
    EXPECT_EQ(view->scene(), nullptr) << "nothing puts it back";
    EXPECT_EQ(view->opacity(), 0) << "no fade-in for a card that is not there";
}

TEST_F(NativeCardViewBehaviour, ArrivalGlowComesAndGoes)
{
    QGraphicsScene scene;
    auto* view = new NativeCardView(cardOf(CardKind::text, "x"));
    scene.addItem(view);
    view->playArrivalGlow(0);
    EXPECT_TRUE(view->isGlowing());
    EXPECT_TRUE(test::waitUntil([&] { return !view->isGlowing(); }, 5000));
    EXPECT_FALSE(view->isGlowing());
}

TEST_F(NativeCardViewBehaviour, AddRowTakesItemsOneAfterAnother)
{
    VelmCard card = cardOf(CardKind::text, "- [ ] milk");
    card.face = QStringLiteral("todo");
    NativeCardView view(card);
    QList<QString> added;
    bool accepts = true;
    view.callbacks.onAddToDo = [&](QUuid, QString words) {
        added.append(words);
        return accepts;
    };

    // A list with items offers its row only under a resting pointer.
    EXPECT_TRUE(view.addRowRect().isEmpty());
    view.pointerEntered();
    const QRectF row = view.addRowRect();
    ASSERT_FALSE(row.isEmpty());
    EXPECT_FALSE(view.tickBox(row.center(), 3)) << "a triple click is never taken";
    ASSERT_TRUE(view.tickBox(row.center()));
    ASSERT_TRUE(view.isAddingRow());
    ASSERT_NE(view.addRowField(), nullptr);

    // Return adds the words and leaves the field open and empty below the new row.
    QTest::keyClicks(view.addRowField(), QStringLiteral("  eggs  "));
    QTest::keyClick(view.addRowField(), Qt::Key_Return);
    EXPECT_EQ(added, QList<QString>{QStringLiteral("eggs")});
    ASSERT_NE(view.addRowField(), nullptr);
    EXPECT_TRUE(view.addRowField()->text().isEmpty());
    card.body = QStringLiteral("- [ ] milk\n- [ ] eggs");
    view.sync(card);
    ASSERT_EQ(view.todoBoxRects().size(), 2);
    EXPECT_GT(view.addRowRect().top(), row.top()) << "the row moves down under the new item";
    EXPECT_GE(view.addRowRect().top(), view.todoBoxRects().last().bottom());

    struct Ending
    {
        const char* name;
        QString typed;
        std::function<void(NativeCardView&)> end;
        bool refuses;
        QList<QString> expectAdded;
    };
    const Ending endings[] = {
        {"return without words", QString(), [](NativeCardView& v) { QTest::keyClick(v.addRowField(), Qt::Key_Return); }, false, {}},
        {"escape", QStringLiteral("bread"), [](NativeCardView& v) { QTest::keyClick(v.addRowField(), Qt::Key_Escape); }, false, {}},
        {"refused", QStringLiteral("jam"), [](NativeCardView& v) { QTest::keyClick(v.addRowField(), Qt::Key_Return); }, true, {QStringLiteral("jam")}},
        {"leaving keeps the words", QStringLiteral("tea"), [](NativeCardView& v) { v.endAddingRow(true); }, false, {QStringLiteral("tea")}},
    };
    for (const Ending& e : endings) {
        SCOPED_TRACE(e.name);
        added.clear();
        accepts = !e.refuses;
        if (!view.isAddingRow())
            view.beginAddingRow();
        ASSERT_NE(view.addRowField(), nullptr);
        QTest::keyClicks(view.addRowField(), e.typed);
        e.end(view);
        EXPECT_EQ(added, e.expectAdded);
        EXPECT_FALSE(view.isAddingRow());
        EXPECT_EQ(view.addRowField(), nullptr);
    }

    // Far out the boxes are too small to take clicks, and so is the add row.
    view.scaleProvider = [] { return 0.5; };
    EXPECT_FALSE(view.tickBox(view.addRowRect().center()));
}

TEST_F(NativeCardViewBehaviour, AddRowShowsOnEmptyListsWhereItFits)
{
    VelmCard empty = cardOf(CardKind::text, "");
    empty.face = QStringLiteral("todo");
    EXPECT_FALSE(NativeCardView(empty).addRowRect().isEmpty()) << "an empty list always offers its row";

    VelmCard full = empty;
    full.body = QStringLiteral("- [ ] a\n- [ ] b\n- [ ] c\n- [ ] d\n- [ ] e\n- [ ] f\n- [ ] g");
    full.height = 150;
    NativeCardView crowded(full);
    crowded.pointerEntered();
    const QRectF inFoot = crowded.addRowRect();
    ASSERT_FALSE(inFoot.isEmpty()) << "no room below the drawn rows: the row goes into the foot";
    ASSERT_FALSE(crowded.todoBoxRects().isEmpty());
    EXPECT_GE(inFoot.center().y(), crowded.textFaceFootRect().top());
    EXPECT_NEAR(inFoot.width(), crowded.textFaceFootRect().width() * 0.62, 0.01) << "the foot keeps its right part";
    ASSERT_TRUE(crowded.tickBox(inFoot.center()));
    EXPECT_TRUE(crowded.isAddingRow());
    crowded.endAddingRow(false);

    full.height = 80;
    NativeCardView tiny(full);
    tiny.pointerEntered();
    EXPECT_TRUE(tiny.addRowRect().isEmpty()) << "no room below the rows and no foot";

    VelmCard plain = empty;
    plain.face.reset();
    EXPECT_TRUE(NativeCardView(plain).addRowRect().isEmpty()) << "only to-do cards add rows";
}

TEST_F(NativeCardViewBehaviour, TextPageOpensInTheCardAndCommitsTheSessionOnClose)
{
    VelmCard card = cardOf(CardKind::text, "Plan\nmore");
    card.textBlockIDs = WritingDocument::decode(card.body).reconciledBlockIDs(std::nullopt);
    NativeCardView view(card);
    QList<QString> published;
    QList<std::pair<QString, QString>> commits;
    QList<ReadingPlace> places;
    int fillings = 0;
    view.callbacks.onTextChange = [&](const VelmCard& changed) { published.append(changed.body); };
    view.callbacks.onTextEditCommit = [&](QUuid, QString start, QString now) { commits.append({start, now}); };
    view.callbacks.onReadingPlaceChange = [&](QUuid, ReadingPlace place) { places.append(place); };
    view.callbacks.onFillingChanged = [&] { ++fillings; };
    view.callbacks.onToggleTextPageEditor = [&](QUuid) { view.openTextPageEditor(); };

    // Closing an untouched page commits equal bodies and publishes nothing.
    view.fillOrRestore();
    ASSERT_NE(view.textPageEditor(), nullptr);
    CardTextPageEditor* page = view.textPageEditor();
    view.openTextPageEditor();
    EXPECT_EQ(view.textPageEditor(), page) << "opening twice does nothing the second time";
    EXPECT_TRUE(view.textPageIsInCard());
    EXPECT_EQ(view.face(), CardFace::pageEditor);
    EXPECT_EQ(fillings, 1);
    view.fillOrRestore();
    EXPECT_EQ(view.textPageEditor(), nullptr);
    EXPECT_EQ(fillings, 2);
    EXPECT_TRUE(published.isEmpty());
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits[0].first, commits[0].second);
    EXPECT_EQ(view.face(), CardFace::textFace);

    // Typing is published as it goes; closing commits the session from where it began and
    // reports where the reader was.
    commits.clear();
    view.openTextPageEditor();
    auto* text = view.textPageEditor()->widget()->findChild<QPlainTextEdit*>();
    if (!text)
        text = qobject_cast<QPlainTextEdit*>(view.textPageEditor()->widget());
    ASSERT_NE(text, nullptr);
    text->moveCursor(QTextCursor::End);
    QTest::keyClicks(text, QStringLiteral(" ahead"));
    ASSERT_FALSE(published.isEmpty());
    EXPECT_EQ(published.last(), QStringLiteral("Plan\nmore ahead"));
    EXPECT_EQ(view.card().body, QStringLiteral("Plan\nmore ahead"));
    EXPECT_EQ(view.card().textBlockIDs, card.textBlockIDs) << "lines keep their block ids";
    view.closeTextPageEditor(true);
    ASSERT_EQ(commits.size(), 1);
    EXPECT_EQ(commits[0], std::make_pair(QStringLiteral("Plan\nmore"), QStringLiteral("Plan\nmore ahead")));
    ASSERT_EQ(places.size(), 2);
    EXPECT_EQ(places.last().blockID, card.textBlockIDs->at(1));
    EXPECT_EQ(places.last().offsetInBlock, 10);

    // A body changed elsewhere while the page is open (an undo) shows in the page and is not
    // published back.
    published.clear();
    view.openTextPageEditor();
    VelmCard undone = view.card();
    undone.body = QStringLiteral("Plan");
    view.sync(undone);
    EXPECT_EQ(view.textPageEditor()->body(), QStringLiteral("Plan"));
    EXPECT_TRUE(published.isEmpty());
    view.closeTextPageEditor(false);

    // A note whose file is gone does not open.
    VelmCard missing = card;
    missing.fileIsMissing = true;
    view.sync(missing);
    view.openTextPageEditor();
    EXPECT_EQ(view.textPageEditor(), nullptr);
}

TEST_F(NativeCardViewBehaviour, WarmEditorIsTakenOnlyWhenItFitsTheCard)
{
    VelmCard card = cardOf(CardKind::text, "Plan");
    card.textBlockIDs = QList<QUuid>{QUuid::createUuid()};
    NativeCardView view(card);
    struct Case
    {
        const char* name;
        QString body;
        std::optional<QList<QUuid>> ids;
        bool taken;
    };
    const Case cases[] = {
        {"same body and ids", card.body, card.textBlockIDs, true},
        {"other body", QStringLiteral("Plans"), card.textBlockIDs, false},
        {"other ids", card.body, QList<QUuid>{QUuid::createUuid()}, false},
        {"no ids where the card has some", card.body, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.setWarmEditor({NativeCardView::textPageEditorMaker()(), c.body, c.ids});
        EXPECT_EQ(view.takeWarmEditor() != nullptr, c.taken);
        EXPECT_EQ(view.takeWarmEditor(), nullptr) << "the warm editor is used once or dropped";
    }
}

TEST_F(NativeCardViewBehaviour, BlocksDraggedOutLandOnlyOnTheVisibleCanvas)
{
    QGraphicsScene scene(0, 0, 100000, 100000);
    QGraphicsView canvas(&scene);
    canvas.resize(600, 400);
    canvas.show();
    auto* view = new NativeCardView(cardOf(CardKind::text, "Plan\nmore"));
    scene.addItem(view);
    canvas.centerOn(view);
    std::optional<QPointF> landed;
    view->callbacks.onProjectBlock = [&](QUuid, QList<QUuid>, double x, double y, bool) { landed = QPointF(x, y); };
    const QList<QUuid> blocks{QUuid::createUuid()};

    view->openTextPageEditor();
    view->exportBlocksToCanvas(blocks, canvas.viewport()->mapToGlobal(QPoint(-50, 10)), false);
    EXPECT_FALSE(landed);
    EXPECT_NE(view->textPageEditor(), nullptr) << "a drop beside the canvas leaves the page open";

    const QPoint inside(300, 200);
    const QPointF scenePoint = canvas.mapToScene(inside);
    view->exportBlocksToCanvas(blocks, canvas.viewport()->mapToGlobal(inside), true);
    ASSERT_TRUE(landed);
    EXPECT_EQ(view->textPageEditor(), nullptr);
    EXPECT_NEAR(landed->x(), scenePoint.x() - NativeCardView::documentOrigin - 160, 1);
    EXPECT_NEAR(landed->y(), scenePoint.y() - NativeCardView::documentOrigin - 95, 1);
}

TEST_F(NativeCardViewBehaviour, HandMovesCloseThePageInTheCardAndStartFromTheRestingFrame)
{
    NativeCardView view(cardOf(CardKind::text, "Plan"));
    QList<QString> commits;
    std::optional<QPointF> moved;
    view.callbacks.onTextEditCommit = [&](QUuid, QString, QString now) { commits.append(now); };
    view.callbacks.onMove = [&](QUuid, double x, double y) { moved = QPointF(x, y); };

    // A page open in the card closes, committed, before the card moves.
    view.openTextPageEditor();
    ASSERT_TRUE(view.textPageIsInCard());
    view.move(QSizeF(10, 0), true);
    EXPECT_EQ(view.textPageEditor(), nullptr);
    EXPECT_EQ(commits, QList<QString>{QStringLiteral("Plan")});
    EXPECT_EQ(moved, QPointF(110, 50));

    // A card that fills the canvas goes back to its earlier frame and resizes from there.
    view.sync(cardOf(CardKind::text, "Plan"));
    view.setExpanded(true);
    view.sync(cardOf(CardKind::text, "Plan"));
    std::optional<QRectF> resized;
    view.callbacks.onResize = [&](QUuid, double x, double y, double w, double h) { resized = QRectF(x, y, w, h); };
    view.resize(CardResizeCorner::bottomRight, QSizeF(20, 10), true);
    EXPECT_FALSE(view.isExpanded());
    EXPECT_EQ(resized, QRectF(100, 50, 320, 210));
}

TEST_F(NativeCardViewBehaviour, AWebCardSaysItIsPausedOnlyWhileItsPagePictureShows)
{
    VelmCard card = cardOf(CardKind::link, QStringLiteral("https://a.example/page"));
    card.title = QStringLiteral("Site");
    card.previewIsOpen = true;
    card.previewSnapshotPath = QStringLiteral("/nowhere/snapshot.png");
    NativeCardView view(card);
    const QString paused = CardHeaderTitleSupport::titleWithState(card, true);
    ASSERT_NE(paused, CardHeaderTitleSupport::baseTitle(card));
    EXPECT_EQ(view.headerTitle(), paused);
    EXPECT_EQ(view.glanceTitle(), QStringLiteral("Site")) << "far out the name stands alone";

    view.toggleWebPreview();
    EXPECT_EQ(view.headerTitle(), CardHeaderTitleSupport::baseTitle(card)) << "the picture is put away";
}

}  // namespace
}  // namespace tivorel
