#include "store/library/TrashStore.h"

#include "platform/Clock.h"
#include "store/json/JsonCodec.h"
#include "store/library/LibraryPaths.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace tivorel {

namespace {

using json::uuidText;

std::optional<QUuid> uuidOrNilFrom(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QUuid id = QUuid::fromString(value.toString());
    if (id.isNull() && value.toString() != QLatin1String("00000000-0000-0000-0000-000000000000"))
        return std::nullopt;
    return id;
}

}  // namespace

QJsonObject TrashStore::Entry::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("cardID"), uuidText(cardID));
    object.insert(QStringLiteral("deletedAt"), deletedAt);
    if (originBoardID)
        object.insert(QStringLiteral("originBoardID"), uuidText(*originBoardID));
    object.insert(QStringLiteral("originBoardName"), originBoardName);
    if (originFolderPath)
        object.insert(QStringLiteral("originFolderPath"), *originFolderPath);
    if (originFileName)
        object.insert(QStringLiteral("originFileName"), *originFileName);
    if (groupName)
        object.insert(QStringLiteral("groupName"), *groupName);
    object.insert(QStringLiteral("originX"), originX);
    object.insert(QStringLiteral("originY"), originY);
    return object;
}

std::optional<TrashStore::Entry> TrashStore::Entry::fromJson(const QJsonObject& object, QString* failedKey)
{
    auto fail = [&](const char* key) -> std::optional<Entry> {
        if (failedKey)
            *failedKey = QString::fromLatin1(key);
        return std::nullopt;
    };
    auto optionalText = [&](const char* key, std::optional<QString>& out) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            return true;
        if (!value.isString())
            return false;
        out = value.toString();
        return true;
    };

    Entry entry;
    const auto card = uuidOrNilFrom(object.value(QLatin1String("cardID")));
    if (!card)
        return fail("cardID");
    entry.cardID = *card;
    const QJsonValue deleted = object.value(QLatin1String("deletedAt"));
    if (!deleted.isDouble())
        return fail("deletedAt");
    entry.deletedAt = deleted.toDouble();
    const QJsonValue board = object.value(QLatin1String("originBoardID"));
    if (!board.isUndefined() && !board.isNull()) {
        const auto id = uuidOrNilFrom(board);
        if (!id)
            return fail("originBoardID");
        entry.originBoardID = *id;
    }
    const QJsonValue name = object.value(QLatin1String("originBoardName"));
    if (!name.isString())
        return fail("originBoardName");
    entry.originBoardName = name.toString();
    if (!optionalText("originFolderPath", entry.originFolderPath))
        return fail("originFolderPath");
    if (!optionalText("originFileName", entry.originFileName))
        return fail("originFileName");
    if (!optionalText("groupName", entry.groupName))
        return fail("groupName");
    const QJsonValue x = object.value(QLatin1String("originX"));
    if (!x.isDouble())
        return fail("originX");
    entry.originX = x.toDouble();
    const QJsonValue y = object.value(QLatin1String("originY"));
    if (!y.isDouble())
        return fail("originY");
    entry.originY = y.toDouble();
    return entry;
}

QByteArray TrashStore::encode(const QHash<QUuid, Entry>& entries)
{
    QJsonArray pairs;
    for (auto it = entries.begin(); it != entries.end(); ++it) {
        pairs.append(uuidText(it.key()));
        pairs.append(it.value().toJson());
    }
    return QJsonDocument(pairs).toJson(QJsonDocument::Compact);
}

std::optional<QHash<QUuid, TrashStore::Entry>> TrashStore::decode(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray pairs = document.array();
    if (pairs.size() % 2 != 0)
        return std::nullopt;
    QHash<QUuid, Entry> entries;
    for (qsizetype i = 0; i < pairs.size(); i += 2) {
        const auto id = uuidOrNilFrom(pairs.at(i));
        if (!id || !pairs.at(i + 1).isObject())
            return std::nullopt;
        const auto entry = Entry::fromJson(pairs.at(i + 1).toObject());
        if (!entry)
            return std::nullopt;
        entries.insert(*id, *entry);
    }
    return entries;
}

TrashStore::TrashStore(const QString& dataFolder)
    : m_file(QDir(dataFolder).filePath(fileName))
{
    const DataFile::ReadResult file = m_file.read();
    if (file.status == DataFile::ReadStatus::missing)
        return;
    const auto decoded = file.status == DataFile::ReadStatus::ok ? decode(file.bytes) : std::nullopt;
    if (decoded)
        m_entries = *decoded;
    else
        m_file.markUnreadable();  // its restore origins are kept aside, not overwritten
}

void TrashStore::add(const Entry& entry)
{
    m_entries.insert(entry.cardID, entry);
    save();
}

std::optional<TrashStore::Entry> TrashStore::take(const QUuid& cardID)
{
    const auto it = m_entries.find(cardID);
    if (it == m_entries.end())
        return std::nullopt;
    Entry entry = it.value();
    m_entries.erase(it);
    save();
    return entry;
}

std::optional<TrashStore::Entry> TrashStore::entry(const QUuid& cardID) const
{
    const auto it = m_entries.find(cardID);
    if (it == m_entries.end())
        return std::nullopt;
    return it.value();
}

void TrashStore::prune(const QSet<QUuid>& keeping)
{
    const qsizetype before = m_entries.size();
    m_entries.removeIf([&](const auto& item) { return !keeping.contains(item.key()); });
    if (m_entries.size() != before)
        save();
}

void TrashStore::replaceFolderPrefix(const QString& oldPrefix, const QString& newPrefix)
{
    bool changed = false;
    for (Entry& entry : m_entries) {
        if (!entry.originFolderPath)
            continue;
        if (const auto replaced = LibraryPaths::replacingPrefix(*entry.originFolderPath, oldPrefix, newPrefix)) {
            entry.originFolderPath = *replaced;
            changed = true;
        }
    }
    if (changed)
        save();
}

void TrashStore::save()
{
    m_lastSaveSucceeded = m_file.write(encode(m_entries), Clock::nowDateTime()).ok();
}

}  // namespace tivorel
