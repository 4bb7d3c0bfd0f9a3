#include "store/core/VelmStore.h"

#include "app/Localization.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/files/ExtractedTextStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "store/lifecycle/FirstRunSamples.h"
#include "store/lifecycle/VelmStore_Migrations.h"
#include "store/lifecycle/VelmStore_PreviewHousekeeping.h"
#include "store/lifecycle/VelmStore_Samples.h"
#include "store/persistence/CardsFile.h"
#include "store/services/VelmStore_Services.h"
#include "store/content/VelmStore_CardTitles.h"
#include "store/content/VelmStore_ImageFraming.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/SavedCards.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>
#include <QDeadlineTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::contents;
using test::put;

QByteArray cardsJson(const QList<VelmCard>& cards)
{
    QJsonArray array;
    for (const VelmCard& card : cards)
        array.append(card.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

// A fresh data folder with its own settings file; stores are started on it headless.
struct StartupFixture
{
    test::TempStorage storage;
    QString settingsPath = storage.filePath(QStringLiteral("settings.ini"));

    void setSetting(const QString& key, const QVariant& value)
    {
        QSettings settings(settingsPath, QSettings::IniFormat);
        settings.setValue(key, value);
    }
    std::unique_ptr<VelmStore> start(bool installEventMonitors = false)
    {
        return std::make_unique<VelmStore>(storage.path(), storage.libraryRoot(), installEventMonitors,
                                           std::make_unique<Preferences>(settingsPath));
    }
    // Started as the app starts it: the canvas is drawn first, and what waits for its first
    // paint runs at `lookAtTheLibrary`.
    std::unique_ptr<VelmStore> startAsTheApp()
    {
        return std::make_unique<VelmStore>(
            storage.path(), storage.libraryRoot(), true,
            [](VelmStore& store) { store.library().leavesFirstLookToTheWindow = true; },
            std::make_unique<Preferences>(settingsPath));
    }
    QString file(const QString& name) const { return QDir(storage.path()).filePath(name); }
    // The cards a start would read, as the JSON they are written in (velm.json with the
    // journal of cards changed since applied).
    QJsonArray savedCards() const
    {
        const auto bytes = CardsFile::encode(test::savedCards(storage.path()));
        return QJsonDocument::fromJson(bytes.value_or(QByteArray())).array();
    }
};

TEST(VelmStoreStartup, FirstRunOnAnEmptyFolderSeedsTheWelcomeCardAndWritesTheFiles)
{
    StartupFixture fixture;
    auto store = fixture.start();

    ASSERT_EQ(store->cards().size(), 1);
    EXPECT_EQ(store->cards().first().createdBy, CardAuthor::system);
    EXPECT_EQ(store->cards().first().body, FirstRunSamples::welcomeBody(Localized::language()));
    EXPECT_FALSE(store->isRestoringPersistence());
    store->waitForPendingWrites();
    for (const char* name : {"velm.json", "velm.backup.json", "boards.json", "boards.backup.json", "first-steps.json"})
        EXPECT_TRUE(QFileInfo::exists(fixture.file(QString::fromLatin1(name)))) << name;
    for (const char* folder : {"Images", "UndoBoards", "Snapshots", "Library"})
        EXPECT_TRUE(QFileInfo(fixture.storage.path() + u'/' + QString::fromLatin1(folder)).isDir()) << folder;

    const QJsonObject firstSteps = QJsonDocument::fromJson(contents(fixture.file(QStringLiteral("first-steps.json")))).object();
    EXPECT_EQ(firstSteps.value(QStringLiteral("collapsed")), QJsonValue(false));
    EXPECT_EQ(firstSteps.value(QStringLiteral("skipped")), QJsonValue(QJsonArray()));
    EXPECT_FALSE(firstSteps.contains(QStringLiteral("finishedAt")));

    // The second start is not a first run and finds the same card.
    const QUuid welcome = store->cards().first().id;
    store.reset();
    auto again = fixture.start();
    ASSERT_EQ(again->cards().size(), 1);
    EXPECT_EQ(again->cards().first().id, welcome);
    EXPECT_TRUE(again->firstSteps().has_value());
}

TEST(VelmStoreStartup, FirstRunWithSamplesGetsTheThreeCardsAndNoFirstSteps)
{
    StartupFixture fixture;
    fixture.setSetting(QStringLiteral("simpleFirstRun"), false);
    fixture.setSetting(QStringLiteral("appLanguage"), QStringLiteral("english"));
    auto store = fixture.start();

    EXPECT_EQ(Localized::language(), ResolvedLanguage::english);
    ASSERT_EQ(store->cards().size(), 3);
    EXPECT_TRUE(store->cards().first().body.startsWith(QStringLiteral("# Three things to try")));
    EXPECT_EQ(store->cards().first().face, QStringLiteral("todo"));
    EXPECT_FALSE(store->firstSteps().has_value());
    EXPECT_FALSE(QFileInfo::exists(fixture.file(QStringLiteral("first-steps.json"))));
    // The ids stay the same for the whole process.
    EXPECT_EQ(VelmStore_Samples::sampleCards(ResolvedLanguage::english).first().id, store->cards().first().id);
    Localized::setLanguage(ResolvedLanguage::chinese);
}

TEST(VelmStoreStartup, OnlyAStartWithNeitherACardsFileNorLoadableCardsIsAFirstRun)
{
    const VelmCard mine{.kind = CardKind::text, .body = QStringLiteral("mine"), .createdAt = 1000, .width = 200, .height = 100};
    struct Case
    {
        const char* name;
        std::optional<QByteArray> primary;
        std::optional<QByteArray> backup;
        qsizetype expectedCards;
    };
    const QList<Case> cases{
        {"empty list in the cards file", QByteArray("[]"), std::nullopt, 0},
        {"only the backup, readable", std::nullopt, cardsJson({mine}), 1},
        {"unreadable file, good backup", QByteArray("{not json"), cardsJson({mine}), 1},
        {"both unreadable", QByteArray("{not json"), QByteArray("[1"), 0},
    };
    for (const Case& c : cases) {
        StartupFixture fixture;
        if (c.primary)
            put(fixture.file(QStringLiteral("velm.json")), *c.primary);
        if (c.backup)
            put(fixture.file(QStringLiteral("velm.backup.json")), *c.backup);
        auto store = fixture.start();
        EXPECT_EQ(store->cards().size(), c.expectedCards) << c.name;
        EXPECT_FALSE(QFileInfo::exists(fixture.file(QStringLiteral("first-steps.json")))) << c.name;
    }
}

TEST(VelmStoreStartup, BothCardsFilesUnreadableKeepsThemAndWritesNothingOverThem)
{
    StartupFixture fixture;
    put(fixture.file(QStringLiteral("velm.json")), "{not json");
    put(fixture.file(QStringLiteral("velm.backup.json")), "[1");
    const QString orphan = fixture.file(QStringLiteral("Images/preview-kept.jpg"));
    QDir().mkpath(fixture.file(QStringLiteral("Images")));
    put(orphan, "jpeg");

    auto store = fixture.start();

    EXPECT_TRUE(store->cards().isEmpty());
    ASSERT_TRUE(store->notice().has_value());
    EXPECT_EQ(contents(fixture.file(QStringLiteral("velm.json"))), QByteArray("{not json"));
    EXPECT_EQ(contents(fixture.file(QStringLiteral("velm.backup.json"))), QByteArray("[1"));
    // With no cards to go by, no page picture counts as orphaned.
    EXPECT_TRUE(QFileInfo::exists(orphan));
}

// One card's JSON as it stands in the cards file, without the list around it.
QByteArray oneCardJson(const VelmCard& card)
{
    return cardsJson({card}).mid(1).chopped(1);
}

TEST(VelmStoreStartup, ABadRecordInBothCardsFilesCostsOnlyThatCard)
{
    const QList<VelmCard> good = {
        VelmCard{.kind = CardKind::text, .body = QStringLiteral("a"), .tags = {QStringLiteral("t")}, .createdAt = 1000,
                 .x = 10, .width = 200, .height = 100},
        VelmCard{.kind = CardKind::link, .body = QStringLiteral("https://example.org"), .createdAt = 1001, .x = 20,
                 .width = 200, .height = 100},
        VelmCard{.kind = CardKind::text, .body = QStringLiteral("c"), .colorIndex = 3, .createdAt = 1002, .x = 30,
                 .width = 200, .height = 100},
    };
    const VelmCard other{.kind = CardKind::text, .title = QStringLiteral("D"), .tags = {QStringLiteral("t")},
                         .colorIndex = 2, .createdAt = 1003, .x = 40, .width = 200, .height = 100};
    const QByteArray otherJson = oneCardJson(other);
    const QByteArray otherID = other.id.toString(QUuid::WithoutBraces).toUpper().toLatin1();
    const auto changed = [&](const char* from, const QByteArray& to) -> QByteArray {
        EXPECT_TRUE(otherJson.contains(from)) << from;
        return QByteArray(otherJson).replace(from, to);
    };
    // The bad record sits between good ones, so the cards after it must be read too.
    const auto withBadRecord = [&](const QByteArray& bad) -> QByteArray {
        return "[" + oneCardJson(good[0]) + "," + bad + "," + oneCardJson(good[1]) + "," + oneCardJson(good[2]) + "]";
    };
    struct Case
    {
        const char* name;
        QByteArray file;
    };
    const std::vector<Case> cases = {
        {"unknown kind", withBadRecord(changed(R"("kind":"text")", R"("kind":"note")"))},
        {"missing height", withBadRecord(changed(R"(,"height":100)", ""))},
        {"null tags", withBadRecord(changed(R"("tags":["t"])", R"("tags":null)"))},
        {"number written as text", withBadRecord(changed(R"("width":200)", R"("width":"200")"))},
        {"30-digit colour", withBadRecord(changed(R"("colorIndex":2)", R"("colorIndex":123456789012345678901234567890)"))},
        {"bad identifier", withBadRecord(QByteArray(otherJson).replace(otherID, "not-an-id"))},
        {"number too large", withBadRecord(changed(R"("x":40)", R"("x":1e400)"))},
        {"broken UTF-8", withBadRecord(changed(R"("title":"D")", "\"title\":\"D\xff\""))},
        {"cut off", QByteArray("[") + oneCardJson(good[0]) + "," + oneCardJson(good[1]) + "," + oneCardJson(good[2]) + ","
                        + otherJson.left(otherJson.size() / 2)},
    };
    // What a lost card would lose: its identity, place and tags.
    const auto kept = [](const QList<VelmCard>& cards) {
        QStringList facts;
        for (const VelmCard& card : cards)
            facts.append(QStringLiteral("%1 at %2 tagged %3").arg(card.id.toString(), QString::number(card.x), card.tags.join(u',')));
        return facts;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartupFixture fixture;
        put(fixture.file(QStringLiteral("velm.json")), c.file);
        put(fixture.file(QStringLiteral("velm.backup.json")), c.file);
        QDir().mkpath(fixture.file(QStringLiteral("Images")));
        const QString picture = fixture.file(QStringLiteral("Images/preview-of-the-bad-card.jpg"));
        put(picture, "jpeg");

        auto store = fixture.start();

        EXPECT_EQ(kept(store->cards()), kept(good));
        ASSERT_TRUE(store->notice().has_value());
        EXPECT_EQ(store->notice()->message,
                  L(QStringLiteral("有些卡片读不出来，其余的都在，原来的文件留着没动。到 设置 › 文件与备份 换一份。")));
        // The bad record stays in the copy kept aside, byte for byte.
        const QStringList copies = QDir(fixture.storage.path()).entryList({QStringLiteral("velm-corrupt-*.json")});
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(contents(fixture.file(copies.first())), c.file);
        // The left-out card may have named this picture: it is not taken for an orphan.
        EXPECT_TRUE(QFileInfo::exists(picture));

        // The next save writes the cards that were read, and the next start reads them whole.
        ASSERT_TRUE(store->saveCardsNow());
        store.reset();
        auto again = fixture.start();
        EXPECT_EQ(kept(again->cards()), kept(good));
        EXPECT_FALSE(again->notice().has_value());
    }
}

TEST(VelmStoreStartup, ValuesFromANewerVersionSurviveASaveUntilTheyAreReplaced)
{
    const VelmCard plain{.kind = CardKind::text, .body = QStringLiteral("a"), .createdAt = 1000, .width = 200, .height = 100};
    const VelmCard other{.kind = CardKind::text, .body = QStringLiteral("b"), .createdAt = 1001, .width = 200, .height = 100};
    QJsonObject newer = plain.toJson();
    newer.insert(QStringLiteral("role"), QStringLiteral("hypothesis"));
    newer.insert(QStringLiteral("createdBy"), QStringLiteral("robot"));
    newer.insert(QStringLiteral("pageRuntime"), QStringLiteral("suspended"));
    newer.insert(QStringLiteral("linkHistory"),
                 QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("11111111-2222-4333-8444-555555555555")},
                                        {QStringLiteral("url"), QStringLiteral("https://example.org")},
                                        {QStringLiteral("visitedAt"), 1002},
                                        {QStringLiteral("accessResult"), QStringLiteral("paywalled")}}});
    QJsonObject replaced = other.toJson();
    replaced.insert(QStringLiteral("role"), QStringLiteral("hypothesis"));
    const QByteArray file = QJsonDocument(QJsonArray{newer, replaced}).toJson(QJsonDocument::Compact);
    StartupFixture fixture;
    put(fixture.file(QStringLiteral("velm.json")), file);
    put(fixture.file(QStringLiteral("velm.backup.json")), file);

    auto store = fixture.start();
    ASSERT_EQ(store->cards().size(), 2);
    // This version knows none of these values: to it they are unset.
    EXPECT_FALSE(store->cards()[0].role);
    EXPECT_FALSE(store->cards()[0].createdBy);
    VelmCard moved = store->cards()[0];
    moved.x = 99;
    ASSERT_TRUE(store->setCard(moved));
    VelmCard given = store->cards()[1];
    given.role = CardRole::note;
    ASSERT_TRUE(store->setCard(given));
    ASSERT_TRUE(store->saveCardsNow());

    const QJsonArray saved = fixture.savedCards();
    ASSERT_EQ(saved.size(), 2);
    const QJsonObject first = saved[0].toObject();
    EXPECT_EQ(first.value(QStringLiteral("x")).toDouble(), 99);
    EXPECT_EQ(first.value(QStringLiteral("role")).toString(), QStringLiteral("hypothesis"));
    EXPECT_EQ(first.value(QStringLiteral("createdBy")).toString(), QStringLiteral("robot"));
    EXPECT_EQ(first.value(QStringLiteral("pageRuntime")).toString(), QStringLiteral("suspended"));
    EXPECT_EQ(first.value(QStringLiteral("linkHistory"))[0][QStringLiteral("accessResult")].toString(),
              QStringLiteral("paywalled"));
    // A value this version sets takes the newer one's place.
    EXPECT_EQ(saved[1].toObject().value(QStringLiteral("role")).toString(), QStringLiteral("note"));
}

