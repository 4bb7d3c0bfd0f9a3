#include "canvas/cardview/NativeCardView.h"
#include "app/Localization.h"
#include "canvas/cardview/logic/LinkHistoryItems.h"
#include "store/records/SyncClash.h"
#include "tests/canvas/CanvasTestCards.h"
#include "tests/support/WaitUntil.h"

#include <QGraphicsScene>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QMenu>
#include <QTcpServer>
#include <QTcpSocket>
#include <QScopeGuard>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::cardOf;

class NativeCardViewHover : public ::testing::Test
{
protected:
};

// A card on a shown canvas window with the pointer resting over it.
struct ShownCanvas
{
    QGraphicsScene scene;
    QGraphicsView view{&scene};
    std::function<QPoint()> realPointer = NativeCardView::pointerPosition();
    explicit ShownCanvas(NativeCardView* card)
    {
        scene.addItem(card);
        view.resize(400, 300);
        view.show();
        view.centerOn(card);
        const QPoint over = view.viewport()->mapToGlobal(view.mapFromScene(card->sceneBoundingRect().center()));
        NativeCardView::pointerPosition() = [over] { return over; };
    }
    ~ShownCanvas() { NativeCardView::pointerPosition() = realPointer; }
};

// Presses on a card that sits in a scene without a window.
void press(NativeCardView& card, QPointF at, Qt::MouseButton button = Qt::LeftButton)
{
    ASSERT_TRUE(card.scene());
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMousePress);
    event.setButton(button);
    event.setButtons(button);
    event.setPos(at);
    event.setScenePos(card.mapToScene(at));
    event.setScreenPos(at.toPoint());
    card.scene()->sendEvent(&card, &event);
}

TEST_F(NativeCardViewHover, ChromeWaitsForThePointerToSettle)
{
    auto* card = new NativeCardView(cardOf(CardKind::text, "note"));
    ShownCanvas canvas(card);
    ASSERT_EQ(card->hoverChromeShowing(), std::optional(false)) << "applied once, at once, when built";

    // Crossing the card quickly never settles and never shows the chrome.
    card->pointerEntered();
    EXPECT_FALSE(card->pointerHasSettled());
    QTest::qWait(30);
    card->pointerLeft();
    QTest::qWait(120);
    EXPECT_FALSE(card->pointerHasSettled());
    EXPECT_EQ(card->hoverChromeAlpha(), 0.0);

    // Resting on it settles after a short wait and fades the chrome in.
    card->pointerEntered();
    EXPECT_TRUE(test::waitUntil([&] { return card->pointerHasSettled(); }, 1000));
    EXPECT_EQ(card->hoverChromeShowing(), std::optional(true));
    EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(card->hoverChromeAlpha(), 1.0); }, 1000));
    card->pointerLeft();
    EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(card->hoverChromeAlpha(), 0.0); }, 1000));
}

TEST_F(NativeCardViewHover, CardWithoutAWindowSettlesAtOnceAndIsWatchedOut)
{
    NativeCardView card(cardOf(CardKind::text, "note"));
    QList<bool> reports;
    card.callbacks.onPointerInside = [&](QUuid, bool inside) { reports.append(inside); };
    card.pointerEntered();
    EXPECT_TRUE(card.pointerHasSettled());
    EXPECT_EQ(card.hoverChromeAlpha(), 1.0) << "no window: nothing to fade in";
    // No leave event ever comes; the watch notices that the card has no window.
    EXPECT_TRUE(test::waitUntil([&] { return card.isPointerInside() == false; }, 1000));
    EXPECT_EQ(reports, (QList<bool>{true, false}));
    card.pointerLeft();
    EXPECT_EQ(reports.size(), 2) << "leaving twice reports once";
}

TEST_F(NativeCardViewHover, ExpandedOrRenamingCardsShowTheirChromeWithoutThePointer)
{
    NativeCardView expanded(cardOf(CardKind::image, "/none.png"));
    expanded.setExpanded(true);
    EXPECT_EQ(expanded.hoverChromeShowing(), std::optional(true));
    NativeCardView renaming(cardOf(CardKind::file));
    renaming.beginRenaming();
    EXPECT_EQ(renaming.hoverChromeShowing(), std::optional(true));
    renaming.commitRename(QString());
    EXPECT_EQ(renaming.hoverChromeShowing(), std::optional(false));
}

