#include "store/services/CredentialStore.h"

#include "app/BuildIdentity.h"
#include "platform/Clock.h"
#include "store/persistence/DataFile.h"
#include "store/persistence/OwnerOnlyFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace tivorel {

namespace {

enum class FileState { missing, ok, unusable };

struct FileContents
{
    FileState state = FileState::missing;
    QJsonObject values;
};

FileContents readFile(const QString& path)
{
    const DataFile::ReadResult file = DataFile::read(path);
    if (file.status == DataFile::ReadStatus::missing)
        return {FileState::missing, {}};
    if (file.status == DataFile::ReadStatus::unreadable)
        return {FileState::unusable, {}};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {FileState::unusable, {}};
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return {FileState::unusable, {}};
    }
    return {FileState::ok, object};
}

std::optional<QString> trimmedValue(const std::optional<QString>& value)
{
    if (!value)
        return std::nullopt;
    qsizetype start = 0;
    qsizetype end = value->size();
    while (start < end && value->at(start).isSpace())
        ++start;
    while (end > start && value->at(end - 1).isSpace())
        --end;
    if (start == end)
        return std::nullopt;
    return value->mid(start, end - start);
}

// Creates the folder and any missing parents, each readable by its owner only.
bool makeOwnerOnlyFolder(const QString& path)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    if (QFileInfo(clean).isDir())
        return true;
    const QString parent = QFileInfo(clean).path();
    if (parent != clean && !makeOwnerOnlyFolder(parent))
        return false;
    return ::mkdir(QFile::encodeName(clean).constData(), 0700) == 0 || QFileInfo(clean).isDir();
}

bool save(const QString& directory, const QString& path, const QJsonObject& values)
{
    if (!makeOwnerOnlyFolder(directory))
        return false;
    const QByteArray bytes = QJsonDocument(values).toJson(QJsonDocument::Compact);
    if (!OwnerOnlyFile::write(path, bytes))
        return false;
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

}  // namespace

bool CredentialStore::usesKeychain(const std::optional<QString>& channel, bool keyringAnswers)
{
    if (channel && *channel == QLatin1String("test"))
        return false;
    return keyringAnswers;
}

CredentialStore CredentialStore::forThisApp(const QString& directory)
{
    const auto channel = BuildIdentity::channel();
    const bool testBuild = channel && *channel == QLatin1String("test");
    // A test build never asks the keyring, so it never touches the person's secrets.
    if (!usesKeychain(channel, !testBuild && SystemKeychain::answers(keychainService)))
        return CredentialStore(directory);
    return CredentialStore(directory, std::make_shared<SystemKeychain>(keychainService));
}

CredentialStore::CredentialStore(const QString& directory)
    : m_fileURL(QDir(directory).filePath(fileName))
    , m_directoryURL(directory)
{
}

CredentialStore::CredentialStore(const QString& directory, std::shared_ptr<CredentialKeychain> keychain)
    : m_fileURL(QDir(directory).filePath(fileName))
    , m_directoryURL(directory)
    , m_keychain(std::move(keychain))
{
    if (m_keychain)
        carryFileOver();
}

std::optional<QString> CredentialStore::value(const QString& key) const
{
    if (m_keychain)
        return trimmedValue(m_keychain->read(key));
    const FileContents contents = readFile(m_fileURL);
    const QJsonValue value = contents.values.value(key);
    if (!value.isString())
        return std::nullopt;
    return trimmedValue(value.toString());
}

bool CredentialStore::set(const std::optional<QString>& value, const QString& key) const
{
    const std::optional<QString> trimmed = trimmedValue(value);
    if (m_keychain)
        return m_keychain->write(trimmed, key);

    FileContents contents = readFile(m_fileURL);
    if (contents.state == FileState::unusable) {
        // Rewriting a file we could not read would wipe every other secret in it: keep it
        // aside (still owner-only) first, and refuse when even that is impossible.
        const auto kept = DataFile::keepAside(m_fileURL, Clock::nowDateTime());
        if (!kept)
            return false;
        QFile::setPermissions(*kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        contents.values = {};
    }
    if (trimmed)
        contents.values.insert(key, *trimmed);
    else
        contents.values.remove(key);
    return save(m_directoryURL, m_fileURL, contents.values);
}

QSet<QString> CredentialStore::storedKeys() const
{
    if (m_keychain)
        return m_keychain->accounts();
    QSet<QString> keys;
    const FileContents contents = readFile(m_fileURL);
    for (auto it = contents.values.begin(); it != contents.values.end(); ++it)
        keys.insert(it.key());
    return keys;
}

void CredentialStore::carryFileOver() const
{
    const FileContents contents = readFile(m_fileURL);
    // A file we cannot read is left exactly as it is: deleting it would lose its secrets.
    if (contents.state != FileState::ok)
        return;
    bool allWritten = true;
    for (auto it = contents.values.begin(); it != contents.values.end(); ++it) {
        if (m_keychain->read(it.key()))
            continue;  // the keyring's value wins
        if (!m_keychain->write(it.value().toString(), it.key()))
            allWritten = false;
    }
    if (allWritten)
        QFile::remove(m_fileURL);
}

}  // namespace tivorel