TEST(VelmStoreStartup, AnUnchangedStartWritesNothingAndAMissingBackupIsWritten)
{
    StartupFixture fixture;
    fixture.start().reset();
    const QString primary = fixture.file(QStringLiteral("velm.json"));
    const QDateTime written = QFileInfo(primary).lastModified();
    QTest::qWait(20);

    fixture.start().reset();
    EXPECT_EQ(QFileInfo(primary).lastModified(), written);

    QFile::remove(fixture.file(QStringLiteral("velm.backup.json")));
    fixture.start().reset();
    EXPECT_TRUE(QFileInfo::exists(fixture.file(QStringLiteral("velm.backup.json"))));
    EXPECT_EQ(contents(primary), contents(fixture.file(QStringLiteral("velm.backup.json"))));
}

TEST(VelmStoreStartup, MigrationsRunAfterLoadingAndTheirResultIsSavedOnce)
{
    StartupFixture fixture;
    // An older text card kept its title beside the body.
    const VelmCard old{.kind = CardKind::text, .title = QStringLiteral("Title"), .body = QStringLiteral("body"),
                       .createdAt = 1000, .width = 200, .height = 100};
    put(fixture.file(QStringLiteral("velm.json")), cardsJson({old}));
    put(fixture.file(QStringLiteral("velm.backup.json")), cardsJson({old}));

    auto store = fixture.start();

    ASSERT_EQ(store->cards().size(), 1);
    EXPECT_EQ(store->cards().first().body, QStringLiteral("Title\nbody"));
    EXPECT_FALSE(store->isCardsSavePending());
    const QJsonArray saved = fixture.savedCards();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().toObject().value(QStringLiteral("body")).toString(), QStringLiteral("Title\nbody"));
}

