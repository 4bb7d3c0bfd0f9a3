#include "store/files/ExtractedTextStore.h"

#include "platform/Clock.h"
#include "store/persistence/DataFile.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <sys/stat.h>

namespace tivorel {

ExtractedTextStore::ExtractedTextStore(const QString& dataFolder)
    : m_fileURL(QDir(dataFolder).filePath(fileName))
    , m_file(m_fileURL)
{
    m_pendingSave.setSingleShot(true);
    m_pendingSave.setInterval(saveDelayMs);
    m_pendingSave.callOnTimeout([this] { saveNow(); });

    // A damaged cache reads as empty: every document is read again and the file rewritten.
    const DataFile::ReadResult file = m_file.read();
    if (file.status != DataFile::ReadStatus::ok)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(file.bytes);
    if (!document.isObject())
        return;
    QHash<QString, Entry> entries;
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QJsonObject value = it.value().toObject();
        const QJsonValue text = value.value(QLatin1String("text"));
        const QJsonValue print = value.value(QLatin1String("fingerprint"));
        if (!it.value().isObject() || !text.isString() || !print.isString())
            return;
        entries.insert(it.key(), Entry{text.toString(), print.toString()});
    }
    m_entries = std::move(entries);
}

ExtractedTextStore::~ExtractedTextStore() = default;

QString ExtractedTextStore::key(const QUuid& cardID)
{
    return cardID.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QString> ExtractedTextStore::text(const QUuid& cardID) const
{
    const auto it = m_entries.find(key(cardID));
    if (it == m_entries.end() || it->text.isEmpty())
        return std::nullopt;
    return it->text;
}

bool ExtractedTextStore::needsExtraction(const QUuid& cardID, const QString& fingerprint) const
{
    const auto it = m_entries.find(key(cardID));
    return it == m_entries.end() || it->fingerprint != fingerprint;
}

void ExtractedTextStore::store(const QString& text, const QString& fingerprint, const QUuid& cardID)
{
    m_entries.insert(key(cardID), Entry{text, fingerprint});
    scheduleSave();
}

void ExtractedTextStore::prune(const QSet<QUuid>& keeping)
{
    QSet<QString> keys;
    for (const QUuid& id : keeping)
        keys.insert(key(id));
    const qsizetype before = m_entries.size();
    m_entries.removeIf([&](const auto& item) { return !keys.contains(item.key()); });
    if (m_entries.size() != before)
        scheduleSave();
}

void ExtractedTextStore::scheduleSave()
{
    m_pendingSave.start();  // restarting cancels the earlier one
}

void ExtractedTextStore::saveNow()
{
    m_pendingSave.stop();
    QJsonObject object;
    for (auto it = m_entries.begin(); it != m_entries.end(); ++it) {
        object.insert(it.key(), QJsonObject{{QStringLiteral("text"), it->text},
                                            {QStringLiteral("fingerprint"), it->fingerprint}});
    }
    // A failed write leaves the old file; the entries are written again with the next save.
    // The same entries as on disk write nothing.
    m_file.write(QJsonDocument(object).toJson(QJsonDocument::Compact), Clock::nowDateTime());
}

QString ExtractedTextStore::fingerprint(const QString& path)
{
    struct stat status {};
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return QStringLiteral("-1--1");
    return QString::number(qint64(status.st_size)) + QLatin1Char('-') + QString::number(qint64(status.st_mtim.tv_sec));
}

}  // namespace tivorel
