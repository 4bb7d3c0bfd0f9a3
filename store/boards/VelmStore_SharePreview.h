#pragma once

#include "share/ShareExporter.h"
#include "share/ShareRequest.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore_Boards;

// The store's side of sharing one canvas: what the share is built from and the files its
// cards may hand over.
class VelmStore_SharePreview final
{
public:
    explicit VelmStore_SharePreview(VelmStore_Boards& boards);

    // What sharing the canvas would send, as the exporter builds it. Changes nothing in the
    // store beyond dropping vanished cards from the canvas's groups.
    ShareExporter::Result sharePreview(const std::optional<QUuid>& boardID, const ShareSettings& settings,
                                       const std::optional<QString>& note, const QSet<QUuid>& excludedCardIDs,
                                       const QSet<QUuid>& withheldFileCardIDs,
                                       const QSet<QUuid>& allowedExternalCardIDs);

    ShareRequest shareRequest(const std::optional<QUuid>& boardID, const ShareSettings& settings,
                              const std::optional<QString>& note, const QSet<QUuid>& excludedCardIDs,
                              const QSet<QUuid>& withheldFileCardIDs, const QSet<QUuid>& allowedExternalCardIDs);
    // The exporter's way back into the store; it holds the store weakly.
    ShareSources shareSources();

    // The file a card would share: its file, or an image card's picture. Only a file inside the
    // library or the app's own data, or one the card was made to refer to, is handed over, so
    // a card whose path was pasted in cannot carry any other file of the computer into a share.
    std::optional<QString> sharedFileURL(const VelmCard& card) const;
    // The existing files of a canvas's picture and file cards, in card order.
    QList<QString> shareMediaURLs(const std::optional<QUuid>& boardID) const;

private:
    VelmStore_Boards& m_boards;
};

}  // namespace tivorel