// The cards file, its backup and the journal as a start finds or leaves them.
struct CardsFilesOnDisk
{
    QByteArray primary;
    QByteArray backup;
    QDateTime primaryWritten;
    QDateTime backupWritten;
    bool journal = false;

    static CardsFilesOnDisk of(const StartupFixture& fixture)
    {
        const QString primary = fixture.file(QStringLiteral("velm.json"));
        const QString backup = fixture.file(QStringLiteral("velm.backup.json"));
        return {contents(primary), contents(backup), QFileInfo(primary).lastModified(),
                QFileInfo(backup).lastModified(), QFileInfo::exists(fixture.file(QStringLiteral("velm.journal")))};
    }
    bool operator==(const CardsFilesOnDisk&) const = default;
};

// The app draws the canvas before start-up saves anything. A start whose migrations changed
// cards writes them after the first paint; an unchanged start writes nothing, then or later.
TEST(VelmStoreStartup, TheAppsStartWritesWhatItChangedOnlyAfterTheFirstPaint)
{
    StartupFixture fixture;
    const VelmCard old{.kind = CardKind::text, .title = QStringLiteral("Title"), .body = QStringLiteral("body"),
                       .createdAt = 1000, .width = 200, .height = 100};
    put(fixture.file(QStringLiteral("velm.json")), cardsJson({old}));
    put(fixture.file(QStringLiteral("velm.backup.json")), cardsJson({old}));
    const CardsFilesOnDisk asWritten = CardsFilesOnDisk::of(fixture);

    auto store = fixture.startAsTheApp();
    ASSERT_EQ(store->cards().size(), 1);
    EXPECT_EQ(store->cards().first().body, QStringLiteral("Title\nbody"));
    EXPECT_EQ(CardsFilesOnDisk::of(fixture), asWritten) << "written before the first paint";
    store->library().lookAtTheLibrary();
    store->waitForPendingWrites();
    QJsonArray saved = fixture.savedCards();
    ASSERT_EQ(saved.size(), 1);
    EXPECT_EQ(saved.first().toObject().value(QStringLiteral("body")).toString(), QStringLiteral("Title\nbody"));
    ASSERT_TRUE(test::waitUntil([&] { return !store->library().isCatchingUpWithFolders(); }));
    store->flushPersistence();
    store.reset();

    const CardsFilesOnDisk settled = CardsFilesOnDisk::of(fixture);
    QTest::qWait(20);
    store = fixture.startAsTheApp();
    store->library().lookAtTheLibrary();
    ASSERT_TRUE(test::waitUntil([&] { return !store->library().isCatchingUpWithFolders(); }));
    store->flushPersistence();
    store.reset();
    EXPECT_EQ(CardsFilesOnDisk::of(fixture), settled);
}

