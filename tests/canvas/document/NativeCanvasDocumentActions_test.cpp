#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/decorations/CanvasGlanceLabel.h"
#include "canvas/decorations/CardConnectionLayer.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "tests/canvas/CanvasTestCards.h"
#include "tests/canvas/model/NativeCanvasFakeModel.h"
#include "tests/support/WaitUntil.h"

#include <QApplication>
#include <QGraphicsRectItem>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <vector>

namespace tivorel {
namespace {

using test::makeCard;
using test::NativeCanvasFakeModel;
using test::O;

// A small canvas on a real scroll view, with a clock the test moves by hand.
struct ActionsFixture
{
    NativeCanvasFakeModel model;
    NativeCanvasDocument document;
    NativeCanvasScrollView scroll{&document};
    double now = 100;

    ActionsFixture()
    {
        scroll.resize(800, 600);
        scroll.setVisibleOrigin(QPointF(O, O));
        document.clock = [this] { return now; };
    }
    void sync() { document.sync(model.visibleCards(), &model, &scroll); }
    NativeCardView* view(int i) const { return document.cardViews().value(model.cards[i].id); }
    QUuid id(int i) const { return model.cards[i].id; }
    QStringList menuTitles(QMenu* menu) const
    {
        QStringList out;
        for (QAction* a : menu->actions())
            out.append(a->isSeparator() ? QStringLiteral("-") : a->text());
        return out;
    }
};

TEST(NativeCanvasDocumentActions, TheDropTargetMovesFromCardToCard)
{
    ActionsFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0)};
    f.sync();
    f.document.highlightDropTarget(f.id(0));
    EXPECT_EQ(f.document.dropTargetID(), f.id(0));
    f.document.highlightDropTarget(f.id(1));
    EXPECT_EQ(f.document.dropTargetID(), f.id(1));
    f.document.highlightDropTarget(std::nullopt);
    EXPECT_FALSE(f.document.dropTargetID());
    // A carried card's hand at infinity (the drag ended) clears the target through the wiring.
    f.document.highlightDropTarget(f.id(1));
    f.view(0)->callbacks.onHandMoved(f.id(0), std::numeric_limits<double>::infinity(),
                                     std::numeric_limits<double>::infinity());
    EXPECT_FALSE(f.document.dropTargetID());
}

TEST(NativeCanvasDocumentActions, AttentionFlashesAtOnceOrAfterItsDelayAndNotForAGoneCard)
{
    ActionsFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0)};
    f.sync();
    f.document.flashAttention(f.id(0), 0);
    EXPECT_TRUE(f.document.isFlashing(f.id(0)));
    f.document.flashAttention(f.id(1), 0.22);
    EXPECT_FALSE(f.document.isFlashing(f.id(1)));
    EXPECT_TRUE(test::waitUntil([&] { return f.document.isFlashing(f.id(1)); }, 2000));
    // Asked for, then gone before its delay is up: nothing flashes.
    const QUuid id = f.id(0);
    EXPECT_TRUE(test::waitUntil([&] { return !f.document.isFlashing(id); }, 3000));
    f.document.flashAttention(id, 0.1);
    f.model.cards.removeFirst();
    f.sync();
    QTest::qWait(250);
    EXPECT_FALSE(f.document.isFlashing(id));
    // A desktop that asks for less motion gets no flash at all.
    ASSERT_TRUE(test::waitUntil([&] { return !f.document.isFlashing(f.id(0)); }, 3000));
    NativeCardView::reducesMotion = true;
    f.document.flashAttention(f.id(0), 0);
    NativeCardView::reducesMotion = false;
    EXPECT_FALSE(f.document.isFlashing(f.id(0)));
}

