#include "store/persistence/CardsFile.h"

#include "store/json/JsonCodec.h"
#include "store/persistence/CardValues.h"
#include "store/persistence/CardsJournal.h"
#include "tests/store/persistence/FailingDisk.h"
#include "tests/store/records/RecordTestSupport.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <limits>
#include <vector>

namespace tivorel {
namespace {

using test::contents;
using test::put;

QList<VelmCard> numberedCards(int count)
{
    QList<VelmCard> cards;
    for (int i = 0; i < count; ++i)
        cards.append(VelmCard{.id = QUuid::createUuidV5(QUuid(), QString::number(i)),
                              .title = QStringLiteral("card %1").arg(i),
                              .createdAt = 789000000.0 + i,
                              .x = i * 10.0});
    return cards;
}

QByteArray encoded(const QList<VelmCard>& cards)
{
    return *CardsFile::encode(cards);
}

// A data folder with the cards files in it and a cards file over it.
struct Fixture
{
    test::TempStorage storage;
    SaveQueue queue;
    SavePlaces places{storage.filePath(QStringLiteral("velm.json")),
                      storage.filePath(QStringLiteral("velm.backup.json")),
                      storage.filePath(QStringLiteral("boards.json")),
                      storage.filePath(QStringLiteral("board-insights.json")),
                      storage.filePath(QStringLiteral("relations.json")),
                      storage.filePath(QStringLiteral("Snapshots"))};
    std::unique_ptr<CardsFile> file = std::make_unique<CardsFile>(places, queue);

    Fixture()
    {
        file->setClock([] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9), Qt::UTC); });
    }

    QStringList files() const { return QDir(storage.path()).entryList(QDir::Files, QDir::Name); }
    QString journal() const { return storage.filePath(QStringLiteral("velm.journal")); }
    // What a start would read from the files now.
    QList<VelmCard> heldOnDisk() const
    {
        SaveQueue otherQueue;
        return CardsFile(places, otherQueue).load().cards;
    }
};

const QByteArray kMissingHeight =
    R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","kind":"text","title":"","body":"","source":"","tags":[],"createdAt":1,"x":0,"y":0,"width":1}])";
const QByteArray kWrongType =
    R"([{"id":"6F9619FF-8B86-D011-B42D-00C04FC964FF","kind":"text","title":"","body":"","source":"","tags":[],"createdAt":1,"x":0,"y":0,"width":1,"height":"tall"}])";
const QString kCorruptName = QStringLiteral("velm-corrupt-2026-03-05T14-07-09Z.json");

// The file is read card by card (so no parsed copy of the whole file is held at once), yet it
// takes exactly the lists a whole parse takes: texts holding brackets, commas and escaped
// quotes read back as written, and a list with anything wrong around its cards is refused, so
// that it is kept aside rather than saved over.
TEST(CardsFileLoad, ReadsTheSameListsAsAWholeParse)
{
    QList<VelmCard> tricky = numberedCards(3);
    tricky[0].body = QStringLiteral("a ], b [ and \"quoted\" } { text, with commas ,");
    tricky[1].title = QStringLiteral("\\\"]");
    const QByteArray good = encoded(tricky);
    ASSERT_EQ(CardsFile::decode(good), tricky);
    EXPECT_EQ(CardsFile::decode(" \n[ " + good.mid(1, good.size() - 2) + " ]\n "), tricky);
    EXPECT_EQ(CardsFile::decode("[]"), QList<VelmCard>());
    EXPECT_EQ(CardsFile::decode(" [ ] "), QList<VelmCard>());

    const QByteArray one = encoded(numberedCards(1));
    const QByteArray card = one.mid(1, one.size() - 2);
    struct Refused
    {
        const char* name;
        QByteArray bytes;
    };
    const QList<Refused> refused{
        {"trailing comma", "[" + card + ",]"},
        {"empty value", "[" + card + ",," + card + "]"},
        {"not closed", "[" + card},
        {"cut inside a card", one.left(one.size() / 2)},
        {"text after the list", one + " x"},
        {"second list", one + "[]"},
        {"two values without a comma", "[" + card + " " + card + "]"},
        {"not a list", card},
        {"a card of the wrong type", kWrongType},
    };
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.name);
        JsonError error;
        EXPECT_FALSE(CardsFile::decode(r.bytes, &error));
        EXPECT_TRUE(error.isSet());
    }
}

