#include "store/persistence/DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSaveFile>

#include <algorithm>
#include <cstring>
#include <optional>
#include <utility>

#include <sys/stat.h>

namespace tivorel {

Q_LOGGING_CATEGORY(lcDataFile, "tivorel.store.datafile")

namespace DataFile {

bool isSymbolicLink(const QString& path)
{
    struct stat status {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

namespace {

// Opens a file to be read whole; what stands in the way is answered as a read's status and
// reason: no file there, a folder, or a file that will not open.
std::optional<std::pair<ReadStatus, QString>> openToRead(QFile& file, QIODevice::OpenMode mode)
{
    const QFileInfo info(file.fileName());
    if (!info.exists())
        return std::pair(ReadStatus::missing, QString());
    if (info.isDir())
        return std::pair(ReadStatus::unreadable, QStringLiteral("is a folder"));
    if (!file.open(mode))
        return std::pair(ReadStatus::unreadable, file.errorString());
    return std::nullopt;
}

}  // namespace

ReadResult read(const QString& path)
{
    QFile file(path);
    if (const auto failed = openToRead(file, QIODevice::ReadOnly))
        return {failed->first, {}, failed->second};
    // Read in one go at the size the file has: reading it piece by piece grows the buffer by
    // copying, which for the cards file of a large library costs more than the read. Whatever
    // the file gained since is read after.
    const qint64 size = file.size();
    QByteArray bytes(size, Qt::Uninitialized);
    const qint64 got = size > 0 ? file.read(bytes.data(), size) : 0;
    if (got < 0 || file.error() != QFileDevice::NoError)
        return {ReadStatus::unreadable, {}, file.errorString()};
    bytes.truncate(got);
    bytes.append(file.readAll());
    if (file.error() != QFileDevice::NoError)
        return {ReadStatus::unreadable, {}, file.errorString()};
    return {ReadStatus::ok, std::move(bytes), {}};
}

void PieceHashes::add(QByteArrayView piece)
{
    hashes.append(qHash(piece));
    size += piece.size();
}

PieceHashes PieceHashes::of(QByteArrayView bytes)
{
    PieceHashes pieces;
    pieces.hashes.reserve((bytes.size() + kPiece - 1) / kPiece);
    for (qsizetype at = 0; at < bytes.size(); at += kPiece)
        pieces.add(bytes.sliced(at, std::min(kPiece, bytes.size() - at)));
    return pieces;
}

ReleasableReadResult readReleasable(const QString& path)
{
    QFile file(path);
    // Unbuffered: the bytes go straight into their place, never through a buffer of the file's.
    if (const auto failed = openToRead(file, QIODevice::ReadOnly | QIODevice::Unbuffered))
        return {failed->first, {}, failed->second};
    QString error;
    std::optional<ReleasableBytes> bytes = ReleasableBytes::readAll(file, &error);
    if (!bytes)
        return {ReadStatus::unreadable, {}, error};
    return {ReadStatus::ok, std::move(*bytes), {}};
}

WriteResult write(const QString& path, const QByteArray& bytes)
{
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        return {WriteResult::Failure::couldNotWrite, QStringLiteral("cannot create the folder %1").arg(info.absolutePath())};

    // A link put where the file belongs would carry the write to wherever it points, a file of
    // the person's outside the library or one it creates there: such a target is refused.
    if (isSymbolicLink(path))
        return {WriteResult::Failure::couldNotWrite, QStringLiteral("is a symbolic link")};
    QSaveFile file(path);
    // Never fall back to writing the target in place: that is what could leave half a file.
    file.setDirectWriteFallback(false);
    // Unbuffered, so a short write (a full disk) shows in write()'s count. Through the buffer
    // the failure surfaces only in the flush inside commit(), which still moves the cut-off
    // temporary file into place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return {WriteResult::Failure::couldNotWrite, file.errorString()};
    // The save file follows a link it finds when it opens and would commit into the link's
    // target; a link that appeared since the look above is caught here, before anything lands.
    // Once open, the temporary file is renamed over the path itself, which replaces a link
    // made later instead of writing through it.
    if (isSymbolicLink(path)) {
        file.cancelWriting();
        return {WriteResult::Failure::couldNotWrite, QStringLiteral("is a symbolic link")};
    }
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        const QString error = file.errorString();
        file.cancelWriting();
        return {WriteResult::Failure::couldNotWrite, error};
    }
    if (!file.commit())
        return {WriteResult::Failure::couldNotWrite, file.errorString()};
    return WriteResult::success();
}

QString corruptCopyPath(const QString& path, const QDateTime& at)
{
    const QFileInfo info(path);
    const QString stamp = at.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH-mm-ss")) + u'Z';
    QString name = info.completeBaseName() + QStringLiteral("-corrupt-") + stamp;
    if (!info.suffix().isEmpty())
        name += u'.' + info.suffix();
    return info.dir().filePath(name);
}

std::optional<QString> keepAside(const QString& path, const QDateTime& at, QString* error)
{
    const QString first = corruptCopyPath(path, at);
    QString target = first;
    const QFileInfo firstInfo(first);
    for (int n = 2; QFileInfo::exists(target); ++n) {
        QString name = firstInfo.completeBaseName() + u'-' + QString::number(n);
        if (!firstInfo.suffix().isEmpty())
            name += u'.' + firstInfo.suffix();
        target = firstInfo.dir().filePath(name);
    }
    QFile source(path);
    if (!source.copy(target)) {
        if (error)
            *error = source.errorString();
        qCWarning(lcDataFile) << "could not keep a copy of the unreadable file" << path << source.errorString();
        return std::nullopt;
    }
    qCInfo(lcDataFile) << "kept the unreadable file" << path << "as" << target;
    return target;
}

}  // namespace DataFile

GuardedDataFile::GuardedDataFile(QString path)
    : m_path(std::move(path))
{
}

QByteArray GuardedDataFile::fileStamp(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return QByteArray::number(qulonglong(info.st_ino)) + ':' + QByteArray::number(qlonglong(info.st_size)) + ':'
         + QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.' + QByteArray::number(qlonglong(info.st_mtim.tv_nsec));
}

namespace {

// Whether the file holds exactly `bytes`, read piece by piece so that it is never in memory
// whole beside them.
bool fileHoldsExactly(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() != bytes.size())
        return false;
    constexpr qint64 kPiece = 1 << 20;
    QByteArray piece(std::clamp<qint64>(bytes.size(), 1, kPiece), Qt::Uninitialized);
    qint64 at = 0;
    while (at < bytes.size()) {
        const qint64 got = file.read(piece.data(), std::min<qint64>(kPiece, bytes.size() - at));
        if (got <= 0 || std::memcmp(piece.constData(), bytes.constData() + at, size_t(got)) != 0)
            return false;
        at += got;
    }
    // Grown since it was measured: not the same bytes.
    return file.atEnd() && file.error() == QFileDevice::NoError;
}

}  // namespace

bool GuardedDataFile::holdsLocked(const QByteArray& bytes) const
{
    if (!m_known || m_waitingToBeKeptAside || m_known->size != bytes.size() || m_known->fileStamp.isEmpty()
        || m_known->fileStamp != fileStamp(m_path))
        return false;
    // Known from a read, without a digest: the file, unchanged since, is compared itself.
    return m_known->hash ? *m_known->hash == qHash(bytes) : fileHoldsExactly(m_path, bytes);
}

void GuardedDataFile::rememberReadLocked(qsizetype size)
{
    m_known = Known{size, std::nullopt, fileStamp(m_path)};
}

void GuardedDataFile::rememberLocked(const QByteArray& bytes, Digest digest)
{
    // The digest only spares a later write of the same size a comparison with the file. A read
    // leaves it out: taking it would cost start-up a pass over every file it reads (the cards
    // file twice, with its backup) to spare a write that may never come.
    m_known = Known{bytes.size(), digest == Digest::take ? std::optional<size_t>(qHash(bytes)) : std::nullopt,
                    fileStamp(m_path)};
}

DataFile::ReadResult GuardedDataFile::read()
{
    QMutexLocker lock(&m_mutex);
    DataFile::ReadResult result = DataFile::read(m_path);
    if (result.status == DataFile::ReadStatus::ok)
        rememberLocked(result.bytes, Digest::leaveOut);
    else
        m_known.reset();
    return result;
}

DataFile::ReleasableReadResult GuardedDataFile::readReleasable()
{
    QMutexLocker lock(&m_mutex);
    DataFile::ReleasableReadResult result = DataFile::readReleasable(m_path);
    if (result.status == DataFile::ReadStatus::ok)
        rememberReadLocked(result.bytes.size());
    else
        m_known.reset();
    return result;
}

bool GuardedDataFile::holdsTheSameAs(const DataFile::PieceHashes& read, const std::function<void(QByteArrayView)>& eachPiece)
{
    QMutexLocker lock(&m_mutex);
    m_known.reset();
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered) || file.size() != read.size)
        return false;
    constexpr qsizetype kPiece = DataFile::PieceHashes::kPiece;
    QByteArray piece(std::clamp<qsizetype>(read.size, 1, kPiece), Qt::Uninitialized);
    qsizetype at = 0;
    for (const size_t hash : read.hashes) {
        const qsizetype want = std::min(kPiece, read.size - at);
        // A short read of a file that has not ended: read on, so the pieces line up with the hashes.
        qsizetype got = 0;
        while (got < want) {
            const qint64 more = file.read(piece.data() + got, want - got);
            if (more <= 0)
                return false;
            got += more;
        }
        const QByteArrayView bytes(piece.constData(), want);
        if (qHash(bytes) != hash)
            return false;
        if (eachPiece)
            eachPiece(bytes);
        at += want;
    }
    // Grown since it was measured: not the same bytes.
    char more = 0;
    if (at != read.size || file.read(&more, 1) != 0 || file.error() != QFileDevice::NoError)
        return false;
    rememberReadLocked(read.size);
    return true;
}

