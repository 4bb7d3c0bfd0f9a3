#include "store/boards/VelmStore_SharePreview.h"

#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/library/LibraryPaths.h"
#include "store/links/VelmStore_LinkPreviews.h"

#include <QDateTime>
#include <QPointer>

namespace tivorel {

VelmStore_SharePreview::VelmStore_SharePreview(VelmStore_Boards& boards)
    : m_boards(boards)
{
}

ShareExporter::Result VelmStore_SharePreview::sharePreview(const std::optional<QUuid>& boardID,
                                                          const ShareSettings& settings,
                                                          const std::optional<QString>& note,
                                                          const QSet<QUuid>& excludedCardIDs,
                                                          const QSet<QUuid>& withheldFileCardIDs,
                                                          const QSet<QUuid>& allowedExternalCardIDs)
{
    return ShareExporter::build(
        shareRequest(boardID, settings, note, excludedCardIDs, withheldFileCardIDs, allowedExternalCardIDs),
        shareSources());
}

ShareRequest VelmStore_SharePreview::shareRequest(const std::optional<QUuid>& boardID, const ShareSettings& settings,
                                                  const std::optional<QString>& note,
                                                  const QSet<QUuid>& excludedCardIDs,
                                                  const QSet<QUuid>& withheldFileCardIDs,
                                                  const QSet<QUuid>& allowedExternalCardIDs)
{
    VelmStore& store = m_boards.store();
    ShareRequest request;
    const auto board = boardID ? m_boards.board(*boardID) : std::nullopt;
    request.title = board ? board->name : m_boards.creation().defaultBoardName();
    request.note = note;
    request.settings = settings;
    for (const VelmCard& card : store.cards()) {
        if (card.boardID == boardID)
            request.cards << card;
    }
    request.groups = store.activeCanvas().prunedClusters(boardID);
    for (const CardRelation& r : store.relations()) {
        const auto source = store.card(r.source.cardID);
        const auto target = store.card(r.target.cardID);
        if (source && target && source->boardID == boardID && target->boardID == boardID)
            request.relations << r;
    }
    request.excludedCardIDs = excludedCardIDs;
    request.withheldFileCardIDs = withheldFileCardIDs;
    request.allowedExternalCardIDs = allowedExternalCardIDs;
    request.publishedAt = m_boards.now();
    return request;
}

ShareSources VelmStore_SharePreview::shareSources()
{
    QPointer<VelmStore> store(&m_boards.store());
    ShareSources sources;
    sources.link = [store](const QString& address) -> std::optional<LinkPreview> {
        if (!store)
            return std::nullopt;
        auto preview = store->linkPreviews().linkPreviews().preview(address);
        // The stored picture is a name inside the image folder; the exporter reads it by path.
        if (preview && preview->imagePath)
            preview->imagePath = store->imageDirectory() + u'/' + *preview->imagePath;
        return preview;
    };
    sources.fileURL = [this, store](const VelmCard& card) -> std::optional<QString> {
        if (!store)
            return std::nullopt;
        return sharedFileURL(card);
    };
    return sources;
}

std::optional<QString> VelmStore_SharePreview::sharedFileURL(const VelmCard& card) const
{
    QString path;
    if (card.filePath)
        path = *card.filePath;
    else if (card.kind == CardKind::image)
        path = card.body;
    if (path.isEmpty() || !LibraryPaths::exists(path))
        return std::nullopt;
    const auto root = m_boards.libraryRoot();
    const bool known = card.isExternalFileReference.value_or(false)
        || (root && LibraryPaths::isInside(path, *root))
        || LibraryPaths::isInside(path, m_boards.store().dataFolderPath());
    if (!known)
        return std::nullopt;
    return path;
}

QList<QString> VelmStore_SharePreview::shareMediaURLs(const std::optional<QUuid>& boardID) const
{
    QList<QString> urls;
    for (const VelmCard& card : m_boards.store().cards()) {
        if (card.boardID != boardID || (card.kind != CardKind::image && card.kind != CardKind::file))
            continue;
        if (const auto url = sharedFileURL(card))
            urls << *url;
    }
    return urls;
}

}  // namespace tivorel