TEST(VelmStoreStartup, ARenamedNoteKeepsItsTextAndNameAcrossAStart)
{
    StartupFixture fixture;
    const QString note = QDir(fixture.storage.libraryRoot()).filePath(QStringLiteral("随手放/hello world.md"));
    put(note, "hello world");
    const VelmCard card{.kind = CardKind::text, .body = QStringLiteral("hello world"), .width = 280, .height = 210,
                        .filePath = note};
    put(fixture.file(QStringLiteral("velm.json")), cardsJson({card}));
    put(fixture.file(QStringLiteral("velm.backup.json")), cardsJson({card}));
    auto store = fixture.start();
    store->cardTitles().renameCard(card.id, QStringLiteral("Ideas"));
    ASSERT_EQ(store->cards().first().title, QStringLiteral("Ideas"));
    const QString renamed = *store->cards().first().filePath;
    store->flushPersistence();
    store.reset();

    auto again = fixture.start();
    ASSERT_EQ(again->cards().size(), 1);
    EXPECT_EQ(again->cards().first().title, QStringLiteral("Ideas"));
    EXPECT_EQ(again->cards().first().body, QStringLiteral("hello world"));
    EXPECT_EQ(contents(renamed), QByteArray("hello world"));
}

TEST(VelmStoreStartup, APicturesFramingSurvivesAStart)
{
    StartupFixture fixture;
    const QString picture = QDir(fixture.storage.libraryRoot()).filePath(QStringLiteral("随手放/wide.png"));
    QDir().mkpath(QFileInfo(picture).absolutePath());
    QImage image(1600, 900, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));
    // A card made by this version: fitted to its picture, then framed by the person.
    const VelmCard card{.kind = CardKind::image, .body = picture, .width = 302, .height = 170, .filePath = picture};
    put(fixture.file(QStringLiteral("velm.json")), cardsJson({card}));
    put(fixture.file(QStringLiteral("velm.backup.json")), cardsJson({card}));
    auto store = fixture.start();
    store->imageFraming().updateImageTransform(card.id, 2.0, 30, -12);
    store->flushPersistence();
    store.reset();

    auto again = fixture.start();
    ASSERT_EQ(again->cards().size(), 1);
    EXPECT_EQ(again->cards().first().imageScale, 2.0);
    EXPECT_EQ(again->cards().first().imageOffsetX, 30.0);
    EXPECT_EQ(again->cards().first().imageOffsetY, -12.0);
}

