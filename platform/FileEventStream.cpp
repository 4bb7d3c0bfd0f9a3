#include "platform/FileEventStream.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace tivorel {

namespace {

constexpr uint32_t kTreeMask = IN_CREATE | IN_DELETE | IN_MODIFY | IN_CLOSE_WRITE | IN_ATTRIB | IN_MOVED_FROM
                               | IN_MOVED_TO | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR;

QString withoutTrailingSlash(const QString& path)
{
    QString clean = QDir::cleanPath(path);
    return clean;
}

// Reads every queued event and hands each to `handle`.
template <typename Handle>
void drain(int fd, Handle handle)
{
    alignas(struct inotify_event) char buffer[64 * 1024];
    while (true) {
        const ssize_t length = ::read(fd, buffer, sizeof buffer);
        if (length <= 0) {
            if (length < 0 && errno == EINTR)
                continue;
            return;
        }
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + offset);
            handle(*event);
            offset += ssize_t(sizeof(struct inotify_event)) + event->len;
        }
    }
}

}  // namespace

// --- LibraryFileEvents ---

std::unique_ptr<LibraryFileEvents> LibraryFileEvents::create(const QStringList& paths, Callback onChange)
{
    if (paths.isEmpty())
        return nullptr;
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0)
        return nullptr;
    QStringList roots;
    for (const QString& path : paths)
        roots << withoutTrailingSlash(path);
    return std::unique_ptr<LibraryFileEvents>(new LibraryFileEvents(fd, roots, std::move(onChange)));
}

LibraryFileEvents::LibraryFileEvents(int fd, QStringList roots, Callback onChange)
    : m_fd(fd)
    , m_roots(std::move(roots))
    , m_onChange(std::move(onChange))
    , m_notifier(std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read))
{
    m_batch.setSingleShot(true);
    m_batch.setInterval(latencyMs);
    m_batch.callOnTimeout([this] {
        if (!m_pending.isEmpty()) {
            deliver();
            m_batch.start();  // still busy: keep batching
        }
    });
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, m_notifier.get(), [this] { readEvents(); });
    // The mount table signals a change as an exceptional condition on its file.
    m_mountsFd = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    if (m_mountsFd >= 0) {
        m_mountsNotifier = std::make_unique<QSocketNotifier>(m_mountsFd, QSocketNotifier::Exception);
        QObject::connect(m_mountsNotifier.get(), &QSocketNotifier::activated, m_mountsNotifier.get(),
                         [this] { mountsChanged(); });
    }
    for (const QString& root : std::as_const(m_roots))
        addTree(root);
    lookForLostRoots();
    m_pending.clear();  // what setting up the watches noted is not news
}

LibraryFileEvents::~LibraryFileEvents()
{
    cancel();
}

void LibraryFileEvents::cancel()
{
    if (m_cancelled)
        return;
    m_cancelled = true;
    m_batch.stop();
    m_pending.clear();
    m_notifier.reset();
    m_mountsNotifier.reset();
    ::close(m_fd);
    m_fd = -1;
    if (m_mountsFd >= 0)
        ::close(m_mountsFd);
    m_mountsFd = -1;
}

void LibraryFileEvents::addTree(const QString& folder)
{
    const bool isRoot = m_roots.contains(folder);
    auto watch = [&](const QString& path, bool follow) {
        const uint32_t mask = kTreeMask | (follow ? 0 : IN_DONT_FOLLOW);
        const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(path).constData(), mask);
        if (wd < 0) {
            // Out of watches, or the folder vanished meanwhile: let the receiver look itself.
            note(path + QLatin1Char('/'));
            return false;
        }
        m_deletedWatches.remove(wd);
        m_folders.insert(wd, path);
        return true;
    };
    if (isRoot && !QFileInfo(folder).isDir()) {
        m_lostRoots.insert(folder);
        return;
    }
    if (!watch(folder, isRoot) && isRoot && !QFileInfo(folder).isDir()) {
        m_lostRoots.insert(folder);
        return;
    }
    QDirIterator it(folder, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        watch(it.next(), false);
}

void LibraryFileEvents::removeTree(const QString& folder)
{
    const QString prefix = folder + QLatin1Char('/');
    for (auto it = m_folders.begin(); it != m_folders.end();) {
        if (it.value() == folder || it.value().startsWith(prefix)) {
            m_deletedWatches.insert(it.key());
            // A folder above a lost root stays watched for its return.
            if (!m_lookouts.contains(it.key()))
                ::inotify_rm_watch(m_fd, it.key());
            it = m_folders.erase(it);
        } else {
            ++it;
        }
    }
}

void LibraryFileEvents::loseRoot(const QString& root)
{
    // A root moved away is still followed by its watches, which would then report its new
    // place under the old name; and whatever lies below it went with it.
    const QString prefix = root + QLatin1Char('/');
    for (const QString& other : std::as_const(m_roots)) {
        if (other == root || other.startsWith(prefix)) {
            m_lostRoots.insert(other);
            removeTree(other);
        }
    }
    note(root + QLatin1Char('/'));
}

