// The clipboard pasted onto the canvas of the app as it ships: Ctrl+V with the pointer over
// the canvas turns text, a web address, a picture or a card copied in the app into a card there.
#include "app/AppComposition.h"
#include "app/Localization.h"
#include "app/QuickCapture.h"
#include "platform/GlobalHotKey.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/capture/VelmStore_PourIn.h"
#include "store/content/VelmStore_CardCopying.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "store/records/VelmBoard.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QAction>
#include <QClipboard>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace tivorel {
namespace {

class CaptureApp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        app = std::make_unique<AppComposition>(QDir(storage.path()).absolutePath());
        app->window().resize(1200, 800);
        app->showAndRaise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        ASSERT_TRUE(test::waitUntil([&] { return !app->canvas().document()->cardViews().isEmpty(); }));
        // The look at the library's folders after the first frame is over: a pour's new folder
        // is then taken in by the pour alone.
        ASSERT_TRUE(test::waitUntil([&] { return !app->store().library().isCatchingUpWithFolders(); }, 20000));
    }

    void TearDown() override
    {
        app->store().flushPersistence();
        app.reset();
    }

    QWidget* viewport() const { return app->canvas().scrollView()->viewport(); }

    // Ctrl+V with the pointer over an empty part of the canvas; answers the cards it made.
    QList<VelmCard> pasteOverTheCanvas()
    {
        QSet<QUuid> before;
        for (const VelmCard& card : app->store().cards())
            before.insert(card.id);
        QCursor::setPos(viewport()->mapToGlobal(QPoint(900, 600)));
        viewport()->setFocus();
        QTest::keyClick(viewport(), Qt::Key_V, Qt::ControlModifier);
        QList<VelmCard> added;
        test::waitUntil([&] {
            added.clear();
            for (const VelmCard& card : app->store().cards())
                if (!before.contains(card.id))
                    added.append(card);
            return !added.isEmpty();
        });
        return added;
    }

    static QString fileText(const std::optional<QString>& path)
    {
        QFile file(path.value_or(QString()));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    test::TempStorage storage;
    std::unique_ptr<AppComposition> app;
};