// The app's start reads a picture's header before the first frame only for a picture never
// fitted; one fitted before keeps its stored size for that frame and is checked against its file
// after it. A quit before that check leaves the stored size, which the next start checks.
struct PictureStart
{
    StartupFixture fixture;
    VelmCard neverFitted;
    VelmCard fittedBefore;

    PictureStart()
    {
        // Outside the library, so that only the cards say where they are.
        const QString wide = picture(QStringLiteral("wide.png"), 1600, 900);
        // Fitted to a wide picture, which was then replaced by a tall one.
        const QString replaced = picture(QStringLiteral("replaced.png"), 900, 1600);
        neverFitted = VelmCard{.kind = CardKind::image, .body = wide, .width = 300, .height = 280, .filePath = wide};
        fittedBefore = VelmCard{.kind = CardKind::image, .body = replaced, .sizedFromImage = true, .x = 2000,
                                .width = 302, .height = 170, .filePath = replaced};
        const QByteArray json = cardsJson({neverFitted, fittedBefore});
        put(fixture.file(QStringLiteral("velm.json")), json);
        put(fixture.file(QStringLiteral("velm.backup.json")), json);
    }
    QString picture(const QString& name, int width, int height) const
    {
        const QString path = fixture.file(QStringLiteral("Pictures/") + name);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::blue);
        image.save(path);
        return path;
    }
    static QSizeF sizeOf(const VelmStore& store, const QUuid& id)
    {
        const std::optional<VelmCard> card = store.card(id);
        return card ? QSizeF(card->width, card->height) : QSizeF();
    }
    QSizeF savedSizeOf(const QUuid& id) const
    {
        for (const VelmCard& card : test::savedCards(fixture.storage.path()))
            if (card.id == id)
                return {card.width, card.height};
        return {};
    }
};

