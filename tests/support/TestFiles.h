#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QString>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace tivorel::test {

// The bytes of a file, or nothing when it cannot be read.
inline QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes a fixture file whole, making its folder first; a failure fails the test at once.
inline void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Writes a file whole, making its folder first; answers whether every byte arrived.
inline bool writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Every entry below a folder, links not followed: a file by its checksum, a link by where it
// points, a folder by its name. Two listings compare equal only when not a byte changed.
inline QMap<QString, QByteArray> listingWithChecksums(const QString& folder)
{
    QMap<QString, QByteArray> entries;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo entry = it.nextFileInfo();
        const QString name = QDir(folder).relativeFilePath(entry.filePath());
        if (entry.isSymLink())
            entries.insert(name, "link to " + entry.symLinkTarget().toUtf8());
        else if (entry.isDir())
            entries.insert(name, "folder");
        else
            entries.insert(name, QCryptographicHash::hash(contents(entry.filePath()), QCryptographicHash::Sha256).toHex());
    }
    return entries;
}

// Every file below a folder with what a rewrite changes: an atomic save gives the name a new
// inode, and any write a new modification time.
inline QHash<QString, QByteArray> fileStamps(const QString& root)
{
    QHash<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        struct stat info {};
        if (::stat(QFile::encodeName(path).constData(), &info) != 0)
            continue;
        files.insert(QDir(root).relativeFilePath(path),
                     QByteArray::number(qulonglong(info.st_ino)) + ':' + QByteArray::number(qlonglong(info.st_mtim.tv_sec))
                         + '.' + QByteArray::number(qlonglong(info.st_mtim.tv_nsec)));
    }
    return files;
}

}  // namespace tivorel::test
