#pragma once

#include "store/persistence/DataFile.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <optional>

namespace tivorel {

// The cache of the text read from the documents behind cards, so a document is read again
// only when its file changes. Kept in "document-text.json" of the data folder and written
// 0.5 s after the last change. Main thread.
class ExtractedTextStore final
{
public:
    static inline const QString fileName = QStringLiteral("document-text.json");
    static constexpr int saveDelayMs = 500;

    explicit ExtractedTextStore(const QString& dataFolder);
    ~ExtractedTextStore();

    ExtractedTextStore(const ExtractedTextStore&) = delete;
    ExtractedTextStore& operator=(const ExtractedTextStore&) = delete;

    QString fileURL() const { return m_fileURL; }

    // The stored text; none when there is no entry or its text is empty.
    std::optional<QString> text(const QUuid& cardID) const;
    bool needsExtraction(const QUuid& cardID, const QString& fingerprint) const;
    void store(const QString& text, const QString& fingerprint, const QUuid& cardID);
    void prune(const QSet<QUuid>& keeping);
    void saveNow();
    bool hasPendingSave() const { return m_pendingSave.isActive(); }

    // "<size>-<modification time in whole seconds since 1970>", each -1 when unknown.
    static QString fingerprint(const QString& path);

private:
    struct Entry
    {
        QString text;
        QString fingerprint;
    };

    void scheduleSave();
    static QString key(const QUuid& cardID);

    QHash<QString, Entry> m_entries;
    QString m_fileURL;
    GuardedDataFile m_file;
    QTimer m_pendingSave;
};

}  // namespace tivorel
