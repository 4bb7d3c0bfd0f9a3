#pragma once

#include "store/persistence/DataFile.h"
#include "store/persistence/SaveQueue.h"
#include "store/records/VelmBoard.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace tivorel {

// The canvas list boards.json and its backup. Read at start-up with the backup as fallback;
// written on the save queue (after any cards write queued before it), main file first and
// then the same bytes to the backup. An unreadable file is kept aside
// ("boards-corrupt-<stamp>.json") before it is ever written over; when that copy fails the
// write is refused and reported.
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

    // Writes both files and waits for it. A list that cannot be encoded (a non-finite time)
    // writes nothing and fails like a write, so it is reported too.
    DataFile::WriteResult save(const QList<VelmBoard>& boards);

    void setClock(std::function<QDateTime()> clock);

private:
    QDateTime now() const;

    SaveQueue& m_queue;
    GuardedDataFile m_primary;
    GuardedDataFile m_backup;
    std::function<QDateTime()> m_clock;
};

}  // namespace tivorel
