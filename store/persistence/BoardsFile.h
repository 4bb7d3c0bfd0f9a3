#pragma once

#include "store/persistence/DataFile.h"
#include "store/persistence/SaveQueue.h"
#include "store/records/VelmBoard.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace tivorel {

// The canvas list boards.json and its backup. Read at start-up with the backup as fallback;
// written on the save queue (after any cards write queued before it), main file first and
// then the same bytes to the backup. The thread that saves never waits for the disk: making a
// canvas while another program keeps the disk busy must not hold the window. An unreadable
// file is kept aside ("boards-corrupt-<stamp>.json") before it is ever written over; when that
// copy fails the write is refused and reported.
class BoardsFile final
{
public:
    BoardsFile(QString primary, QString backup, SaveQueue& queue);
    ~BoardsFile();

    enum class LoadOutcome { loaded, restoredFromBackup, unreadable, missing };

    struct LoadResult
    {
        LoadOutcome outcome = LoadOutcome::missing;
        QList<VelmBoard> boards;
        std::optional<QString> keptAside;  // unreadable: where boards.json was copied
    };

    // Start-up, main thread. Never changes either file.
    LoadResult load();

    static std::optional<QList<VelmBoard>> decode(const QByteArray& bytes, JsonError* error = nullptr);
    static std::optional<QByteArray> encode(const QList<VelmBoard>& boards, JsonError* error = nullptr);

    // Encodes the list here and queues the write of both files; returns at once. Lists saved
    // while an earlier one still waits for its turn are written once, the latest, so an older
    // list never lands after a newer one. A list that cannot be encoded (a non-finite time)
    // writes nothing and fails at once like a write, so it is reported too; a write that fails
    // later is told to onWriteFailed.
    DataFile::WriteResult save(const QList<VelmBoard>& boards);

    // Waits until every list saved so far is on disk, and tells a failure met meanwhile now
    // rather than at the next turn of the event loop.
    void waitForPendingWrites();

    // Called on the thread that made this file (the store's) when the latest write failed.
    std::function<void(const DataFile::WriteResult&)> onWriteFailed;

    void setClock(std::function<QDateTime()> clock);

private:
    QDateTime now() const;
    void writeLatest();  // on the save queue
    void tellFailure();  // on the owner's thread

    SaveQueue& m_queue;
    GuardedDataFile m_primary;
    GuardedDataFile m_backup;
    std::function<QDateTime()> m_clock;

    QObject m_owner;  // on the thread that made this file; failures are posted to it
    QMutex m_mutex;
    std::optional<QByteArray> m_latest;  // saved, not yet taken by a write
    bool m_writeQueued = false;
    std::optional<DataFile::WriteResult> m_failure;  // the latest write's, not yet told
};

}  // namespace tivorel