TEST_F(NativeCardViewHover, PaletteFadesInOnceAndLeavesOnlyWhenFaded)
{
    NativeCardView card(cardOf(CardKind::text, "note"));
    card.setPaletteShown(true);
    card.setPaletteShown(true);
    EXPECT_TRUE(card.isPaletteInTree());
    EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(card.paletteAlpha(), 1.0); }, 1000));
    card.setPaletteShown(false);
    EXPECT_TRUE(card.isPaletteInTree()) << "still there while it fades";
    EXPECT_TRUE(test::waitUntil([&] { return !card.isPaletteInTree(); }, 1000));
    EXPECT_LT(card.paletteAlpha(), 0.05);
}

TEST_F(NativeCardViewHover, MarksAndPaletteAnswerPresses)
{
    auto* owned = new NativeCardView(cardOf(CardKind::text, "note"));
    ShownCanvas canvas(owned);
    NativeCardView& card = *owned;
    std::optional<std::optional<int>> colour;
    int pages = 0;
    std::optional<QPoint> menuAt;
    card.callbacks.onSetColor = [&](QUuid, std::optional<int> index) { colour = index; };
    card.callbacks.onToggleTextPageEditor = [&](QUuid) { ++pages; };
    card.callbacks.onShowCardMenu = [&](QUuid, QPoint at) { menuAt = at; };

    const CircleMarks hidden = card.circleMarks();
    press(card, hidden.fill.frame.center());
    EXPECT_EQ(pages, 0) << "marks take presses only while the chrome shows";

    card.pointerEntered();
    EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(card.hoverChromeAlpha(), 1.0); }, 1000));
    const CircleMarks marks = card.circleMarks();
    ASSERT_TRUE(marks.third.shown);
    ASSERT_EQ(marks.third.role, CircleMarkRole::colour);
    press(card, marks.fill.frame.center());
    EXPECT_EQ(pages, 1);
    press(card, marks.more.frame.center());
    EXPECT_TRUE(menuAt);

    press(card, marks.third.frame.center());
    ASSERT_TRUE(card.isPaletteShown());
    EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(card.paletteAlpha(), 1.0); }, 1000));
    EXPECT_GE(card.paletteRect().left(), 8);
    EXPECT_LE(card.paletteRect().right(), marks.third.frame.left());

    struct Pick { int slot; std::optional<int> index; };
    for (const Pick& pick : {Pick{3, 3}, Pick{0, std::nullopt}}) {
        card.setPaletteShown(true);
        EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(card.paletteAlpha(), 1.0); }, 1000));
        colour.reset();
        press(card, card.paletteDotRect(pick.slot).center());
        ASSERT_TRUE(colour) << pick.slot;
        EXPECT_EQ(*colour, pick.index);
        EXPECT_FALSE(card.isPaletteShown());
    }

    // A press between two dots belongs to the palette: nothing is picked and it stays open.
    card.setPaletteShown(true);
    EXPECT_TRUE(test::waitUntil([&] { return qFuzzyCompare(card.paletteAlpha(), 1.0); }, 1000));
    colour.reset();
    press(card, (card.paletteDotRect(1).center() + card.paletteDotRect(2).center()) / 2);
    EXPECT_FALSE(colour);
    EXPECT_TRUE(card.isPaletteShown());

    // Leaving takes the chrome, and with it the palette, away.
    card.setPaletteShown(true);
    card.pointerLeft();
    EXPECT_FALSE(card.isPaletteShown());
}

TEST_F(NativeCardViewHover, SecondaryClickAsksForTheCardMenu)
{
    QGraphicsScene scene;
    NativeCardView card(cardOf(CardKind::image, "/none.png"));
    scene.addItem(&card);
    bool asked = false;
    card.callbacks.onShowCardMenu = [&](QUuid, QPoint) { asked = true; };
    press(card, QPointF(150, 100), Qt::RightButton);
    EXPECT_TRUE(asked);
}