TEST(VelmStoreStartup, TheAppsStartChecksFittedPicturesOnlyAfterTheFirstPaint)
{
    PictureStart start;
    auto store = start.fixture.startAsTheApp();
    EXPECT_EQ(PictureStart::sizeOf(*store, start.neverFitted.id), QSizeF(302, 170)) << "fitted before the first frame";
    EXPECT_EQ(PictureStart::sizeOf(*store, start.fittedBefore.id), QSizeF(302, 170)) << "drawn at its stored size";

    store->library().lookAtTheLibrary();
    ASSERT_TRUE(test::waitUntil([&] { return !store->migrations().isRefittingPictures(); }));
    EXPECT_EQ(PictureStart::sizeOf(*store, start.fittedBefore.id), QSizeF(170, 302));
    ASSERT_TRUE(test::waitUntil([&] {
        return !store->library().isCatchingUpWithFolders() && !store->isCardsSavePending();
    }));
    store->waitForPendingWrites();
    EXPECT_EQ(start.savedSizeOf(start.neverFitted.id), QSizeF(302, 170));
    EXPECT_EQ(start.savedSizeOf(start.fittedBefore.id), QSizeF(170, 302));
}

TEST(VelmStoreStartup, AQuitBeforeThePicturesAreCheckedKeepsTheirStoredSizeForTheNextStart)
{
    PictureStart start;
    auto store = start.fixture.startAsTheApp();
    // The first paint happened; the check is queued but the app quits before it runs.
    store->library().lookAtTheLibrary();
    store->flushPersistence();
    store.reset();

    const QList<VelmCard> saved = test::savedCards(start.fixture.storage.path());
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(start.savedSizeOf(start.neverFitted.id), QSizeF(302, 170));
    EXPECT_EQ(start.savedSizeOf(start.fittedBefore.id), QSizeF(302, 170));

    store = start.fixture.startAsTheApp();
    store->library().lookAtTheLibrary();
    ASSERT_TRUE(test::waitUntil([&] { return !store->migrations().isRefittingPictures(); }));
    EXPECT_EQ(PictureStart::sizeOf(*store, start.fittedBefore.id), QSizeF(170, 302));
}

TEST(VelmStoreStartup, StartStateComesFromTheFilesAndNothingIsScheduledAfterwards)
{
    StartupFixture fixture;
    put(fixture.file(QStringLiteral("velm.json")), "[]");
    put(fixture.file(QStringLiteral("velm.backup.json")), "[]");
    put(fixture.file(QStringLiteral("first-steps.json")), R"({"collapsed":true,"skipped":[2]})");
    put(fixture.file(QStringLiteral("view-states.json")), R"({"default":{"x":10,"y":20,"zoom":1.5}})");

    auto store = fixture.start();

    ASSERT_TRUE(store->firstSteps().has_value());
    EXPECT_TRUE(store->firstSteps()->collapsed);
    EXPECT_TRUE(store->viewStates().contains(QStringLiteral("default")));
    EXPECT_EQ(store->undoManager().levelsOfUndo(), 200);
    EXPECT_FALSE(store->isCardsSavePending());
    EXPECT_FALSE(store->libraryRootURL() == std::nullopt);
}

TEST(VelmStoreStartup, AFlushWritesTheTextJustReadFromADocumentBeforeTheEditorsAreAsked)
{
    StartupFixture fixture;
    auto store = fixture.start();
    const QUuid document = QUuid::createUuid();
    ExtractedTextStore& documentText = store->services()->documentText();
    documentText.store(QStringLiteral("read from the document"), QStringLiteral("1-1"), document);
    ASSERT_TRUE(documentText.hasPendingSave());

    bool writtenFirst = false;
    store->onPersistenceFlush = [&] {
        writtenFirst = ExtractedTextStore(store->dataFolderPath()).text(document).has_value();
    };
    store->flushPersistence();
    EXPECT_TRUE(writtenFirst);
    EXPECT_FALSE(documentText.hasPendingSave());
    store.reset();
    EXPECT_EQ(ExtractedTextStore(fixture.storage.path()).text(document), QStringLiteral("read from the document"));
}

TEST(VelmStoreStartup, TheLanguageFollowsThePreference)
{
    StartupFixture fixture;
    fixture.setSetting(QStringLiteral("appLanguage"), QStringLiteral("english"));
    auto store = fixture.start();
    EXPECT_EQ(Localized::language(), ResolvedLanguage::english);
    store->preferences().setLanguage(AppLanguage::chinese);
    EXPECT_EQ(Localized::language(), ResolvedLanguage::chinese);
}

