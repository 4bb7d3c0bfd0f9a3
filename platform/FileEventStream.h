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

// Watches folders (recursively) for outside changes through one inotify instance and reports
// which folders changed. Events are batched: the first after a quiet spell is reported at once,
// later ones at most every 0.3 s. A path ending in "/" asks the receiver to look at that
// whole folder; it is what an overflowed event queue, a lost watch or a watch the system
// would not add turn into, so changes are never lost in silence. A watched folder that is
// not there (yet, or any more: deleted, moved away, its drive unmounted) is watched again as
// soon as it is back, and then reported with "/". Callbacks run on the thread that created
// the stream (the main thread), never after cancel().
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

private:
    LibraryFileEvents(int fd, QStringList roots, Callback onChange);

    void addTree(const QString& folder);
    void removeTree(const QString& folder);
    void readEvents();
    // A watched root went away: its watches go, and it is looked for until it is back.
    void loseRoot(const QString& root);
    // Watches again every lost root that is back, and keeps an eye on the nearest folder
    // above each one still missing.
    void lookForLostRoots();
    // Drives are mounted and unmounted without inotify events on the folders involved.
    void mountsChanged();
    void note(const QString& path);
    void noteEverything();
    void deliver();

    int m_fd = -1;
    QStringList m_roots;
    Callback m_onChange;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QHash<int, QString> m_folders;  // watch descriptor -> folder path
    QSet<int> m_deletedWatches;     // watches whose folder went away as expected
    QSet<QString> m_lostRoots;
    QHash<int, QString> m_lookouts;  // watch descriptor -> folder above a lost root
    int m_mountsFd = -1;
    std::unique_ptr<QSocketNotifier> m_mountsNotifier;
    QSet<QString> m_pending;
    QTimer m_batch;
    bool m_cancelled = false;
};

}  // namespace tivorel
