#include "app/AppComposition.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// The app as it ships, on a temporary library, driven with real input events.
class AppEndToEnd : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<AppComposition>(QDir(storage.path()).absolutePath());
        app->window().resize(1200, 800);
        app->showAndRaise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        ASSERT_TRUE(test::waitUntil([&] { return !document().cardViews().isEmpty(); }));
    }

    void TearDown() override
    {
        app->store().flushPersistence();
        app.reset();
    }

    NativeCanvasDocument& document() const { return *app->canvas().document(); }
    QWidget* viewport() const { return app->canvas().scrollView()->viewport(); }

    // Where a point of a card lies in the canvas's viewport, in widget pixels.
    QPoint onScreen(const NativeCardView* view, QPointF pointInCard) const
    {
        return app->canvas().scrollView()->mapFromScene(view->mapToScene(pointInCard));
    }

    QString defaultCanvasFolder() const { return app->store().library().canvasFolders().boardFolderURL(std::nullopt).value_or(QString()); }

    static QString read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The card view made after the ones known before.
    NativeCardView* newView(const QSet<QUuid>& before) const
    {
        for (NativeCardView* view : document().cardViews())
            if (!before.contains(view->card().id))
                return view;
        return nullptr;
    }

    QSet<QUuid> shownIDs() const
    {
        QSet<QUuid> ids;
        for (const QUuid& id : document().cardViews().keys())
            ids.insert(id);
        return ids;
    }

    test::TempStorage storage;
    std::unique_ptr<AppComposition> app;
};

// A note typed on the canvas draws its to-do as a box; a click on the box ticks it in the file.
TEST_F(AppEndToEnd, ANoteTypedOnTheCanvasTicksItsToDoInTheFile)
{
    const QSet<QUuid> before = shownIDs();
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, QPoint(150, 450));
    NativeCardView* view = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (view = newView(before)) && view->isEditingInPlace(); }));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Errands"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("- [ ] buy milk"));
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !view->isEditingInPlace(); }));
    EXPECT_EQ(view->face(), CardFace::textFace);

    const QString file = QDir(defaultCanvasFolder()).filePath(QStringLiteral("Errands.md"));
    ASSERT_TRUE(test::waitUntil([&] { return read(file).contains(QStringLiteral("- [ ] buy milk")); }, 8000))
        << read(file).toStdString();

    // The new card has finished coming in, as a person would see it before clicking.
    ASSERT_TRUE(test::waitUntil([&] { return view->effectiveOpacity() == 1.0; }));
    const QList<QRectF> boxes = view->todoBoxRects();
    ASSERT_EQ(boxes.size(), 1);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, boxes.first().center()));
    EXPECT_TRUE(test::waitUntil([&] { return read(file).contains(QStringLiteral("- [x] buy milk")); }, 8000))
        << read(file).toStdString();
}

// Lost far from the cards at a strange zoom, the View menu's keys bring them back.
TEST_F(AppEndToEnd, ZoomKeysBringTheCardsBack)
{
    NativeCanvasScrollView* scroll = app->canvas().scrollView();
    scroll->setMagnification(0.4, QPointF(0, 0));
    scroll->centerOn(QPointF(90000, 90000));
    const auto anyCardInView = [&] {
        const QRectF visible = scroll->unobscuredDocumentRect();
        for (NativeCardView* view : document().cardViews())
            if (visible.intersects(view->sceneBoundingRect()))
                return true;
        return false;
    };
    ASSERT_FALSE(anyCardInView());

    QTest::keyClick(&app->window(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(test::waitUntil([&] { return std::abs(scroll->magnification() - 1.0) < 1e-6; }));
    QTest::keyClick(&app->window(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(test::waitUntil(anyCardInView));
}

// Dragged in from the file manager or a browser: a file, a folder, a picture and a link each
// become a card where they were dropped.
TEST_F(AppEndToEnd, DroppedFilesFoldersPicturesAndLinksBecomeCardsWhereDropped)
{
    const QString outside = QDir(storage.path()).filePath(QStringLiteral("Downloads"));
    ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/Trip photos")));
    {
        QFile notes(outside + QStringLiteral("/Minutes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("Minutes of the meeting\n");
        QFile inFolder(outside + QStringLiteral("/Trip photos/readme.txt"));
        ASSERT_TRUE(inFolder.open(QIODevice::WriteOnly));
        inFolder.write("photos to come\n");
    }
    QImage photo(60, 40, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(outside + QStringLiteral("/Beach.png")));

    struct Case
    {
        const char* name;
        QList<QUrl> urls;
        QPoint at;  // in the canvas's viewport
    };
    const Case cases[] = {
        {"a file", {QUrl::fromLocalFile(outside + QStringLiteral("/Minutes.txt"))}, QPoint(500, 200)},
        {"a folder", {QUrl::fromLocalFile(outside + QStringLiteral("/Trip photos"))}, QPoint(900, 200)},
        {"a picture", {QUrl::fromLocalFile(outside + QStringLiteral("/Beach.png"))}, QPoint(500, 550)},
        {"a link", {QUrl(QStringLiteral("https://example.org/article"))}, QPoint(900, 550)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QSet<QUuid> before = shownIDs();
        QMimeData mime;
        mime.setUrls(c.urls);
        // As the window system delivers a drag: it enters, moves, then drops.
        QDragEnterEvent enter(c.at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(c.at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &move);
        QDropEvent drop(QPointF(c.at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());

        NativeCardView* view = nullptr;
        ASSERT_TRUE(test::waitUntil([&] { return (view = newView(before)) != nullptr; }));
        // It comes in with a small lift, then stands centred where it was dropped.
        const auto centre = [&] { return onScreen(view, QRectF(QPointF(0, 0), view->frame().size()).center()); };
        EXPECT_TRUE(test::waitUntil([&] { return (centre() - c.at).manhattanLength() <= 1; }))
            << centre().x() << "," << centre().y();
    }
}

}  // namespace
}  // namespace tivorel