bool GuardedDataFile::holdsTheSameAs(const QByteArray& bytes)
{
    QMutexLocker lock(&m_mutex);
    m_known.reset();
    if (!fileHoldsExactly(m_path, bytes))
        return false;
    rememberLocked(bytes, Digest::leaveOut);
    return true;
}

bool GuardedDataFile::isUnchangedOnDisk() const
{
    QMutexLocker lock(&m_mutex);
    return m_known && !m_waitingToBeKeptAside && !m_known->fileStamp.isEmpty() && m_known->fileStamp == fileStamp(m_path);
}

void GuardedDataFile::markUnreadable()
{
    QMutexLocker lock(&m_mutex);
    m_waitingToBeKeptAside = QFileInfo::exists(m_path);
    m_known.reset();
}

bool GuardedDataFile::isWaitingToBeKeptAside() const
{
    QMutexLocker lock(&m_mutex);
    return m_waitingToBeKeptAside;
}

std::optional<QString> GuardedDataFile::keepAsideNow(const QDateTime& at)
{
    QMutexLocker lock(&m_mutex);
    if (!m_waitingToBeKeptAside)
        return std::nullopt;
    if (!QFileInfo::exists(m_path)) {
        // Gone from outside: nothing left to protect.
        m_waitingToBeKeptAside = false;
        return std::nullopt;
    }
    auto kept = DataFile::keepAside(m_path, at);
    if (kept)
        m_waitingToBeKeptAside = false;
    return kept;
}

DataFile::WriteResult GuardedDataFile::write(const QByteArray& bytes, const QDateTime& at)
{
    QMutexLocker lock(&m_mutex);
    if (holdsLocked(bytes))
        return DataFile::WriteResult::success();
    if (m_waitingToBeKeptAside && QFileInfo::exists(m_path)) {
        QString error;
        if (!DataFile::keepAside(m_path, at, &error))
            return {DataFile::WriteResult::Failure::couldNotKeepUnreadable, error};
    }
    m_waitingToBeKeptAside = false;
    const DataFile::WriteResult result = DataFile::write(m_path, bytes);
    if (result.ok())
        rememberLocked(bytes, Digest::take);
    else
        m_known.reset();
    return result;
}

}  // namespace tivorel
