#pragma once

#include "store/library/VelmStore_FolderScan.h"
#include "store/records/VelmBoard.h"
#include "store/records/VelmCard.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

namespace tivorel {

class FileFacts;
class GuardedDataFile;
class LibraryFileEvents;
class VelmStore_Library;

// Watches the library folder, the default canvas's folder and every canvas folder with one
// event stream, and runs the folder scan over the reported folders 0.35 s after the last report (at most 2 s after the
// first one while reports keep coming), unless every reported folder changed only
// through the app's own text-file writes (so typing in a note does not rescan the library).
// Also keeps the files the person hid from the canvases.
class VelmStore_FolderWatching final : public QObject
{
    Q_OBJECT

public:
    static constexpr int scanDelayMs = 350;
    static constexpr int longestScanWaitMs = 2000;
    static inline const QString hiddenFilesFileName = QStringLiteral("hidden-files.json");

    explicit VelmStore_FolderWatching(VelmStore_Library& library);
    ~VelmStore_FolderWatching() override;

    // Makes the event stream over the watched folders again when that list changed.
    void rebuildFolderMonitors();
    // Stops every monitor and the event stream (when the store goes away).
    void stopWatching();
    // (Re)starts the wait after which the decision runs; a wait never ends later than
    // longestScanWaitMs after the report that began it.
    void scheduleFolderScan();
    bool hasPendingFolderScan() const { return m_pendingFolderScan.isActive(); }
    // The decision: a scan unless every changed folder changed only by own writes. Lists the
    // folders and reads their files here, on the calling thread.
    void scanFoldersThatReallyChanged();
    // The same decision when the wait ends: the reported folders are listed and their files
    // read on a worker thread, and the decision and the scan follow on this thread from what
    // was read. Should the cards, the canvases or the app's own note writes change meanwhile,
    // what was read may be older than what the app did, and the decision is taken as
    // scanFoldersThatReallyChanged takes it. A whole look asked for is taken at once.
    void weighReportedFolders();
    bool isWeighingInTheBackground() const { return m_weighing.has_value(); }
    // Lists the folder into `listed` to compare it with the listing remembered for it (nothing
    // is listed when none is remembered).
    bool folderChangedOnlyByOwnWrites(const QString& folder, VelmStore_FolderScan::ListedFolder& listed);
    // A watcher reported these folders (standardized, or ending in "/" for a whole tree).
    void handleReportedPaths(const QStringList& paths);

    // The person's hidden files: never taken as cards, never refreshed.
    const QSet<QString>& hiddenFilePaths() const { return m_hiddenFilePaths; }
    void setHiddenFilePaths(const QSet<QString>& paths);
    void loadHiddenFiles();
    bool saveHiddenFiles();
    // The preference changed: a scan follows.
    void showHiddenFilesChanged();

    QStringList fileEventPaths() const { return m_fileEventPaths; }

    // Whether a card holds the person's own writing rather than material from the AI or
    // outside sources.
    static bool isOwnWriting(const VelmCard& card);

signals:
    // A scan ran because of a watcher report (for observers and tests).
    void folderScanRan();
    // The decision on the folders reported since the last one was taken: scanned, or left
    // alone because only the app's own writes changed them (for observers and tests).
    void folderReportsWeighed(bool scanned);

private:
    // What the app's state was when the worker began reading: unchanged at its return, what it
    // read is as good as reading now.
    struct WeighingStart
    {
        QSet<QString> folders;
        int generation = 0;
        int cardsRevision = 0;
        int ownWrites = 0;
        QList<VelmBoard> boards;
    };
    struct ReadAhead;
    void markChanged(const QString& path);
    void readAheadArrived(const std::shared_ptr<ReadAhead>& read);
    // Compares the listing given with the one remembered for the folder.
    bool listedOnlyOwnWrites(const QString& folder, const VelmStore_FolderScan::ListedFolder& listed);
    void decide(const QSet<QString>& changed, bool wholeLook, QHash<QString, VelmStore_FolderScan::ListedFolder> listed,
                const FileFacts* facts);

    VelmStore_Library& m_library;
    std::unique_ptr<LibraryFileEvents> m_fileEvents;
    QStringList m_fileEventPaths;
    QSet<QString> m_watchedPaths;
    QHash<QString, QString> m_resolvedToWatched;
    QSet<QString> m_changedFolders;
    bool m_wholeLookAsked = false;
    QTimer m_pendingFolderScan;
    std::optional<WeighingStart> m_weighing;
    // Reports that came while the worker read: weighed once it is back.
    bool m_weighAgain = false;
    int m_weighingGeneration = 0;
    struct Mailbox;
    std::shared_ptr<Mailbox> m_mailbox;
    QElapsedTimer m_waitingSince;
    QSet<QString> m_hiddenFilePaths;
    // Opened by the first load; remembers when the file on disk could not be used.
    std::unique_ptr<GuardedDataFile> m_hiddenFilesFile;

    GuardedDataFile& hiddenFilesFile();
};

}  // namespace tivorel
