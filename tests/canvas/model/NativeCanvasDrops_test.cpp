// What is dropped (or pasted) onto a canvas over a real store becomes a card centred where it
// was dropped, and the canvas accepts a drag exactly when it can take what the drag carries.
#include "app/Localization.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/content/VelmStore_CardCopying.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/files/VelmStore_CanvasIntake.h"
#include "store/records/VelmBoard.h"
#include "tests/canvas/LibraryCanvas.h"
#include "tests/support/TestFiles.h"

#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tivorel {
namespace {

using test::LibraryCanvas;

std::unique_ptr<QMimeData> urlsDrop(const QList<QUrl>& urls)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setUrls(urls);
    return mime;
}

std::unique_ptr<QMimeData> textDrop(const QString& text)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setText(text);
    return mime;
}

QPointF centreOf(const VelmCard& card) { return {card.x + card.width / 2, card.y + card.height / 2}; }

TEST(NativeCanvasDrops, EachKindOfDropBecomesACardCentredWhereItWasDropped)
{
    LibraryCanvas c;
    const QString outside = c.storage.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(test::writeFile(outside + QStringLiteral("/Minutes.bin"), QByteArray("\x01\x02\x03", 3)));
    QImage photo(40, 20, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(outside + QStringLiteral("/Photo.png")));
    VelmCard copied{.kind = CardKind::text, .body = QStringLiteral("Copied words"), .width = 300, .height = 220};

    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<QMimeData>()> drop;
        CardKind kind;
        std::function<void(const VelmCard&)> check;
    };
    const QString folder = c.folderOf(std::nullopt);
    const Case cases[] = {
        {"a file", [&] { return urlsDrop({QUrl::fromLocalFile(outside + QStringLiteral("/Minutes.bin"))}); },
         CardKind::file,
         [&](const VelmCard& card) {
             // Copied into the canvas folder; the dropped file stays where it was.
             EXPECT_EQ(QFileInfo(card.filePath.value_or(QString())).absolutePath(), folder);
             EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/Minutes.bin")));
         }},
        {"a picture file", [&] { return urlsDrop({QUrl::fromLocalFile(outside + QStringLiteral("/Photo.png"))}); },
         CardKind::image, [](const VelmCard& card) { EXPECT_EQ(card.title, QStringLiteral("Photo")); }},
        {"picture data without a file",
         [&] {
             auto mime = std::make_unique<QMimeData>();
             mime->setImageData(photo);
             return mime;
         },
         CardKind::image,
         [&](const VelmCard& card) {
             EXPECT_EQ(card.title, L("拖入的图片"));
             EXPECT_EQ(QFileInfo(card.filePath.value_or(QString())).absolutePath(), folder);
             EXPECT_EQ(QImage(card.body).size(), photo.size());
         }},
        {"a web link", [] { return urlsDrop({QUrl(QStringLiteral("https://example.org/page"))}); }, CardKind::link,
         [&](const VelmCard& card) {
             EXPECT_EQ(card.body, QStringLiteral("https://example.org/page"));
             EXPECT_EQ(card.title, QStringLiteral("example.org"));
             // Its link file lives in the canvas folder, like any other card's file.
             EXPECT_EQ(QFileInfo(card.filePath.value_or(QString())).absolutePath(), folder);
         }},
        {"text that is a web address", [] { return textDrop(QStringLiteral("  https://example.org/text\n")); },
         CardKind::link, [](const VelmCard& card) { EXPECT_EQ(card.body, QStringLiteral("https://example.org/text")); }},
        {"plain text", [] { return textDrop(QStringLiteral("Buy milk\nand bread")); }, CardKind::text,
         [](const VelmCard& card) { EXPECT_EQ(card.body, QStringLiteral("Buy milk\nand bread")); }},
        {"a card copied in the app",
         [&] { return std::unique_ptr<QMimeData>(VelmStore_CardCopying::cardContent(copied)); }, CardKind::text,
         [&](const VelmCard& card) {
             EXPECT_EQ(card.body, QStringLiteral("Copied words"));
             EXPECT_NE(card.id, copied.id);
         }},
    };

    double x = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::unique_ptr<QMimeData> mime = k.drop();
        // The canvas shows the copy cursor for exactly what it can take.
        EXPECT_TRUE(c.canvas.scrollView()->acceptsDrop(mime.get()));
        const QPointF at(x += 700, 400);
        const QSet<QUuid> before = c.cardIDs();
        EXPECT_TRUE(c.model.dropOnCanvas(mime.get(), at));
        const QList<VelmCard> added = c.cardsAddedSince(before);
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(added.first().kind, k.kind);
        EXPECT_EQ(centreOf(added.first()), at);
        k.check(added.first());
    }

    // A dropped card is one undo step away from gone; the cards dropped before it stay.
    QTest::qWait(1);
    const QSet<QUuid> before = c.cardIDs();
    ASSERT_TRUE(c.model.dropOnCanvas(textDrop(QStringLiteral("https://example.org/undo")).get(), QPointF(0, 0)));
    QTest::qWait(1);
    const QList<VelmCard> link = c.cardsAddedSince(before);
    ASSERT_EQ(link.size(), 1);
    c.store->undoManager().undo();
    EXPECT_FALSE(c.store->card(link.first().id));
    EXPECT_EQ(c.cardIDs(), before);
}