TEST_F(NativeCardViewHover, OffersColourOnlyWhereTheCoverColourShows)
{
    struct Case { const char* name; VelmCard card; bool expanded; bool offers; };
    VelmCard file = cardOf(CardKind::file);
    file.filePath = QStringLiteral("/lib/a.xlsx");
    const Case cases[] = {
        {"resting note", cardOf(CardKind::text, "x"), false, true},
        {"expanded note", cardOf(CardKind::text, "x"), true, false},
        {"picture", cardOf(CardKind::image, "/none.png"), false, false},
        {"web face", cardOf(CardKind::link, "https://example.com"), false, true},
        {"blank link", cardOf(CardKind::link, " "), false, false},
        {"file", file, false, true},
    };
    for (const Case& c : cases) {
        NativeCardView card(c.card);
        card.setExpanded(c.expanded);
        EXPECT_EQ(card.offersColor(), c.offers) << c.name;
    }
}

// Presses a card in a scene without a window, drags it by a distance and lets go.
void drag(NativeCardView& card, QPointF from, QPointF by, Qt::KeyboardModifiers modifiers)
{
    ASSERT_TRUE(card.scene());
    auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QGraphicsSceneMouseEvent event(type);
        event.setButton(Qt::LeftButton);
        event.setButtons(buttons);
        event.setModifiers(modifiers);
        event.setPos(at);
        event.setScenePos(card.mapToScene(at));
        event.setScreenPos((at + QPointF(500, 500)).toPoint());
        card.scene()->sendEvent(&card, &event);
    };
    send(QEvent::GraphicsSceneMousePress, from, Qt::LeftButton);
    send(QEvent::GraphicsSceneMouseMove, from + by / 2, Qt::LeftButton);
    send(QEvent::GraphicsSceneMouseMove, from + by, Qt::LeftButton);
    send(QEvent::GraphicsSceneMouseRelease, from + by, Qt::NoButton);
}

