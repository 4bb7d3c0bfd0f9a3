#pragma once

#include "platform/Timestamp.h"
#include "relations/CardRelation.h"
#include "share/SharedCanvas.h"
#include "store/records/AISuggestedCluster.h"
#include "store/records/VelmCard.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

// Date placeholders in shared texts: "{{date:+3}}" becomes the date three days from today.
namespace ShareTemplate {
QString resolve(const QString& text, const QDate& today);
// The date `offset` days from today as "yyyy-MM-dd"; none when there is no such date.
std::optional<QString> written(qint64 offset, const QDate& today);
// Moves the dates recorded for `card` when its canvas was packaged to the same distance from
// today. Only the recorded occurrences on their recorded lines change; other dates stay.
QString rebased(const QString& text, const QUuid& card, const QList<SharedRelativeDate>& dates, const QDate& today);
// A template card's creation time: noon of today plus `day` days, plus `order` seconds so
// dated cards keep the order they were shared in.
Timestamp date(qint64 day, int order, const QDate& today);
}  // namespace ShareTemplate

// Reads a bundle folder and turns its document into new records for a canvas. Writes
// nothing and keeps no state.
namespace ShareImporter {

struct Failure
{
    enum class Kind { unreadable, notABundle };
    Kind kind = Kind::notABundle;
    QString format;  // the tag found, for unreadable
    QString description() const;
};

struct Prepared
{
    QString boardName;
    std::optional<QString> note;
    QList<VelmCard> cards;
    QList<AISuggestedCluster> groups;
    QHash<QUuid, QString> files;      // new card id -> path of its file inside the bundle
    QHash<QUuid, QString> filenames;  // new card id -> the file's name as shared
    std::optional<Timestamp> publishedAt;
    std::optional<SharedPanel> panel;
    QList<CardRelation> relations;
};

// The document of the bundle, or why it cannot be taken in.
std::optional<SharedCanvas> read(const QString& bundle, Failure* failure);

// What a bundle may hold: the document is read whole, and each file is copied into the
// library while the person waits, so neither may be large enough to stall the app or fill the
// disk. A file over its cap, or over what is left of the whole bundle's, is left out.
inline constexpr qint64 maxDocumentBytes = 32LL * 1024 * 1024;
inline constexpr qint64 maxAssetBytes = 256LL * 1024 * 1024;
inline constexpr qint64 maxBundleAssetBytes = 1024LL * 1024 * 1024;

// Whether `path` (an asset named by the document) may be taken in: a plain file that lies in
// the bundle itself (no link pointing elsewhere), of the size the document gave.
bool isAssetFileInBundle(const QString& path, const QString& bundle, qint64 byteCount);

// A file named by a document that is missing, lies outside the bundle or breaks the size limits
// gives a card that only names it.
Prepared prepare(const SharedCanvas& canvas, const QString& bundle, const std::optional<QUuid>& boardID,
                 const QDate& today, const std::function<QUuid()>& makeID = [] { return QUuid::createUuid(); });

// Connections as confirmed relations between the new cards: none to itself, none twice for
// one pair, at most four per card.
QList<CardRelation> lines(const QList<SharedConnection>& connections, const QHash<QUuid, QUuid>& identities,
                          int cardCount, const std::function<QUuid()>& makeID);

}  // namespace ShareImporter

}  // namespace tivorel
