#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/faces/CardTitleField.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/model/NativeCanvasStoreModel.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/links/LinkPreviewStore.h"
#include "store/links/VelmStore_LinkPreviews.h"
#include "store/records/LinkVisit.h"
#include "store/records/CardKind.h"
#include "store/records/InstructionState.h"
#include "store/records/SyncClash.h"
#include "store/records/VelmBoard.h"
#include "platform/Timestamp.h"
#include "tests/canvas/CanvasTestCards.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <QMenu>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace tivorel {
namespace {

using test::cardAt;

// A real store on a fresh folder shown by a real canvas, so a card view's closures are the ones
// the canvas wired.
struct WiredCanvas
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    NativeCanvasStoreModel model{store.get()};
    NativeCanvas canvas;

    explicit WiredCanvas(const QList<VelmCard>& cards, const QList<VelmBoard>& boards = {})
    {
        store->finishRestoringPersistence();
        if (!boards.isEmpty())
            store->setBoards(boards);
        store->setCards(cards);
        canvas.resize(800, 600);
        canvas.show();
        canvas.setModel(&model);
    }

    NativeCardViewCallbacks& callbacksOf(const QUuid& id)
    {
        [&] { EXPECT_TRUE(test::waitUntil([&] { return canvas.document()->cardViews().contains(id); }, 5000)); }();
        return canvas.document()->cardViews().value(id)->callbacks;
    }
    VelmCard stored(const QUuid& id) const { return *store->card(id); }
};

QStringList titlesOf(const QMenu* menu)
{
    QStringList titles;
    for (const QAction* a : menu->actions())
        titles.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    return titles;
}

QAction* itemTitled(const QMenu* menu, const QString& title)
{
    for (QAction* a : menu->actions())
        if (a->text() == title)
            return a;
    return nullptr;
}

TEST(NativeCanvasWiring, ColourFromTheCardChangesTheStoreUndoably)
{
    const VelmCard card = cardAt(0, 0);
    WiredCanvas w({card});
    NativeCardViewCallbacks& cb = w.callbacksOf(card.id);
    ASSERT_TRUE(cb.onSetColor);
    cb.onSetColor(card.id, 3);
    EXPECT_EQ(w.stored(card.id).colorIndex, std::optional<qint64>(3));
    ASSERT_TRUE(w.store->undoManager().canUndo());
    w.store->undoManager().undo();
    EXPECT_EQ(w.stored(card.id).colorIndex, std::nullopt);
}

// The link history menu's two actions change the link card in the store, each as one undo step.
TEST(NativeCanvasWiring, LinkHistoryActionsChangeTheLinkCardUndoably)
{
    VelmCard link = cardAt(0, 0);
    link.kind = CardKind::link;
    link.body = QStringLiteral("https://a.example.org/");
    link.lastPreviewURL = QStringLiteral("https://b.example.org/page");
    LinkVisit visit;
    visit.url = *link.lastPreviewURL;
    link.linkHistory = QList<LinkVisit>{visit};
    WiredCanvas w({link});
    NativeCardViewCallbacks& cb = w.callbacksOf(link.id);

    ASSERT_TRUE(cb.onSetLinkStartingPoint);
    cb.onSetLinkStartingPoint(link.id);
    EXPECT_EQ(w.stored(link.id).body, *link.lastPreviewURL);
    w.store->undoManager().undo();
    EXPECT_EQ(w.stored(link.id).body, link.body);

    ASSERT_TRUE(cb.onClearLinkHistory);
    cb.onClearLinkHistory(link.id);
    EXPECT_TRUE(w.stored(link.id).linkHistory.value_or(QList<LinkVisit>{}).isEmpty());
    w.store->undoManager().undo();
    EXPECT_EQ(w.stored(link.id).linkHistory.value_or(QList<LinkVisit>{}).size(), 1);
}

