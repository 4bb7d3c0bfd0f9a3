#include "tests/store/boards/BoardTestStore.h"

#include "app/Localization.h"
#include "share/ShareImporter.h"
#include "store/boards/VelmStore_BoardImport.h"
#include "store/boards/VelmStore_BoardSummary.h"
#include "store/boards/VelmStore_SharePreview.h"
#include "store/layout/VelmStore_Grouping.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <vector>

#include <gtest/gtest.h>

namespace tivorel::test {
namespace {

const QString kAssetID = QString(64, u'a');

QJsonObject frame(double x, double y)
{
    return {{"x", x}, {"y", y}, {"width", 200}, {"height", 100}};
}

QJsonObject card(const QUuid& id, const QString& kind, double x, double y, const QJsonObject& extra = {})
{
    QJsonObject o{{"id", id.toString(QUuid::WithoutBraces)}, {"kind", kind}, {"frame", frame(x, y)}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        o.insert(it.key(), it.value());
    return o;
}

// A bundle folder with share.json and one picture in assets/.
struct Bundle
{
    QString folder;
    QJsonObject document;
    QUuid note = QUuid::createUuid(), picture = QUuid::createUuid(), missing = QUuid::createUuid(),
          guide = QUuid::createUuid();

    explicit Bundle(const QString& at)
        : folder(at)
    {
        QDir().mkpath(folder + QStringLiteral("/assets"));
        QFile asset(folder + QStringLiteral("/assets/") + kAssetID + QStringLiteral(".png"));
        asset.open(QIODevice::WriteOnly);
        asset.write("png");
        document = QJsonObject{
            {"format", "tivorel.share.v1"},
            {"title", "Trip {{date:+1}}"},
            {"settings", QJsonObject{{"allowsIndexing", false}, {"allowsDownload", true}}},
            {"author", "  Ann  "},
            {"kind", "template"},
            {"cards",
             QJsonArray{card(note, "text", 100, 200, {{"text", "due {{date:-1}}"}}),
                        card(picture, "image", 50, 300,
                             {{"attachment", QJsonObject{{"assetID", kAssetID}, {"filename", "photo.png"},
                                                         {"byteCount", 3}, {"mediaType", "image/png"}}}}),
                        card(missing, "file", 400, 300,
                             {{"attachment", QJsonObject{{"assetID", "../../etc"}, {"filename", "secret.txt"},
                                                         {"byteCount", 3}, {"mediaType", "text/plain"}}}}),
                        card(guide, "text", 600, 600, {{"isGuide", true}, {"text", "Read me"}})}},
            {"groups", QJsonArray{QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                              {"name", "G"},
                                              {"cardIDs", QJsonArray{note.toString(QUuid::WithoutBraces)}},
                                              {"colorIndex", 2}}}},
            {"assets", QJsonArray{QJsonObject{{"id", kAssetID}, {"filename", "photo.png"}, {"byteCount", 3},
                                              {"mediaType", "image/png"}}}},
            {"connections", QJsonArray{QJsonObject{{"id", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                                                   {"from", note.toString(QUuid::WithoutBraces)},
                                                   {"to", picture.toString(QUuid::WithoutBraces)},
                                                   {"label", "leadsTo"}}}},
        };
        write();
    }
    void write() const
    {
        QFile f(folder + QStringLiteral("/share.json"));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(QJsonDocument(document).toJson());
    }
};

const VelmCard* cardOn(const QList<VelmCard>& cards, const QUuid& board, int index)
{
    int seen = 0;
    for (const VelmCard& c : cards) {
        if (c.boardID == board && seen++ == index)
            return &c;
    }
    return nullptr;
}

TEST(ShareImport, BundleBecomesACanvasWithItsFilesGroupsAndLines)
{
    BoardTestStore t;
    Bundle bundle(t.storage.filePath(QStringLiteral("bundle")));
    VelmStore_BoardImport& importer = t.boards.importer();
    importer.today = [] { return QDate(2026, 3, 10); };
    QList<QUuid> lookedAt;
    importer.markLookedAt = [&](const QList<QUuid>& ids) { lookedAt = ids; };

    const auto id = importer.importSharedCanvas(bundle.folder, std::nullopt, true);
    ASSERT_TRUE(id);
    const VelmBoard board = t.board(*id);
    EXPECT_EQ(board.name, QStringLiteral("Trip 2026-03-11"));
    EXPECT_EQ(t.store.activeBoardID(), *id);
    EXPECT_EQ(BoardTestStore::marker(*board.folderPath), BoardTestStore::idText(*id));
    ASSERT_TRUE(board.importedFrom);
    EXPECT_EQ(board.importedFrom->author, QStringLiteral("Ann"));
    EXPECT_TRUE(board.importedFrom->isTemplate);
    EXPECT_EQ(board.importedFrom->exampleCardIDs.size(), 3);
    EXPECT_EQ(board.linesAlwaysShown, true);
    EXPECT_EQ(t.store.linesExplanationPending(), *id);
    EXPECT_EQ(lookedAt.size(), 4);

    const VelmCard* note = cardOn(t.store.cards(), *id, 0);
    const VelmCard* picture = cardOn(t.store.cards(), *id, 1);
    const VelmCard* missing = cardOn(t.store.cards(), *id, 2);
    ASSERT_TRUE(note && picture && missing);
    EXPECT_EQ(note->body, QStringLiteral("due 2026-03-09"));
    ASSERT_TRUE(note->filePath);  // text cards get their note files in the new folder
    EXPECT_TRUE(note->filePath->startsWith(*board.folderPath + u'/'));
    // The grouped note's box and the picture set the shift: (64 - 50, 56 - 146).
    EXPECT_EQ(QPointF(note->x, note->y), QPointF(114, 110));
    EXPECT_EQ(QPointF(picture->x, picture->y), QPointF(64, 210));
    EXPECT_EQ(picture->filePath, *board.folderPath + QStringLiteral("/photo.png"));
    EXPECT_EQ(picture->body, picture->filePath);
    EXPECT_TRUE(BoardTestStore::exists(*picture->filePath));
    // A file named outside the bundle's assets is never opened: the card only names it.
    EXPECT_EQ(missing->kind, CardKind::text);
    EXPECT_EQ(missing->body, QStringLiteral("secret.txt"));
    EXPECT_EQ(t.store.relations().size(), 1);
    const QList<AISuggestedCluster> groups = t.store.grouping().clusters(*id);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].kept, true);
    ASSERT_TRUE(t.store.viewStates().contains(boardKey(*id)));