TEST(VelmStoreStartup, DeferredWorkRunsAfterTheInitialiserAndNotOnceTheStoreIsGone)
{
    StartupFixture fixture;
    int fetches = 0;
    {
        auto store = fixture.start();
        store->onFetchMissingLinkPreviews = [&fetches] { ++fetches; };
        EXPECT_EQ(fetches, 0);
        QTest::qWait(10);
        EXPECT_EQ(fetches, 1);
    }
    {
        auto store = fixture.start();
        store->onFetchMissingLinkPreviews = [&fetches] { ++fetches; };
    }
    QTest::qWait(10);
    EXPECT_EQ(fetches, 1);
}

using test::waitUntil;

// The cards of a canvas folder by their file names, read from the store.
QStringList fileNamesOfCards(const VelmStore& store, const std::optional<QUuid>& boardID)
{
    QStringList names;
    for (const VelmCard& card : store.cards()) {
        if (card.boardID == boardID && card.filePath)
            names.append(QFileInfo(*card.filePath).fileName());
    }
    names.sort();
    return names;
}

TEST(VelmStoreStartup, WithEventMonitorsTheLibraryIsMadeScannedAndReadBackWithoutDuplicates)
{
    StartupFixture fixture;
    fixture.setSetting(QStringLiteral("simpleFirstRun"), false);
    auto store = fixture.start(true);
    // The practice canvas is placed on the next turn of the main loop.
    ASSERT_TRUE(waitUntil([&] { return !store->boards().isEmpty(); }));

    const QString root = fixture.storage.libraryRoot();
    ASSERT_EQ(store->libraryRootURL(), std::optional(QDir(root).canonicalPath()));
    const QString defaultFolder = QDir(root).filePath(QStringLiteral("随手放"));
    EXPECT_TRUE(QFileInfo::exists(QDir(defaultFolder).filePath(VelmStore_CanvasFolders::markerFileName)));
    const VelmBoard practice = store->boards().last();
    ASSERT_TRUE(practice.folderPath.has_value());
    EXPECT_TRUE(QFileInfo::exists(QDir(*practice.folderPath).filePath(VelmStore_CanvasFolders::markerFileName)));
    const QStringList sampleFiles = fileNamesOfCards(*store, practice.id);
    // The written notes and the link; the shipped picture and PDF come from the app's own
    // resources, which this test does not carry.
    EXPECT_GE(sampleFiles.size(), 7) << qPrintable(sampleFiles.join(u','));
    for (const QString& name : sampleFiles)
        EXPECT_TRUE(QFileInfo::exists(QDir(*practice.folderPath).filePath(name))) << qPrintable(name);
    const qsizetype cardCount = store->cards().size();
    store->flushPersistence();
    store.reset();

    // The second start loads what the first wrote, takes the day's copy and finds every file
    // as the card it already has.
    auto again = fixture.start(true);
    EXPECT_EQ(again->cards().size(), cardCount);
    EXPECT_EQ(fileNamesOfCards(*again, practice.id), sampleFiles);
    QSet<QString> paths;
    for (const VelmCard& card : again->cards()) {
        if (card.filePath) {
            EXPECT_FALSE(paths.contains(*card.filePath)) << qPrintable(*card.filePath);
            paths.insert(*card.filePath);
        }
    }
    EXPECT_TRUE(waitUntil([&] {
        return !QDir(fixture.file(QStringLiteral("Snapshots"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
    }));
}

// What the app sets before start-up is there when start-up connects the store to the system:
// after everything is loaded and before the library folder is made and watched. A headless
// start connects nothing.
TEST(VelmStoreStartup, TheConnectionToTheSystemSetBeforeStartUpRunsOnceBeforeTheLibraryStarts)
{
    StartupFixture fixture;
    const QString defaultFolderMarker = QDir(fixture.storage.libraryRoot())
                                            .filePath(QStringLiteral("随手放/") + VelmStore_CanvasFolders::markerFileName);
    struct Seen
    {
        int calls = 0;
        qsizetype cards = -1;
        bool libraryStarted = true;
    };
    for (const bool installEventMonitors : {true, false}) {
        Seen seen;
        const auto connect = [&](VelmStore& store) {
            store.onConnectToSystem = [&seen, &store, &defaultFolderMarker] {
                ++seen.calls;
                seen.cards = store.cards().size();
                seen.libraryStarted = QFileInfo::exists(defaultFolderMarker);
            };
        };
        auto store = std::make_unique<VelmStore>(fixture.storage.path(), fixture.storage.libraryRoot(),
                                                 installEventMonitors, connect,
                                                 std::make_unique<Preferences>(fixture.settingsPath));
        SCOPED_TRACE(installEventMonitors ? "with event monitors" : "headless");
        if (!installEventMonitors) {
            EXPECT_EQ(seen.calls, 0);
            continue;
        }
        EXPECT_EQ(seen.calls, 1);
        EXPECT_EQ(seen.cards, store->cards().size());
        EXPECT_GT(seen.cards, 0);
        EXPECT_FALSE(seen.libraryStarted);
        EXPECT_TRUE(QFileInfo::exists(defaultFolderMarker));
        store->flushPersistence();
    }
}

TEST(VelmStoreStartup, AStartCutShortWhileGivingNotesTheirFilesLeavesNoCopies)
{
    StartupFixture fixture;
    // Notes from before notes had files, two of them alike, and a link.
    QList<VelmCard> old;
    for (const char* body : {"Plan\n", "Groceries\nmilk", "Same\n", "Same\n", "Letter\n"})
        old << VelmCard{.kind = CardKind::text, .body = QString::fromUtf8(body), .width = 280, .height = 210};
    old << VelmCard{.kind = CardKind::link, .title = QStringLiteral("Example"), .body = QStringLiteral("https://example.org/"),
                    .width = 280, .height = 210};
    const QByteArray seeded = cardsJson(old);
    put(fixture.file(QStringLiteral("velm.json")), seeded);
    put(fixture.file(QStringLiteral("velm.backup.json")), seeded);
    const QDir folder(QDir(fixture.storage.libraryRoot()).filePath(QStringLiteral("随手放")));

    // The first start writes every file; it is cut short before it saves the cards, and the
    // files written last never made it.
    auto store = fixture.start(true);
    QMap<QUuid, QString> written;
    for (const VelmCard& card : store->cards()) {
        ASSERT_TRUE(card.filePath.has_value());
        written.insert(card.id, QFileInfo(*card.filePath).fileName());
    }
    store.reset();
    put(fixture.file(QStringLiteral("velm.json")), seeded);
    put(fixture.file(QStringLiteral("velm.backup.json")), seeded);
    ASSERT_TRUE(QFile::remove(folder.filePath(written.value(old.at(4).id))));

    auto again = fixture.start(true);
    EXPECT_EQ(again->cards().size(), old.size());
    QStringList files;
    for (const VelmCard& card : again->cards()) {
        ASSERT_TRUE(card.filePath.has_value()) << qPrintable(card.body);
        EXPECT_EQ(QFileInfo(*card.filePath).fileName().toStdString(), written.value(card.id).toStdString());
        files << QFileInfo(*card.filePath).fileName();
    }
    files.sort();
    EXPECT_EQ(folder.entryList(QDir::Files | QDir::NoDotAndDotDot).join(u',').toStdString(), files.join(u',').toStdString());
}

TEST(VelmStoreStartup, TheLibraryFolderIsChosenByWhatWasGivenStoredOrFound)
{
    struct Case
    {
        const char* name;
        bool explicitRoot;
        bool hadCardsFile;
        bool storedChoice;
        bool expectRoot;
        QString expectedFolderName;
    };
    const QList<Case> cases{
        {"a given folder is used as it is", true, false, false, true, QStringLiteral("Library")},
        {"a first start adopts the default folder", false, false, false, true, QStringLiteral("Tivorel")},
        {"a stored choice wins over the default", false, true, true, true, QStringLiteral("Chosen")},
        {"an existing library without a choice gets none", false, true, false, false, QString()},
    };
    for (const Case& c : cases) {
        StartupFixture fixture;
        if (c.hadCardsFile) {
            put(fixture.file(QStringLiteral("velm.json")), "[]");
            put(fixture.file(QStringLiteral("velm.backup.json")), "[]");
        }
        const QString chosen = fixture.file(QStringLiteral("Chosen"));
        if (c.storedChoice) {
            QDir().mkpath(chosen);
            fixture.setSetting(QStringLiteral("libraryRootPath"), chosen);
        }
        auto store = c.explicitRoot
            ? fixture.start(true)
            : std::make_unique<VelmStore>(fixture.storage.path(), std::nullopt, true,
                                          std::make_unique<Preferences>(fixture.settingsPath));
        EXPECT_EQ(store->libraryRootURL().has_value(), c.expectRoot) << c.name;
        if (c.expectRoot && store->libraryRootURL()) {
            EXPECT_EQ(QFileInfo(*store->libraryRootURL()).fileName(), c.expectedFolderName) << c.name;
            EXPECT_TRUE(QFileInfo(*store->libraryRootURL()).isDir()) << c.name;
        }
    }
}

TEST(VelmStoreStartup, HeadlessStartsNeitherResolveNorWatchTheLibrary)
{
    StartupFixture fixture;
    auto store = std::make_unique<VelmStore>(fixture.storage.path(), std::nullopt, false,
                                             std::make_unique<Preferences>(fixture.settingsPath));
    EXPECT_FALSE(store->libraryRootURL().has_value());
    EXPECT_FALSE(store->isRestoringPersistence());
    EXPECT_FALSE(QFileInfo::exists(fixture.file(QStringLiteral("Tivorel"))));
}

}  // namespace
}  // namespace tivorel
