#pragma once

#include "platform/Timestamp.h"
#include "store/records/CardKind.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tivorel {

// The document of a share bundle (share.json), as far as reading a bundle into the library
// needs it. Reading is strict: a missing required key or a value of the wrong type fails the
// whole document, except the connection and relative-date lists, whose unreadable entries are
// skipped.
struct SharedFrame
{
    double x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SharedFrame&) const = default;
};

struct SharedImageFit
{
    double scale = 1, offsetX = 0, offsetY = 0;
    bool operator==(const SharedImageFit&) const = default;
};

struct SharedLink
{
    QString url, title, summary, siteName;
    std::optional<QString> thumbnailAssetID;
    bool operator==(const SharedLink&) const = default;
};

struct SharedAttachment
{
    std::optional<QString> assetID;
    QString filename;
    qint64 byteCount = 0;
    QString mediaType;
    bool operator==(const SharedAttachment&) const = default;
};

struct SharedCard
{
    QUuid id;
    CardKind kind = CardKind::text;
    QString title, text, source;
    QStringList tags;
    std::optional<Timestamp> createdAt;
    std::optional<qint64> day;
    SharedFrame frame;
    std::optional<QUuid> groupID;
    std::optional<SharedLink> link;
    std::optional<SharedAttachment> attachment;
    std::optional<SharedImageFit> imageFit;
    std::optional<bool> isGuide;
    bool operator==(const SharedCard&) const = default;
};

struct SharedGroup
{
    QUuid id;
    QString name;
    QList<QUuid> cardIDs;
    qint64 colorIndex = 0;
    bool operator==(const SharedGroup&) const = default;
};

struct SharedAsset
{
    QString id, filename;
    qint64 byteCount = 0;
    QString mediaType;
    // Where the bytes lie inside the bundle: "assets/<id>" plus a short plain extension.
    QString path() const;
    bool operator==(const SharedAsset&) const = default;
};

struct SharedPanel
{
    QString name;
    std::optional<QString> guide;
    QJsonObject spec;  // the panel document in its own JSON form, kept as read
    bool operator==(const SharedPanel&) const = default;
};

struct SharedConnection
{
    QUuid id, from, to;
    std::optional<QString> label, note;
    bool operator==(const SharedConnection&) const = default;
};

// One date written out into a card's text when the canvas was packaged, so that it can be
// moved to the day on which the canvas is opened.
struct SharedRelativeDate
{
    QUuid card;
    qint64 line = 0;    // 0-based, the text split at line feeds
    qint64 offset = 0;  // days from the packaging day
    QString written;    // the date exactly as written into that line
    bool operator==(const SharedRelativeDate&) const = default;
};

struct ShareSettings
{
    bool allowsIndexing = false;
    bool allowsDownload = true;
    std::optional<Timestamp> expiresAt;
    std::optional<QString> canvasURL;
    bool operator==(const ShareSettings&) const = default;
};

struct SharedCanvas
{
    QString format = QStringLiteral("tivorel.share.v1");
    std::optional<Timestamp> publishedAt;
    QString title;
    std::optional<QString> note;
    ShareSettings settings;
    QList<SharedCard> cards;
    QList<SharedGroup> groups;
    QList<SharedAsset> assets;
    std::optional<QString> author;
    std::optional<QString> kind;
    std::optional<qint64> revision;
    std::optional<SharedPanel> panel;
    std::optional<QList<SharedConnection>> connections;
    std::optional<QList<SharedRelativeDate>> relativeDates;
    bool operator==(const SharedCanvas&) const = default;

    // None when the object is not a complete document.
    static std::optional<SharedCanvas> fromJson(const QJsonObject& object);
};

namespace ShareFormat {
inline constexpr const char* currentFormat = "tivorel.share.v1";
// Whether a path named by a document may be opened inside a bundle: "assets/" and one plain
// file name, nothing that could climb out of the folder.
bool isSafeAssetPath(const QString& path);
}  // namespace ShareFormat

}  // namespace tivorel