// Providers read the store as it is when asked, and answer nothing once the store is gone.
TEST(NativeCanvasWiring, ProvidersReadPreviewsSubCanvasesAndDestinations)
{
    const QUuid sub = QUuid::createUuid();
    const VelmCard portal = [&] {
        VelmCard c = cardAt(0, 0);
        c.canvasPortalID = sub;
        return c;
    }();
    WiredCanvas w({portal, cardAt(0, 0, sub), cardAt(300, 0, sub)},
                  {VelmBoard::make(sub, QStringLiteral("Trip"))});
    NativeCardViewCallbacks& cb = w.callbacksOf(portal.id);

    const QString address = QStringLiteral("https://example.org/page");
    LinkPreview preview;
    preview.url = address;
    preview.title = QStringLiteral("A page");
    preview.summary = QStringLiteral("What it says");
    w.store->linkPreviews().linkPreviews().store(preview, address);
    ASSERT_TRUE(cb.linkPreviewProvider);
    const std::optional<LinkPreview> got = cb.linkPreviewProvider(address);
    ASSERT_TRUE(got);
    EXPECT_EQ(got->title, preview.title);
    EXPECT_EQ(got->summary, preview.summary);
    EXPECT_EQ(cb.linkPreviewTitle(address), std::optional<QString>(preview.title));
    EXPECT_FALSE(cb.linkPreviewProvider(QStringLiteral("https://example.org/never")));

    ASSERT_TRUE(cb.portalSnapshot);
    const std::optional<CanvasPortalSnapshot> snapshot = cb.portalSnapshot(sub);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->name, QStringLiteral("Trip"));
    EXPECT_EQ(snapshot->cardCount, 2);
    EXPECT_FALSE(cb.portalSnapshot(QUuid::createUuid()));

    ASSERT_TRUE(cb.boardsToMoveTo);
    EXPECT_TRUE(cb.boardsToMoveTo().contains(BoardMatch{sub, QStringLiteral("Trip")}));
    ASSERT_TRUE(cb.linkStartDataProvider);
    EXPECT_TRUE(cb.linkStartDataProvider(std::nullopt));

    w.canvas.setModel(nullptr);
    w.store.reset();
    EXPECT_FALSE(cb.linkPreviewProvider(address));
    EXPECT_FALSE(cb.portalSnapshot(sub));
    EXPECT_FALSE(cb.linkStartDataProvider(std::nullopt));
    EXPECT_TRUE(cb.boardsToMoveTo().isEmpty());
}

// A reported reading place comes back for the same note only.
TEST(NativeCanvasWiring, ReadingPlacesComeBackPerNote)
{
    const VelmCard a = cardAt(0, 0), b = cardAt(300, 0);
    WiredCanvas w({a, b});
    NativeCardViewCallbacks& cb = w.callbacksOf(a.id);
    const ReadingPlace place{120, QUuid::createUuid(), 4, 18.5};
    ASSERT_TRUE(cb.onReadingPlaceChange && cb.readingPlaceProvider);
    EXPECT_FALSE(cb.readingPlaceProvider(a.id));
    cb.onReadingPlaceChange(a.id, place);
    EXPECT_EQ(cb.readingPlaceProvider(a.id), std::optional<ReadingPlace>(place));
    EXPECT_FALSE(cb.readingPlaceProvider(b.id));
}

