#pragma once

#include "platform/Timestamp.h"
#include "store/persistence/DataFile.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// Where each card now in Recently Deleted came from, so it can go back exactly there:
// one entry per card, kept in "trash.json" of the data folder and saved after every change.
class TrashStore final
{
public:
    struct Entry
    {
        QUuid cardID;
        Timestamp deletedAt = 0;
        std::optional<QUuid> originBoardID;
        QString originBoardName;
        std::optional<QString> originFolderPath;
        std::optional<QString> originFileName;
        std::optional<QString> groupName;
        double originX = 0;
        double originY = 0;

        bool operator==(const Entry&) const = default;

        QJsonObject toJson() const;
        // None, with the failing key in *failedKey, when a required key is missing or wrong.
        static std::optional<Entry> fromJson(const QJsonObject& object, QString* failedKey = nullptr);
    };

    static inline const QString fileName = QStringLiteral("trash.json");

    // Reads "trash.json" in the data folder at once; a missing or unreadable file reads as
    // empty, and an unreadable one is kept aside before the first save replaces it.
    explicit TrashStore(const QString& dataFolder);

    QString fileURL() const { return m_file.path(); }
    const QHash<QUuid, Entry>& entries() const { return m_entries; }

    void add(const Entry& entry);
    std::optional<Entry> take(const QUuid& cardID);
    std::optional<Entry> entry(const QUuid& cardID) const;
    void prune(const QSet<QUuid>& keeping);
    // Origin folders at `oldPrefix` or below it now point below `newPrefix` (the folder moved).
    void replaceFolderPrefix(const QString& oldPrefix, const QString& newPrefix);

    // False after the last save could not be written (the entries stay in memory and the
    // next change writes them again).
    bool lastSaveSucceeded() const { return m_lastSaveSucceeded; }

    static QByteArray encode(const QHash<QUuid, Entry>& entries);
    static std::optional<QHash<QUuid, Entry>> decode(const QByteArray& bytes);

private:
    void save();

    QHash<QUuid, Entry> m_entries;
    GuardedDataFile m_file;
    bool m_lastSaveSucceeded = true;
};

}  // namespace tivorel