TEST(NativeCanvasDocumentActions, ReadingZoomStepsAreKeptInRangeAndResetDropsTheEntry)
{
    ActionsFixture f;
    f.model.cards = {makeCard(0, 0)};
    f.sync();
    const QUuid id = f.id(0);
    f.document.adjustReadingZoom(0.1, id);
    EXPECT_DOUBLE_EQ(f.model.readingZoom(id), 1.1);
    EXPECT_DOUBLE_EQ(f.view(0)->callbacks.readingZoomProvider(), 1.1);
    for (int i = 0; i < 30; ++i)
        f.document.adjustReadingZoom(0.1, id);
    EXPECT_DOUBLE_EQ(f.model.readingZoom(id), 3.0);
    f.document.resetReadingZoom(id);
    EXPECT_FALSE(f.model.readingZooms.contains(id));
}

TEST(NativeCanvasDocumentActions, AFillingCardGetsTheBackdropAndTheStoreKnowsWhichCardItIs)
{
    ActionsFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0)};
    f.model.cards[1].kind = CardKind::image;
    f.sync();
    f.view(1)->setExpanded(true);  // reports through its filling callback
    EXPECT_EQ(f.model.filled, f.id(1));
    EXPECT_TRUE(f.document.showsFocusBackdrop());
    EXPECT_GT(f.view(1)->zValue(), f.view(0)->zValue());
    // The backdrop is the canvas's own ground, nearly opaque, and follows the look.
    const auto sheet = [&] { return f.document.focusBackdrop()->brush().color(); };
    EXPECT_EQ(sheet().rgb(), f.document.surface().groundColor().rgb());
    EXPECT_NEAR(sheet().alphaF(), 0.88, 0.01);
    const QRgb light = sheet().rgb();
    f.document.surface().setDark(true);
    f.document.refreshAppearance();
    EXPECT_NE(sheet().rgb(), light);
    EXPECT_EQ(sheet().rgb(), f.document.surface().groundColor().rgb());
    f.document.surface().setDark(false);
    // Behind the backdrop the canvas offers no menu of its own.
    f.document.showCanvasMenu(QPointF(O + 900, O + 900), QPoint(10, 10));
    EXPECT_FALSE(QApplication::activePopupWidget());

    // Lines are never drawn over a card that fills the canvas.
    f.model.always = true;
    CardRelation r;
    r.source.cardID = f.id(0);
    r.target.cardID = f.id(1);
    r.status = RelationStatus::confirmed;
    f.model.relations = {r};
    f.document.refreshConnections();
    EXPECT_FALSE(f.document.connectionLayer()->showsLines());

    f.document.collapseWhateverIsFilling();
    EXPECT_FALSE(f.view(1)->isExpanded());
    EXPECT_FALSE(f.model.filled);
    EXPECT_FALSE(f.document.showsFocusBackdrop());
    // The lines come back once the card has glided back to its place.
    EXPECT_TRUE(test::waitUntil([&] { return !f.view(1)->isGliding(); }));
    EXPECT_TRUE(f.document.connectionLayer()->showsLines());
}

// Raising another card while one fills the canvas, as activating it from the store does,
// brings it up only to just under the backdrop.
TEST(NativeCanvasDocumentActions, ARaisedCardStaysUnderTheCardFillingTheCanvas)
{
    ActionsFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0), makeCard(600, 0)};
    f.model.cards[1].kind = CardKind::image;
    f.sync();
    f.view(1)->setExpanded(true);
    ASSERT_TRUE(f.document.showsFocusBackdrop());
    const auto backdropZ = [&] { return f.document.focusBackdrop()->zValue(); };

    f.document.raiseCard(f.id(2));
    EXPECT_GT(f.view(2)->zValue(), f.view(0)->zValue());
    EXPECT_LT(f.view(2)->zValue(), backdropZ());
    EXPECT_GT(f.view(1)->zValue(), backdropZ());

    f.document.raiseCard(f.id(1));
    EXPECT_GT(f.view(1)->zValue(), backdropZ());

    f.document.collapseWhateverIsFilling();
    f.document.raiseCard(f.id(0));
    EXPECT_GT(f.view(0)->zValue(), f.view(1)->zValue()) << "with nothing filling, a raised card is on top";
    EXPECT_GT(f.view(0)->zValue(), f.view(2)->zValue());
}