// One card's menu acts on that card alone; a card of a multi-selection gets the selection's
// menu, and a card outside a multi-selection offers to group the picked cards.
TEST(NativeCanvasWiring, CardMenuActsOnTheCardOrItsSelection)
{
    const QUuid other = QUuid::createUuid();
    const VelmCard a = cardAt(0, 0), b = cardAt(300, 0), c = cardAt(600, 0);
    WiredCanvas w({a, b, c}, {VelmBoard::make(other, QStringLiteral("Elsewhere"))});
    w.callbacksOf(a.id);
    NativeCanvasDocument* doc = w.canvas.document();

    std::unique_ptr<QMenu> menu(doc->cardMenu(a.id));
    EXPECT_EQ(titlesOf(menu.get()),
              (QStringList{L("重命名…"), L("卡片颜色"), QStringLiteral("-"), L("制作副本"), L("复制内容"),
                           L("导出为 PDF…"), L("移到画布"), L("送到"), QStringLiteral("-"), L("交给 AI"), L("专注写作"),
                           QStringLiteral("-"), L("置于顶层"), QStringLiteral("-"), L("删除卡片")}));
    ASSERT_TRUE(itemTitled(menu.get(), L("移到画布")));
    QMenu* moveTo = itemTitled(menu.get(), L("移到画布"))->menu();
    ASSERT_TRUE(moveTo);
    ASSERT_EQ(moveTo->actions().size(), 1);
    EXPECT_EQ(moveTo->actions().first()->text(), QStringLiteral("Elsewhere"));
    const qsizetype before = w.store->cards().size();
    itemTitled(menu.get(), L("制作副本"))->trigger();
    EXPECT_EQ(w.store->cards().size(), before + 1);

    w.store->setMultiSelection({a.id, b.id});
    menu.reset(doc->cardMenu(b.id));
    EXPECT_EQ(menu->objectName(), QStringLiteral("selectionMenu"));
    menu.reset(doc->cardMenu(c.id));
    QAction* group = itemTitled(menu.get(), L("把选中的卡片编成一组"));
    ASSERT_TRUE(group);
    const qsizetype groupsBefore = w.store->aiClusters().size();
    group->trigger();
    EXPECT_EQ(w.store->aiClusters().size(), groupsBefore + 1);

    menu.reset(doc->cardMenu(QUuid::createUuid()));
    EXPECT_TRUE(menu->actions().isEmpty());
}

