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
    // A test build never asks the keyring, so it never touches the person's secrets.
    if (!usesKeychain(channel, true))
        return CredentialStore(directory);
    return CredentialStore(directory, SystemKeychain::probe(keychainService));
}

CredentialStore::CredentialStore(const QString& directory)
    : m_fileURL(QDir(directory).filePath(fileName))
    , m_directoryURL(directory)
{
}

CredentialStore::CredentialStore(const QString& directory, std::shared_ptr<CredentialKeychain> keychain)
    : m_fileURL(QDir(directory).filePath(fileName))
    , m_directoryURL(directory)
{
    useKeychain(m_state, m_fileURL, std::move(keychain));
}

CredentialStore::CredentialStore(const QString& directory, const KeyringProbe& probe)
    : m_fileURL(QDir(directory).filePath(fileName))
    , m_directoryURL(directory)
{
    // Until the answer comes, changes are noted so that they win over older keyring values.
    m_state->awaitingKeyring = true;
    std::weak_ptr<State> state = m_state;
    probe([state, fileURL = m_fileURL](std::shared_ptr<CredentialKeychain> keychain) {
        const auto live = state.lock();
        if (!live)
            return;
        useKeychain(live, fileURL, std::move(keychain));
    });
}

void CredentialStore::useKeychain(const std::shared_ptr<State>& state, const QString& fileURL,
                                  std::shared_ptr<CredentialKeychain> keychain)
{
    if (keychain) {
        state->keychain = std::move(keychain);
        carryFileOver(*state, fileURL);
    }
    state->awaitingKeyring = false;
    state->changedBeforeKeyring.clear();
}

std::optional<QString> CredentialStore::value(const QString& key) const
{
    if (m_state->keychain)
        return trimmedValue(m_state->keychain->read(key));
    const FileContents contents = readFile(m_fileURL);
    const QJsonValue value = contents.values.value(key);
    if (!value.isString())
        return std::nullopt;
    return trimmedValue(value.toString());
}

bool CredentialStore::set(const std::optional<QString>& value, const QString& key) const
{
    const std::optional<QString> trimmed = trimmedValue(value);
    if (m_state->keychain)
        return m_state->keychain->write(trimmed, key);
    if (!setInFile(trimmed, key))
        return false;
    if (m_state->awaitingKeyring)
        m_state->changedBeforeKeyring.insert(key);
    return true;
}

bool CredentialStore::setInFile(const std::optional<QString>& trimmed, const QString& key) const
{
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
    if (m_state->keychain)
        return m_state->keychain->accounts();
    QSet<QString> keys;
    const FileContents contents = readFile(m_fileURL);
    for (auto it = contents.values.begin(); it != contents.values.end(); ++it)
        keys.insert(it.key());
    return keys;
}

void CredentialStore::carryFileOver(const State& state, const QString& fileURL)
{
    const FileContents contents = readFile(fileURL);
    // A file we cannot read is left exactly as it is: deleting it would lose its secrets.
    if (contents.state == FileState::unusable)
        return;
    CredentialKeychain& keychain = *state.keychain;
    bool allWritten = true;
    // Removed while the keyring had not yet answered: gone from the keyring too.
    for (const QString& key : state.changedBeforeKeyring) {
        if (!contents.values.contains(key) && !keychain.write(std::nullopt, key))
            allWritten = false;
    }
    for (auto it = contents.values.begin(); it != contents.values.end(); ++it) {
        // The keyring's value wins over a file left from earlier, not over one set just now.
        if (!state.changedBeforeKeyring.contains(it.key()) && keychain.read(it.key()))
            continue;
        if (!keychain.write(it.value().toString(), it.key()))
            allWritten = false;
    }
    if (allWritten && contents.state == FileState::ok)
        QFile::remove(fileURL);
}

}  // namespace tivorel