TEST(NativeCanvasDocumentActions, HoveringACardShowsItsLinesUntilThePointerHasBeenAwayAMoment)
{
    ActionsFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0), makeCard(600, 0)};
    f.sync();
    CardRelation r;
    r.source.cardID = f.id(0);
    r.target.cardID = f.id(1);
    r.status = RelationStatus::confirmed;
    f.model.relations = {r};

    f.view(2)->callbacks.onPointerInside(f.id(2), true);
    EXPECT_EQ(f.model.seen, QList<QUuid>{f.id(2)});
    EXPECT_FALSE(f.document.connectionLayer()->showsLines());  // card 2 has no relation

    f.document.cardPointer(f.id(0), true);
    EXPECT_EQ(f.document.cardShowingConnections(), f.id(0));
    EXPECT_EQ(f.document.connectionLayer()->lines().size(), 1);
    f.document.cardPointer(f.id(2), false);  // leaving another card changes nothing
    EXPECT_EQ(f.document.cardShowingConnections(), f.id(0));
    f.document.cardPointer(f.id(0), false);
    EXPECT_TRUE(test::waitUntil([&] { return !f.document.cardShowingConnections(); }, 2000));
    EXPECT_FALSE(f.document.connectionLayer()->showsLines());
}

TEST(NativeCanvasDocumentActions, LeftOpenDotsCarryWhereTheReaderLeftOff)
{
    ActionsFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0), makeCard(600, 0)};
    f.model.cards[1].kind = CardKind::file;
    f.model.cards[1].pdfPageIndex = 4;
    const QUuid gone = QUuid::createUuid();
    QList<QUuid> windows = {f.id(2)};
    f.document.hasWorkingWindow = [&](const QUuid& id) { return windows.contains(id); };
    f.model.leftOpen = {{f.id(0), false}, {f.id(1), true}, {f.id(2), false}, {gone, false}};
    f.sync();

    const QHash<QUuid, QString> notes = f.document.leftOpenNotes();
    EXPECT_EQ(notes.value(f.id(0)), L("上次看到这里 · 点一下继续"));
    EXPECT_EQ(notes.value(f.id(1)), L("上次看到第 %d 页 · 点一下继续", 5));
    EXPECT_FALSE(notes.contains(f.id(2)));  // open again in a window
    EXPECT_EQ(notes.value(gone), L("上次看到这里 · 点一下继续"));
    EXPECT_TRUE(f.view(0)->isLeftOpen());
    EXPECT_FALSE(f.view(2)->isLeftOpen());

    // A card left open as a preview comes back as a floating window.
    QList<QUuid> floated, opened;
    f.document.openFloating = [&](const QUuid& id, bool) {
        floated.append(id);
        return true;
    };
    f.document.openWorkingWindow = [&](const QUuid& id) { opened.append(id); };
    f.view(1)->callbacks.onResumeLeftOpen(f.id(1));
    EXPECT_EQ(floated, QList<QUuid>{f.id(1)});
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_FALSE(f.document.leftOpenNotes().contains(f.id(1)));
    EXPECT_FALSE(f.view(1)->isLeftOpen());

    // Activating a card forgets it; its page window opens for the card left as a page.
    f.view(0)->callbacks.onActivate(f.id(0));
    EXPECT_TRUE(f.model.forgotten.contains(f.id(0)));
    EXPECT_FALSE(f.view(0)->isLeftOpen());
    f.model.leftOpen.append({f.id(0), false});
    f.document.refreshLeftOpenDots();
    f.document.resumeLeftOpen(f.id(0));
    EXPECT_EQ(opened, QList<QUuid>{f.id(0)});
}