    // One undo takes the canvas and its cards away and parks the folder.
    const QString folder = *board.folderPath;
    t.store.undoManager().undo();
    EXPECT_FALSE(t.boards.board(*id));
    EXPECT_FALSE(cardOn(t.store.cards(), *id, 0));
    EXPECT_FALSE(BoardTestStore::exists(folder));
    t.store.undoManager().redo();
    EXPECT_TRUE(t.boards.board(*id));
    EXPECT_TRUE(BoardTestStore::exists(folder + QStringLiteral("/photo.png")));
}

TEST(ShareImport, UnreadableBundlesChangeNothing)
{
    BoardTestStore t;
    Bundle bundle(t.storage.filePath(QStringLiteral("bundle")));
    struct Case { const char* what; std::function<void(Bundle&)> spoil; QString error; };
    const std::vector<Case> cases{
        {"newer format", [](Bundle& b) { b.document.insert("format", "TIVOREL.share.v1"); b.write(); },
         L("这个分享文件要新版 Tivorel 才能打开，先更新一下。")},
        {"no groups", [](Bundle& b) { b.document.remove("groups"); b.write(); }, L("这不是 Tivorel 的分享文件")},
        {"no share.json", [](Bundle& b) { QFile::remove(b.folder + QStringLiteral("/share.json")); },
         L("这不是 Tivorel 的分享文件")},
        // Read whole into memory, so a document past the limit is never opened.
        {"share.json too large",
         [](Bundle& b) {
             QFile f(b.folder + QStringLiteral("/share.json"));
             ASSERT_TRUE(f.resize(ShareImporter::maxDocumentBytes + 1));
         },
         L("这不是 Tivorel 的分享文件")},
    };
    for (const Case& c : cases) {
        Bundle spoiled(t.storage.filePath(QString::fromLatin1(c.what)));
        c.spoil(spoiled);
        QString error;
        EXPECT_FALSE(t.boards.importer().importSharedCanvas(spoiled.folder, std::nullopt, true, &error)) << c.what;
        EXPECT_EQ(error, c.error) << c.what;
        EXPECT_TRUE(t.store.boards().isEmpty()) << c.what;
    }
}

// Bundles are folders that unzip or tar made, links and all: a picture is taken in only when
// it is a plain file of the bundle of the size the document gives, and within the limits.
TEST(ShareImport, AssetsThatLeaveTheBundleOrBreakTheLimitsOnlyNameTheirFile)
{
    BoardTestStore t;
    const QString secret = t.storage.filePath(QStringLiteral("secret.key"));
    {
        QFile f(secret);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("key");
    }
    struct Case { const char* what; std::function<void(Bundle&)> spoil; };
    auto asset = [](const Bundle& b) -> QString {
        return b.folder + QStringLiteral("/assets/") + kAssetID + QStringLiteral(".png");
    };
    const std::vector<Case> cases{
        {"a link to a file outside the bundle",
         [&](Bundle& b) { QFile::remove(asset(b)); ASSERT_TRUE(QFile::link(secret, asset(b))); }},
        {"a link inside the bundle",
         [&](Bundle& b) {
             QFile::rename(asset(b), b.folder + QStringLiteral("/real.png"));
             ASSERT_TRUE(QFile::link(b.folder + QStringLiteral("/real.png"), asset(b)));
         }},
        {"an assets folder that links out of the bundle",
         [&](Bundle& b) {
             const QString outside = b.folder + QStringLiteral("-outside");
             QDir().mkpath(outside);
             QFile::rename(asset(b), outside + u'/' + kAssetID + QStringLiteral(".png"));
             QDir(b.folder + QStringLiteral("/assets")).removeRecursively();
             ASSERT_TRUE(QFile::link(outside, b.folder + QStringLiteral("/assets")));
         }},
        {"a size other than the document's",
         [&](Bundle& b) {
             QFile f(asset(b));
             ASSERT_TRUE(f.resize(4));
         }},
        {"a file over the limit",
         [&](Bundle& b) {
             QFile f(asset(b));
             ASSERT_TRUE(f.resize(ShareImporter::maxAssetBytes + 1));
             QJsonArray cards = b.document.value("cards").toArray();
             QJsonObject picture = cards[1].toObject();
             QJsonObject attachment = picture.value("attachment").toObject();
             attachment.insert("byteCount", ShareImporter::maxAssetBytes + 1);
             picture.insert("attachment", attachment);
             cards[1] = picture;
             b.document.insert("cards", cards);
             QJsonArray assets = b.document.value("assets").toArray();
             QJsonObject entry = assets[0].toObject();
             entry.insert("byteCount", ShareImporter::maxAssetBytes + 1);
             assets[0] = entry;
             b.document.insert("assets", assets);
             b.write();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bundle bundle(t.storage.filePath(QString::fromLatin1(c.what)));
        c.spoil(bundle);
        const auto id = t.boards.importer().importSharedCanvas(bundle.folder, std::nullopt, false);
        ASSERT_TRUE(id);
        const VelmCard* picture = cardOn(t.store.cards(), *id, 1);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->kind, CardKind::text);
        EXPECT_EQ(picture->body, QStringLiteral("photo.png"));
        EXPECT_FALSE(picture->filePath && picture->filePath->endsWith(QStringLiteral(".png")));
        EXPECT_FALSE(BoardTestStore::exists(t.folder(*id) + QStringLiteral("/photo.png")));
    }
}

// The app has no panels yet: a bundle's panel cannot be shown, so its groups stay plain kept
// groups instead of template groups fixed for a panel that is not there.
TEST(ShareImport, APanelTheAppCannotShowLeavesItsGroupsKept)
{
    BoardTestStore t;
    Bundle bundle(t.storage.filePath(QStringLiteral("bundle")));
    bundle.document.insert("panel", QJsonObject{{"name", "Plan"}, {"spec", QJsonObject{{"blocks", QJsonArray{}}}}});
    bundle.write();
    const auto id = t.boards.importer().importSharedCanvas(bundle.folder, std::nullopt, false);
    ASSERT_TRUE(id);
    const QList<AISuggestedCluster> groups = t.store.grouping().clusters(*id);
    ASSERT_EQ(groups.size(), 1);
    EXPECT_EQ(groups[0].kept, true);
    EXPECT_NE(groups[0].fixed, true);
}

TEST(ShareImport, NamesThatWouldClimbOutOfTheLibraryAreReplaced)
{
    BoardTestStore t;
    Bundle bundle(t.storage.filePath(QStringLiteral("bundle")));
    for (const char* title : {"..", ".", ""}) {
        bundle.document.insert("title", QString::fromLatin1(title));
        bundle.write();
        const auto id = t.boards.importer().importSharedCanvas(bundle.folder, std::nullopt, false);
        ASSERT_TRUE(id);
        EXPECT_EQ(t.board(*id).name, L("分享的画布"));
        EXPECT_TRUE(t.folder(*id).startsWith(t.root() + u'/'));
    }
    EXPECT_FALSE(t.store.undoManager().canUndo());
}

TEST(ShareImport, UnderASubCanvasItGoesBesideItAndTheMenuTakesTheViewerPage)
{
    BoardTestStore t;
    Bundle bundle(t.storage.filePath(QStringLiteral("bundle")));
    const QUuid top = t.make(QStringLiteral("Top"));
    const QUuid sub = t.make(QStringLiteral("Sub"), top);
    const auto id = t.boards.importer().importSharedCanvas(bundle.folder, sub, false);
    ASSERT_TRUE(id);
    EXPECT_EQ(t.board(*id).parentID, top);
    EXPECT_EQ(QFileInfo(t.folder(*id)).absolutePath(), t.folder(top));

    // Choosing the bundle's index.html imports the bundle; a broken one becomes a notice.
    t.boards.importer().chooseBundle = [&] { return std::optional<QString>(bundle.folder + QStringLiteral("/index.html")); };
    const qsizetype before = t.store.boards().size();
    t.boards.importer().chooseSharedCanvasToImport();
    EXPECT_EQ(t.store.boards().size(), before + 1) << qPrintable(t.noticeText());
    ASSERT_TRUE(t.store.activeBoardID());
    EXPECT_FALSE(t.board(*t.store.activeBoardID()).parentID);
    EXPECT_NE(*t.store.activeBoardID(), top);
    QFile::remove(bundle.folder + QStringLiteral("/share.json"));
    t.boards.importer().chooseSharedCanvasToImport();
    ASSERT_TRUE(t.store.notice());
    EXPECT_EQ(t.store.notice()->title, L("打不开这个分享文件。"));
    EXPECT_EQ(t.store.notice()->message, L("这不是 Tivorel 的分享文件"));
    EXPECT_EQ(t.store.boards().size(), before + 1);
}

TEST(ShareImport, ShiftZoomAndQueue)
{
    VelmCard grouped;
    grouped.x = 100;
    grouped.y = 200;
    VelmCard loose;
    loose.x = 50;
    loose.y = 300;
    EXPECT_EQ(VelmStore_BoardImport::importShift({grouped, loose}, {grouped.id}), QPointF(14, -90));
    EXPECT_EQ(VelmStore_BoardImport::importShift({}, {}), QPointF(0, 0));

    BoardTestStore t;
    VelmStore_BoardImport& importer = t.boards.importer();
    const SharedImport first{QStringLiteral("a"), SharedImport::Stage::asking};
    const SharedImport second{QStringLiteral("b"), SharedImport::Stage::asking};
    importer.offerSharedImport(first);
    importer.offerSharedImport(second);
    importer.offerSharedImport(second);
    importer.offerSharedImport(first);
    EXPECT_EQ(importer.pendingSharedImport(), first);
    EXPECT_EQ(importer.waitingSharedImports().size(), 1);
    importer.setPendingSharedImport(std::nullopt);
    EXPECT_FALSE(importer.pendingSharedImport());
    QElapsedTimer waited;
    waited.start();
    while (!importer.pendingSharedImport() && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(importer.pendingSharedImport(), second);
}

TEST(ShareImporter, LinesSkipSelfDuplicatesAndTheLimit)
{
    QHash<QUuid, QUuid> identities;
    QList<QUuid> ids;
    for (int i = 0; i < 2; ++i) {
        ids << QUuid::createUuid();
        identities.insert(ids.last(), QUuid::createUuid());
    }
    auto connection = [](const QUuid& from, const QUuid& to, const QString& label, const QString& note) {
        return SharedConnection{QUuid::createUuid(), from, to, label, note};
    };
    const QList<SharedConnection> connections{
        connection(ids[0], ids[1], QStringLiteral("LeadsTo"), QStringLiteral(" \t ")),
        connection(ids[1], ids[0], QStringLiteral("leadsTo"), QStringLiteral("again")),
        connection(ids[0], ids[0], QString(), QString()),
        connection(ids[0], QUuid::createUuid(), QString(), QString()),
    };
    const QList<CardRelation> relations =
        ShareImporter::lines(connections, identities, 2, [] { return QUuid::createUuid(); });
    ASSERT_EQ(relations.size(), 1);
    EXPECT_FALSE(relations[0].label);
    EXPECT_FALSE(relations[0].note);
    EXPECT_EQ(ShareImporter::lines(connections, identities, 0, [] { return QUuid::createUuid(); }).size(), 0);
    EXPECT_EQ(ShareTemplate::resolve(QStringLiteral("{{date:+0}} {{date:x}} {{date:-31}}"), QDate(2026, 3, 1)),
              QStringLiteral("2026-03-01 {{date:x}} 2026-01-29"));
    EXPECT_TRUE(ShareFormat::isSafeAssetPath(QStringLiteral("assets/") + kAssetID + QStringLiteral(".png")));
    for (const char* unsafe : {"assets/", "assets//a", "assets/a/b", "assets/.a", "Assets/a", "assets/a b", "assets/ü"})
        EXPECT_FALSE(ShareFormat::isSafeAssetPath(QString::fromUtf8(unsafe))) << unsafe;
}

TEST(ShareTemplate, RebasedMovesOnlyTheRecordedDatesOfTheCard)
{
    const QUuid mine = QUuid::createUuid();
    const QUuid other = QUuid::createUuid();
    const QDate today(2025, 4, 1);
    auto at = [&](qint64 line, qint64 offset, const char* text, const QUuid& card) {
        return SharedRelativeDate{card, line, offset, QString::fromUtf8(text)};
    };
    struct Case
    {
        const char* name;
        const char* text;
        QList<SharedRelativeDate> dates;
        const char* expected;
    };
    const QList<Case> cases{
        {"moved by its offset", "due 2025-03-17", {at(0, 3, "2025-03-17", mine)}, "due 2025-04-04"},
        {"other cards' entries ignored", "due 2025-03-17", {at(0, 3, "2025-03-17", other)}, "due 2025-03-17"},
        {"line beyond the text ignored", "due 2025-03-17", {at(4, 3, "2025-03-17", mine)}, "due 2025-03-17"},
        {"written text no longer there", "due tomorrow", {at(0, 3, "2025-03-17", mine)}, "due tomorrow"},
        {"same date twice on a line takes two occurrences",
         "a 2025-03-17 b 2025-03-17",
         {at(0, 3, "2025-03-17", mine), at(0, 4, "2025-03-17", mine)},
         "a 2025-04-04 b 2025-04-05"},
        {"only the recorded line changes",
         "2025-03-17\n2025-03-17",
         {at(1, -1, "2025-03-17", mine)},
         "2025-03-17\n2025-03-31"},
        {"empty written text ignored", "2025-03-17", {at(0, 3, "", mine)}, "2025-03-17"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShareTemplate::rebased(QString::fromUtf8(c.text), mine, c.dates, today), QString::fromUtf8(c.expected))
            << c.name;
    }
    EXPECT_EQ(ShareTemplate::written(-14, QDate(2025, 3, 14)), QStringLiteral("2025-02-28"));
}

TEST(ShareImport, DatesRecordedInTheBundleMoveToTheDayOfTheImport)
{
    BoardTestStore t;
    Bundle bundle(t.storage.filePath(QStringLiteral("dated")));
    const QString note = bundle.note.toString(QUuid::WithoutBraces);
    QJsonArray cards = bundle.document.value(QLatin1String("cards")).toArray();
    QJsonObject first = cards[0].toObject();
    first.insert(QStringLiteral("text"), QStringLiteral("start 2020-01-10\nend 2020-01-12 {{date:+1}}"));
    cards[0] = first;
    bundle.document.insert(QStringLiteral("cards"), cards);
    bundle.document.insert(
        QStringLiteral("relativeDates"),
        QJsonArray{QJsonObject{{"card", note}, {"line", 1}, {"offset", 2}, {"written", "2020-01-12"}},
                   QJsonObject{{"card", note}, {"line", 0}, {"offset", 0}},  // unreadable: stepped over
                   QJsonObject{{"card", note}, {"line", 0}, {"offset", -7}, {"written", "2020-01-10"}}});
    bundle.write();

    ShareImporter::Failure failure;
    const auto canvas = ShareImporter::read(bundle.folder, &failure);
    ASSERT_TRUE(canvas);
    ASSERT_TRUE(canvas->relativeDates);
    EXPECT_EQ(canvas->relativeDates->size(), 2);
    const QDate today(2026, 5, 20);
    const ShareImporter::Prepared prepared = ShareImporter::prepare(*canvas, bundle.folder, QUuid::createUuid(), today);
    EXPECT_EQ(prepared.cards[0].body, QStringLiteral("start 2026-05-13\nend 2026-05-22 2026-05-21"));

    // On a real store the import rebases against the store's today.
    t.boards.importer().today = [today] { return today; };
    const auto board = t.boards.importer().importSharedCanvas(bundle.folder, std::nullopt, true);
    ASSERT_TRUE(board);
    const VelmCard* imported = cardOn(t.store.cards(), *board, 0);
    ASSERT_NE(imported, nullptr);
    EXPECT_EQ(imported->body, prepared.cards[0].body);
}

TEST(SharePreview, FilesOnlyFromTheLibraryOrWhatACardRefersTo)
{
    BoardTestStore t;
    const QUuid a = t.make(QStringLiteral("A"));
    VelmCard picture = t.addFileCard(a, QStringLiteral("p.png"));
    QFile outside(t.storage.filePath(QStringLiteral("private.txt")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.close();
    VelmCard pasted;
    pasted.boardID = a;
    pasted.kind = CardKind::image;
    pasted.body = QDir::rootPath() + QStringLiteral("etc/hostname");
    VelmCard referenced;
    referenced.boardID = a;
    referenced.kind = CardKind::file;
    referenced.filePath = outside.fileName();
    referenced.isExternalFileReference = true;
    QList<VelmCard> cards = t.store.cards();
    cards[0].kind = CardKind::image;
    cards << pasted << referenced;
    t.store.setCards(cards);

    VelmStore_SharePreview& preview = t.boards.sharePreview();
    EXPECT_EQ(preview.sharedFileURL(pasted), std::nullopt);
    EXPECT_EQ(preview.shareMediaURLs(a), (QList<QString>{*picture.filePath, outside.fileName()}));
    const ShareRequest request = preview.shareRequest(a, ShareSettings{}, QStringLiteral("hi"), {pasted.id}, {}, {});
    EXPECT_EQ(request.title, QStringLiteral("A"));
    EXPECT_EQ(request.cards.size(), 3);
    EXPECT_EQ(preview.shareRequest(std::nullopt, {}, {}, {}, {}, {}).title,
              t.store.boardOps().summary().nameOfBoard(std::nullopt));
}

}  // namespace
}  // namespace tivorel::test