void LibraryFileEvents::lookForLostRoots()
{
    if (m_cancelled)
        return;
    for (const QString& root : QStringList(m_lostRoots.cbegin(), m_lostRoots.cend())) {
        if (!QFileInfo(root).isDir())
            continue;
        m_lostRoots.remove(root);
        addTree(root);
        if (!m_lostRoots.contains(root))
            note(root + QLatin1Char('/'));  // it may have filled before we watched it
    }
    QHash<int, QString> lookouts;
    for (const QString& root : std::as_const(m_lostRoots)) {
        QString above = QFileInfo(root).absolutePath();
        while (!QFileInfo(above).isDir() && above != QFileInfo(above).absolutePath())
            above = QFileInfo(above).absolutePath();
        // The same events as a tree watch, so that a watch shared with a tree keeps its events.
        const int wd = ::inotify_add_watch(m_fd, QFile::encodeName(above).constData(), kTreeMask);
        if (wd >= 0) {
            m_deletedWatches.remove(wd);
            lookouts.insert(wd, above);
        }
    }
    for (auto it = m_lookouts.cbegin(); it != m_lookouts.cend(); ++it) {
        if (!lookouts.contains(it.key()) && !m_folders.contains(it.key())) {
            m_deletedWatches.insert(it.key());
            ::inotify_rm_watch(m_fd, it.key());
        }
    }
    m_lookouts = lookouts;
}

void LibraryFileEvents::mountsChanged()
{
    if (m_cancelled)
        return;
    // A root on a drive that was unmounted and mounted again is another folder now: watch
    // what is at each root's path afresh, and have everything looked at.
    for (const QString& root : std::as_const(m_roots)) {
        if (QFileInfo(root).isDir())
            addTree(root);
        else if (!m_lostRoots.contains(root))
            loseRoot(root);
    }
    lookForLostRoots();
    noteEverything();
    if (!m_batch.isActive()) {
        deliver();
        m_batch.start();
    }
}

void LibraryFileEvents::readEvents()
{
    drain(m_fd, [this](const struct inotify_event& event) {
        if (event.mask & IN_Q_OVERFLOW) {
            noteEverything();
            return;
        }
        const auto folderIt = m_folders.constFind(event.wd);
        if (event.mask & IN_IGNORED) {
            m_lookouts.remove(event.wd);
            const bool expected = m_deletedWatches.remove(event.wd);
            if (folderIt == m_folders.constEnd())
                return;
            const QString folder = folderIt.value();
            m_folders.remove(event.wd);
            // A watch we did not expect to lose (an unmount, a removed inode): look again.
            if (!expected) {
                noteEverything();
                if (m_roots.contains(folder))
                    loseRoot(folder);
            }
            return;
        }
        if (folderIt == m_folders.constEnd())
            return;  // only a lookout: the look after this batch finds what came back
        const QString folder = folderIt.value();
        if (event.mask & IN_UNMOUNT) {
            noteEverything();
            return;
        }
        if (event.mask & (IN_DELETE_SELF | IN_MOVE_SELF)) {
            if (m_roots.contains(folder)) {
                loseRoot(folder);
            } else {
                m_deletedWatches.insert(event.wd);
            }
            return;  // a subfolder's own parent reports it
        }
        const QString name = event.len > 0 ? QFile::decodeName(event.name) : QString();
        if (name.isEmpty()) {
            note(folder);
            return;
        }
        const QString child = folder + QLatin1Char('/') + name;
        if (event.mask & IN_ISDIR) {
            if (event.mask & (IN_CREATE | IN_MOVED_TO)) {
                addTree(child);
                note(child + QLatin1Char('/'));  // it may have filled before we watched it
            } else if (event.mask & (IN_MOVED_FROM | IN_DELETE)) {
                removeTree(child);
            }
        }
        note(folder);
    });
    if (!m_lostRoots.isEmpty())
        lookForLostRoots();
    if (m_cancelled || m_pending.isEmpty())
        return;
    if (!m_batch.isActive()) {
        deliver();  // the first change after a quiet spell goes out at once
        m_batch.start();
    }
}

void LibraryFileEvents::note(const QString& path)
{
    m_pending.insert(path);
}

void LibraryFileEvents::noteEverything()
{
    for (const QString& root : std::as_const(m_roots))
        note(root + QLatin1Char('/'));
}

void LibraryFileEvents::deliver()
{
    if (m_cancelled || m_pending.isEmpty())
        return;
    const QStringList folders(m_pending.begin(), m_pending.end());
    m_pending.clear();
    if (m_onChange)
        m_onChange(folders);
}

}  // namespace tivorel