TEST(NativeCanvasDrops, SeveralFilesCascadeFromTheDropPoint)
{
    LibraryCanvas c;
    QList<QUrl> files;
    for (const char* name : {"a.bin", "b.bin", "c.bin"}) {
        const QString path = c.storage.filePath(QStringLiteral("outside/") + QLatin1String(name));
        ASSERT_TRUE(test::writeFile(path, QByteArray("\x00\x01", 2)));
        files.append(QUrl::fromLocalFile(path));
    }
    const QSet<QUuid> before = c.cardIDs();
    ASSERT_TRUE(c.model.dropOnCanvas(urlsDrop(files).get(), QPointF(500, 400)));
    QList<VelmCard> added = c.cardsAddedSince(before);
    ASSERT_EQ(added.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(centreOf(added[i]), QPointF(500 + 24 * i, 400 + 24 * i)) << i;
}

TEST(NativeCanvasDrops, AFolderBecomesAFolderCardOnASubCanvasAndACanvasElsewhere)
{
    LibraryCanvas c;
    const QString recipes = c.storage.filePath(QStringLiteral("outside/Recipes"));
    ASSERT_TRUE(test::writeFile(recipes + QStringLiteral("/soup.md"), "# Soup"));

    // On the default canvas the folder becomes a canvas of its own, with its files as cards,
    // and its canvas card lands where the folder was dropped: the way in.
    const qsizetype boards = c.store->boards().size();
    QSet<QUuid> before = c.cardIDs();
    ASSERT_TRUE(c.model.dropOnCanvas(urlsDrop({QUrl::fromLocalFile(recipes)}).get(), QPointF(100, 100)));
    ASSERT_EQ(c.store->boards().size(), boards + 1);
    const VelmBoard made = c.store->boards().last();
    EXPECT_EQ(made.name, QStringLiteral("Recipes"));
    QList<VelmCard> onThisCanvas;
    for (const VelmCard& card : c.cardsAddedSince(before))
        if (card.boardID == std::nullopt)
            onThisCanvas << card;
    ASSERT_EQ(onThisCanvas.size(), 1);
    EXPECT_EQ(onThisCanvas.first().canvasPortalID, std::optional<QUuid>(made.id));
    EXPECT_EQ(centreOf(onThisCanvas.first()), QPointF(100, 100));

    // On a sub-canvas, where canvases nest no deeper, it becomes a card at the drop point.
    const QUuid top = QUuid::createUuid(), sub = QUuid::createUuid();
    QList<VelmBoard> all = c.store->boards();
    all << VelmBoard::make(top, QStringLiteral("Home")) << VelmBoard::make(sub, QStringLiteral("Kitchen"), top);
    c.store->setBoards(all);
    c.store->library().canvasFolders().materializeAllBoardFoldersAndMigrate();
    c.store->setActiveBoardID(sub);
    before = c.cardIDs();
    ASSERT_TRUE(c.model.dropOnCanvas(urlsDrop({QUrl::fromLocalFile(recipes)}).get(), QPointF(300, 200)));
    const QList<VelmCard> added = c.cardsAddedSince(before);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added.first().kind, CardKind::file);
    EXPECT_EQ(added.first().title, QStringLiteral("Recipes"));
    EXPECT_EQ(centreOf(added.first()), QPointF(300, 200));
}

