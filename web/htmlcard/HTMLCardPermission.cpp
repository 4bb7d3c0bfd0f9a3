#include "web/htmlcard/HTMLCardPermission.h"

#include "store/json/JsonCodec.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace tivorel {

using namespace Qt::Literals::StringLiterals;

std::optional<HTMLCardPermission> HTMLCardPermission::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    HTMLCardPermission record{.decidedAt = 0};
    reader.required("cardID"_L1, record.cardID)
        .required("contentHash"_L1, record.contentHash)
        .optional("scripts"_L1, record.scripts)
        .required("hosts"_L1, record.hosts)
        .required("decidedAt"_L1, record.decidedAt);
    if (!reader.ok())
        return std::nullopt;
    return record;
}

QJsonObject HTMLCardPermission::toJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("cardID"_L1, cardID)
        .always("contentHash"_L1, contentHash)
        .ifSet("scripts"_L1, scripts)
        .always("hosts"_L1, hosts)
        .always("decidedAt"_L1, decidedAt);
    return writer.takeInOrder().toJsonObject();
}

std::optional<QString> HTMLCardPermission::contentHashOf(const QString& filePath)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return std::nullopt;
    return QString::fromLatin1(hash.result().toHex());
}

HTMLCardPermissionStore::HTMLCardPermissionStore(const QString& directory)
    : m_filePath(QDir(directory).filePath(QStringLiteral("html-card-permissions.json")))
{
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // A record that does not read is skipped; the rest still hold.
    const QJsonArray records = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue& value : records) {
        if (std::optional<HTMLCardPermission> record = HTMLCardPermission::fromJson(value))
            m_byHash.insert(record->contentHash, *record);
    }
}

std::optional<HTMLCardPermission> HTMLCardPermissionStore::permission(const QUuid& cardID,
                                                                      const QString& contentHash) const
{
    QMutexLocker locker(&m_lock);
    const auto it = m_byHash.constFind(contentHash);
    // Answers belong to the card they were given on, even where another card holds the same page.
    if (it == m_byHash.cend() || it->cardID != cardID)
        return std::nullopt;
    return *it;
}

bool HTMLCardPermissionStore::setScripts(const QUuid& cardID, const QString& contentHash,
                                         HTMLCardPermission::Answer answer)
{
    QMutexLocker locker(&m_lock);
    HTMLCardPermission record{.cardID = cardID, .contentHash = contentHash};
    if (const auto it = m_byHash.constFind(contentHash); it != m_byHash.cend() && it->cardID == cardID)
        record.hosts = it->hosts;
    record.scripts = answer;
    record.decidedAt = Clock::now();
    m_byHash.insert(contentHash, record);
    return save();
}

bool HTMLCardPermissionStore::save() const
{
    QJsonArray records;
    for (const HTMLCardPermission& record : m_byHash)
        records.append(record.toJson());
    QSaveFile out(m_filePath);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    out.write(QJsonDocument(records).toJson(QJsonDocument::Indented));
    return out.commit();
}

}  // namespace tivorel