TEST(NativeCanvasDocumentActions, SyncMarksFollowTheDeliveriesOfTheDefaultCanvas)
{
    ActionsFixture f;
    const QUuid elsewhere = QUuid::createUuid();
    f.model.cards = {makeCard(0, 0), makeCard(300, 0), makeCard(600, 0), makeCard(0, 300)};
    f.sync();
    // A card of another canvas, shown on this document as if its canvas were on screen.
    NativeCardView* away = f.document.buildCardView(makeCard(0, 600, 200, 120, elsewhere));
    using Mark = NativeCardView::SyncMark;
    f.model.deliveries = {{f.id(0), CanvasPhoneDelivery::waiting},
                          {f.id(1), CanvasPhoneDelivery::sent},
                          {f.id(2), CanvasPhoneDelivery::arrived},
                          {away->card().id, CanvasPhoneDelivery::waiting}};
    f.document.refreshSyncMarks();
    EXPECT_EQ(f.view(0)->syncMark(), Mark::notSent);
    EXPECT_FALSE(f.view(1)->syncMark());
    EXPECT_EQ(f.view(2)->syncMark(), Mark::onPhone);
    EXPECT_FALSE(f.view(3)->syncMark());  // no delivery at all
    EXPECT_FALSE(away->syncMark());

    f.now += 3;  // still inside its five seconds
    f.document.refreshSyncMarks();
    EXPECT_EQ(f.view(2)->syncMark(), Mark::onPhone);
    f.now += 2.1;
    f.document.refreshSyncMarks();
    EXPECT_FALSE(f.view(2)->syncMark());
    f.document.refreshSyncMarks();  // shown once; not again
    EXPECT_FALSE(f.view(2)->syncMark());

    // Changed again and arrived once more: another five seconds.
    f.model.deliveries[f.id(2)] = CanvasPhoneDelivery::waiting;
    f.document.refreshSyncMarks();
    f.model.deliveries[f.id(2)] = CanvasPhoneDelivery::arrived;
    f.document.refreshSyncMarks();
    EXPECT_EQ(f.view(2)->syncMark(), Mark::onPhone);
}

TEST(NativeCanvasDocumentActions, TheSelectionMenuOffersWhatTheSelectionAllows)
{
    ActionsFixture f;
    const QUuid other = QUuid::createUuid();
    f.model.cards = {makeCard(0, 0), makeCard(300, 0), makeCard(0, 0, 200, 120, other)};
    f.model.cards[0].agentPending = true;
    f.sync();
    const int n = 2;

    // One card here, one elsewhere: no group item; an agent's card brings keep and a separator.
    f.model.multi = {f.id(0), f.id(2)};
    std::unique_ptr<QMenu> menu(f.document.selectionMenu());
    EXPECT_EQ(f.menuTitles(menu.get()),
              (QStringList{L("保留这 %d 张", 1), QStringLiteral("-"), L("把这几张摆整齐"), QStringLiteral("-"),
                           L("制作副本"), L("删除这 %d 张", n), QStringLiteral("-"), L("取消选择")}));
    menu->actions().first()->trigger();
    EXPECT_EQ(f.model.calls, QStringList{QStringLiteral("keep 1")});

    // Two cards here, a group touched and somewhere to move to.
    f.model.cards[0].agentPending.reset();
    f.model.multi = {f.id(0), f.id(1)};
    f.model.touchingGroups = {QUuid::createUuid()};
    f.model.destinations = {{other, QStringLiteral("Elsewhere")}};
    menu.reset(f.document.selectionMenu());
    EXPECT_EQ(f.menuTitles(menu.get()),
              (QStringList{L("编成一组"), L("取消编组"), L("把这几张摆整齐"), QStringLiteral("-"), L("制作副本"),
                           L("把这 %d 张移到画布", n), L("删除这 %d 张", n), QStringLiteral("-"), L("取消选择")}));
    QMenu* moveTo = menu->actions()[5]->menu();
    ASSERT_TRUE(moveTo);
    moveTo->actions().first()->trigger();
    EXPECT_TRUE(f.model.calls.contains(QStringLiteral("move")));
    EXPECT_TRUE(f.model.multi.isEmpty());

    // On the Recently Deleted canvas: restore, trash, deselect; a cancelled trash keeps the selection.
    f.model.recentlyDeleted = true;
    f.model.multi = {f.id(0), f.id(1)};
    menu.reset(f.document.selectionMenu());
    EXPECT_EQ(f.menuTitles(menu.get()), (QStringList{L("还原这 %d 张", n), L("移到废纸篓…"), QStringLiteral("-"),
                                                      L("取消选择")}));
    menu->actions()[1]->trigger();
    EXPECT_EQ(f.model.multi.size(), 2);
    f.model.trashAnswer = true;
    menu->actions()[1]->trigger();
    EXPECT_TRUE(f.model.multi.isEmpty());
}