// Of several items dropped at once, those that can come in do and the notice names the rest;
// a drop of which nothing came in is not taken.
TEST(NativeCanvasDrops, SeveralItemsAddWhatTheyCanAndNameTheRest)
{
    LibraryCanvas c;
    const QString kept = c.storage.filePath(QStringLiteral("outside/kept.bin"));
    ASSERT_TRUE(test::writeFile(kept, QByteArray("\x00\x01", 2)));
    const QUrl missing = QUrl::fromLocalFile(c.storage.filePath(QStringLiteral("outside/gone.bin")));
    const QUrl otherScheme(QStringLiteral("ftp://example.org/file.txt"));

    QSet<QUuid> before = c.cardIDs();
    EXPECT_TRUE(c.model.dropOnCanvas(urlsDrop({QUrl::fromLocalFile(kept), missing, otherScheme}).get(), QPointF(0, 0)));
    const QList<VelmCard> added = c.cardsAddedSince(before);
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(QFileInfo(added.first().filePath.value_or(QString())).fileName(), QStringLiteral("kept.bin"));
    EXPECT_TRUE(c.notice().contains(QStringLiteral("gone.bin")));
    EXPECT_TRUE(c.notice().contains(QStringLiteral("ftp://example.org/file.txt")));

    before = c.cardIDs();
    c.store->setNotice(std::nullopt);
    EXPECT_FALSE(c.model.dropOnCanvas(urlsDrop({missing, otherScheme}).get(), QPointF(0, 0)));
    EXPECT_TRUE(c.cardsAddedSince(before).isEmpty());
    EXPECT_TRUE(c.notice().contains(QStringLiteral("gone.bin")));
}

// A file handed over in a folder of the temporary place comes in; the folder goes afterwards
// only when the app made it for the hand-over, never when it is someone else's.
TEST(NativeCanvasDrops, OnlyTheAppsOwnDropFolderIsRemovedAfterwards)
{
    LibraryCanvas c;
    VelmStore_AddingFiles& adding = c.store->library().addingFiles();
    QTemporaryDir someoneElses;
    const QString theirs = someoneElses.filePath(QStringLiteral("shared/notes.bin"));
    ASSERT_TRUE(test::writeFile(theirs, QByteArray("\x01\x02", 2)));
    ASSERT_TRUE(test::writeFile(someoneElses.filePath(QStringLiteral("shared/other.txt")), "keep me"));
    adding.addPromisedFile(theirs, QPointF(0, 0));
    EXPECT_TRUE(QFileInfo::exists(theirs));
    EXPECT_TRUE(QFileInfo::exists(someoneElses.filePath(QStringLiteral("shared/other.txt"))));

    const std::optional<QString> own = adding.makeDropFolder();
    ASSERT_TRUE(own);
    const QString handed = *own + QStringLiteral("/handed.bin");
    ASSERT_TRUE(test::writeFile(handed, QByteArray("\x03", 1)));
    const QSet<QUuid> before = c.cardIDs();
    adding.addPromisedFile(handed, QPointF(0, 0));
    EXPECT_EQ(c.cardsAddedSince(before).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(*own));
}

// What the canvas cannot take is refused on entry, and a drop of it says why.
TEST(NativeCanvasDrops, WhatCannotBeTakenIsRefusedAndTheNoticeSaysSo)
{
    LibraryCanvas c;
    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<QMimeData>()> drop;
    };
    const Case cases[] = {
        {"nothing at all", [] { return std::make_unique<QMimeData>(); }},
        {"white space", [] { return textDrop(QStringLiteral(" \n\t ")); }},
        {"a format of another program",
         [] {
             auto mime = std::make_unique<QMimeData>();
             mime->setData(QStringLiteral("application/x-other-program"), "data");
             return mime;
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const std::unique_ptr<QMimeData> mime = k.drop();
        EXPECT_FALSE(c.canvas.scrollView()->acceptsDrop(mime.get()));
        c.store->setNotice(std::nullopt);
        const QSet<QUuid> before = c.cardIDs();
        EXPECT_FALSE(c.model.dropOnCanvas(mime.get(), QPointF(0, 0)));
        EXPECT_TRUE(c.cardsAddedSince(before).isEmpty());
        EXPECT_FALSE(c.notice().isEmpty());
    }

    // A picture whose bytes are no picture: refused with its own reason.
    auto broken = std::make_unique<QMimeData>();
    broken->setData(QStringLiteral("image/png"), "not a picture");
    EXPECT_TRUE(VelmStore_CanvasIntake::canTake(broken.get()));
    EXPECT_FALSE(c.model.dropOnCanvas(broken.get(), QPointF(0, 0)));
    EXPECT_EQ(c.notice(), L("没能放进来：%@", L("这张图片读不出来。")));
}

}  // namespace
}  // namespace tivorel
