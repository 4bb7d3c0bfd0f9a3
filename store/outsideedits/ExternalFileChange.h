#pragma once

#include "platform/Timestamp.h"
#include "store/persistence/DataFile.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// One change of a card's library file made outside the app, waiting for the person to keep
// it or bring the earlier text back.
struct ExternalFileChange
{
    enum class Kind { changed, removed, removedFile };

    QUuid card;
    QString path;
    Kind kind = Kind::changed;
    Timestamp at = 0;
    std::optional<QString> before;
    std::optional<QString> beforeTitle;

    bool operator==(const ExternalFileChange&) const = default;

    static QString rawValue(Kind kind);
    static std::optional<Kind> kindFromRawValue(const QString& text);

    QJsonObject toJson() const;
    static std::optional<ExternalFileChange> fromJson(const QJsonObject& object, QString* failedKey = nullptr);

    // The editor named on an "edited-by:" line of the text's front-matter header (cut to 40
    // characters), or none. Only the writer's claim: any program can write any name there.
    static std::optional<QString> editor(const QString& text);
};

// The list's file, "external-changes.json" in the data folder. A file that could not be read
// loads as an empty list and is kept aside before the first save replaces it.
class ExternalChangesFile final
{
public:
    static inline const QString fileName = QStringLiteral("external-changes.json");

    explicit ExternalChangesFile(const QString& dataFolder);

    QString path() const { return m_file.path(); }
    QList<ExternalFileChange> load();
    bool save(const QList<ExternalFileChange>& changes);

    static QByteArray encode(const QList<ExternalFileChange>& changes);
    static std::optional<QList<ExternalFileChange>> decode(const QByteArray& bytes);

private:
    GuardedDataFile m_file;
};

}  // namespace tivorel