TEST_F(CaptureApp, CtrlVOverTheCanvasMakesACardOfWhatTheClipboardHolds)
{
    const QString folder = app->store().library().canvasFolders().boardFolderURL(std::nullopt).value_or(QString());
    ASSERT_FALSE(folder.isEmpty());
    QImage screenshot(120, 80, QImage::Format_RGB32);
    screenshot.fill(Qt::darkMagenta);

    struct Case
    {
        const char* name;
        std::function<QMimeData*()> clipboard;
        CardKind kind;
        std::function<void(const VelmCard&)> check;
    };
    const Case cases[] = {
        {"text",
         [] {
             auto* mime = new QMimeData;
             mime->setText(QStringLiteral("Call the plumber on Monday"));
             return mime;
         },
         CardKind::text,
         [&](const VelmCard& card) {
             EXPECT_EQ(card.body, QStringLiteral("Call the plumber on Monday"));
             EXPECT_EQ(QFileInfo(card.filePath.value_or(QString())).absolutePath(), folder);
             EXPECT_TRUE(card.filePath.value_or(QString()).endsWith(QLatin1String(".md")));
             EXPECT_TRUE(test::waitUntil([&] { return fileText(card.filePath).contains(QLatin1String("plumber")); }));
         }},
        {"a link",
         [] {
             auto* mime = new QMimeData;
             mime->setText(QStringLiteral("https://example.org/garden"));
             return mime;
         },
         CardKind::link,
         [](const VelmCard& card) {
             EXPECT_EQ(card.body, QStringLiteral("https://example.org/garden"));
             EXPECT_EQ(card.title, QStringLiteral("example.org"));
         }},
        {"a picture",
         [&] {
             auto* mime = new QMimeData;
             mime->setImageData(screenshot);
             return mime;
         },
         CardKind::image,
         [&](const VelmCard& card) {
             EXPECT_EQ(QFileInfo(card.body).absolutePath(), folder);
             EXPECT_EQ(QImage(card.body).size(), screenshot.size());
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QGuiApplication::clipboard()->setMimeData(k.clipboard());
        const QList<VelmCard> added = pasteOverTheCanvas();
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(added.first().kind, k.kind);
        k.check(added.first());
        // It shows on the canvas.
        EXPECT_TRUE(test::waitUntil([&] { return app->canvas().document()->cardViews().contains(added.first().id); }));
    }
}

TEST_F(CaptureApp, ACardCopiedFromItsMenuPastesAsACopy)
{
    const QString folder = app->store().library().canvasFolders().boardFolderURL(std::nullopt).value_or(QString());
    QList<VelmCard> cards = app->store().cards();
    const VelmCard original{.kind = CardKind::text, .body = QStringLiteral("Seeds to order"), .x = 100, .y = 100,
                            .width = 300, .height = 220};
    cards << original;
    app->store().setCards(cards);
    // The card menu's "复制内容" puts the card on the clipboard.
    app->store().cardCopying().copyCardContent(original.id);
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(VelmStore_CardCopying::cardMimeType));

    const QList<VelmCard> added = pasteOverTheCanvas();
    ASSERT_EQ(added.size(), 1);
    EXPECT_NE(added.first().id, original.id);
    EXPECT_EQ(added.first().body, original.body);
    EXPECT_EQ(QFileInfo(added.first().filePath.value_or(QString())).absolutePath(), folder);
}

TEST_F(CaptureApp, TheFileMenuPastesIntoTheCanvas)
{
    auto* mime = new QMimeData;
    mime->setText(QStringLiteral("Notes from the menu"));
    QGuiApplication::clipboard()->setMimeData(mime);
    QAction* paste = app->window().findChild<QAction*>(QStringLiteral("pasteIntoTivorel"));
    ASSERT_NE(paste, nullptr);
    // The item takes its state as the menu opens: offered while the clipboard holds something.
    QMenu* file = app->window().findChild<QMenu*>(QStringLiteral("fileMenu"));
    ASSERT_NE(file, nullptr);
    emit file->aboutToShow();
    ASSERT_TRUE(paste->isEnabled());
    const qsizetype before = app->store().cards().size();
    paste->trigger();
    ASSERT_EQ(app->store().cards().size(), before + 1);
    EXPECT_EQ(app->store().cards().last().body, QStringLiteral("Notes from the menu"));
}

TEST_F(CaptureApp, QuickCaptureFromTheFileMenuPutsTheTextInTheInbox)
{
    // Looking at another canvas: the capture still goes to the inbox, quietly.
    const QUuid elsewhere = QUuid::createUuid();
    VelmBoard board = VelmBoard::make(elsewhere, QStringLiteral("Elsewhere"));
    app->store().setBoards(app->store().boards() + QList<VelmBoard>{board});
    app->store().setActiveBoardID(elsewhere);

    QAction* quickCapture = app->window().findChild<QAction*>(QStringLiteral("quickCapture"));
    ASSERT_NE(quickCapture, nullptr);
    // The key is written as this desktop writes keys.
    EXPECT_TRUE(quickCapture->text().endsWith(QStringLiteral("  Ctrl+Alt+P")));
    quickCapture->trigger();
    QuickCapturePanel& panel = app->quickCapture();
    ASSERT_TRUE(test::waitUntil([&] { return panel.isVisible(); }));
    // Without a desktop that lets the app hold the key, the person is told once.
    if (app->hotKey().status() != GlobalHotKey::Status::registered) {
        ASSERT_TRUE(app->store().notice());
        EXPECT_TRUE(app->store().notice()->message.contains(QStringLiteral("Ctrl+Alt+P")));
    }

    auto* text = panel.findChild<QPlainTextEdit*>(QStringLiteral("quickCaptureText"));
    ASSERT_NE(text, nullptr);
    // Escape keeps the unfinished text for the next showing.
    QTest::keyClicks(text, QStringLiteral("Buy stamps"));
    QTest::keyClick(text, Qt::Key_Escape);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.draft(), QStringLiteral("Buy stamps"));
    quickCapture->trigger();
    ASSERT_TRUE(test::waitUntil([&] { return panel.isVisible(); }));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Buy stamps"));

    const qsizetype before = app->store().cards().size();
    QTest::keyClick(text, Qt::Key_End);
    QTest::keyClick(text, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(text, QStringLiteral("and envelopes"));
    QTest::keyClick(text, Qt::Key_Return);
    ASSERT_EQ(app->store().cards().size(), before + 1);
    const VelmCard captured = app->store().cards().last();
    EXPECT_EQ(captured.body, QStringLiteral("Buy stamps\nand envelopes"));
    EXPECT_EQ(captured.boardID, std::nullopt);
    EXPECT_EQ(app->store().activeBoardID(), std::optional<QUuid>(elsewhere));
    EXPECT_FALSE(panel.isVisible());
    EXPECT_TRUE(panel.draft().isEmpty());
}

TEST_F(CaptureApp, APastedBookmarkFilePoursIntoACanvasOfItsOwn)
{
    const QString file = QDir(storage.path()).filePath(QStringLiteral("Downloads/bookmarks.html"));
    QDir().mkpath(QFileInfo(file).absolutePath());
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n"
              "<DT><A HREF=\"https://example.org/one\" ADD_DATE=\"1700000000\">One</A>\n"
              "<DT><A HREF=\"https://example.org/two\" ADD_DATE=\"1700000500\">Two</A>\n</DL>\n");
    out.close();
    auto* mime = new QMimeData;
    mime->setUrls({QUrl::fromLocalFile(file)});
    QGuiApplication::clipboard()->setMimeData(mime);

    QSignalSpy poured(&app->store().pouring(), &VelmStore_PourIn::poured);
    QCursor::setPos(viewport()->mapToGlobal(QPoint(900, 600)));
    viewport()->setFocus();
    QTest::keyClick(viewport(), Qt::Key_V, Qt::ControlModifier);
    ASSERT_TRUE(poured.wait(20000));
    ASSERT_TRUE(app->store().activeBoardID());
    const QUuid canvas = *app->store().activeBoardID();
    QStringList titles;
    for (const VelmCard& card : app->store().cards())
        if (card.boardID == canvas)
            titles << card.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Two"), QStringLiteral("One")}));
    // Poured, not copied in as a file card on the canvas it was pasted on.
    for (const VelmCard& card : app->store().cards())
        EXPECT_NE(card.kind == CardKind::file && card.title == QStringLiteral("bookmarks.html"), true);
    EXPECT_FALSE(app->window().findChild<QWidget*>(QStringLiteral("pourProgress"))->isVisible());
}

}  // namespace
}  // namespace tivorel
