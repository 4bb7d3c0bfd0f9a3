// An outside change looks again only at the folders it touched: a real store over a library
// of many canvases, its watcher on, and files changed by other programs.
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_Library.h"
#include "store/outsideedits/ExternalFileChange.h"
#include "store/persistence/CardsJournal.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/SavedCards.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "writing/document/WritingDocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

namespace tivorel {
namespace {

constexpr int kRescanWaitMs = 8000;
constexpr int kCanvasCount = 12;

// A library of canvases "Canvas 0" … "Canvas 11", each with one note, opened the way the app
// opens it, watcher on.
struct ManyCanvases
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store;

    ManyCanvases()
    {
        for (int i = 0; i < kCanvasCount; ++i)
            test::put(folder(i) + QStringLiteral("/Note.md"), QStringLiteral("Note of canvas %1\n").arg(i).toUtf8());
        store = std::make_unique<VelmStore>(
            storage.path(), storage.libraryRoot(), true,
            std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    }
    QString folder(int i) const
    {
        return QDir::cleanPath(QDir(storage.libraryRoot()).filePath(QStringLiteral("Canvas %1").arg(i)));
    }
    QString note(int i) const { return folder(i) + QStringLiteral("/Note.md"); }
    std::optional<VelmCard> cardFor(const QString& path) const
    {
        for (const VelmCard& card : store->cards()) {
            if (card.filePath && QDir::cleanPath(*card.filePath) == QDir::cleanPath(path))
                return card;
        }
        return std::nullopt;
    }
    std::optional<VelmBoard> board(const QString& name) const
    {
        for (const VelmBoard& b : store->boards()) {
            if (b.name == name)
                return b;
        }
        return std::nullopt;
    }
    VelmStore_FolderScan& scan() { return store->library().folderScan(); }
    QString journal() const { return CardsJournal::pathFor(store->savePlaces().primary); }
};

// The folders listed by the scan that first shows what `shows` waits for.
std::optional<QStringList> foldersOfTheScanThatShows(ManyCanvases& lib, const std::function<bool()>& shows)
{
    std::optional<QStringList> looked;
    const QMetaObject::Connection connection =
        QObject::connect(&lib.scan(), &VelmStore_FolderScan::foldersScanned, [&](const QStringList& folders) {
            if (!looked && shows())
                looked = folders;
        });
    test::waitUntil([&] { return looked.has_value(); }, kRescanWaitMs);
    QObject::disconnect(connection);
    return looked;
}

// Another editor adds a line to the note of canvas `i`: answers the folders of the scan that
// brought that line to its card.
std::optional<QStringList> addALineOutside(ManyCanvases& lib, int i)
{
    QFile file(lib.note(i));
    if (!file.open(QIODevice::Append) || file.write("Added in another editor\n") < 0)
        return std::nullopt;
    file.close();
    return foldersOfTheScanThatShows(lib, [&] {
        const auto card = lib.cardFor(lib.note(i));
        return card && card->body.contains(QStringLiteral("Added in another editor"));
    });
}

// Until the debounced save of the cards has been written.
bool cardsSaved(ManyCanvases& lib)
{
    const bool idle = test::waitUntil([&] { return !lib.store->isCardsSavePending(); }, kRescanWaitMs);
    lib.store->waitForPendingWrites();
    return idle;
}

// The edit reaches the card after a look at its own folder, and the cards file through a write
// of that card alone: velm.json keeps its bytes and a start reads the edit.
TEST(LibraryRescan, AnOutsideEditLooksOnlyAtItsOwnFolder)
{
    ManyCanvases lib;
    ASSERT_GE(lib.store->boards().size(), qsizetype(kCanvasCount));
    ASSERT_TRUE(lib.cardFor(lib.note(3)));
    ASSERT_TRUE(cardsSaved(lib));
    const QByteArray cardsFileBefore = test::contents(lib.store->savePlaces().primary);
    ASSERT_FALSE(cardsFileBefore.isEmpty());

    const auto looked = addALineOutside(lib, 3);
    ASSERT_TRUE(looked) << "the edit never reached the card";
    EXPECT_EQ(looked->join(u'\n'), lib.folder(3));
    // Its block ids follow its new lines already, so the next start has nothing to change in it.
    const auto edited = lib.cardFor(lib.note(3));
    ASSERT_TRUE(edited);
    EXPECT_EQ(edited->textBlockIDs, WritingDocument::reconciledBlockIDsOf(edited->body, edited->textBlockIDs));
    for (int i = 0; i < kCanvasCount; ++i)
        EXPECT_TRUE(lib.cardFor(lib.note(i))) << "canvas " << i << " lost its note";

    ASSERT_TRUE(cardsSaved(lib));
    EXPECT_EQ(test::contents(lib.store->savePlaces().primary), cardsFileBefore);
    const QList<VelmCard> saved = test::savedCards(lib.storage.path());
    EXPECT_EQ(saved, lib.store->cards());
    const bool editSaved = std::any_of(saved.cbegin(), saved.cend(), [](const VelmCard& card) {
        return card.body.contains(QStringLiteral("Added in another editor"));
    });
    EXPECT_TRUE(editSaved);
}

// A look at one reported folder reads only the cards near it, yet still judges the cards that
// refer to files elsewhere, as a look at every folder does: one whose file went is marked
// missing by the next outside edit anywhere, and a card of another canvas is left alone.
TEST(LibraryRescan, AReportedLookStillJudgesTheCardsThatReferToFilesElsewhere)
{
    ManyCanvases lib;
    ASSERT_TRUE(lib.cardFor(lib.note(3)));
    const QString elsewhere = lib.storage.filePath(QStringLiteral("Elsewhere"));
    const QString referred = elsewhere + QStringLiteral("/Referred.pdf");
    test::put(referred, "%PDF-1.4\n");
    VelmCard reference{.id = QUuid::createUuid(),
                       .kind = CardKind::file,
                       .title = QStringLiteral("Referred"),
                       .boardID = lib.board(QStringLiteral("Canvas 7")).value_or(VelmBoard{}).id,
                       .filePath = referred,
                       .isExternalFileReference = true,
                       .fileIsMissing = false};
    lib.store->appendCards({reference});
    ASSERT_TRUE(QFile::remove(referred));

    const auto looked = addALineOutside(lib, 3);
    ASSERT_TRUE(looked) << "the edit never reached the card";
    EXPECT_EQ(looked->join(u'\n'), lib.folder(3));
    const auto judged = lib.cardFor(referred);
    ASSERT_TRUE(judged);
    EXPECT_TRUE(judged->fileIsMissing.value_or(false));
    const auto other = lib.cardFor(lib.note(5));
    ASSERT_TRUE(other);
    EXPECT_FALSE(other->fileIsMissing.value_or(false));
}

// A new file, a removed file and a new folder each change their own canvas, as a whole look
// would, and the scan that shows them looked only at that canvas's folder.
TEST(LibraryRescan, NewRemovedAndFolderChangesStayInTheirFolder)
{
    ManyCanvases lib;
    struct Case
    {
        const char* name;
        int canvas;
        std::function<void()> change;
        std::function<bool()> shows;
    };
    const QString added = lib.folder(2) + QStringLiteral("/Added.md");
    const QUuid removedID = lib.cardFor(lib.note(4)).value_or(VelmCard{}).id;
    const std::optional<VelmBoard> parent = lib.board(QStringLiteral("Canvas 5"));
    ASSERT_TRUE(parent);
    const QList<Case> cases{
        {"new file", 2, [&] { test::put(added, "New from outside\n"); },
         [&] {
             const auto card = lib.cardFor(added);
             return card && card->boardID == lib.board(QStringLiteral("Canvas 2"))->id;
         }},
        {"removed file", 4, [&] { ASSERT_TRUE(QFile::remove(lib.note(4))); },
         [&] {
             for (const VelmCard& card : lib.store->cards()) {
                 if (card.id == removedID)
                     return card.fileIsMissing.value_or(false);
             }
             return false;
         }},
        {"new sub-folder", 5, [&] { ASSERT_TRUE(QDir().mkpath(lib.folder(5) + QStringLiteral("/Inside"))); },
         [&] {
             const auto sub = lib.board(QStringLiteral("Inside"));
             return sub && sub->parentID == parent->id;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.change();
        const auto looked = foldersOfTheScanThatShows(lib, c.shows);
        ASSERT_TRUE(looked) << "the change never showed";
        EXPECT_EQ(looked->join(u'\n'), lib.folder(c.canvas));
    }
    // The removed note is recorded as removed from outside, as before.
    EXPECT_TRUE(std::any_of(lib.store->externalChanges().cbegin(), lib.store->externalChanges().cend(),
                            [&](const ExternalFileChange& change) { return change.card == removedID; }));
}

// A file moved from one canvas's folder to another's outside the app keeps its card, which
// now belongs to the canvas it arrived on: one card, not a new one beside a missing one.
// Both the watcher's look at the two folders and the whole look at start-up keep it.
TEST(LibraryRescan, AFileMovedBetweenCanvasesKeepsItsCard)
{
    for (const bool wholeLook : {false, true}) {
        SCOPED_TRACE(wholeLook ? "whole look" : "watcher");
        ManyCanvases lib;
        const auto before = lib.cardFor(lib.note(1));
        ASSERT_TRUE(before);
        const qsizetype cardCount = lib.store->cards().size();
        const QString moved = lib.folder(6) + QStringLiteral("/Note from 1.md");
        ASSERT_TRUE(QFile::rename(lib.note(1), moved));
        if (wholeLook)
            lib.scan().scanBoardFolders();
        ASSERT_TRUE(test::waitUntil([&] { return lib.cardFor(moved).has_value(); }, kRescanWaitMs));

        const VelmCard after = *lib.cardFor(moved);
        EXPECT_EQ(after.id, before->id);
        EXPECT_EQ(after.boardID, lib.board(QStringLiteral("Canvas 6"))->id);
        EXPECT_FALSE(after.fileIsMissing.value_or(false));
        EXPECT_EQ(after.body, before->body);
        EXPECT_EQ(lib.store->cards().size(), cardCount);
        EXPECT_FALSE(lib.cardFor(lib.note(1)));
        EXPECT_TRUE(lib.store->externalChanges().isEmpty());
    }
}

}  // namespace
}  // namespace tivorel

// A change of one card changes the store's list where it stands: the other cards are not
// copied (a copy of every card per change made an outside edit cost grow with the library),
// whether the list was saved just now or read at start, and the journal gets that card alone.
TEST(LibraryRescan, OneChangedCardLeavesTheOtherCardsWhereTheyAre)
{
    const QString edit = QStringLiteral("Added in another editor\n");
    struct Way
    {
        const char* name;
        // Changes the note of canvas 3; true once the card shows it.
        std::function<bool(ManyCanvases&)> change;
    };
    const QList<Way> ways{
        {"outside edit",
         [&](ManyCanvases& lib) {
             QFile file(lib.note(3));
             if (!file.open(QIODevice::Append))
                 return false;
             file.write(edit.toUtf8());
             file.close();
             return test::waitUntil(
                 [&] {
                     const auto card = lib.cardFor(lib.note(3));
                     return card && card->body.contains(edit);
                 },
                 kRescanWaitMs);
         }},
        {"change of the card",
         [&](ManyCanvases& lib) {
             VelmCard card = lib.cardFor(lib.note(3)).value_or(VelmCard{});
             card.body += edit;
             return lib.store->setCard(card);
         }},
    };
    for (const bool restarted : {false, true}) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(way.name) + (restarted ? ", after a start" : ", after a save"));
            ManyCanvases lib;
            ASSERT_TRUE(cardsSaved(lib));
            if (restarted) {
                // A start reads the saved list; the first change after it is the case.
                lib.store.reset();
                lib.store = std::make_unique<VelmStore>(
                    lib.storage.path(), lib.storage.libraryRoot(), true,
                    std::make_unique<Preferences>(lib.storage.filePath(QStringLiteral("settings.ini"))));
                ASSERT_TRUE(test::waitUntil([&] { return !lib.scan().isLookingInSteps(); }, kRescanWaitMs));
                ASSERT_TRUE(cardsSaved(lib));
            }
            const QByteArray cardsFileBefore = test::contents(lib.store->savePlaces().primary);
            // The journal holds every card changed since velm.json was written whole.
            QHash<QUuid, VelmCard> journaledBefore;
            QList<QUuid> journaledRemovedBefore;
            if (const auto journal = CardsJournal::decode(test::contents(lib.journal()))) {
                for (const VelmCard& card : journal->changes.cards)
                    journaledBefore.insert(card.id, card);
                journaledRemovedBefore = journal->changes.removed;
            }
            const VelmCard* storage = lib.store->cards().constData();
            const QUuid changedID = lib.cardFor(lib.note(3)).value_or(VelmCard{}).id;
            // A list of its own: sharing the store's would make the store copy it.
            const QList<VelmCard> expectedOthers(lib.store->cards().cbegin(), lib.store->cards().cend());

