#pragma once

#include "store/persistence/ReleasableBytes.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHashFunctions>
#include <QList>
#include <QMutex>
#include <QString>

#include <functional>
#include <optional>

namespace tivorel {

// Whole-file reading and atomic writing of the app's data files, and the rule that a file
// that could not be read is never written over before its bytes are kept aside.
namespace DataFile {

enum class ReadStatus { missing, unreadable, ok };

struct ReadResult
{
    ReadStatus status = ReadStatus::missing;
    QByteArray bytes;
    QString error;  // why an existing file could not be read
};

// Reads the whole file. A folder or a file without read permission is unreadable.
ReadResult read(const QString& path);

// What some bytes were, told by a hash of each piece of them, so that a file can be compared
// with them piece by piece once they are no longer in memory. A hash of 64 bits per piece, as
// a write is told to be the same as the last one (see GuardedDataFile): a file written again
// with other bytes does not share one by chance.
struct PieceHashes
{
    static constexpr qsizetype kPiece = 1 << 20;

    qsizetype size = 0;
    QList<size_t> hashes;

    // The next piece of the bytes: kPiece bytes long, or shorter only for the last one.
    void add(QByteArrayView piece);
    static PieceHashes of(QByteArrayView bytes);
};

struct ReleasableReadResult
{
    ReadStatus status = ReadStatus::missing;
    ReleasableBytes bytes;
    QString error;  // why an existing file could not be read
};

// Reads the whole file as read() does, into bytes whose pages can be handed back once read.
ReleasableReadResult readReleasable(const QString& path);

struct WriteResult
{
    enum class Failure { none, couldNotWrite, couldNotKeepUnreadable };

    Failure failure = Failure::none;
    QString error;  // the system's reason, for logs; not meant for people

    bool ok() const { return failure == Failure::none; }
    static WriteResult success() { return {}; }
};

// Writes through a temporary file in the same folder that replaces the target only once it
// is complete and synced, so a crash or a full disk never leaves half a file behind; on
// failure the old file stays as it was. Creates the folder when it is missing. A target that
// is a symbolic link (one that leads nowhere included) is refused: the write never reaches
// what a link points to.
WriteResult write(const QString& path, const QByteArray& bytes);

// True when the entry at `path` itself is a symbolic link (looked at without following it).
bool isSymbolicLink(const QString& path);

// "<base>-corrupt-<stamp>.<ext>" beside the file: velm.json at 2026-03-05 14:07:09 UTC gives
// velm-corrupt-2026-03-05T14-07-09Z.json.
QString corruptCopyPath(const QString& path, const QDateTime& at);

// Copies the file to its corrupt-copy name (with "-2", "-3", ... when that name is taken).
// Returns the copy's path, or none when nothing could be copied.
std::optional<QString> keepAside(const QString& path, const QDateTime& at, QString* error = nullptr);

}  // namespace DataFile

// One data file that its owner reads at start-up and writes many times. When the read found a
// file that could not be used, the next write first keeps those bytes aside; when that fails,
// the write is refused, so nothing the person had is ever lost to an overwrite. A write of the
// bytes last read or written is skipped while the file on disk is still that one (same inode,
// size and modification time), so a flush with nothing changed leaves the disk alone. Safe to
// use from the thread that writes while another one reads or marks.
class GuardedDataFile final
{
public:
    explicit GuardedDataFile(QString path);

    const QString& path() const { return m_path; }

    // Reads the whole file and remembers a good read as what the file holds.
    DataFile::ReadResult read();
    // The same, into bytes whose pages can be handed back once read.
    DataFile::ReleasableReadResult readReleasable();

    // Whether the file holds exactly `bytes`, read piece by piece so that it is never in memory
    // whole beside them; when it does, they are remembered as what it holds, as read() would.
    bool holdsTheSameAs(const QByteArray& bytes);
    // Whether the file holds exactly the bytes `read` was taken of, compared piece by piece with
    // their hashes, so that bytes read earlier need not be kept in memory for it. Each piece
    // compared is handed to `eachPiece` in order, so that the caller can take a digest of the
    // bytes on the way. When it does, they are remembered as what it holds, as read() would.
    bool holdsTheSameAs(const DataFile::PieceHashes& read, const std::function<void(QByteArrayView)>& eachPiece = {});

    // The file exists but its bytes could not be read or used: keep them before any overwrite.
    void markUnreadable();
    bool isWaitingToBeKeptAside() const;

    // Keeps the unreadable bytes aside now (for an owner that copies at once, as the cards
    // file does at start-up). Returns the copy's path; none when there was nothing to keep
    // or the copy failed (then the file stays protected).
    std::optional<QString> keepAsideNow(const QDateTime& at);

    // Keeps unreadable bytes aside first if needed, then writes atomically; bytes the file
    // already holds are not written again.
    DataFile::WriteResult write(const QByteArray& bytes, const QDateTime& at);

    // The file on disk is still the one last read whole or written here.
    bool isUnchangedOnDisk() const;

private:
    // What the file held when last read or written, and the file itself then.
    struct Known
    {
        qsizetype size = 0;
        std::optional<size_t> hash;  // of bytes written here; none for bytes read
        QByteArray fileStamp;  // inode, size and modification time
    };
    static QByteArray fileStamp(const QString& path);
    bool holdsLocked(const QByteArray& bytes) const;
    enum class Digest { take, leaveOut };
    void rememberLocked(const QByteArray& bytes, Digest digest);
    void rememberReadLocked(qsizetype size);

    const QString m_path;
    mutable QMutex m_mutex;
    bool m_waitingToBeKeptAside = false;
    std::optional<Known> m_known;
};

}  // namespace tivorel
