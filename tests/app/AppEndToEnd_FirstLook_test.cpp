#include "app/AppComposition.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/content/CardContentHost.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QDir>
#include <QEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace tivorel {
namespace {

constexpr int kLookWaitMs = 20000;

// What the canvas held when it was first painted.
class FirstPaint final : public QObject
{
public:
    FirstPaint(AppComposition& app, QString newNote)
        : m_app(app)
        , m_newNote(std::move(newNote))
    {
        m_app.canvas().scrollView()->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            watched->removeEventFilter(this);
            catchingUp = m_app.store().library().isCatchingUpWithFolders();
            views = int(m_app.canvas().document()->cardViews().size());
            newNoteHadACard = cardsAt(m_app.store(), m_newNote) > 0;
        }
        return false;
    }
    static int cardsAt(const VelmStore& store, const QString& path)
    {
        int count = 0;
        for (const VelmCard& card : store.cards())
            count += card.filePath && QDir::cleanPath(*card.filePath) == path ? 1 : 0;
        return count;
    }

    bool painted = false;
    bool catchingUp = false;
    int views = 0;
    bool newNoteHadACard = false;

private:
    AppComposition& m_app;
    QString m_newNote;
};

// The app as it ships: the canvas is first drawn from the cards file, with the folders not yet
// looked at; a note written while the app was closed arrives after, as one card.
TEST(AppEndToEndFirstLook, TheCanvasIsDrawnFromTheCardsFileBeforeTheFoldersAreRead)
{
    test::TempStorage storage;
    const QString folder = QDir(storage.path()).absolutePath();
    QString canvasFolder;
    {
        AppComposition app(folder);
        ASSERT_TRUE(test::waitUntil([&] { return !app.store().library().isCatchingUpWithFolders(); }, kLookWaitMs));
        CardContentHost& host = app.store();
        host.appendTextCard(QStringLiteral("Kept in the cards file"), QPointF(40, 40), std::nullopt, std::nullopt);
        canvasFolder = QDir::cleanPath(app.store().library().canvasFolders().boardFolderURL(std::nullopt).value_or(QString()));
        app.store().flushPersistence();
    }
    ASSERT_FALSE(canvasFolder.isEmpty());
    const QString written = canvasFolder + QStringLiteral("/Written while closed.md");
    test::put(written, "Written in another editor\n");

    AppComposition app(folder);
    FirstPaint first(app, written);
    app.window().resize(1200, 800);
    app.showAndRaise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    ASSERT_TRUE(test::waitUntil([&] { return first.painted; }));
    EXPECT_TRUE(first.catchingUp);
    EXPECT_GT(first.views, 0) << "the stored card was not drawn in the first frame";
    EXPECT_FALSE(first.newNoteHadACard);

    ASSERT_TRUE(test::waitUntil([&] { return !app.store().library().isCatchingUpWithFolders(); }, kLookWaitMs));
    EXPECT_EQ(FirstPaint::cardsAt(app.store(), written), 1);
    app.store().flushPersistence();
}

}  // namespace
}  // namespace tivorel
