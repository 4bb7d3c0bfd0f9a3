#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <optional>

namespace tivorel {

// One vector per card, kept with the fingerprint of the text it was made from so that an
// edited card is embedded again. Kept in "card-embeddings.json" of the data folder, written
// once a second after the last change; a cache, so what the last second held before quitting
// is simply asked for again. Main thread only.
class CardEmbeddingStore final
{
public:
    struct Entry
    {
        QString fingerprint;
        QByteArray vector;  // 32-bit floats, little-endian
        bool operator==(const Entry&) const = default;
    };

    // Reads the cache file; an unreadable one gives an empty cache.
    explicit CardEmbeddingStore(const QString& dataFolder);

    // The vector made from exactly this text, else none.
    std::optional<QList<float>> vector(const QUuid& cardID, const QString& fingerprint) const;
    void store(const QList<float>& vector, const QUuid& cardID, const QString& fingerprint);
    // Forgets the cards that are gone.
    void keepOnly(const QSet<QUuid>& cardIDs);
    void saveNow();
    // A save waits for a second without changes.
    bool savePending() const { return m_pendingSave.isActive(); }

    const QHash<QUuid, Entry>& entries() const { return m_entries; }
    QString filePath() const { return m_filePath; }

private:
    void scheduleSave();

    QString m_filePath;
    QHash<QUuid, Entry> m_entries;
    QTimer m_pendingSave;
};

}  // namespace tivorel
