// The app as it ships, started on a library it saved before: the first frame is drawn without
// the web engine started and with every picture at its stored size; a picture replaced while
// the app was closed is fitted to its new proportions after that frame.
#include "app/AppComposition.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_Library.h"
#include "store/lifecycle/VelmStore_Migrations.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "web/views/BrowserSessionManager.h"
#include "window/MainWindow.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <optional>

namespace tivorel {
namespace {

constexpr int kStartUpSettleMs = 20000;

bool saveStartUpPicture(const QString& path, int width, int height)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return image.save(path);
}

QSizeF cardSizeAtStartUp(const VelmStore& store, const QUuid& id)
{
    const std::optional<VelmCard> card = store.card(id);
    return card ? QSizeF(card->width, card->height) : QSizeF();
}

// What was true when the canvas was first painted.
class FirstFrameAtStartUp final : public QObject
{
public:
    FirstFrameAtStartUp(AppComposition& app, QUuid picture)
        : m_app(app)
        , m_picture(picture)
    {
        m_app.canvas().scrollView()->viewport()->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !painted) {
            painted = true;
            watched->removeEventFilter(this);
            const auto* sessions = qobject_cast<const BrowserSessionManager*>(m_app.canvas().document()->webSessions.data());
            webEngineStarted = sessions && sessions->hasProfile();
            pictureSize = cardSizeAtStartUp(m_app.store(), m_picture);
        }
        return false;
    }

    bool painted = false;
    bool webEngineStarted = true;
    QSizeF pictureSize;

private:
    AppComposition& m_app;
    QUuid m_picture;
};

TEST(AppEndToEndStartUp, TheFirstFrameWaitsForNeitherTheWebEngineNorThePictures)
{
    test::TempStorage storage;
    const QString folder = QDir(storage.path()).absolutePath();
    const QString picture = folder + QStringLiteral("/Pictures/harbour.png");
    ASSERT_TRUE(saveStartUpPicture(picture, 1600, 900));
    const VelmCard link{.kind = CardKind::link, .body = QStringLiteral("https://example.org/harbour"), .x = 40,
                        .y = 40, .width = 320, .height = 240};
    const VelmCard wide{.kind = CardKind::image, .body = picture, .sizedFromImage = true, .x = 420, .y = 40,
                        .width = 302, .height = 170, .filePath = picture};
    {
        AppComposition app(folder);
        ASSERT_TRUE(test::waitUntil([&] { return !app.store().library().isCatchingUpWithFolders(); }, kStartUpSettleMs));
        QList<VelmCard> cards = app.store().cards();
        cards << link << wide;
        app.store().setCards(cards);
        app.store().flushPersistence();
    }
    // Replaced by a tall picture while the app was closed.
    ASSERT_TRUE(saveStartUpPicture(picture, 900, 1600));

    AppComposition app(folder);
    FirstFrameAtStartUp first(app, wide.id);
    app.window().resize(1200, 800);
    app.showAndRaise();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    ASSERT_TRUE(test::waitUntil([&] { return first.painted; }));
    EXPECT_FALSE(first.webEngineStarted);
    EXPECT_EQ(first.pictureSize, QSizeF(302, 170));

    ASSERT_TRUE(test::waitUntil(
        [&] {
            return !app.store().library().isCatchingUpWithFolders() && !app.store().migrations().isRefittingPictures();
        },
        kStartUpSettleMs));
    EXPECT_EQ(cardSizeAtStartUp(app.store(), wide.id), QSizeF(170, 302));
    EXPECT_TRUE(app.store().card(link.id).has_value());
    app.store().flushPersistence();
}

}  // namespace
}  // namespace tivorel
