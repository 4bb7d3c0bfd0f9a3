#include "app/AppComposition.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_BoardSelection.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"
#include "window/sidebar/GroupFlight.h"
#include "window/sidebar/SidebarCanvasRow.h"
#include "window/sidebar/SidebarHoverPreview.h"
#include "window/sidebar/SidebarView.h"

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

// The app as it ships, with cards on the default canvas and a second canvas in the sidebar.
class AppEndToEndGroupFlight : public ::testing::Test
{
public:
    void SetUp() override
    {
        app = std::make_unique<AppComposition>(QDir(storage.path()).absolutePath());
        app->window().resize(1200, 800);
        app->showAndRaise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        other = addCanvas();
        ASSERT_FALSE(other.isNull());
        // A new canvas waits for its name in its row; it keeps the one it was given.
        sidebar()->cancelRename();
        store().boardOps().selection().selectBoard(std::nullopt);
        ASSERT_TRUE(test::waitUntil([&] { return row(other) && row(other)->isVisible(); }));
    }
    void TearDown() override
    {
        store().flushPersistence();
        app.reset();
    }

    VelmStore& store() const { return app->store(); }
    SidebarView* sidebar() const { return app->window().findChild<SidebarView*>(QStringLiteral("sidebar")); }
    SidebarCanvasRow* row(const QUuid& id) const { return sidebar()->rowWidget(sidebarRowKey(id)); }
    NativeCanvasDocument* document() const { return app->canvas().document(); }

    QUuid addCanvas()
    {
        const QList<VelmBoard> before = store().boards();
        store().boardOps().creation().addBoard(std::nullopt);
        for (const VelmBoard& board : store().boards()) {
            if (std::none_of(before.cbegin(), before.cend(), [&](const VelmBoard& b) { return b.id == board.id; }))
                return board.id;
        }
        return {};
    }

    // A note on the canvas on screen, once its view shows.
    QUuid addNote(const QString& name, QPointF at)
    {
        const QString path = QDir(storage.path()).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("A note\n");
        file.close();
        store().library().addingFiles().addFile(path, at);
        std::optional<QUuid> id;
        EXPECT_TRUE(test::waitUntil([&] {
            for (const VelmCard& card : store().cards())
                if (card.filePath && QFileInfo(*card.filePath).fileName() == name)
                    id = card.id;
            return id && document()->cardViews().contains(*id);
        }));
        return id.value_or(QUuid());
    }

    test::TempStorage storage;
    std::unique_ptr<AppComposition> app;
    QUuid other;
};

TEST_F(AppEndToEndGroupFlight, SentCardsFlyIntoTheRowWhichLightsAndThenDims)
{
    const QUuid first = addNote(QStringLiteral("first.md"), QPointF(300, 300));
    const QUuid second = addNote(QStringLiteral("second.md"), QPointF(700, 300));
    GroupFlight& flight = sidebar()->groupFlight();

    document()->sendAway({first, second}, other);
    EXPECT_EQ(flight.highlighted(), sidebarRowKey(other));
    EXPECT_EQ(flight.picturesInTheAir(), 2) << "both cards are on screen, so both fly";
    ASSERT_NE(flight.overlay(), nullptr);
    EXPECT_EQ(flight.overlay()->parentWidget(), &app->window());
    const QRectF landing = groupflight::landingRect(flight.flights().front().from, sidebar()->treeRowFrame(sidebarRowKey(other)),
                                                    QRectF(app->window().rect()));
    EXPECT_EQ(landing.left(), row(other)->mapTo(&app->window(), QPoint(0, 0)).x() + 10);

    // The cards belong to the other canvas at once; the pictures land, then the light goes.
    for (const VelmCard& card : store().cards()) {
        if (card.id == first || card.id == second)
            EXPECT_EQ(card.boardID, other);
    }
    EXPECT_TRUE(test::waitUntil([&] { return flight.picturesInTheAir() == 0; }));
    EXPECT_TRUE(test::waitUntil([&] { return !flight.highlighted() && !flight.overlay(); }));
}

TEST_F(AppEndToEndGroupFlight, ChangingCanvasEndsTheFlightAtOnce)
{
    const QUuid note = addNote(QStringLiteral("note.md"), QPointF(400, 300));
    GroupFlight& flight = sidebar()->groupFlight();
    document()->sendAway({note}, other);
    ASSERT_EQ(flight.picturesInTheAir(), 1);

    store().boardOps().selection().selectBoard(other);
    EXPECT_EQ(flight.picturesInTheAir(), 0);
    EXPECT_FALSE(flight.isDriving());
    EXPECT_TRUE(test::waitUntil([&] { return !flight.highlighted() && !flight.overlay(); }));
}

TEST_F(AppEndToEndGroupFlight, RestingOnARowShowsAMiniatureOfItsCanvas)
{
    const QUuid note = addNote(QStringLiteral("note.md"), QPointF(400, 300));
    document()->sendAway({note}, other);

    QEnterEvent enter(QPointF(20, 10), QPointF(20, 10), QPointF(20, 10));
    QCoreApplication::sendEvent(row(other), &enter);
    ASSERT_TRUE(test::waitUntil([&] { return sidebar()->hoverPreview() && sidebar()->hoverPreview()->isVisible(); }));
    SidebarHoverPreview* preview = sidebar()->hoverPreview();
    EXPECT_EQ(preview->board(), other);
    EXPECT_EQ(preview->snapshot().cardCount, 1);
    EXPECT_TRUE(preview->testAttribute(Qt::WA_TransparentForMouseEvents)) << "it never takes the pointer";
    EXPECT_GE(preview->x(), row(other)->mapTo(&app->window(), QPoint(row(other)->width(), 0)).x()) << "beside the row";

    // Typing a name in the row hides it.
    sidebar()->beginRename(other, false);
    EXPECT_FALSE(preview->isVisible());
    sidebar()->cancelRename();

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(row(other), &leave);
    EXPECT_TRUE(test::waitUntil([&] { return !preview->isVisible(); }));
}

}  // namespace
}  // namespace tivorel
