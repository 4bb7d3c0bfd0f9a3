// The documents behind file cards: their text read in the background and kept until the file
// changes, the cards' descriptive bodies, and referenced files found at their stored place.
#include "store/files/ExtractedTextStore.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/files/VelmStore_DocumentText.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "store/services/VelmStore_Services.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::TempStorage;
using test::waitUntil;
using test::writeFile;

constexpr int kExtractionWaitMs = 10000;

// A one-page PDF with these lines as real text (none: a page without a text layer).
void writePdf(const QString& path, const QStringList& lines)
{
    QPdfWriter writer(path);
    QPainter painter(&writer);
    int y = 400;
    for (const QString& line : lines) {
        painter.drawText(400, y, line);
        y += 400;
    }
}

struct StoreWithDocuments
{
    TempStorage storage;
    VelmStore store{storage.path(), storage.libraryRoot(), false,
                    std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini")))};

    StoreWithDocuments()
    {
        store.library().useExplicitRoot(storage.libraryRoot());
        store.setCards({});
        store.library().canvasFolders().materializeAllBoardFoldersAndMigrate();
    }
    VelmStore_DocumentText& documents() { return store.library().documentText(); }
    ExtractedTextStore& texts() { return store.services()->documentText(); }
    QString folder() const { return *store.library().canvasFolders().boardFolderURL(std::nullopt); }
    VelmCard addFileCard(const QString& path)
    {
        store.library().addingFiles().addFile(path, QPointF(), std::optional<std::optional<QUuid>>(std::nullopt));
        return store.cards().last();
    }
    void waitUntilRead(const QUuid& id)
    {
        ASSERT_TRUE(waitUntil([&] { return !documents().isExtracting(id); }, kExtractionWaitMs));
    }
};

TEST(DocumentText, ReadOnceAndAgainOnlyWhenTheFileChanged)
{
    StoreWithDocuments app;
    const QString pdf = app.folder() + QStringLiteral("/Minutes.pdf");
    writePdf(pdf, {QStringLiteral("Budget approved")});
    const VelmCard card = app.addFileCard(pdf);
    EXPECT_EQ(card.kind, CardKind::file);
    ASSERT_TRUE(waitUntil([&] { return app.store.documentTextRevision() == 1; }, kExtractionWaitMs));
    ASSERT_TRUE(app.texts().text(card.id));
    EXPECT_TRUE(app.texts().text(card.id)->contains(QStringLiteral("Budget approved")));

    // Unchanged: nothing is read again.
    app.documents().scheduleDocumentTextExtraction(card);
    EXPECT_FALSE(app.documents().isExtracting(card.id));

    // A longer file: read again, and the revision rises once more.
    writePdf(pdf, {QStringLiteral("Budget approved"), QStringLiteral("Second reading on Friday")});
    app.documents().extractDocumentTextIfNeeded();
    ASSERT_TRUE(waitUntil([&] { return app.store.documentTextRevision() == 2; }, kExtractionWaitMs));
    EXPECT_TRUE(app.texts().text(card.id)->contains(QStringLiteral("Friday")));
}

TEST(DocumentText, APageWithoutTextIsRememberedWithoutARevision)
{
    StoreWithDocuments app;
    const QString pdf = app.folder() + QStringLiteral("/Scan.pdf");
    writePdf(pdf, {});
    const VelmCard card = app.addFileCard(pdf);
    app.waitUntilRead(card.id);
    EXPECT_EQ(app.store.documentTextRevision(), 0);
    EXPECT_FALSE(app.texts().text(card.id));
    EXPECT_FALSE(app.texts().needsExtraction(card.id, ExtractedTextStore::fingerprint(pdf)));
}

TEST(DocumentText, WhichCardsHaveADocument)
{
    const QString pdf = QStringLiteral("/library/a.pdf");
    VelmCard withFile;
    withFile.kind = CardKind::file;
    withFile.filePath = pdf;
    VelmCard bodyOnly;
    bodyOnly.kind = CardKind::file;
    bodyOnly.body = pdf;
    VelmCard missing = withFile;
    missing.fileIsMissing = true;
    VelmCard note;
    note.body = pdf;
    VelmCard picture;
    picture.kind = CardKind::file;
    picture.filePath = QStringLiteral("/library/a.png");
    struct Case
    {
        const char* name;
        VelmCard card;
        std::optional<QString> expected;
    };
    const QList<Case> cases{{"a file card's file", withFile, pdf},
                            {"a file card without a path uses its body", bodyOnly, pdf},
                            {"a missing file", missing, std::nullopt},
                            {"a text card's body is no path", note, std::nullopt},
                            {"a type without a reader", picture, std::nullopt}};
    for (const Case& c : cases)
        EXPECT_EQ(VelmStore_DocumentText::documentPath(c.card), c.expected) << c.name;
}

TEST(DocumentText, StartUpPrunesGoneCardsAndRenewsDescriptiveBodies)
{
    StoreWithDocuments app;
    const QString file = app.folder() + QStringLiteral("/table.csv");
    ASSERT_TRUE(writeFile(file, "a,b\n1,2\n"));
    VelmCard card;
    card.kind = CardKind::file;
    card.filePath = file;
    card.body = QStringLiteral("stale words");
    VelmCard gone;
    gone.kind = CardKind::file;
    gone.filePath = app.folder() + QStringLiteral("/gone.csv");
    gone.body = QStringLiteral("kept");
    gone.fileIsMissing = true;
    app.store.setCards({card, gone});
    const QUuid deleted = QUuid::createUuid();
    app.texts().store(QStringLiteral("old"), QStringLiteral("1-1"), deleted);
    QSet<QUuid> keptByOtherStores;
    app.documents().pruneCardStores = [&](const QSet<QUuid>& keeping) { keptByOtherStores = keeping; };

    app.documents().extractDocumentTextIfNeeded();
    EXPECT_FALSE(app.texts().text(deleted));
    EXPECT_EQ(keptByOtherStores, (QSet<QUuid>{card.id, gone.id})) << "summaries and reading places forget the rest";
    EXPECT_EQ(app.store.card(card.id)->body, FileWorkspaceSupport::descriptiveBody(file));
    EXPECT_TRUE(app.store.card(card.id)->body.startsWith(QStringLiteral("table.csv")));
    EXPECT_EQ(app.store.card(gone.id)->body, QStringLiteral("kept"));
}

TEST(DocumentText, ReferencedFilesTakeThePathTheirReferenceNames)
{
    StoreWithDocuments app;
    QTemporaryDir elsewhere;
    const QString moved = elsewhere.filePath(QStringLiteral("photo.png"));
    ASSERT_TRUE(writeFile(moved, "png"));
    VelmCard picture;
    picture.kind = CardKind::image;
    picture.filePath = QStringLiteral("/old/place/photo.png");
    picture.body = *picture.filePath;
    picture.isExternalFileReference = true;
    picture.fileBookmarkData = moved.toUtf8();
    VelmCard unresolved = picture;
    unresolved.id = QUuid::createUuid();
    unresolved.fileBookmarkData = QByteArray("/nowhere/at/all.png");
    app.store.setCards({picture, unresolved});

    app.documents().resolveExternalFileReferences();
    EXPECT_EQ(app.store.card(picture.id)->filePath, moved);
    EXPECT_EQ(app.store.card(picture.id)->body, moved);
    EXPECT_EQ(app.store.card(unresolved.id)->filePath, unresolved.filePath);
}

}  // namespace
}  // namespace tivorel
