#pragma once

#include "store/persistence/CardsJournal.h"
#include "store/persistence/DataFile.h"
#include "store/persistence/SaveQueue.h"
#include "store/records/VelmCard.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

// The file locations one save needs, taken on the main thread and carried to the save queue.
struct SavePlaces
{
    QString primary;    // velm.json
    QString backup;     // velm.backup.json
    QString boards;     // boards.json
    QString insights;   // the board-insight store's file
    QString relations;  // relations.json
    QString snapshots;  // the snapshots folder
};

// Why a save of the cards failed.
struct CardsSaveFailure
{
    enum class Kind {
        couldNotWrite,           // a file write failed
        couldNotEncode,          // the list holds something JSON cannot (a non-finite number)
        couldNotKeepUnreadable,  // a file that could not be read is still there and could not
                                 // be copied aside, so it was not written over
    };

    Kind kind = Kind::couldNotWrite;
    QString description{};  // the system's reason or the failing key, for logs
    QString path{};         // the file that failed, for the write failures

    bool operator==(const CardsSaveFailure&) const = default;
};

// The store's revision of a list handed to a save and, when `known`, what changed in it since
// the list saved at revision `from`: the cards at `changedAt` were replaced where they stand
// and cards were added at the end. A save told this patches what it keeps and makes the journal
// from those cards alone, so its cost follows the change and not the library.
struct CardsSaveChange
{
    int from = 0;
    int to = 0;
    QList<qsizetype> changedAt;  // places in the list at `from`; any order, repeats allowed
    bool known = true;           // false: only `to` is said, and every card is compared
};

// The cards file velm.json and its backup: reading at start-up with the two fallbacks, and
// writing on the save queue, main file first and then the same bytes to the backup. A list
// both files already hold is not written again. A save that changes only a few cards writes
// just those to the journal beside the files (see CardsJournal.h), so its cost does not grow
// with the library; a larger change writes both files whole and drops the journal. Reading
// applies the journal that belongs to the bytes read.
//
// A file that could not be read is never written over before its bytes are kept aside
// ("velm-corrupt-<stamp>.json"); when that copy cannot be made the save is refused and
// reported, so the person can still rescue the file.
class CardsFile final : public QObject
{
    Q_OBJECT

public:
    CardsFile(SavePlaces places, SaveQueue& queue, QObject* parent = nullptr);
    ~CardsFile() override;

    const SavePlaces& places() const { return m_places; }

    enum class LoadOutcome {
        loaded,              // from velm.json
        restoredFromBackup,  // velm.json missing or unusable, the backup was good
        partlyRead,          // neither file read whole: the readable cards of the one that
                             // kept more, with the unreadable velm.json kept aside
        unreadable,          // velm.json present but neither file usable; kept aside
        missing,             // no velm.json and no usable backup: a new library
    };

    struct LoadResult
    {
        LoadOutcome outcome = LoadOutcome::missing;
        QList<VelmCard> cards;
        // For partlyRead: how many cards could not be read and were left out.
        int leftOut = 0;
        // For partlyRead and unreadable: where the unreadable velm.json was copied, or none when the copy
        // failed (the file then stays protected from every save until a copy succeeds).
        std::optional<QString> keptAside;
    };

    // Start-up, main thread. Never changes velm.json or its backup.
    LoadResult load();

    // Decodes one cards file's bytes: a bare JSON array of cards, all or nothing.
    static std::optional<QList<VelmCard>> decode(const QByteArray& bytes, JsonError* error = nullptr);

    struct PartialRead
    {
        QList<VelmCard> cards;  // every card that could be read, in file order
        int leftOut = 0;        // records that could not be read, a cut-off last one included
    };
    // Reads a cards file record by record, for a file that does not decode whole: one bad
    // card, a cut-off end or a broken byte costs only the records it is in. None when the
    // bytes do not even start a list.
    static std::optional<PartialRead> decodeReadableCards(const QByteArray& bytes);
    struct ReadCardByCard
    {
        QList<VelmCard> cards;
        DataFile::PieceHashes pieces;  // what the bytes read were
        QByteArray fingerprint;        // the journal's digest of them, when asked for
    };
    // Reads the file card by card, handing the pages of its bytes back as their cards are made,
    // so that a large library's cards never sit in memory beside the whole file. None when the
    // file is missing, unreadable, or holds anything that is not read card by card; the whole
    // read says then what is wrong. Remembers a good read as what the file holds.
    static std::optional<ReadCardByCard> readCardByCard(GuardedDataFile& file, bool withFingerprint);
    // Compact JSON; none when a card holds something JSON cannot.
    static std::optional<QByteArray> encode(const QList<VelmCard>& cards, JsonError* error = nullptr);

