#include "store/capture/VelmStore_WebCapture.h"

#include "app/Localization.h"
#include "store/capture/VelmStore_Capture.h"
#include "store/content/CardContentHost.h"
#include "store/content/CardTextMeasures.h"
#include "store/content/ImageCardGeometry.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/files/ExtractedTextStore.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FileCards.h"
#include "store/library/VelmStore_Library.h"
#include "store/links/LinkAddressSupport.h"
#include "store/records/StoreRecords.h"
#include "store/records/VelmCard.h"
#include "store/services/VelmStore_Services.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSaveFile>
#include <QSizeF>
#include <QUrl>

namespace tivorel {

namespace {

// A picture the image card can show: any format Qt reads, kept as PNG.
std::optional<QByteArray> pngOf(const QByteArray& data)
{
    const QImage picture = QImage::fromData(data);
    QByteArray png;
    QBuffer buffer(&png);
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG") || png.isEmpty())
        return std::nullopt;
    return png;
}

QSizeF imageCardSize(const QString& path)
{
    const std::optional<double> ratio = ImageCardGeometry::aspectRatio(path);
    return ratio ? ImageCardGeometry::cardSize(*ratio) : QSizeF(300, 280);
}

}  // namespace

VelmStore_WebCapture::VelmStore_WebCapture(VelmStore& store)
    : m_store(store)
{
}

CardContentHost& VelmStore_WebCapture::content()
{
    return m_store;
}

QString VelmStore_WebCapture::displayName(const QString& address, const std::optional<QString>& title)
{
    if (title && !title->trimmed().isEmpty())
        return title->trimmed();
    const QString host = QUrl(address).host();
    return host.isEmpty() ? address : host;
}

std::optional<QUuid> VelmStore_WebCapture::canvasOfSource(const std::optional<QUuid>& from) const
{
    if (from)
        if (const std::optional<VelmCard> source = m_store.card(*from))
            return source->boardID;
    return m_store.activeBoardID();
}

std::optional<QUuid> VelmStore_WebCapture::appendPageLink(const QString& address, const std::optional<QString>& title,
                                                          QPointF at, const std::optional<QUuid>& from,
                                                          const QString& actionName)
{
    const QString name = displayName(address, title);
    const QString host = QUrl(address).host();
    VelmStore_Capture& capture = m_store.capture();
    const QPointF spot = capture.captureOrigin(from, QSizeF(kLinkFootprintWidth, kLinkFootprintHeight), at);
    const QUuid id = capture.appendLinkCard(address, name, host.isEmpty() ? address : host, spot, actionName);
    if (!m_store.card(id))
        return std::nullopt;
    return id;
}

std::optional<QUuid> VelmStore_WebCapture::saveWebPage(const QString& address, const std::optional<QString>& title,
                                                       const QString& pageText, QPointF at,
                                                       const std::optional<QUuid>& from)
{
    const std::optional<QUuid> id = appendPageLink(address, title, at, from, L("存到画布"));
    if (!id)
        return std::nullopt;
    recordPageText(*id, address, pageText);
    Toast toast;
    toast.text = L("已存「%@」", displayName(address, title));
    toast.actionTitle = L("去看看");
    toast.cardID = *id;
    m_store.setToast(toast);
    m_store.capture().fileCapture(*id, from);
    return id;
}

std::optional<QUuid> VelmStore_WebCapture::saveWebSelection(const QString& text, const QString& address,
                                                            const std::optional<QString>& title, QPointF at,
                                                            const std::optional<QUuid>& from, bool placedByHand)
{
    const QString passage = text.trimmed();
    if (passage.isEmpty())
        return std::nullopt;
    const QString name = displayName(address, title);
    const QString body = passage + QStringLiteral("\n\n[") + name + QStringLiteral("](") + address + u')';
    const QPointF spot =
        placedByHand ? at
                     : m_store.capture().captureOrigin(from, QSizeF(320, CardTextMeasures::textCardHeight(body, 280)), at);
    const QUuid id = content().appendTextCard(body, spot, std::nullopt, std::nullopt);
    std::optional<VelmCard> card = m_store.card(id);
    if (!card)
        return std::nullopt;
    card->source = L("来自：%@", name);
    m_store.setCard(*card);
    Toast toast;
    toast.text = L("已存一段摘录");
    toast.actionTitle = L("去看看");
    toast.cardID = id;
    m_store.setToast(toast);
    m_store.capture().fileCapture(id, from);
    return id;
}

void VelmStore_WebCapture::recordPageText(const QUuid& cardID, const QString& url, const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !m_store.card(cardID) || !m_store.services())
        return;
    m_store.services()->documentText().store(trimmed, LinkAddressSupport::comparisonKey(url), cardID);
}