// The empty canvas's menu offers what works on the canvas on screen; an item whose work the
// app cannot do yet is there but disabled; picked cards get their own menu instead.
TEST(NativeCanvasDocumentActions, TheCanvasMenuOffersWhatWorksOnThisCanvas)
{
    struct Case
    {
        const char* name;
        bool hasCards;
        bool recentlyDeleted;
        bool canBackUp;
        bool tidied = false;
        bool groups = false;
        int binned = 0;
        bool binNoteDismissed = false;
        QStringList titles;  // disabled items in brackets
        QStringList calls;   // what choosing every enabled item asked of the store
    };
    const QString sep = QStringLiteral("-");
    const auto off = [](const QString& title) -> QString { return u'[' + title + u']'; };
    const QStringList making{L("新建文本"),      L("新建待办"),      L("新建链接"),      sep,
                             L("添加图片…"),      L("添加文件…"),    L("添加文件夹…"),  off(L("粘贴")),
                             sep,                 off(L("AI 分组")), L("排齐")};
    const QStringList leaving{sep, L("在 Finder 中打开画布文件夹"), off(L("分享这块画布…"))};
    const QString tidy = QStringLiteral("tidy canvas"), folder = QStringLiteral("open folder");
    const std::vector<Case> cases{
        {"the default canvas", true, false, false, false, false, 0, false,
         making + leaving + QStringList{sep, L("显示全部卡片")}, {tidy, folder}},
        {"an empty default canvas", false, false, false, false, false, 0, false, making + leaving, {tidy, folder}},
        {"a tidied canvas with groups and binned cards", false, false, false, true, true, 3, false,
         making + QStringList{L("取消分组"), L("清除全部分组")} + leaving + QStringList{L("最近删除（%d）", 3)},
         {tidy, QStringLiteral("scatter"), QStringLiteral("clear groups"), folder, QStringLiteral("show bin")}},
        {"a sub-canvas", true, false, true, false, false, 0, false,
         making + leaving + QStringList{sep, L("显示全部卡片"), L("回到上一级画布")},
         {tidy, folder, QStringLiteral("back up")}},
        {"Recently Deleted", true, true, true, false, false, 2, false,
         {L("全部还原"), L("清空…"), sep, L("显示全部卡片"), L("回到上一级画布")},
         {QStringLiteral("restore one"), QStringLiteral("restore one"), QStringLiteral("empty"),
          QStringLiteral("back up")}},
        {"Recently Deleted after its note was put away", false, true, false, false, false, 0, true,
         {L("全部还原"), L("清空…"), sep, L("这里是怎么回事")},
         {QStringLiteral("empty"), QStringLiteral("show bin note")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ActionsFixture f;
        int fitted = 0;
        f.document.showAllCards = [&] { ++fitted; };
        if (c.hasCards)
            f.model.cards = {makeCard(0, 0), makeCard(300, 0)};
        f.model.recentlyDeleted = c.recentlyDeleted;
        f.model.canBackUp = c.canBackUp;
        f.model.tidied = c.tidied;
        f.model.hasAnyGroup = c.groups;
        f.model.binned = c.binned;
        f.model.binNoteDismissed = c.binNoteDismissed;
        f.sync();
        f.document.activateCard(f.model.cards.isEmpty() ? std::nullopt : std::optional(f.id(0)));
        const QPointF at(O + 120, O + 450);
        std::unique_ptr<QMenu> menu(f.document.canvasMenu(at));
        EXPECT_EQ(menu->objectName(), QStringLiteral("canvasMenu"));
        QStringList titles;
        for (QAction* a : menu->actions())
            titles.append(a->isSeparator() ? sep : a->isEnabled() ? a->text() : off(a->text()));
        EXPECT_EQ(titles, c.titles);
        EXPECT_FALSE(f.document.activeCardID()) << "the menu is about the canvas, not a card";

        for (QAction* a : menu->actions()) {
            if (a->isEnabled())
                a->trigger();
        }
        EXPECT_EQ(f.model.calls, c.calls);
        if (!c.recentlyDeleted) {
            // New text, to-do and link cards, and pictures, files or a folder chosen, land where the
            // menu was asked for, in canvas points.
            EXPECT_EQ(f.model.addedTexts, QList<QPointF>{QPointF(120, 450)});
            EXPECT_EQ(f.model.newCardsAt, (QList<std::pair<QString, QPointF>>{{QStringLiteral("todo"), QPointF(120, 450)},
                                                                               {QStringLiteral("link"), QPointF(120, 450)}}));
            EXPECT_EQ(f.model.chosenAt, (QList<std::pair<QString, QPointF>>{{QStringLiteral("images"), QPointF(120, 450)},
                                                                            {QStringLiteral("files"), QPointF(120, 450)},
                                                                            {QStringLiteral("folder"), QPointF(120, 450)}}));
            EXPECT_EQ(menu->actions().first()->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_N));
        }
        EXPECT_EQ(fitted, c.hasCards ? 1 : 0);
    }

    // Paste is offered as soon as there is something to paste, and lands at the point.
    ActionsFixture p;
    std::optional<QPointF> pastedAt;
    p.document.canPaste = [] { return true; };
    p.document.paste = [&](QPointF at) { pastedAt = at; };
    p.sync();
    std::unique_ptr<QMenu> withPaste(p.document.canvasMenu(QPointF(O + 5, O + 6)));
    for (QAction* a : withPaste->actions()) {
        if (a->text() == L("粘贴")) {
            EXPECT_TRUE(a->isEnabled());
            a->trigger();
        }
    }
    EXPECT_EQ(pastedAt, std::optional(QPointF(5, 6)));

    ActionsFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0)};
    f.sync();
    f.model.multi = {f.id(0)};
    std::unique_ptr<QMenu> menu(f.document.canvasMenu(QPointF(O, O)));
    EXPECT_EQ(menu->objectName(), QStringLiteral("selectionMenu"));
}