TEST_F(NativeCardViewHover, AltOrCtrlDragDuplicatesAPlainDragMoves)
{
    struct Case { const char* name; Qt::KeyboardModifiers modifiers; bool duplicates; };
    const Case cases[] = {
        {"plain", Qt::NoModifier, false},
        {"alt", Qt::AltModifier, true},
        {"ctrl, since window managers often take alt-drag", Qt::ControlModifier, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QGraphicsScene scene;
        NativeCardView card(cardOf(CardKind::image, "/none.png"));
        scene.addItem(&card);
        std::optional<QPointF> moved;
        std::optional<QPointF> copied;
        card.callbacks.onMove = [&](QUuid, double x, double y) { moved = QPointF(x, y); };
        card.callbacks.onDuplicateAt = [&](QUuid, double x, double y) { copied = QPointF(x, y); };
        drag(card, QPointF(150, 120), QPointF(40, 20), c.modifiers);
        EXPECT_EQ(moved.has_value(), !c.duplicates);
        EXPECT_EQ(copied.has_value(), c.duplicates);
        EXPECT_EQ(moved.value_or(copied.value_or(QPointF())), QPointF(140, 70));
        EXPECT_EQ(card.frame().topLeft(), c.duplicates ? QPointF(50100, 50050) : QPointF(50140, 50070));
    }
}

TEST_F(NativeCardViewHover, SourceButtonLeadsToTheSourceUnlessItIsGone)
{
    for (const bool gone : {false, true}) {
        SCOPED_TRACE(gone ? "source deleted" : "source there");
        QGraphicsScene scene;
        VelmCard followed = cardOf(CardKind::text, "excerpt");
        followed.linkedSourceCardID = QUuid::createUuid();
        followed.source = QStringLiteral("Reading list");
        followed.linkedSourceIsMissing = gone;
        NativeCardView card(followed);
        scene.addItem(&card);
        int opened = 0;
        int activated = 0;
        card.callbacks.onOpenLinkedSource = [&](QUuid) { ++opened; };
        card.callbacks.onActivate = [&](QUuid) { ++activated; };
        const QRectF button = card.sourceButtonRect();
        ASSERT_FALSE(button.isEmpty());
        EXPECT_GE(button.top(), card.frame().height() - 40) << "in the bottom row";
        EXPECT_EQ(card.sourceButtonTitle(), QStringLiteral("Reading list"));
        // The way back names this desktop's undo key.
        EXPECT_EQ(card.sourceButtonToolTip().contains(QStringLiteral("Ctrl+Z")), gone);
        press(card, button.center());
        EXPECT_EQ(opened, gone ? 0 : 1);
        EXPECT_EQ(activated, 0) << "the press belongs to the button";
    }
    EXPECT_TRUE(NativeCardView(cardOf(CardKind::text, "x")).sourceButtonRect().isEmpty());
}

TEST_F(NativeCardViewHover, ClashRowOpensTheClashAtAnyZoom)
{
    VelmCard clashed = cardOf(CardKind::text, "- [ ] one\n- [ ] two");
    clashed.syncClashes = QList<SyncClash>{SyncClash{1, QStringLiteral("kept"), QStringLiteral("lost"), false}};
    NativeCardView card(clashed);
    card.scaleProvider = [] { return 0.5; };  // boxes too small to tick, the clash row still answers
    int shown = 0;
    card.callbacks.onShowConflict = [&](QUuid, QRectF) { ++shown; };
    const QRectF row = card.clashRowRect();
    ASSERT_FALSE(row.isEmpty());
    EXPECT_TRUE(card.tickBox(row.center()));
    EXPECT_EQ(shown, 1);
    EXPECT_FALSE(card.tickBox(QPointF(30, 60))) << "boxes are not live at this zoom";

    VelmCard calm = clashed;
    calm.syncClashes.reset();
    card.sync(calm);
    EXPECT_TRUE(card.clashRowRect().isEmpty());
}

// A note's header names who put it there, or why it is a copy, once the note's words stand in
// for its name and the face no longer speaks for it (while it is written in).
TEST_F(NativeCardViewHover, ProvenanceTakesTheSlotWhileTheNoteIsWritten)
{
    VelmCard copy = cardOf(CardKind::text, "Shopping\nmilk");
    copy.conflictOf = QUuid::createUuid();
    auto* card = new NativeCardView(copy);
    QGraphicsScene scene;
    scene.addItem(card);
    int shown = 0;
    card->callbacks.onShowConflict = [&](QUuid, QRectF) { ++shown; };
    card->updateCardHeaderTitle();
    EXPECT_FALSE(card->provenanceShown()) << "the resting face speaks for the card";

    card->beginEditingInPlace();
    ASSERT_TRUE(card->isEditingInPlace());
    EXPECT_TRUE(card->provenanceShown());
    EXPECT_FALSE(card->headerTitleShown());
    EXPECT_TRUE(card->provenanceNote().contains(L(QStringLiteral("副本"))));
    const QRectF label = card->provenanceLabelRect();
    ASSERT_FALSE(label.isEmpty());
    press(*card, label.center());
    EXPECT_EQ(shown, 1) << "pressing a copy's note opens what clashed";

    // An AI-written note says so, and pressing it does nothing.
    VelmCard written = copy;
    written.conflictOf.reset();
    written.createdBy = CardAuthor::ai;
    card->sync(written);
    EXPECT_TRUE(card->provenanceShown());
    EXPECT_EQ(card->provenanceNote(), L(QStringLiteral("AI 写的")));
    press(*card, card->provenanceLabelRect().center());
    EXPECT_EQ(shown, 1);
    card->endEditingInPlace();
}

// History menu -----------------------------------------------------------------------------

LinkVisit visit(const QString& url, std::optional<QString> title, Timestamp at)
{
    LinkVisit v;
    v.url = url;
    v.title = std::move(title);
    v.visitedAt = at;
    return v;
}

TEST(NativeCardViewLinkHistory, MenuListsHomeVisitsAndTools)
{
    using Action = LinkHistoryItem::Action;
    const Timestamp now = 1000000;
    auto link = [](const QString& home, std::optional<QString> current, QList<LinkVisit> visits) {
        VelmCard card = cardOf(CardKind::link, home);
        card.lastPreviewURL = std::move(current);
        card.linkHistory = std::move(visits);
        return card;
    };

    // Only visits of the home page: no separator before the tools' one, no visits, no clear.
    {
        const auto items = linkHistoryItems(
            link("https://example.com", std::nullopt, {visit("https://EXAMPLE.com/", std::nullopt, now - 5)}), now);
        QList<Action> actions;
        for (const auto& item : items)
            actions.append(item.action);
        EXPECT_EQ(actions, (QList<Action>{Action::navigate, Action::separator, Action::setHome, Action::copyAddress}));
        EXPECT_TRUE(items[0].checked) << "the current page is the home page";
        EXPECT_EQ(items[0].address, QStringLiteral("https://example.com"));
    }

    // Visits: titles cut to 34 characters, untitled ones named by host and path, the current
    // one ticked even when its host differs only in case; clearing offered.
    {
        const QString longTitle(40, QLatin1Char('t'));
        const auto items = linkHistoryItems(
            link("https://example.com", "https://News.example.org/a",
                 {visit("https://news.example.org/a", longTitle, now - 120),
                  visit("https://other.example.net/path/x", std::nullopt, now - 7200)}),
            now);
        ASSERT_EQ(items.size(), 8);
        EXPECT_FALSE(items[0].checked);
        EXPECT_EQ(items[1].action, Action::separator);
        EXPECT_TRUE(items[2].title.startsWith(QString(34, QLatin1Char('t')) + QStringLiteral(" · news.example.org · ")));
        EXPECT_TRUE(items[2].checked);
        EXPECT_TRUE(items[3].title.startsWith(QStringLiteral("other.example.net/path/x · other.example.net · ")));
        EXPECT_FALSE(items[3].checked);
        EXPECT_EQ(items[3].address, QStringLiteral("https://other.example.net/path/x"));
        EXPECT_EQ(items.back().action, Action::clearHistory);
    }

    // A card without a home lists every visit and offers no home item.
    {
        const auto items = linkHistoryItems(link("", "https://a.example", {visit("https://a.example", "A", now)}), now);
        ASSERT_FALSE(items.isEmpty());
        EXPECT_EQ(items[0].action, Action::separator);
        EXPECT_EQ(items[1].action, Action::navigate);
    }
}

TEST(NativeCardViewLinkHistory, TimeAgoInWords)
{
    struct Case { double seconds; int number; };
    const Case cases[] = {{5, 5}, {59, 59}, {61, 1}, {7200, 2}, {3 * 86400, 3}, {14 * 86400, 2}};
    for (const Case& c : cases)
        EXPECT_TRUE(shortTimeAgo(c.seconds).startsWith(QString::number(c.number) + QLatin1Char(' ')))
            << c.seconds << " " << shortTimeAgo(c.seconds).toStdString();
}

TEST_F(NativeCardViewHover, HistoryMenuItemsAct)
{
    VelmCard card = cardOf(CardKind::link, "https://example.com");
    card.linkHistory = QList<LinkVisit>{visit("https://example.com/b", "B", 0)};
    NativeCardView view(card);
    std::optional<QString> navigated;
    int homes = 0;
    int clears = 0;
    view.callbacks.onLinkNavigate = [&](QUuid, QString address) { navigated = address; return std::optional(address); };
    view.callbacks.onSetLinkStartingPoint = [&](QUuid) { ++homes; };
    view.callbacks.onClearLinkHistory = [&](QUuid) { ++clears; };
    std::unique_ptr<QMenu> menu(view.makeLinkHistoryMenu());
    ASSERT_TRUE(menu);
    QList<QAction*> actions;
    for (QAction* action : menu->actions())
        if (!action->isSeparator())
            actions.append(action);
    ASSERT_EQ(actions.size(), 5);
    actions[1]->trigger();
    EXPECT_EQ(navigated, QStringLiteral("https://example.com/b"));
    EXPECT_EQ(view.card().lastPreviewURL, QStringLiteral("https://example.com/b"));
    actions[2]->trigger();
    actions[4]->trigger();
    EXPECT_EQ(homes, 1);
    EXPECT_EQ(clears, 1);

    EXPECT_EQ(NativeCardView(cardOf(CardKind::text, "x")).makeLinkHistoryMenu(), nullptr);
}

// Saving a page as PDF ---------------------------------------------------------------------

// Moves the pointer over a card that sits in a scene, as the scene does while nothing is pressed.
void hover(NativeCardView& card, QPointF at)
{
    QGraphicsSceneHoverEvent event(QEvent::GraphicsSceneHoverMove);
    event.setPos(at);
    event.setScenePos(card.mapToScene(at));
    card.scene()->sendEvent(&card, &event);
}

TEST_F(NativeCardViewHover, HandlesOfferTheirCursorOnlyWhileTheChromeShows)
{
    QGraphicsScene scene;
    auto* card = new NativeCardView(cardOf(CardKind::link, QStringLiteral("https://a.example")));
    scene.addItem(card);
    const QSizeF size(300, 200);
    struct Case
    {
        const char* where;
        QPointF at;
        std::optional<Qt::CursorShape> cursor;
    };
    const Case cases[] = {
        {"top-left corner", QPointF(2, 2), Qt::CrossCursor},
        {"bottom-right corner", QPointF(size.width() - 2, size.height() - 2), Qt::CrossCursor},
        {"header grip", QPointF(size.width() / 2, 8), Qt::OpenHandCursor},
        {"middle of the card", QPointF(size.width() / 2, size.height() / 2), std::nullopt},
    };

    card->pointerEntered();  // no window: the pointer settles at once
    ASSERT_EQ(card->hoverChromeShowing(), std::optional(true));
    for (const Case& c : cases) {
        hover(*card, c.at);
        EXPECT_EQ(card->handleCursorAt(c.at), c.cursor) << c.where;
        EXPECT_EQ(card->hasCursor(), c.cursor.has_value()) << c.where;
        if (c.cursor && card->hasCursor())
            EXPECT_EQ(card->cursor().shape(), *c.cursor) << c.where;
    }

    // The chrome fading out takes the cursor with it, even with the pointer still on a corner.
    hover(*card, QPointF(2, 2));
    card->pointerLeft();
    EXPECT_EQ(card->handleCursorAt(QPointF(2, 2)), std::nullopt);
    EXPECT_FALSE(card->hasCursor());
}

TEST_F(NativeCardViewHover, HistoryButtonTellsHowManyPagesTheCardVisited)
{
    const ResolvedLanguage before = Localized::language();
    Localized::setLanguage(ResolvedLanguage::english);
    const auto putBack = qScopeGuard([&] { Localized::setLanguage(before); });
    struct Case
    {
        const char* what;
        int visits;
        QString tip;
    };
    const Case cases[] = {
        {"no visits yet", 0, QStringLiteral("History")},
        {"two visits", 2, QStringLiteral("History (2)")},
    };
    for (const Case& c : cases) {
        QGraphicsScene scene;
        VelmCard record = cardOf(CardKind::link, QStringLiteral("https://a.example"));
        if (c.visits > 0)
            record.linkHistory = QList<LinkVisit>(c.visits, LinkVisit{.url = QStringLiteral("https://a.example/p")});
        auto* card = new NativeCardView(record);
        scene.addItem(card);
        const QRectF history = card->linkHistoryButtonRect();
        ASSERT_FALSE(history.isEmpty()) << c.what;
        hover(*card, history.center());
        EXPECT_EQ(card->toolTip(), c.tip) << c.what;
        hover(*card, QPointF(150, 150));
        EXPECT_EQ(card->toolTip(), QString()) << c.what << ": away from the button";
    }
}

TEST_F(NativeCardViewHover, APressBecomesADragOnlyPastThreePoints)
{
    struct Case
    {
        const char* what;
        QPoint travel;
        bool dragged;
    };
    const Case cases[] = {
        {"still", QPoint(0, 0), false},
        {"exactly 3 points", QPoint(3, 0), false},
        {"just past 3 points", QPoint(3, 1), true},
        {"upwards", QPoint(0, -10), true},
    };
    for (const Case& c : cases) {
        QGraphicsScene scene;
        auto* card = new NativeCardView(cardOf(CardKind::link, QStringLiteral("https://a.example")));
        scene.addItem(card);
        int activations = 0;
        std::optional<QPointF> movedTo;
        card->callbacks.onActivate = [&](QUuid) { ++activations; };
        card->callbacks.onMove = [&](QUuid, double x, double y) { movedTo = QPointF(x, y); };
        const QPointF at(150, 8);  // on the header grip
        press(*card, at);
        for (QEvent::Type type : {QEvent::GraphicsSceneMouseMove, QEvent::GraphicsSceneMouseRelease}) {
            QGraphicsSceneMouseEvent event(type);
            event.setButton(type == QEvent::GraphicsSceneMouseRelease ? Qt::LeftButton : Qt::NoButton);
            event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
            event.setPos(at + c.travel);
            event.setScenePos(card->mapToScene(at + c.travel));
            event.setScreenPos(at.toPoint() + c.travel);
            scene.sendEvent(card, &event);
        }
        EXPECT_EQ(activations, c.dragged ? 0 : 1) << c.what;
        EXPECT_EQ(movedTo.has_value(), c.dragged) << c.what;
        if (c.dragged && movedTo)
            EXPECT_EQ(*movedTo, QPointF(100, 50) + c.travel) << c.what << ": moved by the whole travel";
    }
}

// Serves page PDFs on 127.0.0.1: a small one, one that announces more than the cap, one that
// sends more than the cap without announcing its length, a sign-in page where a PDF was
// expected, and one the site refuses.
class PDFPages final : public QObject
{
public:
    PDFPages()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    const QByteArray request = socket->readAll();
                    if (!request.contains("\r\n\r\n"))
                        return;
                    const qint64 over = NativeCardView::pagePDFByteLimit + 1;
                    const QByteArray pdf = "%PDF-1.7 a small paper";
                    if (request.startsWith("GET /signin.pdf")) {
                        const QByteArray html = "<html>sign in first</html>";
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                                      "Content-Length: " + QByteArray::number(html.size()) + "\r\n\r\n" + html);
                    } else if (request.startsWith("GET /refused.pdf")) {
                        socket->write("HTTP/1.1 403 Forbidden\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
                    } else if (request.startsWith("GET /small.pdf")) {
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nConnection: close\r\n"
                                      "Content-Length: " + QByteArray::number(pdf.size()) + "\r\n\r\n" + pdf);
                    } else if (request.startsWith("GET /announced.pdf")) {
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nConnection: close\r\n"
                                      "Content-Length: " + QByteArray::number(over) + "\r\n\r\n" + pdf +
                                      QByteArray(over - pdf.size(), ' '));
                    } else {
                        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/pdf\r\nConnection: close\r\n\r\n" +
                                      pdf + QByteArray(over, ' '));
                    }
                    socket->disconnectFromHost();
                });
            }
        });
    }
    QUrl url(const QString& name) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(name));
    }

