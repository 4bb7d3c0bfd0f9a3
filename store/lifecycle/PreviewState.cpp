#include "store/lifecycle/PreviewState.h"

#include "platform/Clock.h"
#include "store/core/VelmStore.h"

#include <QBuffer>
#include <QLoggingCategory>
#include <QSaveFile>

namespace tivorel {

Q_LOGGING_CATEGORY(lcPreviewState, "tivorel.store.preview")

namespace {

constexpr int kSnapshotQuality = 82;

bool writeJpeg(const QImage& image, const QString& path)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (image.isNull() || !buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "JPG", kSnapshotQuality))
        return false;
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

}  // namespace

PreviewState::PreviewState(VelmStore& store)
    : m_store(store)
{
}

QString PreviewState::snapshotPath(const QUuid& cardID) const
{
    return m_store.imageDirectory() + QStringLiteral("/preview-") + cardID.toString(QUuid::WithoutBraces).toUpper()
        + QStringLiteral(".jpg");
}

void PreviewState::savePreviewState(const QUuid& cardID, const QString& url, const std::optional<QString>& title,
                                    double scrollY, const std::optional<QImage>& snapshot, bool isOpen)
{
    std::optional<VelmCard> card = m_store.card(cardID);
    if (!card)
        return;
    if (snapshot) {
        const QString path = snapshotPath(cardID);
        if (writeJpeg(*snapshot, path))
            card->previewSnapshotPath = path;
        else
            qCInfo(lcPreviewState) << "a page picture could not be kept for card" << cardID;
    }
    card->lastPreviewURL = url;
    // The store keeps finite numbers only; a position that is not one keeps the earlier value.
    card->previewScrollY = scrollY;
    card->previewTitle = title;
    card->previewIsOpen = isOpen;
    m_store.setCard(*card);
    if (card->kind == CardKind::link && recordLinkVisit)
        recordLinkVisit(cardID, url, title, Clock::now());
}

void PreviewState::savePDFPreviewState(const QUuid& cardID, qint64 pageIndex, QPointF point, double scaleFactor)
{
    std::optional<VelmCard> card = m_store.card(cardID);
    if (!card)
        return;
    card->pdfPageIndex = pageIndex;
    card->pdfPointX = point.x();
    card->pdfPointY = point.y();
    card->pdfScaleFactor = scaleFactor;
    m_store.setCard(*card);
}

void PreviewState::releaseBrowsersUnderMemoryPressure()
{
    const std::optional<QUuid> reading = pageTheRunIsReading ? pageTheRunIsReading() : std::nullopt;
    for (qsizetype index = 0; index < m_store.cards().size(); ++index) {
        const VelmCard& card = m_store.cards().at(index);
        if (card.pageRuntime != PageRuntime::loading && card.pageRuntime != PageRuntime::active)
            continue;
        if (reading && card.id == *reading)
            continue;
        if (releaseRuntime) {
            releaseRuntime(index);
        } else {
            VelmCard closed = card;
            closed.pageRuntime = PageRuntime::closed;
            closed.previewIsOpen = false;
            m_store.setCard(closed);
        }
    }
    m_store.raiseInsightRevision();
}

}  // namespace tivorel
