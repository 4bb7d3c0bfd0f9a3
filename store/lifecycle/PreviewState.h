#pragma once

#include "platform/Timestamp.h"

#include <QImage>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore;

// What the web-page and PDF sessions of cards hand back to the store: a page's address,
// scroll position, title and picture, a PDF's page and position, and the closing of live pages
// when memory runs short. Kept in the card so it shows its last page after a restart.
class PreviewState final
{
public:
    explicit PreviewState(VelmStore& store);

    // The picture goes to Images/preview-<ID>.jpg (a newer one replaces it); a picture that
    // cannot be written is skipped and the other values are still kept. A link card also
    // records a visit to the page.
    void savePreviewState(const QUuid& cardID, const QString& url, const std::optional<QString>& title, double scrollY,
                          const std::optional<QImage>& snapshot, bool isOpen);
    void savePDFPreviewState(const QUuid& cardID, qint64 pageIndex, QPointF point, double scaleFactor);
    // Closes every loading or active page except the one an agent run is reading.
    void releaseBrowsersUnderMemoryPressure();

    QString snapshotPath(const QUuid& cardID) const;

    // Installed where link history and agent runs are wired. Without them a visit is not
    // recorded, no page counts as being read, and a page is closed by marking its card.
    std::function<void(const QUuid& cardID, const QString& url, const std::optional<QString>& title, Timestamp at)>
        recordLinkVisit;
    std::function<std::optional<QUuid>()> pageTheRunIsReading;
    std::function<void(qsizetype index)> releaseRuntime;

private:
    VelmStore& m_store;
};

}  // namespace tivorel