TEST(NativeCanvasDocumentActions, PopoversExplainAgentCardsClashesAndConflictCopies)
{
    ActionsFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0), makeCard(600, 0)};
    f.sync();
    // An agent's proposal to a card deleted since has no card to go to.
    CardRelation toGone, toCard;
    toGone.origin = toCard.origin = RelationOrigin::agent;
    toGone.source.cardID = toCard.source.cardID = f.id(0);
    toGone.target.cardID = QUuid::createUuid();
    toCard.target.cardID = f.id(1);
    toGone.status = RelationStatus::proposed;
    f.model.relations = {toGone, toCard};
    f.document.showAgentSource(f.id(0), QRectF(O, O, 20, 20));
    QWidget* source = f.document.sourcePopover();
    ASSERT_TRUE(source);
    bool namesUntitled = false;
    for (QLabel* label : source->findChildren<QLabel*>())
        namesUntitled = namesUntitled || label->text().startsWith(L("未命名"));
    EXPECT_TRUE(namesUntitled);
    const QList<QPushButton*> lines = source->findChildren<QPushButton*>(QStringLiteral("agentSourceLine"));
    ASSERT_EQ(lines.size(), 1);
    lines.first()->click();
    EXPECT_EQ(f.model.revealed, QList<QUuid>{f.id(1)});

    // Clashes come before a conflict origin; a card with neither only closes what was open.
    f.model.cards[1].syncClashes = QList<SyncClash>{SyncClash{1000, QStringLiteral("kept"), QStringLiteral("lost"), true}};
    f.model.cards[1].conflictOf = f.id(2);
    f.document.showConflict(f.id(1), QRectF(O, O, 20, 20));
    ASSERT_TRUE(f.document.conflictPopover());
    EXPECT_EQ(f.document.conflictPopover()->objectName(), QStringLiteral("clashPopover"));
    f.model.cards[1].syncClashes.reset();
    f.document.showConflict(f.id(1), QRectF(O, O, 20, 20));
    ASSERT_TRUE(f.document.conflictPopover());
    EXPECT_EQ(f.document.conflictPopover()->objectName(), QStringLiteral("conflictPopover"));
    f.document.conflictPopover()->findChild<QPushButton*>(QStringLiteral("keepBoth"))->click();
    EXPECT_TRUE(f.model.calls.contains(QStringLiteral("keepBoth")));
    EXPECT_TRUE(test::waitUntil([&] { return !f.document.conflictPopover(); }, 2000));
}