TEST(CardsFileLoad, FallbacksBetweenMainBackupAndCorruptCopy)
{
    const QByteArray good = encoded(numberedCards(2));
    const QByteArray older = encoded(numberedCards(1));
    const QByteArray oneBadOfThree = good.chopped(1) + "," + kMissingHeight.mid(1);
    struct Case
    {
        const char* name;
        std::optional<QByteArray> primary;
        std::optional<QByteArray> backup;
        CardsFile::LoadOutcome outcome;
        qsizetype cards;
        bool corruptCopy;
    };
    const std::vector<Case> cases = {
        {"first start", std::nullopt, std::nullopt, CardsFile::LoadOutcome::missing, 0, false},
        {"empty list", QByteArray("[]"), older, CardsFile::LoadOutcome::loaded, 0, false},
        {"main good", good, older, CardsFile::LoadOutcome::loaded, 2, false},
        {"main missing a key", kMissingHeight, older, CardsFile::LoadOutcome::restoredFromBackup, 1, false},
        {"main with a wrong type", kWrongType, older, CardsFile::LoadOutcome::restoredFromBackup, 1, false},
        {"main missing", std::nullopt, older, CardsFile::LoadOutcome::restoredFromBackup, 1, false},
        {"main truncated", good.left(good.size() / 2), older, CardsFile::LoadOutcome::restoredFromBackup, 1, false},
        {"both unreadable", kMissingHeight, QByteArray("nonsense"), CardsFile::LoadOutcome::unreadable, 0, true},
        {"main unreadable, no backup", QByteArray("{}"), std::nullopt, CardsFile::LoadOutcome::unreadable, 0, true},
        {"no main, bad backup", std::nullopt, QByteArray("nonsense"), CardsFile::LoadOutcome::missing, 0, false},
        // Neither reads whole: the readable cards of the file that keeps more.
        {"a bad card in both", oneBadOfThree, oneBadOfThree, CardsFile::LoadOutcome::partlyRead, 2, true},
        {"cut-off main, no backup", good.chopped(20), std::nullopt, CardsFile::LoadOutcome::partlyRead, 1, true},
        {"the backup keeps more", kMissingHeight, oneBadOfThree, CardsFile::LoadOutcome::partlyRead, 2, true},
        {"no main, a bad card in the backup", std::nullopt, oneBadOfThree, CardsFile::LoadOutcome::partlyRead, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        if (c.primary)
            put(f.places.primary, *c.primary);
        if (c.backup)
            put(f.places.backup, *c.backup);
        const auto result = f.file->load();
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.cards.size(), c.cards);
        if (c.outcome == CardsFile::LoadOutcome::partlyRead) {
            EXPECT_EQ(result.cards, numberedCards(2).first(c.cards));
            EXPECT_TRUE(result.keptAside);
        }
        EXPECT_EQ(f.files().contains(kCorruptName), c.corruptCopy);
        if (c.corruptCopy) {
            ASSERT_TRUE(result.keptAside);
            EXPECT_EQ(contents(*result.keptAside), *c.primary);
        }
        // Loading never changes the files it read.
        if (c.primary) {
            EXPECT_EQ(contents(f.places.primary), *c.primary);
        }
        if (c.backup) {
            EXPECT_EQ(contents(f.places.backup), *c.backup);
        }
    }
}

TEST(CardsFileSave, WritesMainAndBackupWithTheSameBytes)
{
    Fixture f;
    const QList<VelmCard> cards = numberedCards(3);
    EXPECT_FALSE(f.file->saveNow(cards, 0));
    EXPECT_EQ(contents(f.places.primary), encoded(cards));
    EXPECT_EQ(contents(f.places.backup), encoded(cards));
    EXPECT_EQ(f.file->load().cards, cards);
}

TEST(CardsFileSave, OlderFormsAreWrittenBackInTheCurrentForm)
{
    Fixture f;
    put(f.places.primary, test::testData(QStringLiteral("velm-older-form.json")));
    const auto loaded = f.file->load();
    ASSERT_EQ(loaded.outcome, CardsFile::LoadOutcome::loaded);
    ASSERT_FALSE(f.file->saveNow(loaded.cards, 0));
    // Byte for byte: the reference file has its keys in field order.
    EXPECT_EQ(contents(f.places.primary), test::testData(QStringLiteral("velm-older-form.saved.json")));
}

TEST(CardsFileSave, AnUnreadableMainFileIsKeptAsideBeforeTheFirstSave)
{
    // The backup restored the cards, but the unreadable main file may hold newer ones: the
    // first save keeps its bytes before replacing it.
    Fixture f;
    put(f.places.primary, kWrongType);
    put(f.places.backup, encoded(numberedCards(1)));
    const auto loaded = f.file->load();
    ASSERT_EQ(loaded.outcome, CardsFile::LoadOutcome::restoredFromBackup);
    EXPECT_FALSE(f.files().contains(kCorruptName));

    EXPECT_FALSE(f.file->saveNow(loaded.cards, 1));
    EXPECT_EQ(contents(f.storage.filePath(kCorruptName)), kWrongType);
    EXPECT_EQ(contents(f.places.primary), encoded(loaded.cards));
}