    // Called on the save queue before a write that would shrink the list below three
    // quarters of a previous count of at least 8, while the files on disk still hold the
    // older list. Its outcome does not stop the write.
    using LargeLossSnapshot = std::function<void(const SavePlaces& places, int previousCount, const QDateTime& at)>;
    void setLargeLossSnapshot(LargeLossSnapshot snapshot);

    static bool isLargeLoss(int previousCount, int newCount);

    // Queues a write of this copy of the list and returns at once; saveFinished follows on
    // this object's thread once it is written.
    // With `change`, only the cards it names (and those added at the end) are looked at when the
    // list the files hold is the one saved at change.from; otherwise every card is compared.
    void saveInBackground(const QList<VelmCard>& cards, int previousCount,
                          std::optional<CardsSaveChange> change = std::nullopt);
    // The list load() returned is the store's list at `revision`, when `cards` still is that
    // very list: the first save may then be told what changed since.
    void loadedListIsAt(int revision, const QList<VelmCard>& cards);
    // The lists kept of what load() read share the list it returned, which the store changes in
    // place: this copies them on the save queue (the cards' texts stay shared), so that the
    // store's next change copies no other card. Called once the first frame is drawn, so the
    // copy adds nothing to the memory start-up needs.
    void keepListsOfItsOwn();
    // Writes now and waits for it and for every write queued before it.
    std::optional<CardsSaveFailure> saveNow(const QList<VelmCard>& cards, int previousCount,
                                            std::optional<CardsSaveChange> change = std::nullopt);
    // Waits until every queued write is on disk.
    void waitForPendingWrites();

    // The one writer of both files and the journal; runs on the save queue.
    std::optional<CardsSaveFailure> writeCards(const QList<VelmCard>& cards, int previousCount,
                                               const std::optional<CardsSaveChange>& change = std::nullopt);

    // Most entries a journal holds before the next save writes the files whole instead.
    static constexpr qsizetype journalLimit = 256;
    QString journalPath() const;

    // Tests steer the clock that names kept-aside copies and snapshots.
    void setClock(std::function<QDateTime()> clock);

signals:
    void saveFinished(const std::optional<CardsSaveFailure>& failure, int savedCount);

private:
    QDateTime now() const;
    // Writes the changes since the base to the journal; none when this save is not one for the
    // journal and must write the files whole.
    std::optional<std::optional<CardsSaveFailure>> writeJournal(const QList<VelmCard>& cards, int previousCount,
                                                                const std::optional<QList<qsizetype>>& differing);
    void setBase(const QList<VelmCard>& cards, const QByteArray& bytes);
    // The places where `cards` differs from m_onDisk among those `change` names, ascending;
    // none when the change does not apply to m_onDisk (another revision, a card's id changed).
    std::optional<QList<qsizetype>> differingPlaces(const QList<VelmCard>& cards,
                                                    const std::optional<CardsSaveChange>& change) const;
    // What the journal holds against m_base for m_onDisk, in a form a known change can mend:
    // the changed old cards by their place in the base (the list keeps the base's order), where
    // the new cards begin in the list, and the removed ids.
    struct JournalHeld
    {
        QMap<qsizetype, VelmCard> changedOld;
        qsizetype firstNew = 0;
        QList<QUuid> removed;
    };
    std::optional<JournalHeld> heldAfter(const QList<VelmCard>& cards, const QList<qsizetype>& differing) const;
    static JournalHeld heldOf(const CardsJournal::Changes& changes, const QHash<QUuid, qsizetype>& index,
                              qsizetype size);
    static CardsJournal::Changes changesOf(const JournalHeld& held, const QList<VelmCard>& cards);

    const SavePlaces m_places;
    SaveQueue& m_queue;
    GuardedDataFile m_primary;
    GuardedDataFile m_backup;
    // The list both files hold, as last read or written; touched only by load() and on the
    // save queue.
    std::optional<QList<VelmCard>> m_onDisk;
    // The list velm.json and its backup both hold, the digest of their bytes and each card's
    // place in it; set only while a journal may be written against them.
    std::optional<QList<VelmCard>> m_base;
    QByteArray m_baseFingerprint;
    // Set instead of m_base after a start that applied a journal: the list read then and what
    // the journal changed in it, from which the base is put back when first needed.
    struct BaseFromLoad
    {
        QList<VelmCard> applied;
        CardsJournal::Undo undo;
    };
    std::optional<BaseFromLoad> m_baseFromLoad;
    std::optional<QHash<QUuid, qsizetype>> m_baseIndex;
    // The store's revision m_onDisk is, when known; and the journal's content for it, when known.
    std::optional<int> m_onDiskRevision;
    std::optional<JournalHeld> m_journalHeld;
    // The lists above still share the list load() returned.
    bool m_listsShareTheStores = false;
    LargeLossSnapshot m_largeLossSnapshot;
    std::function<QDateTime()> m_clock;
};

}  // namespace tivorel
