#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QSocketNotifier;

namespace tivorel {

// Watches folders (recursively) for outside changes through inotify and reports which
// folders changed. Events are batched: the first after a quiet spell is reported at once,
// later ones at most every 0.3 s. A path ending in "/" asks the receiver to look at that
// whole folder; it is what an overflowed event queue, a lost watch or a watch the system
// would not add turn into, so changes are never lost in silence. Callbacks run on the
// thread that created the stream (the main thread), never after cancel().
class LibraryFileEvents final
{
public:
    using Callback = std::function<void(const QStringList& folders)>;
    static constexpr int latencyMs = 300;

    // None for an empty list or when the system refuses an event stream.
    static std::unique_ptr<LibraryFileEvents> create(const QStringList& paths, Callback onChange);
    ~LibraryFileEvents();

    LibraryFileEvents(const LibraryFileEvents&) = delete;
    LibraryFileEvents& operator=(const LibraryFileEvents&) = delete;

    QStringList paths() const { return m_roots; }

    // Stops for good; later calls do nothing.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

    // The app is about to write this file itself: an event for it is not reported while the
    // file still has the modification time and size it had right after that write. Call
    // after the write has finished.
    void noteOwnWrite(const QString& filePath);

private:
    LibraryFileEvents(int fd, QStringList roots, Callback onChange);

    struct OwnWrite
    {
        QDateTime modified;
        qint64 size = -1;
    };

    void addTree(const QString& folder);
    void removeTree(const QString& folder);
    void readEvents();
    void note(const QString& path);
    void noteEverything();
    void deliver();
    bool isOwnWrite(const QString& filePath);

    int m_fd = -1;
    QStringList m_roots;
    Callback m_onChange;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QHash<int, QString> m_folders;  // watch descriptor -> folder path
    QSet<int> m_deletedWatches;     // watches whose folder went away as expected
    QSet<QString> m_pending;
    QHash<QString, OwnWrite> m_ownWrites;
    QTimer m_batch;
    bool m_cancelled = false;
};

// A light watcher of one folder (not its subfolders): reports that entries were added,
// removed, renamed or changed their attributes, or that the folder itself went away.
class BoardFolderMonitor final
{
public:
    // None when the folder does not exist or cannot be watched.
    static std::unique_ptr<BoardFolderMonitor> create(const QString& folder, std::function<void()> onChange);
    ~BoardFolderMonitor();

    BoardFolderMonitor(const BoardFolderMonitor&) = delete;
    BoardFolderMonitor& operator=(const BoardFolderMonitor&) = delete;

    QString folder() const { return m_folder; }
    // Stops watching and closes the descriptor, exactly once.
    void cancel();
    bool isCancelled() const { return m_fd < 0; }

private:
    BoardFolderMonitor(int fd, QString folder, std::function<void()> onChange);
    void readEvents();

    int m_fd = -1;
    QString m_folder;
    std::function<void()> m_onChange;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

}  // namespace tivorel
