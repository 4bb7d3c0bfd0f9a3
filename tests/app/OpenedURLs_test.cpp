#include "app/HandedLinks.h"
#include "app/OpenedURLs.h"
#include "app/TivorelAppDelegate.h"
#include "store/boards/VelmStore_BoardImport.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ViewStates.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(HandedLinks, EachHandedThingIsSortedByWhatItIs)
{
    using HandedLinks::Kind;
    struct Case
    {
        QString url;
        Kind kind;
    };
    const QList<Case> cases{
        {QStringLiteral("tivorel://import?url=https://share.example.org/c/1"), Kind::importLink},
        {QStringLiteral("TIVOREL://import?url=https%3A%2F%2Fshare.example.org%2Fc%2F1"), Kind::importLink},
        {QStringLiteral("tivorel:///do/import?url=https://share.example.org/c"), Kind::importLink},
        {QStringLiteral("tivorel://import?url=http://share.example.org/c/1"), Kind::otherAppLink},
        {QStringLiteral("tivorel://import"), Kind::otherAppLink},
        {QStringLiteral("tivorel://pair?v=1"), Kind::otherAppLink},
        {QStringLiteral("tivorel://card/00000000-0000-0000-0000-000000000001"), Kind::otherAppLink},
        {QStringLiteral("file:///home/me/canvas.TIVOREL"), Kind::shareBundle},
        {QStringLiteral("file:///home/me/report.pdf"), Kind::file},
        {QStringLiteral("https://example.org/page"), Kind::refused},
        {QStringLiteral("ftp://example.org/file"), Kind::refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HandedLinks::classify(QUrl(c.url)).kind, c.kind) << qPrintable(c.url);
}

struct OpenedFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), storage.libraryRoot(), true, std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));

    QUrl file(const QString& name, const QByteArray& bytes = "content")
    {
        const QString path = QDir(storage.path()).filePath(QStringLiteral("outside/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
        return QUrl::fromLocalFile(path);
    }
    QStringList cardFileNames() const
    {
        QStringList names;
        for (const VelmCard& card : store->cards()) {
            if (card.filePath && !card.boardID)
                names.append(QFileInfo(*card.filePath).fileName());
        }
        return names;
    }
};

TEST(OpenedURLs, FilesBecomeCardsInTheLibraryAndLinksGoWhereTheyBelong)
{
    OpenedFixture f;
    const QStringList before = f.cardFileNames();
    const QUrl bundle = f.file(QStringLiteral("shared.tivorel"));
    openHandedURLs(*f.store, {bundle, f.file(QStringLiteral("one.pdf")), f.file(QStringLiteral("two.txt"))});

    // The two files are copied into the default canvas's folder and become its cards.
    const QStringList added = f.cardFileNames();
    EXPECT_EQ(added.size(), before.size() + 2);
    EXPECT_TRUE(added.contains(QStringLiteral("one.pdf")));
    EXPECT_TRUE(added.contains(QStringLiteral("two.txt")));
    for (const VelmCard& card : f.store->cards()) {
        if (card.filePath && QFileInfo(*card.filePath).fileName() == u"one.pdf") {
            EXPECT_TRUE(card.filePath->startsWith(*f.store->libraryRootURL())) << qPrintable(*card.filePath);
        }
    }
    // Quietly: they wait for the next activation.
    EXPECT_EQ(f.store->quietCaptureCount(), 2);
    // The bundle waits for the import question.
    ASSERT_TRUE(f.store->boardOps().importer().pendingSharedImport().has_value());
    EXPECT_EQ(f.store->boardOps().importer().pendingSharedImport()->location, bundle.toLocalFile());

    // The same file handed again is kept beside the first copy, never over it.
    openHandedURLs(*f.store, {f.file(QStringLiteral("one.pdf"), "newer")});
    EXPECT_TRUE(f.cardFileNames().contains(QStringLiteral("one 2.pdf")));
}

// Files handed over together land as one block, three to a row, and the default canvas's view
// is centred on them for when the person comes back. Only what came in is counted: a pipe
// handed with them is refused and keeps its place empty.
TEST(OpenedURLs, HandedFilesLandAsABlockTheViewIsCentredOn)
{
    OpenedFixture f;
    const QString pipe = QDir(f.storage.path()).filePath(QStringLiteral("outside/pipe"));
    QDir().mkpath(QFileInfo(pipe).absolutePath());
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const QList<QUrl> handed{f.file(QStringLiteral("a.txt")), f.file(QStringLiteral("b.txt")), QUrl::fromLocalFile(pipe),
                             f.file(QStringLiteral("c.txt")), f.file(QStringLiteral("d.txt"))};
    f.store->setQuery(QStringLiteral("something searched"));
    const int tokenBefore = f.store->viewRestoreToken();
    openHandedURLs(*f.store, handed);

    EXPECT_TRUE(f.store->query().isEmpty());
    EXPECT_EQ(f.store->quietCaptureCount(), 4);
    const auto cardOf = [&](const QString& name) -> std::optional<VelmCard> {
        for (const VelmCard& card : f.store->cards())
            if (card.filePath && QFileInfo(*card.filePath).fileName() == name && !card.boardID)
                return card;
        return std::nullopt;
    };
    const std::optional<VelmCard> first = cardOf(QStringLiteral("a.txt"));
    ASSERT_TRUE(first);
    const QPointF origin(first->x, first->y);
    const std::pair<QString, QPointF> places[] = {
        {QStringLiteral("b.txt"), {318, 0}},
        {QStringLiteral("c.txt"), {0, 258}},  // the pipe's place, third in the first row, stays empty
        {QStringLiteral("d.txt"), {318, 258}},
    };
    for (const auto& [name, offset] : places) {
        const std::optional<VelmCard> card = cardOf(name);
        ASSERT_TRUE(card) << qPrintable(name);
        EXPECT_EQ(QPointF(card->x, card->y), origin + offset) << qPrintable(name);
    }
    // Three columns and two rows: 936 by 498 points, the view's middle at the block's.
    const CanvasViewState view = f.store->viewStateFeature().viewState(std::nullopt);
    EXPECT_EQ(QPointF(view.x, view.y), origin + QPointF(936.0 / 2, 498.0 / 2));
    EXPECT_GT(f.store->viewRestoreToken(), tokenBefore);
    ASSERT_TRUE(f.store->notice().has_value());
    EXPECT_TRUE(f.store->notice()->message.contains(QStringLiteral("pipe")));
}

TEST(OpenedURLs, OtherAppLinksAreExplainedAndForeignLinksRefused)
{
    OpenedFixture f;
    const qsizetype cards = f.store->cards().size();
    openHandedURLs(*f.store, {QUrl(QStringLiteral("tivorel://pair?v=1"))});
    ASSERT_TRUE(f.store->notice().has_value());
    EXPECT_EQ(f.store->notice()->message, QStringLiteral("tivorel://pair?v=1"));
    openHandedURLs(*f.store, {QUrl(QStringLiteral("https://example.org/x"))});
    EXPECT_TRUE(f.store->toast().has_value());
    EXPECT_EQ(f.store->cards().size(), cards);

    openHandedURLs(*f.store, {QUrl(QStringLiteral("tivorel://import?url=https://share.example.org/c/1"))});
    ASSERT_TRUE(f.store->boardOps().importer().pendingSharedImport().has_value());
}

TEST(OpenedURLs, WithoutALibraryFolderThePersonIsAskedFirst)
{
    test::TempStorage storage;
    auto store = std::make_unique<VelmStore>(storage.path(), std::nullopt, false,
                                             std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    ASSERT_FALSE(store->libraryRootURL());
    int asked = 0;
    store->presentLibraryRootPicker = [&](std::function<void(bool)> done) {
        ++asked;
        done(false);
    };
    const QString path = storage.filePath(QStringLiteral("loose.txt"));
    QFile out(path);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("x");
    out.close();
    const qsizetype cards = store->cards().size();
    openHandedURLs(*store, {QUrl::fromLocalFile(path)});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(store->cards().size(), cards);
}

TEST(OpenedURLs, WhatArrivesBeforeTheStoreIsHandledOnceAtTheHandOver)
{
    TivorelAppDelegate delegate;
    QList<QList<QUrl>> handled;
    delegate.openURLs({QUrl(QStringLiteral("file:///a"))});
    delegate.openURLs({QUrl(QStringLiteral("file:///b"))});
    delegate.storeArrived();
    EXPECT_TRUE(handled.isEmpty());
    delegate.handleURLs = [&](const QList<QUrl>& urls) { handled.append(urls); };
    delegate.storeArrived();
    delegate.storeArrived();
    ASSERT_EQ(handled.size(), 1);
    EXPECT_EQ(handled.first(), (QList<QUrl>{QUrl(QStringLiteral("file:///a")), QUrl(QStringLiteral("file:///b"))}));
    delegate.openURLs({QUrl(QStringLiteral("file:///c"))});
    EXPECT_EQ(handled.size(), 2);
}

}  // namespace
}  // namespace tivorel
