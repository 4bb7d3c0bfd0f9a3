#include "tests/store/content/ContentTestStore.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

namespace tivorel {
namespace {

struct DuplicationTest : ::testing::Test
{
    test::TempStorage storage;
    test::ContentTestStore store{storage.path()};
};

TEST_F(DuplicationTest, TextCopyGetsItsOwnFileAndLeavesNoProjection)
{
    VelmCard note{.kind = CardKind::text, .body = QStringLiteral("\n- [ ] Buy milk\nmore"), .source = QStringLiteral("来自：x"),
                  .tags = {QStringLiteral("待摆放"), QStringLiteral("keep")}, .x = 10, .y = 20};
    note.isUnplacedFile = true;
    note.linkedSourceCardID = QUuid::createUuid();
    const QUuid id = store.add(note);
    store.duplication().duplicate(store.card(id), std::nullopt);
    ASSERT_TRUE(store.selected.has_value());
    const VelmCard& copy = store.card(*store.selected);
    EXPECT_EQ(copy.x, 34);
    EXPECT_EQ(copy.y, 44);
    EXPECT_EQ(copy.tags, QStringList{QStringLiteral("keep")});
    EXPECT_EQ(copy.isUnplacedFile, false);
    EXPECT_FALSE(copy.linkedSourceCardID.has_value());
    EXPECT_TRUE(copy.source.isEmpty());
    ASSERT_TRUE(copy.filePath.has_value());
    EXPECT_TRUE(copy.filePath->endsWith(QStringLiteral("/Buy milk.md"))) << copy.filePath->toStdString();
    EXPECT_TRUE(store.query.isEmpty());
    store.undoManager().undo();
    EXPECT_FALSE(store.has(copy.id));
}

TEST_F(DuplicationTest, LinkPictureAndCanvasCards)
{
    VelmCard link{.kind = CardKind::link, .title = QStringLiteral("a:b/c"), .body = QStringLiteral("https://a.example")};
    link.linkHistory = QList<LinkVisit>{LinkVisit{}};
    link.previewIsOpen = true;
    store.duplication().duplicate(store.card(store.add(link)), QPointF(5, 6));
    const VelmCard linkCopy = store.card(*store.selected);
    EXPECT_TRUE(linkCopy.filePath->endsWith(QStringLiteral("/a-b-c.webloc")));
    EXPECT_TRUE(linkCopy.linkHistory->isEmpty());
    EXPECT_EQ(linkCopy.lastPreviewURL, link.body);
    EXPECT_EQ(linkCopy.x, 5);

    VelmCard picture{.kind = CardKind::image, .body = QStringLiteral("/lib/p.png")};
    picture.filePath = QStringLiteral("/lib/p.png");
    store.duplication().duplicate(store.card(store.add(picture)), std::nullopt);
    EXPECT_EQ(store.card(*store.selected).isVisualDuplicate, true);
    EXPECT_EQ(store.card(*store.selected).filePath, picture.filePath);

    VelmCard canvas{.kind = CardKind::text};
    canvas.canvasPortalID = QUuid::createUuid();
    const qsizetype before = store.cards().size();
    store.duplication().duplicate(store.card(store.add(canvas)), std::nullopt);
    EXPECT_EQ(store.cards().size(), before + 1);
}

TEST_F(DuplicationTest, ReplaceCardSwapsBackAndFlipsTheManagedFile)
{
    const QUuid id = store.addNote(QStringLiteral("a"));
    VelmCard changed = store.card(id);
    changed.title = QStringLiteral("b");
    const QString managed = store.folder + QStringLiteral("/x.md");
    store.hidden.insert(managed);
    store.duplication().replaceCard(changed, QStringLiteral("重命名"), managed, false);
    EXPECT_EQ(store.card(id).title, QStringLiteral("b"));
    EXPECT_FALSE(store.hidden.contains(managed));
    store.undoManager().undo();
    EXPECT_TRUE(store.card(id).title.isEmpty());
    EXPECT_TRUE(store.hidden.contains(managed));
    store.undoManager().redo();
    EXPECT_EQ(store.card(id).title, QStringLiteral("b"));
    EXPECT_FALSE(store.hidden.contains(managed));
}

// A card pasted from the clipboard may come from any program: it reaches only library files.
TEST_F(DuplicationTest, PastedPictureOrFileCardMustPointInsideTheLibrary)
{
    QDir().mkpath(storage.path() + QStringLiteral("/Outside"));
    const QString inside = store.folder + QStringLiteral("/p.png");
    const QString outside = storage.path() + QStringLiteral("/Outside/secret.txt");
    for (const QString& path : {inside, outside}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    // A link inside the library that leads out of it counts as outside.
    const QString sneaky = store.folder + QStringLiteral("/sneaky.txt");
    ASSERT_TRUE(QFile::link(outside, sneaky));

    struct Case
    {
        const char* name;
        CardKind kind;
        QString body;
        std::optional<QString> filePath;
        bool pasted;
    };
    const std::vector<Case> cases{
        {"picture in the library", CardKind::image, inside, inside, true},
        {"picture named by its body only", CardKind::image, inside, std::nullopt, true},
        {"picture outside", CardKind::image, outside, outside, false},
        {"picture body outside", CardKind::image, outside, std::nullopt, false},
        {"picture path inside but body outside", CardKind::image, outside, inside, false},
        {"picture climbing out with ..", CardKind::image, {}, store.folder + QStringLiteral("/../../Outside/secret.txt"), false},
        {"file through a link leading out", CardKind::file, {}, sneaky, false},
        {"file outside", CardKind::file, {}, outside, false},
        {"file without a path", CardKind::file, QStringLiteral("x"), std::nullopt, false},
        {"relative file path", CardKind::file, {}, QStringLiteral("Outside/secret.txt"), false},
        {"file in the library", CardKind::file, {}, inside, true},
    };
    QDir().mkpath(store.imageDirectory());
    const QString keptPicture = store.imageDirectory() + QStringLiteral("/pdf-preview-1.jpg");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VelmCard card{.kind = c.kind, .body = c.body};
        card.filePath = c.filePath;
        card.fileBookmarkData = QByteArray("bookmark");
        card.pdfSnapshotPath = keptPicture;
        card.previewSnapshotPath = outside;
        const QByteArray json = QJsonDocument(card.toJson()).toJson();
        const qsizetype before = store.cards().size();
        store.selected.reset();
        EXPECT_EQ(store.duplication().pasteCopiedCard(json, QPointF(7, 8)), c.pasted);
        EXPECT_EQ(store.cards().size(), before + (c.pasted ? 1 : 0));
        if (c.pasted) {
            const VelmCard& copy = store.card(*store.selected);
            EXPECT_NE(copy.id, card.id);
            EXPECT_FALSE(copy.fileBookmarkData.has_value());
            EXPECT_EQ(copy.pdfSnapshotPath, keptPicture);
            EXPECT_FALSE(copy.previewSnapshotPath.has_value());
            EXPECT_EQ(copy.x, 7);
        }
    }
}

TEST_F(DuplicationTest, PastedTextCardGetsItsOwnFileAndBrokenDataPastesNothing)
{
    VelmCard note{.kind = CardKind::text, .body = QStringLiteral("Pasted words")};
    note.filePath = QStringLiteral("/etc/passwd");
    note.fileBookmarkData = QByteArray("bookmark");
    ASSERT_TRUE(store.duplication().pasteCopiedCard(QJsonDocument(note.toJson()).toJson(), std::nullopt));
    const VelmCard& copy = store.card(*store.selected);
    ASSERT_TRUE(copy.filePath.has_value());
    EXPECT_TRUE(copy.filePath->startsWith(store.folder + u'/'));
    EXPECT_FALSE(copy.fileBookmarkData.has_value());

    const qsizetype before = store.cards().size();
    for (const QByteArray& broken : {QByteArray("not json"), QByteArray("[1]"), QByteArray("{\"kind\":\"text\"}")})
        EXPECT_FALSE(store.duplication().pasteCopiedCard(broken, std::nullopt)) << broken.constData();
    EXPECT_EQ(store.cards().size(), before);
}

}  // namespace
}  // namespace tivorel