// What a card's menu offers follows the card: each item is there only for cards it fits, and
// enabled only where it can act (features the app does not have yet stay disabled).
TEST(NativeCanvasWiring, CardMenuOffersWhatFitsTheCard)
{
    enum class Item { absent, enabled, disabled };
    struct Case {
        const char* name;
        std::function<void(VelmCard&)> shape;
        std::vector<std::pair<QString, Item>> items;
    };
    const Case cases[] = {
        {"plain note", [](VelmCard&) {},
         {{L("专注写作"), Item::enabled}, {L("交给 AI"), Item::disabled}, {L("导出为 PDF…"), Item::disabled},
          {L("打开文件"), Item::absent}, {L("置于顶层"), Item::disabled}, {L("删除卡片"), Item::enabled},
          {L("另一台设备也改过…"), Item::absent}, {L("在窗口中打开"), Item::absent}}},
        {"note handed to AI already", [](VelmCard& c) { c.instructionState = InstructionState::running; },
         {{L("交给 AI"), Item::absent}, {L("专注写作"), Item::enabled}}},
        {"note with a file that is gone",
         [](VelmCard& c) {
             c.filePath = QStringLiteral("/nowhere/gone.md");
             c.fileIsMissing = true;
         },
         {{L("导出为 PDF…"), Item::absent}, {L("打开文件"), Item::disabled}, {L("专注写作"), Item::disabled}}},
        {"changed on the phone too", [](VelmCard& c) { c.syncClashes = QList<SyncClash>{}; },
         {{L("另一台设备也改过…"), Item::enabled}}},
        {"a conflict copy", [](VelmCard& c) { c.conflictOf = QUuid::createUuid(); }, {{L("来源…"), Item::enabled}}},
        {"link with an address",
         [](VelmCard& c) {
             c.kind = CardKind::link;
             c.body = QStringLiteral("https://example.com/a");
         },
         {{L("打开链接"), Item::enabled}, {L("在窗口中打开"), Item::enabled}, {L("专注写作"), Item::absent},
          {L("导出为 PDF…"), Item::absent}, {L("交给 AI"), Item::absent}, {L("输入网址或搜索"), Item::absent},
          {L("挑图片放到画布"), Item::disabled}}},
        {"link to a page that is no web page",
         [](VelmCard& c) {
             c.kind = CardKind::link;
             c.body = QStringLiteral("mailto:someone@example.com");
         },
         {{L("挑图片放到画布"), Item::absent}}},
        {"link without an address", [](VelmCard& c) { c.kind = CardKind::link; },
         {{L("打开链接"), Item::absent}, {L("在窗口中打开"), Item::disabled}, {L("输入网址或搜索"), Item::enabled},
          {L("挑图片放到画布"), Item::absent}, {L("把选中的卡片编成一组"), Item::absent}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelmCard card = cardAt(0, 0);
        card.title = QStringLiteral("Errands");
        c.shape(card);
        WiredCanvas w({card});
        w.callbacksOf(card.id);
        std::unique_ptr<QMenu> menu(w.canvas.document()->cardMenu(card.id));
        EXPECT_EQ(menu->title(), QStringLiteral("Errands"));
        for (const auto& [title, expected] : c.items) {
            const QAction* found = itemTitled(menu.get(), title);
            const Item shown = !found ? Item::absent : found->isEnabled() ? Item::enabled : Item::disabled;
            EXPECT_EQ(shown, expected) << title.toStdString();
        }
    }
}

// A link card without an address asks for one from its menu and goes there; cancelling the
// question leaves the card as it was.
TEST(NativeCanvasWiring, CardMenuGivesAnEmptyLinkCardItsAddress)
{
    VelmCard link = cardAt(0, 0);
    link.kind = CardKind::link;
    WiredCanvas w({link});
    w.callbacksOf(link.id);
    NativeCanvasDocument* doc = w.canvas.document();
    std::optional<QString> answer;
    doc->askForAddress = [&answer] { return answer; };

    std::unique_ptr<QMenu> menu(doc->cardMenu(link.id));
    itemTitled(menu.get(), L("输入网址或搜索"))->trigger();
    EXPECT_EQ(w.store->card(link.id)->body, QString());

    answer = QStringLiteral("  https://example.com/start  ");
    menu.reset(doc->cardMenu(link.id));
    itemTitled(menu.get(), L("输入网址或搜索"))->trigger();
    EXPECT_EQ(w.store->card(link.id)->body, QStringLiteral("https://example.com/start"));
    EXPECT_EQ(w.store->selectedID(), std::optional<QUuid>(link.id));
}

// A canvas card's menu goes into its canvas or takes the card away; the sub-canvas and its
// cards stay either way.
TEST(NativeCanvasWiring, CanvasCardMenuEntersOrRemovesOnlyTheCard)
{
    const QUuid sub = QUuid::createUuid();
    VelmCard portal = cardAt(0, 0);
    portal.canvasPortalID = sub;
    const VelmCard inside = cardAt(0, 0, sub);
    WiredCanvas w({portal, inside}, {VelmBoard::make(sub, QStringLiteral("Trip"))});
    w.callbacksOf(portal.id);
    NativeCanvasDocument* doc = w.canvas.document();

    std::unique_ptr<QMenu> menu(doc->cardMenu(portal.id));
    EXPECT_EQ(menu->title(), QString()) << "a canvas card's menu keeps its empty title";
    EXPECT_EQ(titlesOf(menu.get()), (QStringList{L("进入子画布"), L("在访达中显示"), QStringLiteral("-"),
                                                  L("从画布移除（子画布保留）")}));
    itemTitled(menu.get(), L("从画布移除（子画布保留）"))->trigger();
    EXPECT_FALSE(w.store->card(portal.id)) << "the card goes";
    EXPECT_TRUE(w.store->card(inside.id)) << "the sub-canvas's cards stay";
    EXPECT_TRUE(std::any_of(w.store->boards().begin(), w.store->boards().end(),
                            [&](const VelmBoard& b) { return b.id == sub; }));
    w.store->undoManager().undo();

    menu.reset(doc->cardMenu(portal.id));
    itemTitled(menu.get(), L("进入子画布"))->trigger();
    EXPECT_TRUE(test::waitUntil([&] { return w.store->activeBoardID() == std::optional<QUuid>(sub); }));
}

// "Bring to Front" acts only on a card that another card covers; a picture card ends with the
// day it came in; a card without a title is named by its kind.
TEST(NativeCanvasWiring, CardMenuBringsACoveredCardToTheFront)
{
    VelmCard below = cardAt(0, 0), above = cardAt(100, 50), apart = cardAt(1000, 0);
    apart.kind = CardKind::image;
    WiredCanvas w({below, above, apart});
    for (const VelmCard& c : {below, above, apart})
        w.callbacksOf(c.id);
    NativeCanvasDocument* doc = w.canvas.document();
    NativeCardView* belowView = doc->cardViews().value(below.id);
    NativeCardView* aboveView = doc->cardViews().value(above.id);
    if (belowView->zValue() > aboveView->zValue())
        std::swap(belowView, aboveView);

    const auto bringToFront = [](const QMenu* menu) { return itemTitled(menu, L("置于顶层")); };
    std::unique_ptr<QMenu> menu(doc->cardMenu(belowView->card().id));
    QAction* raise = bringToFront(menu.get());
    ASSERT_TRUE(raise);
    ASSERT_TRUE(raise->isEnabled());
    raise->trigger();
    EXPECT_GT(belowView->zValue(), aboveView->zValue());
    menu.reset(doc->cardMenu(belowView->card().id));
    EXPECT_FALSE(bringToFront(menu.get())->isEnabled()) << "nothing covers it any more";

    menu.reset(doc->cardMenu(apart.id));
    EXPECT_EQ(menu->title(), displayName(CardKind::image));
    const QAction* last = menu->actions().constLast();
    EXPECT_FALSE(last->isEnabled());
    EXPECT_TRUE(last->text().contains(QString::number(toDateTime(apart.createdAt).toLocalTime().date().year())))
        << last->text().toStdString();
}

// Renaming opens the name where it stands on the card and renames through the store; the
// colour menu lists no colour and every card colour, the card's own checked.
TEST(NativeCanvasWiring, CardMenuRenamesAndColoursTheCardUndoably)
{
    VelmCard a = cardAt(0, 0);
    a.kind = CardKind::link;
    a.title = QStringLiteral("Old name");
    a.body = QStringLiteral("https://example.org");
    WiredCanvas w({a});
    w.callbacksOf(a.id);
    NativeCanvasDocument* doc = w.canvas.document();
    NativeCardView* view = doc->cardViews().value(a.id);
    ASSERT_TRUE(view);
    bool askedInADialog = false;
    doc->askForCardName = [&](const QString&) {
        askedInADialog = true;
        return std::optional<QString>();
    };

    std::unique_ptr<QMenu> menu(doc->cardMenu(a.id));
    ASSERT_TRUE(itemTitled(menu.get(), L("重命名…")));
    itemTitled(menu.get(), L("重命名…"))->trigger();
    ASSERT_TRUE(view->isRenaming());
    ASSERT_TRUE(view->titleField());
    EXPECT_EQ(view->titleField()->text(), QStringLiteral("Old name"));
    view->titleField()->setText(QStringLiteral("  New name "));
    QTest::keyClick(view->titleField(), Qt::Key_Return);
    EXPECT_FALSE(view->isRenaming());
    EXPECT_EQ(w.stored(a.id).title, QStringLiteral("New name"));

    menu.reset(doc->cardMenu(a.id));
    itemTitled(menu.get(), L("重命名…"))->trigger();
    ASSERT_TRUE(view->titleField());
    view->titleField()->setText(QStringLiteral("Other"));
    QTest::keyClick(view->titleField(), Qt::Key_Escape);
    EXPECT_FALSE(view->isRenaming());
    EXPECT_EQ(w.stored(a.id).title, QStringLiteral("New name")) << "cancelled";
    EXPECT_FALSE(askedInADialog) << "a card with a view is renamed in place";

    ASSERT_TRUE(itemTitled(menu.get(), L("卡片颜色")));
    QMenu* colours = itemTitled(menu.get(), L("卡片颜色"))->menu();
    ASSERT_TRUE(colours);
    QStringList names;
    for (const QAction* c : colours->actions())
        names << c->text();
    int colourCount = 0;
    while (CardTheme::paletteColor(colourCount + 1))
        ++colourCount;
    EXPECT_EQ(names.first(), L("无颜色"));
    EXPECT_EQ(names.size(), colourCount + 1);
    EXPECT_TRUE(colours->actions().first()->isChecked());
    colours->actions()[3]->trigger();
    EXPECT_EQ(w.stored(a.id).colorIndex, std::optional<qint64>(3));
    menu.reset(doc->cardMenu(a.id));
    EXPECT_TRUE(itemTitled(menu.get(), L("卡片颜色"))->menu()->actions()[3]->isChecked());
    w.store->undoManager().undo();
    EXPECT_EQ(w.stored(a.id).colorIndex, std::nullopt);
}

// Show All Cards in the canvas's menu zooms out until every card is in view.
TEST(NativeCanvasWiring, ShowAllCardsBringsFarCardsIntoView)
{
    const VelmCard near = cardAt(0, 0), far = cardAt(6000, 4000);
    WiredCanvas w({near, far});
    w.callbacksOf(near.id);
    NativeCanvasDocument* doc = w.canvas.document();
    std::unique_ptr<QMenu> menu(doc->canvasMenu(QPointF(test::O, test::O)));
    QAction* showAll = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->text() == L("显示全部卡片"))
            showAll = action;
    }
    ASSERT_TRUE(showAll);
    showAll->trigger();
    const auto inView = [&](const VelmCard& card) {
        return w.canvas.scrollView()->unobscuredDocumentRect().contains(
            QRectF(test::O + card.x, test::O + card.y, card.width, card.height));
    };
    // The request is carried out by the next pass, gliding there when the canvas is on screen.
    EXPECT_TRUE(test::waitUntil([&] { return !w.canvas.isMovingTheView() && inView(near) && inView(far); }));
}

