// Card views on a canvas over a real store: what a person does on a card reaches the stored
// card and is still there after the app starts again.
#include "canvas/host/NativeCanvas.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/model/NativeCanvasStoreModel.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "tests/support/TestEnvironment.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

VelmCard textCard(const QString& body)
{
    VelmCard c;
    c.kind = CardKind::text;
    c.body = body;
    c.width = 320;
    c.height = 240;
    c.createdAt = 1000;
    return c;
}

struct ShownStore
{
    ShownStore(const test::TempStorage& storage, bool load)
        : store(std::make_unique<VelmStore>(
              storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini")))))
    {
        if (load) {
            EXPECT_TRUE(store->load());
            store->loadViewStates();
        }
        store->finishRestoringPersistence();
    }

    NativeCardView* show(const QUuid& id)
    {
        model = std::make_unique<NativeCanvasStoreModel>(store.get());
        canvas = std::make_unique<NativeCanvas>();
        canvas->resize(900, 700);
        canvas->show();
        canvas->setModel(model.get());
        if (!QTest::qWaitFor([&] { return canvas->document()->cardViews().contains(id); }, 5000))
            return nullptr;
        return canvas->document()->cardViews().value(id);
    }

    std::unique_ptr<VelmStore> store;
    std::unique_ptr<NativeCanvasStoreModel> model;
    std::unique_ptr<NativeCanvas> canvas;
};

class NativeCardViewOnAStore : public ::testing::Test
{
protected:
};

TEST_F(NativeCardViewOnAStore, TextEditedInPlaceSurvivesARestart)
{
    test::TempStorage storage;
    const VelmCard card = textCard(QStringLiteral("Plan"));
    {
        ShownStore shown(storage, false);
        shown.store->setCards({card});
        NativeCardView* view = shown.show(card.id);
        ASSERT_NE(view, nullptr);
        view->beginEditingInPlace();
        ASSERT_NE(view->inPlaceEditor(), nullptr);
        QTest::keyClicks(view->inPlaceEditor(), QStringLiteral(" ahead"));
        QTest::keyClick(view->inPlaceEditor(), Qt::Key_Return);
        QTest::keyClicks(view->inPlaceEditor(), QStringLiteral("- [ ] call"));
        view->endEditingInPlace();
        EXPECT_EQ(shown.store->card(card.id)->body, QStringLiteral("Plan ahead\n- [ ] call"));
        // The whole edit is one undoable step back to the text it began with.
        ASSERT_TRUE(shown.store->undoManager().canUndo());
        shown.store->undoManager().undo();
        EXPECT_EQ(shown.store->card(card.id)->body, QStringLiteral("Plan"));
        shown.store->undoManager().redo();
        EXPECT_EQ(shown.store->card(card.id)->body, QStringLiteral("Plan ahead\n- [ ] call"));
        shown.store->flushPersistence();
    }

    ShownStore again(storage, true);
    ASSERT_TRUE(again.store->card(card.id));
    EXPECT_EQ(again.store->card(card.id)->body, QStringLiteral("Plan ahead\n- [ ] call"));
    NativeCardView* view = again.show(card.id);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->card().body, QStringLiteral("Plan ahead\n- [ ] call"));
}

TEST_F(NativeCardViewOnAStore, AddRowWritesAfterTheLastItemUndoably)
{
    test::TempStorage storage;
    VelmCard card = textCard(QStringLiteral("- [ ] milk\n- [x] bread"));
    card.face = QStringLiteral("todo");
    ShownStore shown(storage, false);
    shown.store->setCards({card});
    NativeCardView* view = shown.show(card.id);
    ASSERT_NE(view, nullptr);

    // The pointer rests over the card, which then offers its add row.
    QGraphicsView* canvasView = shown.canvas->scrollView();
    canvasView->centerOn(view);
    // Wherever the canvas has scrolled the card to by now: a busy machine may still be laying
    // the canvas out when the pointer arrives.
    const auto over = [canvasView, view] {
        return canvasView->viewport()->mapToGlobal(canvasView->mapFromScene(view->sceneBoundingRect().center()));
    };
    const std::function<QPoint()> realPointer = NativeCardView::pointerPosition();
    NativeCardView::pointerPosition() = over;
    const auto putBack = qScopeGuard([&] { NativeCardView::pointerPosition() = realPointer; });
    view->pointerEntered();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !view->addRowRect().isEmpty(); }, 10000));
    ASSERT_TRUE(view->tickBox(view->addRowRect().center()));
    ASSERT_NE(view->addRowField(), nullptr);
    QTest::keyClicks(view->addRowField(), QStringLiteral("eggs"));
    QTest::keyClick(view->addRowField(), Qt::Key_Return);
    EXPECT_EQ(shown.store->card(card.id)->body, QStringLiteral("- [ ] milk\n- [x] bread\n- [ ] eggs"));
    // The field stays open, empty, for the next item.
    ASSERT_NE(view->addRowField(), nullptr);
    EXPECT_TRUE(view->addRowField()->text().isEmpty());

    shown.store->undoManager().undo();
    EXPECT_EQ(shown.store->card(card.id)->body, QStringLiteral("- [ ] milk\n- [x] bread"));

}

}  // namespace
}  // namespace tivorel