TEST(NativeCanvasDocumentActions, AnOutsideEditShowsWhatChangedAndEndsWithUndoOrOK)
{
    ActionsFixture f;
    f.model.cards = {makeCard(0, 0), makeCard(300, 0)};
    f.sync();
    // Without earlier words there is nothing to compare: the click does nothing.
    f.document.showOutsideEdit(f.id(0), QRectF(O, O, 20, 20));
    EXPECT_FALSE(f.document.outsideEditPopover());

    f.model.outsideComparisons.insert(
        f.id(0), OutsideEditMarks::Comparison{QStringLiteral("one\ntwo\nthree"), QStringLiteral("one\n2\n\nthree\nfour"),
                                              QStringLiteral("Claude"), fromDateTime(QDateTime::currentDateTime())});
    for (const auto& [button, call] : {std::pair{"outsideEditUndo", "restoreOutside"}, std::pair{"outsideEditOK", "keepOutside"}}) {
        f.document.showOutsideEdit(f.id(0), QRectF(O, O, 20, 20));
        QWidget* popover = f.document.outsideEditPopover();
        ASSERT_TRUE(popover);
        const QString header = popover->findChild<QLabel*>(QStringLiteral("outsideEditHeader"))->text();
        EXPECT_TRUE(header.startsWith(L(QStringLiteral("%@ 改了 %d 行 · %@"), QStringLiteral("Claude"), 2, QString()))) << qPrintable(header);
        int struck = 0;
        for (const QLabel* label : popover->findChildren<QLabel*>())
            struck += label->font().strikeOut() ? 1 : 0;
        EXPECT_EQ(struck, 1);
        popover->findChild<QPushButton*>(QString::fromLatin1(button))->click();
        EXPECT_EQ(f.model.calls.last(), QString::fromLatin1(call));
    }
}

TEST(NativeCanvasDocumentActions, NavigationFromACard)
{
    ActionsFixture f;
    const QUuid target = QUuid::createUuid();
    f.model.cards = {makeCard(0, 0), makeCard(300, 0), makeCard(600, 0)};
    f.model.cards[0].canvasPortalID = target;
    f.model.cards[1].linkedSourceCardID = f.id(2);
    f.sync();
    int flights = 0;
    f.document.playEnteringFlight = [&](NativeCardView*) { ++flights; };

    // The captured card names the canvas, whatever id the view passes.
    f.view(0)->callbacks.onEnterCanvas(f.id(1));
    EXPECT_EQ(f.model.entered, QList<QUuid>{target});
    EXPECT_EQ(flights, 1);
    NativeCardView::reducesMotion = true;
    f.document.enterCanvas(f.id(0));
    NativeCardView::reducesMotion = false;
    EXPECT_EQ(flights, 1);
    f.document.enterCanvas(f.id(2));  // no canvas behind it
    EXPECT_EQ(f.model.entered.size(), 2);

    // A linked card's source is activated and opened in its window.
    QList<QUuid> opened;
    f.document.openWorkingWindow = [&](const QUuid& id) { opened.append(id); };
    f.view(1)->callbacks.onOpenLinkedSource(f.id(1));
    EXPECT_EQ(f.document.activeCardID(), f.id(2));
    EXPECT_EQ(opened, QList<QUuid>{f.id(2)});
}

