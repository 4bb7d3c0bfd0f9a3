// HTML files as the app as it ships meets them: a page found in a canvas folder and a page
// added from elsewhere both become cards that open their live page in the card's sandbox.
#include "app/AppComposition.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/logic/CardFaceChoice.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "store/core/VelmStore.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "web/htmlcard/HTMLCardSandbox.h"
#include "window/MainWindow.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// The app's main() takes the card scheme before the application object exists; so does this,
// unless another part of the same test program already has.
void registerPageSchemeBeforeTheApp()
{
    if (QWebEngineUrlScheme::schemeByName(QByteArrayLiteral("tivorel-card")).name().isEmpty())
        HTMLCardSandbox::registerScheme();
}
Q_CONSTRUCTOR_FUNCTION(registerPageSchemeBeforeTheApp)

struct PagesApp
{
    test::TempStorage storage;
    AppComposition app{QDir(storage.path()).absolutePath()};

    PagesApp()
    {
        app.showAndRaise();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    }
    ~PagesApp() { app.store().flushPersistence(); }

    std::optional<VelmCard> cardFor(const QString& fileName) const
    {
        for (const VelmCard& card : app.store().cards())
            if (card.filePath && QFileInfo(*card.filePath).fileName() == fileName)
                return card;
        return std::nullopt;
    }

    // Double-clicks the card open and answers the title of the page it shows, once that is the
    // title awaited or the wait is given up.
    QString titleShownOnOpening(const VelmCard& card, const QString& awaited)
    {
        NativeCanvasDocument* document = app.canvas().document();
        if (!test::waitUntil([&] { return document->cardViews().contains(card.id); }))
            return QStringLiteral("<no card view>");
        NativeCardView* view = document->cardViews().value(card.id);
        document->openOnDoubleClick(card.id);
        // The page sits under the bar that asks about its scripts.
        auto* shown = view->liveWidget() ? view->liveWidget()->findChild<QWebEngineView*>() : nullptr;
        if (!shown)
            return QStringLiteral("<no live page>");
        test::waitUntil([&] { return shown->page()->title() == awaited; }, 30000);
        EXPECT_EQ(shown->page()->url(), HTMLCardSandbox::address(card.id, *card.filePath));
        const QString title = shown->page()->title();
        QPointer<QWidget> gone(view->liveWidget());
        document->openOnDoubleClick(card.id);
        test::waitUntil([&] { return gone.isNull(); });
        return title;
    }
};

}  // namespace

TEST(AppEndToEndHTMLPages, APageFoundInTheCanvasFolderOpensLive)
{
    PagesApp f;
    const std::optional<QString> folder = f.app.store().library().canvasFolders().boardFolderURL(std::nullopt);
    ASSERT_TRUE(folder.has_value());
    const QString path = QDir(*folder).filePath(QStringLiteral("tide.html"));
    ASSERT_TRUE(test::writeFile(path, "<!DOCTYPE html><html><head><title>Tide table</title></head>"
                                      "<body><p>high water at noon</p></body></html>"));
    f.app.store().library().folderScan().scanBoardFolders();

    ASSERT_TRUE(test::waitUntil([&] { return f.cardFor(QStringLiteral("tide.html")).has_value(); }));
    const VelmCard card = *f.cardFor(QStringLiteral("tide.html"));
    EXPECT_TRUE(isHTMLPage(card)) << "kind " << int(card.kind);
    EXPECT_EQ(f.titleShownOnOpening(card, QStringLiteral("Tide table")), QStringLiteral("Tide table"));
}

TEST(AppEndToEndHTMLPages, APageAddedFromElsewhereOpensLive)
{
    PagesApp f;
    const QString outside = QDir(f.storage.path()).filePath(QStringLiteral("Downloads/Ferry.htm"));
    ASSERT_TRUE(test::writeFile(outside, "<html><head><title>Ferry times</title></head><body>08:10</body></html>"));
    f.app.store().library().addingFiles().addFile(outside, QPointF(400, 300));

    ASSERT_TRUE(test::waitUntil([&] { return f.cardFor(QStringLiteral("Ferry.htm")).has_value(); }));
    const VelmCard card = *f.cardFor(QStringLiteral("Ferry.htm"));
    EXPECT_TRUE(isHTMLPage(card)) << "kind " << int(card.kind);
    EXPECT_TRUE(card.filePath->startsWith(*f.app.store().libraryRootURL())) << qPrintable(*card.filePath);
    EXPECT_EQ(f.titleShownOnOpening(card, QStringLiteral("Ferry times")), QStringLiteral("Ferry times"));
}

}  // namespace tivorel