TEST(CardsFileSave, NeverWritesOverAFileItCouldNotKeep)
{
    Fixture f;
    const QByteArray unreadable = kWrongType + QByteArray(6000, ' ');
    put(f.places.primary, unreadable);
    {
        test::FileSizeLimit fullDisk(2048);
        const auto loaded = f.file->load();
        ASSERT_EQ(loaded.outcome, CardsFile::LoadOutcome::unreadable);
        EXPECT_FALSE(loaded.keptAside);  // the copy failed

        const auto failure = f.file->saveNow(numberedCards(1), 0);
        ASSERT_TRUE(failure);
        EXPECT_EQ(failure->kind, CardsSaveFailure::Kind::couldNotKeepUnreadable);
    }
    EXPECT_EQ(contents(f.places.primary), unreadable);
    EXPECT_FALSE(QFile::exists(f.places.backup));
}

TEST(CardsFileSave, FailuresLeaveWhatWasSavedBefore)
{
    Fixture f;
    const QList<VelmCard> before = numberedCards(2);
    ASSERT_FALSE(f.file->saveNow(before, 0));

    QList<VelmCard> badNumber = numberedCards(2);
    badNumber[1].previewZoom = std::numeric_limits<double>::quiet_NaN();
    const auto encodeFailure = f.file->saveNow(badNumber, 2);
    ASSERT_TRUE(encodeFailure);
    EXPECT_EQ(encodeFailure->kind, CardsSaveFailure::Kind::couldNotEncode);
    EXPECT_EQ(encodeFailure->description, QStringLiteral("[1].previewZoom: a number that is not finite cannot be written"));

    std::optional<CardsSaveFailure> writeFailure;
    {
        test::FileSizeLimit fullDisk(encoded(before).size() + 10);
        writeFailure = f.file->saveNow(numberedCards(200), 2);
    }
    ASSERT_TRUE(writeFailure);
    EXPECT_EQ(writeFailure->kind, CardsSaveFailure::Kind::couldNotWrite);

    EXPECT_EQ(contents(f.places.primary), encoded(before));
    EXPECT_EQ(contents(f.places.backup), encoded(before));
}

TEST(CardsFileSave, LargeLossSnapshotComesFirstOnlyForLargeLosses)
{
    struct Case
    {
        int previous;
        int now;
        bool snapshot;
    };
    const std::vector<Case> cases = {{8, 5, true}, {8, 6, false}, {7, 0, false}, {100, 74, true}, {100, 75, false}, {0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.previous << " -> " << c.now);
        Fixture f;
        ASSERT_FALSE(f.file->saveNow(numberedCards(c.previous), 0));
        std::optional<QByteArray> seenOnDisk;
        f.file->setLargeLossSnapshot([&](const SavePlaces& places, int previousCount, const QDateTime&) {
            EXPECT_EQ(previousCount, c.previous);
            seenOnDisk = contents(places.primary);
        });
        ASSERT_FALSE(f.file->saveNow(numberedCards(c.now), c.previous));
        EXPECT_EQ(seenOnDisk.has_value(), c.snapshot);
        if (seenOnDisk) {
            EXPECT_EQ(*seenOnDisk, encoded(numberedCards(c.previous)));  // taken before the write
        }
    }
}

TEST(CardsFileSave, BackgroundSavesLandInTheOrderTheyWereQueued)
{
    Fixture f;
    QSignalSpy finished(f.file.get(), &CardsFile::saveFinished);
    for (int count = 1; count <= 30; ++count)
        f.file->saveInBackground(numberedCards(count), 0);
    f.file->waitForPendingWrites();
    EXPECT_EQ(f.heldOnDisk(), numberedCards(30));

    ASSERT_TRUE(QTest::qWaitFor([&] { return finished.size() == 30; }, 5000));
    for (int i = 0; i < 30; ++i) {
        EXPECT_FALSE(finished.at(i).at(0).value<std::optional<CardsSaveFailure>>());
        EXPECT_EQ(finished.at(i).at(1).toInt(), i + 1);
    }
}

TEST(CardsFileSave, SaveNowWaitsForEarlierBackgroundSaves)
{
    Fixture f;
    for (int count = 1; count <= 10; ++count)
        f.file->saveInBackground(numberedCards(50), 0);
    ASSERT_FALSE(f.file->saveNow(numberedCards(3), 0));
    // Nothing queued before could land after it.
    f.file->waitForPendingWrites();
    EXPECT_EQ(f.heldOnDisk(), numberedCards(3));
}

