#include "ai/CardEmbeddingStore.h"

#include "store/persistence/DataFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>

namespace tivorel {

namespace {

QByteArray bytesOf(const QList<float>& vector)
{
    QByteArray bytes(vector.size() * qsizetype(sizeof(float)), Qt::Uninitialized);
    for (qsizetype i = 0; i < vector.size(); ++i)
        qToLittleEndian(vector[i], bytes.data() + i * qsizetype(sizeof(float)));
    return bytes;
}

}  // namespace

CardEmbeddingStore::CardEmbeddingStore(const QString& dataFolder)
    : m_filePath(QDir(dataFolder).filePath(QStringLiteral("card-embeddings.json")))
{
    m_pendingSave.setSingleShot(true);
    m_pendingSave.setInterval(1000);
    QObject::connect(&m_pendingSave, &QTimer::timeout, [this] { saveNow(); });

    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QUuid id = QUuid::fromString(it.key());
        const QJsonObject entry = it.value().toObject();
        const QJsonValue fingerprint = entry.value(QLatin1String("fingerprint"));
        const QJsonValue vector = entry.value(QLatin1String("vector"));
        if (id.isNull() || !fingerprint.isString() || !vector.isString())
            continue;
        const auto decoded = QByteArray::fromBase64Encoding(vector.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded)
            m_entries.insert(id, {fingerprint.toString(), *decoded});
    }
}

std::optional<QList<float>> CardEmbeddingStore::vector(const QUuid& cardID, const QString& fingerprint) const
{
    const auto it = m_entries.constFind(cardID);
    if (it == m_entries.cend() || it->fingerprint != fingerprint)
        return std::nullopt;
    QList<float> vector(it->vector.size() / qsizetype(sizeof(float)));
    for (qsizetype i = 0; i < vector.size(); ++i)
        vector[i] = qFromLittleEndian<float>(it->vector.constData() + i * qsizetype(sizeof(float)));
    return vector;
}

void CardEmbeddingStore::store(const QList<float>& vector, const QUuid& cardID, const QString& fingerprint)
{
    m_entries.insert(cardID, {fingerprint, bytesOf(vector)});
    scheduleSave();
}

void CardEmbeddingStore::keepOnly(const QSet<QUuid>& cardIDs)
{
    const qsizetype before = m_entries.size();
    m_entries.removeIf([&cardIDs](const auto& entry) { return !cardIDs.contains(entry.key()); });
    if (m_entries.size() != before)
        scheduleSave();
}

void CardEmbeddingStore::scheduleSave()
{
    m_pendingSave.start();
}

void CardEmbeddingStore::saveNow()
{
    m_pendingSave.stop();
    QJsonObject object;
    for (auto it = m_entries.cbegin(); it != m_entries.cend(); ++it)
        object.insert(it.key().toString(QUuid::WithoutBraces),
                      QJsonObject{{QStringLiteral("fingerprint"), it->fingerprint},
                                  {QStringLiteral("vector"), QString::fromLatin1(it->vector.toBase64())}});
    // A failed write is left for the next change to try again: this is only a cache.
    DataFile::write(m_filePath, QJsonDocument(object).toJson(QJsonDocument::Compact));
}

}  // namespace tivorel