std::optional<QUuid> VelmStore_WebCapture::addImage(const QByteArray& data, const std::optional<QPointF>& at,
                                                    const std::optional<QUuid>& from,
                                                    const std::optional<std::optional<QUuid>>& board)
{
    const std::optional<QByteArray> png = pngOf(data);
    if (!png)
        return std::nullopt;
    const std::optional<QUuid> canvas = board ? *board : m_store.activeBoardID();
    const std::optional<QString> canvasFolder = m_store.library().canvasFolders().boardFolderURL(canvas);
    const QString folder = canvasFolder.value_or(m_store.imageDirectory());
    QDir().mkpath(folder);
    const QString path = FileWorkspaceSupport::uniqueURL(folder, L("拖入的图片") + QStringLiteral(".png"));
    if (!FileWorkspaceSupport::writeAtomically(path, *png))
        return std::nullopt;
    const QSizeF size = imageCardSize(path);
    const QPointF fallback = at ? *at : content().pasteOrigin(size.width(), size.height());
    const QPointF spot = m_store.capture().captureOrigin(from, size, fallback);
    VelmCard card{.kind = CardKind::image, .title = L("拖入的图片"), .body = path, .x = spot.x(), .y = spot.y(),
                  .width = size.width(), .height = size.height()};
    card.boardID = canvas;
    if (canvasFolder)
        card.filePath = path;
    content().appendUserCard(card, L("添加图片"), true);
    m_store.capture().fileCapture(card.id, from);
    return card.id;
}

QList<QUuid> VelmStore_WebCapture::addHarvestedImages(const QList<HarvestedImageData>& images, const QString& pageURL,
                                                      const std::optional<QString>& pageTitle,
                                                      const std::optional<QUuid>& from)
{
    const std::optional<VelmCard> source = from ? m_store.card(*from) : std::nullopt;
    const std::optional<QUuid> canvas = source ? source->boardID : m_store.activeBoardID();
    const std::optional<QString> canvasFolder = m_store.library().canvasFolders().boardFolderURL(canvas);
    const QString folder = canvasFolder.value_or(m_store.imageDirectory());
    QDir().mkpath(folder);

    QList<QUuid> made;
    UndoManager& undo = m_store.undoManager();
    undo.beginUndoGrouping();
    for (const HarvestedImageData& image : images) {
        if (QImage::fromData(image.data).isNull())
            continue;
        const QString path = FileWorkspaceSupport::uniqueURL(folder, PageImageHarvest::filename(image, pageTitle));
        if (!FileWorkspaceSupport::writeAtomically(path, image.data))
            continue;
        const QSizeF size = imageCardSize(path);
        const QPointF spot = m_store.capture().captureOrigin(
            from, size, content().pasteOrigin(size.width(), size.height()));
        VelmCard card{.kind = CardKind::image, .title = QFileInfo(path).completeBaseName(), .body = path,
                      .source = pageURL, .x = spot.x(), .y = spot.y(), .width = size.width(), .height = size.height()};
        card.boardID = canvas;
        if (canvasFolder)
            card.filePath = path;
        // An inline picture's address is the picture itself, too big to be worth keeping.
        if (!image.imageURL.startsWith(QLatin1String("data:")))
            card.sourceImageURL = image.imageURL;
        content().appendUserCard(card, L("收图"), true);
        m_store.capture().fileCapture(card.id, from);
        made.append(card.id);
    }
    undo.endUndoGrouping();
    // Naming an empty batch would rename whatever step came before it.
    if (!made.isEmpty())
        undo.setActionName(L("收图"));
    return made;
}

std::optional<QUuid> VelmStore_WebCapture::addPDF(const QByteArray& data, const QString& pageURL,
                                                  const std::optional<QString>& title, const std::optional<QUuid>& from)
{
    if (!data.startsWith("%PDF-"))
        return std::nullopt;
    const std::optional<QUuid> canvas = canvasOfSource(from);
    const std::optional<QString> folder = m_store.library().canvasFolders().boardFolderURL(canvas);
    if (!folder) {
        m_store.setWorkspaceNotice(L("先选一个存卡片的文件夹（侧栏底部），才能这样做。"));
        return std::nullopt;
    }
    const QUrl page(pageURL, QUrl::StrictMode);
    const QString fallback = page.isValid() ? QFileInfo(page.path()).completeBaseName() : QStringLiteral("PDF");
    QString base =
        FileWorkspaceSupport::safeFilename(title.value_or(QString()), fallback.isEmpty() ? QStringLiteral("PDF") : fallback);
    // The engine's viewer titles an untitled document with its file name, which has the extension already.
    if (base.size() > 4 && base.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        base.chop(4);
    const QString name = base + QStringLiteral(".pdf");
    // A folder that cannot be made shows up as the write's own error just below.
    QDir().mkpath(*folder);
    const QString path = FileWorkspaceSupport::uniqueURL(*folder, name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        m_store.setWorkspaceNotice(L("无法保存 PDF：%@", file.errorString()));
        return std::nullopt;
    }
    const QPointF spot = m_store.capture().captureOrigin(from, QSizeF(300, 340), content().pasteOrigin(300, 340));
    VelmCard card = m_store.library().fileCards().makeFileCard(path, canvas, spot, false, false);
    card.source = pageURL;
    content().appendUserCard(card, L("把这份 PDF 放到画布"), true);
    m_store.capture().fileCapture(card.id, from);
    return card.id;
}

}  // namespace tivorel