private:
    QTcpServer m_server;
};

TEST(NativeCardViewPageTools, OnlyAWholeRealPDFWithinTheCapIsSaved)
{
    PDFPages pages;
    struct Case { const char* name; QString file; bool saved; };
    const Case cases[] = {
        {"within the cap", QStringLiteral("small.pdf"), true},
        {"announced over the cap", QStringLiteral("announced.pdf"), false},
        {"over the cap without saying so", QStringLiteral("unannounced.pdf"), false},
        {"a sign-in page instead", QStringLiteral("signin.pdf"), false},
        {"refused by the site", QStringLiteral("refused.pdf"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QUrl url = pages.url(c.file);
        QWidget page;
        page.setProperty("url", url);
        page.setProperty("title", QStringLiteral("Paper"));
        NativeCardView view(cardOf(CardKind::link, url.toString()));
        view.liveContent.activateWebPage = [&](QUuid, const QUrl&, double) { return &page; };
        std::optional<QByteArray> saved;
        std::optional<QString> title;
        int failures = 0;
        view.callbacks.onSavePDF = [&](QByteArray bytes, QString, std::optional<QString> t) { saved = bytes; title = t; };
        view.callbacks.onPDFSaveFailed = [&] { ++failures; };
        EXPECT_FALSE(view.savePagePDF()) << "nothing to save without a live page";
        view.startLivePreview();
        ASSERT_TRUE(view.savePagePDF());
        ASSERT_TRUE(test::waitUntil([&] { return saved || failures > 0; }, 30000));
        EXPECT_EQ(saved.has_value(), c.saved);
        EXPECT_EQ(failures, c.saved ? 0 : 1);
        if (saved) {
            EXPECT_TRUE(saved->startsWith("%PDF"));
            EXPECT_EQ(title, QStringLiteral("Paper"));
        }
        view.liveContent = {};
    }
}

}  // namespace
}  // namespace tivorel