// A few changed cards are written to the journal alone: both files keep their bytes, and what a
// start reads is the new list. Changes the journal cannot say, or too many, write both files
// whole and drop the journal.
TEST(CardsFileJournal, AFewChangesGoToTheJournalAndOthersRewriteTheFiles)
{
    const auto edited = [](QList<VelmCard> cards, int i) {
        cards[i].body = QStringLiteral("edited from outside");
        return cards;
    };
    struct Case
    {
        const char* name;
        std::function<QList<VelmCard>(QList<VelmCard>)> change;
        bool journal;
    };
    const std::vector<Case> cases = {
        {"one card edited", [&](QList<VelmCard> c) { return edited(c, 17); }, true},
        {"one card added", [](QList<VelmCard> c) { c.append(numberedCards(41).last()); return c; }, true},
        {"one card removed", [](QList<VelmCard> c) { c.removeAt(3); return c; }, true},
        {"edited, added and removed",
         [&](QList<VelmCard> c) {
             c = edited(c, 0);
             c.removeAt(39);
             c.append(numberedCards(41).last());
             return c;
         },
         true},
        {"two cards swapped", [](QList<VelmCard> c) { c.swapItemsAt(1, 2); return c; }, false},
        {"a new card before old ones", [](QList<VelmCard> c) { c.prepend(numberedCards(41).last()); return c; }, false},
        {"more changes than the journal holds",
         [](QList<VelmCard>) { return numberedCards(40 + int(CardsFile::journalLimit) + 1); }, false},
        {"a large loss", [](QList<VelmCard> c) { return c.mid(0, 10); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        const QList<VelmCard> base = numberedCards(40);
        ASSERT_FALSE(f.file->saveNow(base, 0));
        const QList<VelmCard> changed = c.change(base);
        ASSERT_FALSE(f.file->saveNow(changed, int(base.size())));
        EXPECT_EQ(QFile::exists(f.journal()), c.journal);
        const QByteArray expectedBytes = c.journal ? encoded(base) : encoded(changed);
        EXPECT_EQ(contents(f.places.primary), expectedBytes);
        EXPECT_EQ(contents(f.places.backup), expectedBytes);
        EXPECT_EQ(f.heldOnDisk(), changed);
        // Saving the same list again writes nothing.
        const QByteArray journalBefore = c.journal ? contents(f.journal()) : QByteArray();
        ASSERT_FALSE(f.file->saveNow(changed, int(changed.size())));
        if (c.journal) {
            EXPECT_EQ(contents(f.journal()), journalBefore);
        }
    }
}

// A save told which places changed mends the journal and the list it keeps instead of comparing
// every card: after any sequence of changes, told or not, across starts, the files and the
// journal hold exactly the bytes a writer comparing every card writes, and a start reads the
// list back.
TEST(CardsFileJournal, ASaveToldWhatChangedWritesWhatAFullCompareWrites)
{
    const auto edit = [](qsizetype at, const QString& body = QStringLiteral("edited from outside")) {
        return [at, body](QList<VelmCard>& cards) { cards[at].body = body; };
    };
    const auto appendNew = [](int from, int count) {
        return [from, count](QList<VelmCard>& cards) { cards.append(numberedCards(from + count).mid(from)); };
    };
    struct Step
    {
        std::function<void(QList<VelmCard>&)> change;
        // The places the save is told of; none for a save not told (a list set whole, a removal).
        std::optional<QList<qsizetype>> told;
        bool restartFirst = false;  // both writers start again from the files before this step
    };
    struct Case
    {
        const char* name;
        std::vector<Step> steps;
    };
    const auto none = [](QList<VelmCard>&) {};
    const std::vector<Case> cases = {
        {"the same card edited again and again",
         {{edit(7), {{7}}}, {edit(7, QStringLiteral("again")), {{7}}}, {edit(7, QStringLiteral("and again")), {{7}}}}},
        {"a card edited and put back as the files hold it",
         {{edit(3), {{3}}}, {edit(3, QStringLiteral("body")), {{3}}}, {edit(9), {{9}}}}},
        {"places told that did not change, and nothing changed",
         {{edit(5), {{5, 6, 5, 30}}}, {none, {{}}}, {none, {{1, 2}}}}},
        {"cards added at the end, then one of them edited",
         {{appendNew(40, 2), {{}}}, {edit(41), {{41}}}, {edit(2), {{2, 40}}}}},
        {"a removal not told, then told edits on either side of it",
         {{[](QList<VelmCard>& c) { c.removeAt(10); }, std::nullopt}, {edit(4), {{4}}}, {edit(20), {{20}}}}},
        {"a removed card added back at the end",
         {{[](QList<VelmCard>& c) { c.removeAt(10); }, std::nullopt},
          {[](QList<VelmCard>& c) { c.append(numberedCards(11).last()); }, {{}}},
          {edit(0), {{0}}}}},
        {"another card put in a card's place",
         {{edit(1), {{1}}}, {[](QList<VelmCard>& c) { c[2] = numberedCards(41).last(); }, {{2}}}, {edit(3), {{3}}}}},
        {"more changes than the journal holds, then one",
         {{[](QList<VelmCard>& c) {
               for (qsizetype i = 0; i < c.size(); ++i)
                   c[i].body = QStringLiteral("all");
               c.append(numberedCards(300).mid(40));
           },
           {{}}},
          {edit(1), {{1}}}}},
        {"edits across starts that read the journal",
         {{edit(2), {{2}}}, {edit(6), {{6}}, true}, {edit(2, QStringLiteral("body")), {{2}}},
          {appendNew(40, 1), {{}}, true}, {edit(40), {{40}}}}},
        {"a start without a journal, then edits",
         {{none, std::nullopt, true}, {edit(12), {{12}}}, {edit(13), {{13}}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture told;
        Fixture compared;
        QList<VelmCard> cards = numberedCards(40);
        for (VelmCard& card : cards)
            card.body = QStringLiteral("body");
        int revision = 0;
        ASSERT_FALSE(told.file->saveNow(cards, 0, CardsSaveChange{.from = -1, .to = revision}));
        ASSERT_FALSE(compared.file->saveNow(cards, 0));
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = c.steps[i];
            if (step.restartFirst) {
                told.file = std::make_unique<CardsFile>(told.places, told.queue);
                compared.file = std::make_unique<CardsFile>(compared.places, compared.queue);
                CardsFile::LoadResult loaded = told.file->load();
                ASSERT_EQ(loaded.cards, cards);
                ASSERT_EQ(compared.file->load().cards, cards);
                // As the store does: the list read is its list at this revision.
                cards = loaded.cards;
                told.file->loadedListIsAt(++revision, cards);
                told.file->keepListsOfItsOwn();
                compared.file->keepListsOfItsOwn();
            }
            const int previousCount = int(cards.size());
            step.change(cards);
            const int from = revision++;
            const CardsSaveChange change = step.told
                ? CardsSaveChange{.from = from, .to = revision, .changedAt = *step.told}
                : CardsSaveChange{.to = revision, .known = false};
            ASSERT_FALSE(told.file->saveNow(cards, previousCount, change));
            ASSERT_FALSE(compared.file->saveNow(cards, previousCount));
            EXPECT_EQ(contents(told.places.primary), contents(compared.places.primary));
            EXPECT_EQ(contents(told.places.backup), contents(compared.places.backup));
            ASSERT_EQ(QFile::exists(told.journal()), QFile::exists(compared.journal()));
            if (QFile::exists(compared.journal()))
                EXPECT_EQ(contents(told.journal()), contents(compared.journal()));
            EXPECT_EQ(told.heldOnDisk(), cards);
        }
    }
}

// Saves go on against the same files: the journal holds every change since both files were
// written whole, a change back to that list drops it, and a start that read the journal goes on
// writing to it.
TEST(CardsFileJournal, LaterSavesAndStartsKeepAddingToTheJournal)
{
    Fixture f;
    QList<VelmCard> cards = numberedCards(30);
    ASSERT_FALSE(f.file->saveNow(cards, 0));
    const QByteArray whole = contents(f.places.primary);
    for (int i = 0; i < 5; ++i) {
        cards[i * 5].title = QStringLiteral("renamed %1").arg(i);
        ASSERT_FALSE(f.file->saveNow(cards, 30));
        EXPECT_EQ(f.heldOnDisk(), cards);
    }
    EXPECT_EQ(contents(f.places.primary), whole);

    // A new start reads the journal and writes its next change there.
    f.file = std::make_unique<CardsFile>(f.places, f.queue);
    ASSERT_EQ(f.file->load().cards, cards);
    cards[29].body = QStringLiteral("after the restart");
    ASSERT_FALSE(f.file->saveNow(cards, 30));
    EXPECT_EQ(contents(f.places.primary), whole);
    EXPECT_EQ(f.heldOnDisk(), cards);

    ASSERT_FALSE(f.file->saveNow(numberedCards(30), 30));
    EXPECT_FALSE(QFile::exists(f.journal()));
    EXPECT_EQ(f.heldOnDisk(), numberedCards(30));
}

// Keeps a file's identity on disk (inode, size, modification time) while its bytes change, which
// only a read of the file could tell.
void replaceBehindTheSameStamp(const QString& path, const QByteArray& bytes)
{
    struct stat before {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &before), 0);
    ASSERT_EQ(bytes.size(), qsizetype(before.st_size));
    put(path, bytes);
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// After a start that applied a journal, the next change goes to that journal against the same
// base, put back from the list read then: the cards file is not read again for it (its bytes
// changed behind an unchanged identity are not seen), and a cards file written from outside
// since the start is never taken as the journal's base.
TEST(CardsFileJournal, AfterAStartTheNextChangeGoesToTheJournalByTheFilesIdentity)
{
    const QList<VelmCard> base = numberedCards(30);
    struct Held
    {
        const char* name;
        std::function<QList<VelmCard>(QList<VelmCard>)> change;
    };
    const std::vector<Held> journals = {
        {"one card edited", [](QList<VelmCard> c) { c[3].title = QStringLiteral("edited"); return c; }},
        {"first and last removed", [](QList<VelmCard> c) { c.removeFirst(); c.removeLast(); return c; }},
        {"cards added", [](QList<VelmCard> c) { c += numberedCards(33).mid(30); return c; }},
        {"edited, removed and added",
         [](QList<VelmCard> c) {
             c[12].body = QStringLiteral("edited");
             c.removeAt(5);
             c.removeAt(20);
             c.append(numberedCards(31).last());
             return c;
         }},
    };
    enum class Outside { bytesBehindTheSameStamp, mainFileWritten, backupWritten };
    for (const Held& held : journals) {
        for (const Outside outside :
             {Outside::bytesBehindTheSameStamp, Outside::mainFileWritten, Outside::backupWritten}) {
            SCOPED_TRACE(testing::Message() << held.name << ", outside change " << int(outside));
            Fixture f;
            ASSERT_FALSE(f.file->saveNow(base, 0));
            QList<VelmCard> cards = held.change(base);
            ASSERT_FALSE(f.file->saveNow(cards, int(base.size())));
            ASSERT_TRUE(QFile::exists(f.journal()));
            const QByteArray whole = contents(f.places.primary);

            f.file = std::make_unique<CardsFile>(f.places, f.queue);
            ASSERT_EQ(f.file->load().cards, cards);
            const QByteArray other = encoded(numberedCards(3));
            switch (outside) {
            case Outside::bytesBehindTheSameStamp:
                replaceBehindTheSameStamp(f.places.primary, QByteArray(whole.size(), ' '));
                break;
            case Outside::mainFileWritten: put(f.places.primary, other); break;
            case Outside::backupWritten: put(f.places.backup, other); break;
            }
            cards[1].body = QStringLiteral("after the restart");
            ASSERT_FALSE(f.file->saveNow(cards, int(cards.size())));

            if (outside == Outside::bytesBehindTheSameStamp) {
                EXPECT_TRUE(QFile::exists(f.journal()));
                EXPECT_EQ(contents(f.places.primary), QByteArray(whole.size(), ' '));
                put(f.places.primary, whole);
            } else {
                EXPECT_FALSE(QFile::exists(f.journal()));
                EXPECT_EQ(contents(f.places.primary), encoded(cards));
                EXPECT_EQ(contents(f.places.backup), encoded(cards));
            }
            EXPECT_EQ(f.heldOnDisk(), cards);
        }
    }
}

// A crash between the steps of a save loses nothing and never applies a journal to files it
// does not belong to: each case leaves the files as a crash at that point would.
TEST(CardsFileJournal, ACrashBetweenStepsLosesNothing)
{
    const QList<VelmCard> base = numberedCards(20);
    QList<VelmCard> journaled = base;
    journaled[4].body = QStringLiteral("kept in the journal");
    const QList<VelmCard> whole = numberedCards(300);

    struct Case
    {
        const char* name;
        std::function<void(Fixture&, const QByteArray& journal)> crash;
        QList<VelmCard> expected;
    };
    const std::vector<Case> cases = {
        {"after the journal was written", [](Fixture&, const QByteArray&) {}, journaled},
        {"after the main file was written whole, before the backup",
         [&](Fixture& f, const QByteArray&) { put(f.places.primary, encoded(whole)); }, whole},
        {"after both files were written whole, before the journal was removed",
         [&](Fixture& f, const QByteArray&) {
             put(f.places.primary, encoded(whole));
             put(f.places.backup, encoded(whole));
         },
         whole},
        {"main file damaged later: the backup takes its journal",
         [&](Fixture& f, const QByteArray&) { put(f.places.primary, encoded(whole).left(100)); }, journaled},
        {"a journal cut off (damaged outside the app)",
         [&](Fixture& f, const QByteArray& journal) { put(f.journal(), journal.left(journal.size() / 2)); }, base},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        ASSERT_FALSE(f.file->saveNow(base, 0));
        ASSERT_FALSE(f.file->saveNow(journaled, 20));
        const QByteArray journal = contents(f.journal());
        ASSERT_FALSE(journal.isEmpty());
        f.file.reset();
        c.crash(f, journal);
        EXPECT_EQ(f.heldOnDisk(), c.expected);
    }
}

// Cards whose texts mix characters of one to four bytes at lengths that put the edges between
// cards, memory pages and the pieces the file is handed back and digested in at every kind of
// place, a character split across them included.
QList<VelmCard> cardsOfMixedTexts(int count)
{
    const QString mixed = QStringLiteral("a\u00e9\u6f22\U0001F600 ");
    QList<VelmCard> cards = numberedCards(count);
    for (int i = 0; i < count; ++i) {
        // Whole repetitions behind a few characters of one more, never half of the emoji's pair.
        cards[i].body = mixed.left(i % 4) + mixed.repeated((i * 7919) % 430 + 1);
        cards[i].tags = {QStringLiteral("t\u00e9g %1").arg(i % 5)};
    }
    return cards;
}

// What a parse of the whole file at once reads: the reference for the card-by-card read.
QList<VelmCard> wholeParse(const QByteArray& bytes)
{
    QList<VelmCard> cards;
    JsonError error;
    EXPECT_TRUE(json::read(QJsonValue(QJsonDocument::fromJson(bytes).array()), cards, error))
        << error.description().toStdString();
    return cards;
}

qint64 modifiedNs(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    return qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// Files around the sizes where the read goes parallel and past several pieces: read card by
// card with their bytes handed back as they go, they give the cards a whole parse gives, with
// the journal applied by a digest taken beside the read; and both files are then known to hold
// what was read, so that a save of it writes nothing and a save of one change goes to the
// journal, which a later start applies (a wrong digest or a wrong comparison shows there).
TEST(CardsFileLoad, ReadCardByCardTakesWhatAWholeParseTakes)
{
    const qsizetype from = CardValues::kReadInParallelFrom;
    for (const qsizetype count : {qsizetype(0), qsizetype(1), from - 1, from, from + 1, qsizetype(1800)}) {
        for (const bool withJournal : {false, true}) {
            SCOPED_TRACE(testing::Message() << count << " cards" << (withJournal ? ", with a journal" : ""));
            Fixture f;
            const QList<VelmCard> cards = cardsOfMixedTexts(int(count));
            const QByteArray bytes = encoded(cards);
            put(f.places.primary, bytes);
            put(f.places.backup, bytes);
            QList<VelmCard> expected = wholeParse(bytes);
            ASSERT_EQ(expected, cards);
            if (withJournal) {
                CardsJournal::Changes changes;
                changes.cards.append(VelmCard{.id = QUuid::createUuidV5(QUuid(), QStringLiteral("new")),
                                              .title = QStringLiteral("n\u00e9w"),
                                              .createdAt = 1});
                if (count > 2)
                    changes.removed.append(cards.at(count / 2).id);
                put(f.journal(), *CardsJournal::encode(CardsJournal::fingerprint(bytes), changes));
                expected = CardsJournal::applied(expected, changes);
            }

            const CardsFile::LoadResult result = f.file->load();
            EXPECT_EQ(result.outcome, CardsFile::LoadOutcome::loaded);
            ASSERT_EQ(result.cards, expected);

            f.file->waitForPendingWrites();
            const qint64 primaryStamp = modifiedNs(f.places.primary);
            const qint64 backupStamp = modifiedNs(f.places.backup);
            ASSERT_FALSE(f.file->saveNow(result.cards, int(result.cards.size())));
            EXPECT_EQ(modifiedNs(f.places.primary), primaryStamp);
            EXPECT_EQ(modifiedNs(f.places.backup), backupStamp);

            QList<VelmCard> changed = result.cards;
            changed.append(VelmCard{.id = QUuid::createUuidV5(QUuid(), QStringLiteral("later")), .createdAt = 2});
            ASSERT_FALSE(f.file->saveNow(changed, int(result.cards.size())));
            EXPECT_TRUE(QFile::exists(f.journal()));
            EXPECT_EQ(contents(f.places.primary), bytes);
            EXPECT_EQ(f.heldOnDisk(), changed);
        }
    }
}

// A bad card at the start, at the edges of the pieces the file is handed back and digested in,
// across a page edge or at the end of a large file: the read falls back to reading the file
// whole, which keeps every other card as before (or takes the backup when it is good).
TEST(CardsFileLoad, ABadCardAnywhereInALargeFileIsLeftOutAsBefore)
{
    const QList<VelmCard> cards = cardsOfMixedTexts(1800);
    QList<QByteArray> values;
    for (const VelmCard& card : cards) {
        const QByteArray value = encoded({card});
        values.append(value.mid(1, value.size() - 2));
    }
    const QByteArray good = "[" + values.join(',') + "]";
    ASSERT_EQ(good, encoded(cards));
    ASSERT_GT(good.size(), 3 << 20);
    // The card whose bytes hold the byte at `at`.
    const auto cardAt = [&](qsizetype at) {
        qsizetype end = 1;
        for (qsizetype i = 0; i < values.size(); ++i) {
            end += values.at(i).size() + 1;
            if (at < end)
                return i;
        }
        return values.size() - 1;
    };
    struct Place
    {
        const char* name;
        qsizetype card;
    };
    const std::vector<Place> places{
        {"first card", 0},
        {"a quarter of a megabyte in", cardAt(CardValues::kDoneEvery)},
        {"across the first digested piece", cardAt(DataFile::PieceHashes::kPiece)},
        {"across a page edge", cardAt(2 * DataFile::PieceHashes::kPiece + 4096 * 3)},
        {"last card", values.size() - 1},
    };
    const QByteArray older = encoded(numberedCards(2));
    for (const Place& place : places) {
        for (const bool goodBackup : {false, true}) {
            SCOPED_TRACE(testing::Message() << place.name << (goodBackup ? ", good backup" : ", no backup"));
            QList<QByteArray> withBad = values;
            // The same length, so the bad card lies exactly where the good one did.
            withBad[place.card].replace("\"height\":", "\"heigxt\":");
            ASSERT_NE(withBad.at(place.card), values.at(place.card));
            const QByteArray bytes = "[" + withBad.join(',') + "]";
            ASSERT_EQ(bytes.size(), good.size());
            Fixture f;
            put(f.places.primary, bytes);
            if (goodBackup)
                put(f.places.backup, older);

            const CardsFile::LoadResult result = f.file->load();
            if (goodBackup) {
                EXPECT_EQ(result.outcome, CardsFile::LoadOutcome::restoredFromBackup);
                EXPECT_EQ(result.cards, numberedCards(2));
            } else {
                EXPECT_EQ(result.outcome, CardsFile::LoadOutcome::partlyRead);
                EXPECT_EQ(result.leftOut, 1);
                QList<VelmCard> kept = cards;
                kept.removeAt(place.card);
                EXPECT_EQ(result.cards, kept);
                ASSERT_TRUE(result.keptAside);
                EXPECT_EQ(contents(*result.keptAside), bytes);
            }
            EXPECT_EQ(contents(f.places.primary), bytes);
        }
    }
}

// The backup is told to hold what the main file held when read by the hashes of its pieces:
// one byte changed anywhere in it, or one more at its end, and a save of the same list writes
// it again, so the two files never differ behind a journal.
TEST(CardsFileLoad, ABackupThatDiffersAnywhereIsWrittenAgain)
{
    const QList<VelmCard> cards = cardsOfMixedTexts(1800);
    const QByteArray bytes = encoded(cards);
    // A letter of a text near `at`, changed to another letter: still a list of cards.
    const auto changedNear = [&](qsizetype at) {
        QByteArray other = bytes;
        while (other.at(at) != 'a')
            ++at;
        other[at] = 'b';
        return other;
    };
    struct Case
    {
        const char* name;
        QByteArray backup;
    };
    const std::vector<Case> cases{
        {"the same", bytes},
        {"a byte changed in the first piece", changedNear(10)},
        {"a byte changed right after the first piece", changedNear(DataFile::PieceHashes::kPiece)},
        {"a byte changed in the last piece", changedNear(bytes.size() - 3000)},
        {"one byte more", bytes + "\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f;
        put(f.places.primary, bytes);
        put(f.places.backup, c.backup);
        const CardsFile::LoadResult result = f.file->load();
        ASSERT_EQ(result.outcome, CardsFile::LoadOutcome::loaded);
        f.file->waitForPendingWrites();
        const qint64 backupStamp = modifiedNs(f.places.backup);
        ASSERT_FALSE(f.file->saveNow(result.cards, int(result.cards.size())));
        EXPECT_EQ(contents(f.places.backup), bytes);
        EXPECT_EQ(modifiedNs(f.places.backup) == backupStamp, c.backup == bytes);
    }
}

}  // namespace
}  // namespace tivorel
