#include "app/HandedLinks.h"
#include "app/OpenedURLs.h"
#include "app/TivorelAppDelegate.h"
#include "store/boards/VelmStore_BoardImport.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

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