            ASSERT_TRUE(way.change(lib)) << "the change never reached the card";
            EXPECT_EQ(lib.store->cards().constData(), storage) << "the list was copied";
            ASSERT_EQ(lib.store->cards().size(), expectedOthers.size());
            for (qsizetype i = 0; i < expectedOthers.size(); ++i) {
                const VelmCard& card = lib.store->cards().at(i);
                if (card.id == changedID)
                    EXPECT_TRUE(card.body.contains(edit));
                else
                    EXPECT_EQ(card, expectedOthers.at(i)) << "card " << i << " changed";
            }

            // The journal gains the changed card and nothing else; velm.json is not written.
            ASSERT_TRUE(cardsSaved(lib));
            const QByteArray cardsFileAfter = test::contents(lib.store->savePlaces().primary);
            const auto journal = CardsJournal::decode(test::contents(lib.journal()));
            ASSERT_TRUE(journal);
            EXPECT_EQ(cardsFileAfter, cardsFileBefore);
            QSet<QUuid> journaledNow;
            for (const VelmCard& card : journal->changes.cards) {
                journaledNow.insert(card.id);
                if (card.id == changedID)
                    EXPECT_TRUE(card.body.contains(edit));
                else
                    EXPECT_EQ(card, journaledBefore.value(card.id)) << "another card was journaled anew";
            }
            EXPECT_EQ(journaledNow, QSet<QUuid>(journaledBefore.keyBegin(), journaledBefore.keyEnd()) | QSet<QUuid>{changedID});
            EXPECT_EQ(journal->changes.removed, journaledRemovedBefore);
            EXPECT_EQ(test::savedCards(lib.storage.path()), lib.store->cards());
        }
    }
}