TEST(NativeCanvasDocumentActions, TheGlanceLabelSpeaksForAFarZoomedCardAndGoesOnAMove)
{
    ActionsFixture f;
    f.model.cards = {makeCard(0, 0, 300, 200), makeCard(1200, 0, 300, 200)};
    f.sync();
    f.document.glanceHover(f.id(0), true);  // readable at this zoom: nothing
    EXPECT_FALSE(f.document.glanceLabel());

    f.scroll.setMagnificationCentred(0.1, QPointF(O + 600, O + 100));
    f.document.updateViewport(f.scroll.unobscuredDocumentRect(), f.scroll.magnification());
    ASSERT_TRUE(f.view(0)->isGlancing()) << "a card this small on screen glances";
    f.view(0)->callbacks.onGlanceHover(f.id(0), true);
    CanvasGlanceLabel* label = f.document.glanceLabel();
    ASSERT_TRUE(label);
    EXPECT_EQ(label->title(), f.view(0)->glanceTitle());
    const QRect card = f.scroll.mapFromScene(f.view(0)->frame()).boundingRect();
    EXPECT_GE(label->geometry().left(), 8);
    EXPECT_TRUE(label->geometry().bottom() < card.top() || label->geometry().top() > card.bottom());

    // Its menu button shows the card's own menu.
    ASSERT_TRUE(label->onMenu);
    auto* menuButton = label->findChild<QWidget*>(QStringLiteral("glanceMenu"));
    ASSERT_TRUE(menuButton);
    label->onMenu(menuButton);
    QMenu* shown = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == QStringLiteral("cardMenu") && w->isVisible())
            shown = qobject_cast<QMenu*>(w);
    }
    ASSERT_TRUE(shown);
    EXPECT_TRUE(f.menuTitles(shown).contains(L("制作副本")));
    shown->close();

    f.document.glanceHover(f.id(1), false);  // another card: the label stays
    EXPECT_EQ(f.document.glanceLabelCardID(), f.id(0));
    f.scroll.panBy(QPointF(5, 0));
    f.document.updateViewport(f.scroll.unobscuredDocumentRect(), f.scroll.magnification());
    EXPECT_TRUE(test::waitUntil([&] { return !f.document.glanceLabel(); }, 2000));

    // Its open button does what a double click does: the note opens as its page, filling the canvas.
    f.view(0)->callbacks.onGlanceHover(f.id(0), true);
    ASSERT_TRUE(f.document.glanceLabel());
    auto* open = f.document.glanceLabel()->findChild<QToolButton*>(QStringLiteral("glanceOpen"));
    ASSERT_TRUE(open);
    open->click();
    EXPECT_TRUE(f.view(0)->textPageIsInCard());
    EXPECT_EQ(f.document.cardFillingCanvas(), f.view(0));
    EXPECT_EQ(f.document.activeCardID(), f.id(0));
    EXPECT_TRUE(test::waitUntil([&] { return !f.document.glanceLabel(); }, 2000));
}

TEST(NativeCanvasDocumentActions, TheFirstViewportReportIsNoMovement)
{
    ActionsFixture f;
    const QRectF r(O, O, 800, 600);
    f.document.updateViewport(r, 1);
    f.now += 0.01;
    EXPECT_FALSE(f.document.isMoving());
    f.document.updateViewport(r.translated(3, 0), 1);
    EXPECT_TRUE(f.document.isMoving());
    f.now += 0.3;
    EXPECT_FALSE(f.document.isMoving());
}

}  // namespace
}  // namespace tivorel