// A card's face is drawn again in the language the person switches to, though the card itself
// did not change; choosing the language already in use redraws nothing.
TEST(NativeCanvasWiring, CardFacesFollowTheInterfaceLanguage)
{
    // The lookup language is the whole process's; the next tests get theirs back.
    struct LanguageKept
    {
        ResolvedLanguage before = Localized::language();
        ~LanguageKept() { Localized::setLanguage(before); }
    } kept;
    // A store that went through its start-up, which keeps the lookup in step with the preference.
    test::TempStorage storage;
    VelmStore store(storage.path(), std::nullopt, false,
                    std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    VelmCard blank{.kind = CardKind::text, .width = 300, .height = 200};
    store.setCards({blank});
    NativeCanvasStoreModel model(&store);
    NativeCanvas canvas;
    canvas.resize(800, 600);
    canvas.show();
    canvas.setModel(&model);
    Preferences& preferences = store.preferences();
    preferences.setLanguage(AppLanguage::chinese);
    NativeCardView* view = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (view = canvas.document()->cardViews().value(blank.id)) != nullptr; }));
    ASSERT_TRUE(test::waitUntil([&] { return view->headerTitle() == QStringLiteral("新笔记"); }))
        << view->headerTitle().toStdString();

    preferences.setLanguage(AppLanguage::english);
    EXPECT_TRUE(test::waitUntil([&] { return view->headerTitle() == QStringLiteral("New note"); }))
        << view->headerTitle().toStdString();
    const int revision = store.cardAppearanceRevision();
    preferences.setLanguage(AppLanguage::english);
    EXPECT_EQ(store.cardAppearanceRevision(), revision);
}

}  // namespace
}  // namespace tivorel
