// The boxes behind groups of cards: where they stand, what they say, how they stack with
// their cards, and what their header's actions ask of the store.
#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/decorations/AIClusterBoxView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "tests/canvas/CanvasTestCards.h"
#include "tests/canvas/model/NativeCanvasFakeModel.h"
#include "tests/support/WaitUntil.h"

#include <QAction>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsTextItem>
#include <QKeyEvent>
#include <QMenu>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tivorel {
namespace {

using test::makeCard;
using test::NativeCanvasFakeModel;
using test::O;

// Four cards; the first three make a group, the last stands alone.
struct BoxesFixture
{
    NativeCanvasFakeModel model;
    NativeCanvasDocument document;
    NativeCanvasScrollView scroll{&document};

    BoxesFixture()
    {
        scroll.resize(800, 600);
        scroll.setVisibleOrigin(QPointF(O, O));
        model.cards = {makeCard(0, 0), makeCard(220, 0), makeCard(440, 0), makeCard(0, 400)};
        CanvasGroupBox group;
        group.id = QUuid::createUuid();
        group.name = QStringLiteral("Garden");
        group.rect = QRectF(-16, -16, 692, 152);
        group.cardIDs = {id(0), id(1), id(2)};
        model.boxes = {group};
        sync();
    }
    // Every card built now: building in view keeps to a time budget, which a busy machine
    // can use up before the fourth card.
    void sync()
    {
        document.sync(model.visibleCards(), &model, &scroll);
        const QList<VelmCard> waiting = document.cardsWaitingToBeBuilt().cards();
        for (const VelmCard& c : waiting)
            document.buildOrBringBack(c);
    }
    QUuid id(int i) const { return model.cards[i].id; }
    QUuid groupID() const { return model.boxes.first().id; }
    NativeCardView* view(int i) const { return document.cardViews().value(id(i)); }
    AIClusterBoxView* box() const { return document.clusterViews().value(groupID()); }
};

TEST(NativeCanvasGroupBoxes, AGroupGetsABoxAboveItsCardsSayingHowManyAreShown)
{
    BoxesFixture f;
    ASSERT_TRUE(f.box());
    // The header band stands above the group's rectangle.
    EXPECT_EQ(f.box()->frame(), QRectF(O - 16, O - 16 - AIClusterBoxView::headerHeight, 692,
                                       152 + AIClusterBoxView::headerHeight));
    EXPECT_EQ(f.box()->title(), QStringLiteral("Garden"));
    EXPECT_EQ(f.box()->countText(), L("%d 张", 3));
    EXPECT_FALSE(f.box()->showsEmptyLine());
    for (int i = 0; i < 3; ++i)
        EXPECT_GT(f.view(i)->zValue(), f.box()->zValue()) << i;

    // With one of its cards filtered out the box says so; with none left it goes.
    f.model.cards[2].boardID = QUuid::createUuid();
    f.sync();
    EXPECT_EQ(f.box()->countText(), L("%d / %d 张", 2, 3));
    f.model.cards[0].boardID = f.model.cards[1].boardID = f.model.cards[2].boardID;
    f.sync();
    EXPECT_FALSE(f.box());
    f.model.cards[0].boardID = f.model.cards[1].boardID = f.model.cards[2].boardID = std::nullopt;
    f.sync();
    EXPECT_TRUE(f.box()) << "the cards came back, and so does the box";
}

TEST(NativeCanvasGroupBoxes, AGroupStacksAsOneUnit)
{
    BoxesFixture f;
    // Raising a grouped card brings its box and group along, that card on top.
    f.document.raiseCard(f.id(3));
    f.document.raiseCard(f.id(1));
    EXPECT_GT(f.box()->zValue(), f.view(3)->zValue());
    EXPECT_GT(f.view(1)->zValue(), f.view(0)->zValue());
    EXPECT_GT(f.view(1)->zValue(), f.view(2)->zValue());
    EXPECT_GT(f.view(0)->zValue(), f.box()->zValue());

    // After a pass the active card outside every group lies above every unit.
    f.model.selected = f.id(3);
    f.sync();
    EXPECT_GT(f.view(3)->zValue(), f.view(1)->zValue());
    EXPECT_GT(f.view(0)->zValue(), f.box()->zValue());

    // A group just made comes to the front once.
    f.model.groupToRaise = f.groupID();
    f.model.selected.reset();
    f.document.activateCard(std::nullopt);
    f.sync();
    EXPECT_GT(f.view(0)->zValue(), f.view(3)->zValue());
    EXPECT_FALSE(f.model.groupToRaise);
}

TEST(NativeCanvasGroupBoxes, TheHeaderTidiesUngroupsAndDeletesOnlyWhenAgreed)
{
    struct Case
    {
        const char* name;
        int item;                    // place in the header's menu, separators counted
        QString title;
        std::optional<bool> agrees;  // none: nobody to ask
        QStringList calls;
        int asked;
    };
    const std::vector<Case> cases{
        {"tidy", 0, L("整理这一组"), std::nullopt, {QStringLiteral("tidy group")}, 0},
        {"ungroup", 3, L("解散分组（卡片留在原地）"), std::nullopt, {QStringLiteral("ungroup")}, 0},
        {"delete, agreed", 4, L("删除分组和里面的卡片"), true, {QStringLiteral("delete group")}, 1},
        {"delete, declined", 4, L("删除分组和里面的卡片"), false, {}, 1},
        {"delete with nobody to ask", 4, L("删除分组和里面的卡片"), std::nullopt, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxesFixture f;
        int asked = 0;
        QString question;
        if (c.agrees) {
            f.document.confirmDeletingGroup = [&](const QString& message, const QString&) {
                ++asked;
                question = message;
                return *c.agrees;
            };
        }
        std::unique_ptr<QMenu> menu(f.box()->headerMenu());
        EXPECT_EQ(menu->actions().at(c.item)->text(), c.title);
        menu->actions().at(c.item)->trigger();
        EXPECT_EQ(f.model.calls, c.calls);
        EXPECT_EQ(asked, c.asked);
        if (asked) {
            EXPECT_EQ(question, L("删除「%@」和里面的 %d 张卡片？", QStringLiteral("Garden"), 3));
        }
    }
}

// Renaming happens in the header itself; what the person typed goes to the store as it stands
// when the renaming ends, and a sync pass meanwhile does not disturb the typing.
TEST(NativeCanvasGroupBoxes, RenamingInTheHeaderHandsTheTypedNameOn)
{
    enum class Start { doubleClick, menu };
    enum class End { returnKey, escape, clickElsewhere };
    struct Case
    {
        const char* name;
        Start start;
        End end;
        QString handedOn;
    };
    const std::vector<Case> cases{
        {"double click, Return", Start::doubleClick, End::returnKey, QStringLiteral("Beds")},
        {"menu, Escape", Start::menu, End::escape, QStringLiteral("Garden")},
        {"double click, click elsewhere", Start::doubleClick, End::clickElsewhere, QStringLiteral("Beds")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoxesFixture f;
        // The scene is active, as in a shown window, so the field can hold the keyboard.
        QEvent activate(QEvent::WindowActivate);
        QCoreApplication::sendEvent(&f.document, &activate);
        AIClusterBoxView* box = f.box();
        ASSERT_TRUE(test::waitUntil([&] { return box->opacity() == 1.0; })) << "the box has faded in";
        if (c.start == Start::doubleClick) {
            QGraphicsSceneMouseEvent click(QEvent::GraphicsSceneMouseDoubleClick);
            click.setButton(Qt::LeftButton);
            click.setButtons(Qt::LeftButton);
            click.setScenePos(box->mapToScene(box->titleFrame().topLeft() + QPointF(4, 17)));
            QCoreApplication::sendEvent(&f.document, &click);
            EXPECT_FALSE(box->isDraggingGroup());
        } else {
            std::unique_ptr<QMenu> menu(box->headerMenu());
            menu->actions().at(1)->trigger();
        }
        ASSERT_TRUE(box->isRenaming());
        QGraphicsTextItem* field = box->titleField();
        EXPECT_EQ(field->toPlainText(), QStringLiteral("Garden"));
        EXPECT_EQ(field->textCursor().selectedText(), QStringLiteral("Garden")) << "the whole name is selected";
        EXPECT_EQ(f.document.focusItem(), field);

        QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("Beds"));
        f.document.sendEvent(field, &typed);
        f.model.boxes.first().name = QStringLiteral("Renamed elsewhere");
        f.sync();
        EXPECT_EQ(field->toPlainText(), QStringLiteral("Beds"));
        EXPECT_TRUE(f.model.groupRenames.isEmpty());

        switch (c.end) {
        case End::returnKey:
        case End::escape: {
            QKeyEvent key(QEvent::KeyPress, c.end == End::returnKey ? Qt::Key_Return : Qt::Key_Escape, Qt::NoModifier);
            f.document.sendEvent(field, &key);
            break;
        }
        case End::clickElsewhere:
            f.document.pressOnEmptyCanvas(false);
            break;
        }
        EXPECT_FALSE(box->isRenaming());
        ASSERT_EQ(f.model.groupRenames.size(), 1);
        EXPECT_EQ(f.model.groupRenames.first().first, f.groupID());
        EXPECT_EQ(f.model.groupRenames.first().second, c.handedOn);
        EXPECT_EQ(box->title(), c.handedOn);
    }
}

// A box that goes while its name is being typed (its group was undone, say) takes the field
// with it and reports no renaming.
TEST(NativeCanvasGroupBoxes, ABoxThatGoesWhileRenamingReportsNothing)
{
    BoxesFixture f;
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&f.document, &activate);
    auto* box = new AIClusterBoxView(std::nullopt, false);
    f.document.addItem(box);
    box->setFrame(QRectF(0, 0, 300, 200));
    int renamed = 0;
    box->onRename = [&](const QString&) { ++renamed; };
    box->beginRename();
    ASSERT_EQ(f.document.focusItem(), box->titleField());
    delete box;
    EXPECT_EQ(renamed, 0);
    EXPECT_EQ(f.document.focusItem(), nullptr);
}

// Dragging the header carries the cards with it; the store hears the whole way once.
TEST(NativeCanvasGroupBoxes, CarryingTheHeaderMovesTheGroup)
{
    BoxesFixture f;
    ASSERT_TRUE(test::waitUntil([&] { return f.box()->opacity() == 1.0; })) << "the box has faded in";
    const QPointF before = f.view(0)->pos();
    const QPointF start = f.box()->frame().topLeft() + QPointF(40, 10);
    EXPECT_TRUE(f.document.groupHeaderUnder(start));
    EXPECT_FALSE(f.document.groupHeaderUnder(start + QPointF(0, 60))) << "below the header lie the cards";
    const auto send = [&](QEvent::Type type, QPointF at) {
        QGraphicsSceneMouseEvent event(type);
        event.setButton(Qt::LeftButton);
        event.setButtons(type == QEvent::GraphicsSceneMouseRelease ? Qt::NoButton : Qt::LeftButton);
        event.setScenePos(at);
        event.setScreenPos(at.toPoint());
        QCoreApplication::sendEvent(&f.document, &event);
    };
    send(QEvent::GraphicsSceneMousePress, start);
    EXPECT_TRUE(f.box()->isDraggingGroup());
    send(QEvent::GraphicsSceneMouseMove, start + QPointF(30, 10));
    send(QEvent::GraphicsSceneMouseMove, start + QPointF(50, 40));
    EXPECT_EQ(f.view(0)->pos(), before + QPointF(50, 40));
    // A pass while carrying leaves the box where the pointer has it.
    const QRectF carried = f.box()->frame();
    f.sync();
    EXPECT_EQ(f.box()->frame(), carried);
    send(QEvent::GraphicsSceneMouseRelease, start + QPointF(50, 40));
    EXPECT_FALSE(f.box()->isDraggingGroup());
    ASSERT_EQ(f.model.groupMoves.size(), 1);
    EXPECT_EQ(f.model.groupMoves.first().first, f.groupID());
    EXPECT_EQ(f.model.groupMoves.first().second, QPointF(50, 40));
}

}  // namespace
}  // namespace tivorel
