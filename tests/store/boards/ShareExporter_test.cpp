#include "tests/store/boards/BoardTestStore.h"

#include "app/Localization.h"
#include "share/ShareExporter.h"
#include "store/boards/VelmStore_SharePreview.h"
#include "store/links/LinkPreviewStore.h"
#include "store/links/VelmStore_LinkPreviews.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tivorel::test {
namespace {

using Finding = SharePreflight::Finding;

VelmCard cardOf(CardKind kind, const QString& title, const QString& body = {})
{
    VelmCard card;
    card.kind = kind;
    card.title = title;
    card.body = body;
    return card;
}

CardRelation relation(const QUuid& from, const QUuid& to, RelationStatus status = RelationStatus::confirmed,
                      std::optional<QString> note = std::nullopt)
{
    CardRelation r;
    r.id = QUuid::createUuid();
    r.source.cardID = from;
    r.target.cardID = to;
    r.status = status;
    r.note = std::move(note);
    return r;
}

QList<Finding::Kind> kinds(const QList<Finding>& findings)
{
    QList<Finding::Kind> result;
    for (const Finding& f : findings)
        result << f.kind;
    return result;
}

TEST(SharePrivacyScan, FindsLocalPathsAndSecretsShortened)
{
    struct Case
    {
        const char* name;
        const char* text;
        QStringList paths;
        QStringList secrets;
    };
    const QString longPath = QStringLiteral("/Users/") + QString(36, u'a');  // 43 characters
    const QList<Case> cases{
        {"file address also holds a home path", "see file:///Users/ann/a.txt now",
         {QStringLiteral("file:///Users/ann/a.txt"), QStringLiteral("/Users/ann/a.txt")}, {}},
        {"home-relative at line start", "~/notes/x", {QStringLiteral("~/notes/x")}, {}},
        {"tilde after a word character or slash", "a~/x /~/y", {}, {}},
        {"paths are case-sensitive", "/users/ann/x", {}, {}},
        {"closing parenthesis ends a path", "(/Volumes/Disk/a)", {QStringLiteral("/Volumes/Disk/a")}, {}},
        {"a repeated path counts once", "/Users/a /Users/a", {QStringLiteral("/Users/a")}, {}},
        {"labelled secret of 16", "password = abcdefghijklmnop", {},
         {QStringLiteral("password = abcdefghijklmnop")}},
        {"labelled secret of 15 is not one", "password = abcdefghijklmno", {}, {}},
        {"label ignores case", "API-KEY: abcdefghijklmnop", {}, {QStringLiteral("API-KEY: abcdefghijklmnop")}},
        {"vendor key", "key sk-abcdefghijklmnopqr", {}, {QStringLiteral("sk-abcdefghijklmnopqr")}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(SharePrivacyScan::matches(SharePrivacyScan::localPathPatterns(), text), c.paths) << c.name;
        EXPECT_EQ(SharePrivacyScan::secrets(text), c.secrets) << c.name;
    }

    const QUuid card = QUuid::createUuid();
    const QList<Finding> found = SharePrivacyScan::findings(
        longPath + u' ' + longPath + u'b' + QStringLiteral(" password = abcdefghijklmnop"), card, QStringLiteral("T"));
    ASSERT_EQ(found.size(), 3);
    EXPECT_EQ(found[0].detail, longPath);
    EXPECT_EQ(found[1].detail, longPath.left(40) + QChar(0x2026));
    EXPECT_EQ(found[2].kind, Finding::Kind::possibleSecret);
    EXPECT_EQ(found[2].detail, QStringLiteral("password = a") + QChar(0x2026));
    EXPECT_EQ(found[2].cardID, card);
}

TEST(ShareExporter, BuildsTheSelectionWithItsFilesLinesAndFindings)
{
    TempStorage storage;
    auto writeFile = [&](const QString& name, const QByteArray& bytes) {
        QFile f(storage.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    };
    VelmCard note = cardOf(CardKind::text, QString(), QStringLiteral("first line\n/Users/ann/plan.txt"));
    VelmCard excluded = cardOf(CardKind::text, QStringLiteral("Out"));
    VelmCard portal = cardOf(CardKind::text, QStringLiteral("Inner"), QStringLiteral("private"));
    portal.canvasPortalID = QUuid::createUuid();
    VelmCard pictureA = cardOf(CardKind::image, QStringLiteral("A"));
    pictureA.filePath = writeFile(QStringLiteral("a.png"), "same");
    pictureA.imageOffsetY = 7;
    VelmCard pictureB = cardOf(CardKind::image, QStringLiteral("B"));
    pictureB.filePath = writeFile(QStringLiteral("b.png"), "same");
    VelmCard outside = cardOf(CardKind::file, QStringLiteral("Outside"));
    outside.filePath = writeFile(QStringLiteral("outside.pdf"), "pdf");
    outside.isExternalFileReference = true;
    VelmCard kept = cardOf(CardKind::file, QStringLiteral("Kept"));
    kept.filePath = writeFile(QStringLiteral("kept.txt"), "text");
    VelmCard gone = cardOf(CardKind::file, QStringLiteral("Gone"));
    VelmCard link = cardOf(CardKind::link, QStringLiteral("Site"), QStringLiteral("https://example.org"));

    AISuggestedCluster first;
    first.name = QStringLiteral("First");
    first.cardIDs = {excluded.id, note.id};
    AISuggestedCluster second;
    second.name = QStringLiteral("Second");
    second.cardIDs = {note.id};
    AISuggestedCluster onlyExcluded;
    onlyExcluded.cardIDs = {excluded.id};

    ShareRequest request;
    request.title = QStringLiteral("Plan");
    request.cards = {note, excluded, portal, pictureA, pictureB, outside, kept, gone, link};
    request.groups = {first, second, onlyExcluded};
    request.relations = {relation(note.id, portal.id), relation(note.id, excluded.id), relation(note.id, note.id),
                         relation(note.id, pictureA.id, RelationStatus::proposed),
                         relation(portal.id, pictureA.id, RelationStatus::confirmed, QStringLiteral("same-thing")),
                         relation(pictureA.id, link.id, RelationStatus::confirmed, QStringLiteral("~/diary"))};
    request.excludedCardIDs = {excluded.id};
    request.withheldFileCardIDs = {outside.id, kept.id};
    request.publishedAt = 1000;
    ShareSources sources;
    sources.fileURL = [](const VelmCard& card) { return card.filePath; };
    sources.link = [](const QString& address) {
        LinkPreview preview;
        preview.url = address;
        preview.summary = QStringLiteral("About");
        return std::optional(preview);
    };

    const ShareExporter::Result result = ShareExporter::build(request, sources);
    const SharedCanvas& canvas = result.canvas;
    ASSERT_EQ(canvas.cards.size(), 8);
    EXPECT_EQ(canvas.cards[0].groupID, first.id);
    EXPECT_EQ(canvas.cards[1].text, L("子画布：%@", QStringLiteral("Inner")));
    ASSERT_EQ(canvas.groups.size(), 2);
    EXPECT_EQ(canvas.groups[0].cardIDs, QList<QUuid>{note.id});

    // Identical bytes travel once; each card keeps its own file name.
    ASSERT_EQ(result.assets.size(), 1);
    ASSERT_TRUE(canvas.cards[2].attachment && canvas.cards[3].attachment);
    EXPECT_EQ(canvas.cards[2].attachment->assetID, canvas.cards[3].attachment->assetID);
    EXPECT_EQ(canvas.cards[3].attachment->filename, QStringLiteral("b.png"));
    EXPECT_EQ(canvas.cards[2].imageFit, (SharedImageFit{1, 0, 7}));
    EXPECT_FALSE(canvas.cards[3].imageFit);
    EXPECT_FALSE(canvas.cards[4].attachment->assetID);  // external and withheld
    EXPECT_EQ(canvas.cards[4].attachment->byteCount, 0);
    EXPECT_FALSE(canvas.cards[6].attachment);            // no file on disk
    EXPECT_EQ(canvas.cards[7].link->title, QStringLiteral("Site"));
    EXPECT_EQ(canvas.cards[7].link->summary, QStringLiteral("About"));

    ASSERT_TRUE(canvas.connections);
    ASSERT_EQ(canvas.connections->size(), 3);
    EXPECT_LT(canvas.connections->at(0).id.toString().toUpper(), canvas.connections->at(1).id.toString().toUpper());
    for (const SharedConnection& c : *canvas.connections) {
        if (c.from == portal.id) {
            EXPECT_FALSE(c.note);
        }
    }

    const SharePreflight& preflight = result.preflight;
    EXPECT_EQ(preflight.cardCount, 8);
    EXPECT_EQ(preflight.groupCount, 2);
    EXPECT_EQ(preflight.assetCount, 1);
    EXPECT_EQ(preflight.assetBytes, 4);
    EXPECT_EQ(kinds(preflight.findings), (QList<Finding::Kind>{Finding::Kind::externalFile, Finding::Kind::localPath,
                                                               Finding::Kind::localPath, Finding::Kind::fileNotSent}));
    EXPECT_EQ(preflight.findings[1].cardTitle, QStringLiteral("first line"));
    EXPECT_EQ(preflight.findings[2].cardID, pictureA.id);  // the connection's note names its first card
    EXPECT_EQ(preflight.warnings().size(), 3);

    // Without the excluded card the canvas keeps no trace of it, and nothing else changes.
    request.excludedCardIDs.clear();
    request.relations = {relation(note.id, note.id)};
    EXPECT_FALSE(ShareExporter::build(request, sources).canvas.connections);
}

TEST(ShareExporter, LargeFilesAreSentWithAWarning)
{
    VelmCard big = cardOf(CardKind::file, QStringLiteral("Big"));
    big.filePath = QStringLiteral("/nowhere/big.bin");
    VelmCard edge = cardOf(CardKind::file, QStringLiteral("Edge"));
    edge.filePath = QStringLiteral("/nowhere/edge.bin");
    ShareRequest request;
    request.cards = {big, edge};
    ShareSources sources;
    sources.fileURL = [](const VelmCard& card) { return card.filePath; };
    sources.prepare = [](const QString& path) {
        const qint64 size = ShareExporter::largeFileBytes + (path.contains(QLatin1String("big")) ? 1 : 0);
        return std::optional(ShareMedia::Prepared{QByteArray(size, path.at(9).toLatin1()), QStringLiteral("x.bin"),
                                                  QStringLiteral("application/octet-stream")});
    };
    const ShareExporter::Result result = ShareExporter::build(request, sources);
    EXPECT_EQ(result.assets.size(), 2);
    ASSERT_EQ(result.preflight.findings.size(), 1);
    EXPECT_EQ(result.preflight.findings[0].kind, Finding::Kind::largeFile);
    EXPECT_EQ(result.preflight.findings[0].detail, QStringLiteral("big.bin"));
}

TEST(SharePreview, StorePreviewUsesItsLinkPreviewsAndLibraryFiles)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("A"));
    VelmCard picture = t.addFileCard(a, QStringLiteral("p.png"));
    VelmCard link;
    link.kind = CardKind::link;
    link.boardID = a;
    link.title = QStringLiteral("Card title");
    link.body = QStringLiteral("https://example.org/page");
    QList<VelmCard> cards = t.store.cards();
    for (VelmCard& c : cards) {
        if (c.id == picture.id)
            c.kind = CardKind::image;
    }
    cards << link;
    t.store.setCards(cards);
    LinkPreview stored;
    stored.url = link.body;
    stored.title = QStringLiteral("Page title");
    stored.siteName = QStringLiteral("Example");
    t.store.linkPreviews().linkPreviews().store(stored, link.body);

    const ShareExporter::Result result =
        t.boards.sharePreview().sharePreview(a, ShareSettings{}, std::nullopt, {}, {}, {});
    EXPECT_EQ(result.canvas.title, QStringLiteral("A"));
    ASSERT_EQ(result.canvas.cards.size(), 2);
    EXPECT_EQ(result.canvas.cards[0].attachment->filename, QStringLiteral("p.png"));
    EXPECT_TRUE(result.canvas.cards[0].attachment->assetID);
    EXPECT_EQ(result.canvas.cards[1].link->title, QStringLiteral("Page title"));
    EXPECT_EQ(result.canvas.cards[1].link->siteName, QStringLiteral("Example"));
    EXPECT_EQ(result.assets.size(), 1);
}

}  // namespace
}  // namespace tivorel::test
