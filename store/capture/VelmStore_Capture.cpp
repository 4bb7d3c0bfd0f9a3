#include "store/capture/VelmStore_Capture.h"

#include "app/Localization.h"
#include "store/content/CardContentHost.h"
#include "store/content/CardTextMeasures.h"
#include "store/content/ImageCardGeometry.h"
#include "store/content/VelmStore_CardCopying.h"
#include "store/content/VelmStore_Duplication.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/core/VelmStore_ViewStates.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/records/CanvasViewState.h"
#include "store/layout/VelmStore_Grouping.h"
#include "store/layout/geometry/CaptureLayout.h"
#include "store/records/AISuggestedCluster.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_FileCards.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/records/VelmBoard.h"
#include "writing/document/WritingDocument.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFile>
#include <QImage>
#include <QMimeData>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <algorithm>
#include <vector>

namespace tivorel {

VelmStore_Capture::VelmStore_Capture(VelmStore& store)
    : m_store(store)
{
}

CardContentHost& VelmStore_Capture::content()
{
    return m_store;
}

std::optional<QString> VelmStore_Capture::detectedLink(const QString& text)
{
    if (text.isEmpty() || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); }))
        return std::nullopt;
    // A name of dotted labels ending in letters, with an optional port and path, is a web
    // address without its scheme; anything with an @ before the path is a mail address.
    static const QRegularExpression bareDomain(
        QStringLiteral("^(?:[\\p{L}\\p{N}](?:[\\p{L}\\p{N}-]*[\\p{L}\\p{N}])?\\.)+\\p{L}{2,}(?::\\d{1,5})?(?:[/?#]\\S*)?$"));
    QString candidate = text;
    const bool hasScheme = text.contains(QLatin1String("://"));
    if (!hasScheme) {
        if (!bareDomain.match(text).hasMatch())
            return std::nullopt;
        candidate = QStringLiteral("http://") + text;
    }
    const QUrl url(candidate, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != u"http" && scheme != u"https"))
        return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

QUuid VelmStore_Capture::appendLinkCard(const QString& address, const QString& title, const QString& source,
                                        QPointF at, const QString& actionName,
                                        const std::optional<std::optional<QUuid>>& board)
{
    VelmCard card{.kind = CardKind::link, .title = title, .body = address, .source = source, .x = at.x(),
                  .y = at.y(), .width = kLinkCardSize.width(), .height = kLinkCardSize.height()};
    card.boardID = board ? *board : m_store.activeBoardID();
    card.lastPreviewURL = address;
    card.linkHistory = QList<LinkVisit>{};
    if (const auto folder = m_store.library().canvasFolders().boardFolderURL(card.boardID)) {
        const QString name = FileWorkspaceSupport::safeFilename(title, L("网页链接")) + QStringLiteral(".webloc");
        const QString path = FileWorkspaceSupport::uniqueURL(*folder, name);
        // A link keeps working without its file; the card is the link.
        if (FileWorkspaceSupport::writeWebloc(address, path))
            card.filePath = path;
    }
    content().appendUserCard(card, actionName, true);
    return card.id;
}

bool VelmStore_Capture::captureClipboard(const QMimeData* mime, const std::optional<QPointF>& at)
{
    if (!mime)
        return false;

    // While a card fills the view, what is pasted goes beside it and is filed with it.
    if (!at && m_store.filledCardID()) {
        if (const std::optional<VelmCard> filled = m_store.card(*m_store.filledCardID()))
            return captureBesideFilledCard(mime, *filled);
    }

    // The app's own copied card. A record the library will not take (one naming a file outside
    // it) is passed over for what else the clipboard holds.
    if (mime->hasFormat(VelmStore_CardCopying::cardMimeType)
        && m_store.duplication().pasteCopiedCard(mime->data(VelmStore_CardCopying::cardMimeType), at))
        return true;

    QStringList files;
    for (const QUrl& url : mime->urls()) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            files << url.toLocalFile();
    }
    if (!files.isEmpty()) {
        m_store.library().addingFiles().addChosenFiles(files, at);
        return true;
    }

    if (capturePicture(mime, at))
        return true;
    return mime->hasText() && captureText(mime->text(), at);
}

bool VelmStore_Capture::captureBesideFilledCard(const QMimeData* mime, const VelmCard& filled)
{
    QSet<QUuid> before;
    for (const VelmCard& card : m_store.cards())
        before.insert(card.id);
    const std::optional<AISuggestedCluster> group = m_store.grouping().clusterContaining(filled.id);
    const double down = group ? double(group->cardIDs.size() - 1) * kBesideFilledRow : 0;
    const bool taken = captureClipboard(mime, QPointF(filled.x + filled.width + kBesideFilledGap, filled.y + down));
    QList<QUuid> added;
    for (const VelmCard& card : m_store.cards())
        if (!before.contains(card.id))
            added.append(card.id);
    fileClippings(added, filled);
    return taken;
}

QPointF VelmStore_Capture::captureOrigin(const std::optional<QUuid>& under, QSizeF size, QPointF fallback) const
{
    if (!under)
        return fallback;
    const std::optional<VelmCard> source = m_store.card(*under);
    if (!source)
        return fallback;
    std::vector<QRectF> taken;
    for (const VelmCard& card : m_store.cards())
        if (card.id != source->id && card.boardID == source->boardID)
            taken.emplace_back(card.x, card.y, card.width, card.height);
    return CaptureLayout::slot(QRectF(source->x, source->y, source->width, source->height), taken, size);
}

void VelmStore_Capture::fileCapture(const std::optional<QUuid>& id, const std::optional<QUuid>& under)
{
    if (!id || !under || *id == *under)
        return;
    const std::optional<VelmCard> source = m_store.card(*under);
    std::optional<VelmCard> captured = m_store.card(*id);
    if (!source || !captured)
        return;
    captured->capturedFromCardID = *under;
    m_store.setCard(*captured);
    fileClippings({*id}, *source);
}

void VelmStore_Capture::fileClippings(const QList<QUuid>& ids, const VelmCard& under)
{
    if (ids.isEmpty())
        return;
    VelmStore_Grouping& grouping = m_store.grouping();
    const QString sourceName = VelmStore_CardCopying::baseTitle(under);
    std::optional<QUuid> groupID;
    if (const std::optional<AISuggestedCluster> group = grouping.clusterContaining(under.id)) {
        groupID = group->id;
        addCardsToCluster(ids, group->id);
    } else {
        groupID = grouping.createCluster(QList<QUuid>{under.id} + ids, sourceName, GroupPacking::inPlace);
    }
    const std::optional<AISuggestedCluster> filed = groupID ? grouping.cluster(*groupID) : std::nullopt;
    Toast toast;
    toast.text = filed ? L("已收进「%@」· %d 项", filed->name, int(filed->cardIDs.size()))
                       : L("已收进「%@」· %d 项", sourceName, int(ids.size()) + 1);
    toast.actionTitle = L("去看看");
    toast.cardID = ids.first();
    m_store.setToast(toast);
}

void VelmStore_Capture::addCardsToCluster(const QList<QUuid>& ids, const QUuid& groupID)
{
    VelmStore_Grouping& grouping = m_store.grouping();
    const std::optional<QUuid> board = m_store.activeBoardID();
    QList<AISuggestedCluster> groups = grouping.clusters(board);
    const auto group = std::find_if(groups.begin(), groups.end(),
                                    [&](const AISuggestedCluster& g) { return g.id == groupID; });
    if (group == groups.end())
        return;
    const QList<AISuggestedCluster> before = groups;
    for (const QUuid& id : ids)
        if (!group->cardIDs.contains(id))
            group->cardIDs.append(id);
    grouping.registerGroupsUndo(before, groups, board, L("卡片分组"));
    grouping.commitClusters(groups, board);
}

QImage VelmStore_Capture::pictureOf(const QMimeData* mime)
{
    QImage picture = mime->hasImage() ? qvariant_cast<QImage>(mime->imageData()) : QImage();
    for (const QString& format : mime->formats()) {
        if (!picture.isNull())
            break;
        if (format.startsWith(QLatin1String("image/")))
            picture = QImage::fromData(mime->data(format));
    }
    return picture;
}

bool VelmStore_Capture::capturePicture(const QMimeData* mime, const std::optional<QPointF>& at)
{
    const QImage picture = pictureOf(mime);
    if (picture.isNull())
        return false;
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG") || png.isEmpty())
        return false;

    const std::optional<QUuid> board = m_store.activeBoardID();
    const std::optional<QString> canvasFolder = m_store.library().canvasFolders().boardFolderURL(board);
    const QString folder = canvasFolder.value_or(m_store.imageDirectory());
    const QString fileName = L("粘贴的图片") + QStringLiteral(".png");
    QDir().mkpath(folder);
    const QString path = FileWorkspaceSupport::uniqueURL(folder, fileName);
    // A card naming a file that is not there would show nothing; the person is told instead.
    if (!FileWorkspaceSupport::writeAtomically(path, png)) {
        m_store.setWorkspaceNotice(L("没能放进来：%@", L("图片没能写进画布文件夹。")));
        return true;
    }

    content().clearQuery();
    const std::optional<double> ratio = ImageCardGeometry::aspectRatio(path);
    const QSizeF size = ratio ? ImageCardGeometry::cardSize(*ratio) : QSizeF(280, 250);
    const QPointF point = at ? *at : content().pasteOrigin(size.width(), size.height());
    VelmCard card{.kind = CardKind::image, .title = L("新收藏的图片"), .body = path, .x = point.x(),
                  .y = point.y(), .width = size.width(), .height = size.height()};
    card.boardID = board;
    if (canvasFolder)
        card.filePath = path;
    content().appendUserCard(card, L("粘贴图片"), true);
    return true;
}

bool VelmStore_Capture::captureText(const QString& text, const std::optional<QPointF>& at)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return false;
    content().clearQuery();
    const QPointF point = at ? *at : content().pasteOrigin(300, 220);
    if (const std::optional<QString> address = detectedLink(trimmed)) {
        const QString host = QUrl(*address).host();
        appendLinkCard(trimmed.contains(QLatin1String("://")) ? trimmed : *address,
                       host.isEmpty() ? L("网页链接") : host, host, point, L("粘贴链接"));
    } else {
        content().appendTextCard(trimmed, point, std::optional<std::optional<QUuid>>(m_store.activeBoardID()),
                               std::nullopt);
    }
    return true;
}

// ---- The capture inbox

std::optional<QUuid> VelmStore_Capture::captureToInbox(const InboxCapture& capture, const std::optional<QUuid>& nextTo)
{
    std::optional<VelmCard> near = nextTo ? m_store.card(*nextTo) : std::nullopt;
    if (near && near->boardID)
        near.reset();
    bool appended = false;
    switch (capture.kind) {
    case InboxCapture::Kind::text: {
        const QString trimmed = capture.text.trimmed();
        if (trimmed.isEmpty())
            return std::nullopt;
        if (detectedLink(trimmed)) {
            appended = captureLinkToInbox(trimmed, near);
            break;
        }
        const double height = std::max(220.0, CardTextMeasures::textCardHeight(trimmed, 300));
        const QPointF spot = inboxSpot(QSizeF(300, height), near);
        content().appendTextCard(trimmed, spot, std::optional<std::optional<QUuid>>(std::optional<QUuid>()), std::nullopt);
        followInbox(spot, QSizeF(300, height));
        appended = true;
        break;
    }
    case InboxCapture::Kind::link: {
        const QString trimmed = capture.text.trimmed();
        if (trimmed.isEmpty())
            return std::nullopt;
        appended = captureLinkToInbox(trimmed, near);
        break;
    }
    case InboxCapture::Kind::image:
        appended = captureImageToInbox(capture.image, near);
        break;
    case InboxCapture::Kind::file:
        appended = captureFileToInbox(capture.fileData, capture.fileName, near);
        break;
    case InboxCapture::Kind::page:
        // Each card of a simple page has counted itself already.
        if (const std::optional<std::optional<QUuid>> simple = captureSimplePage(capture.page, nextTo))
            return *simple;
        appended = capturePageToInbox(capture.page, near);
        break;
    }
    if (!appended || m_store.cards().isEmpty())
        return std::nullopt;
    m_store.setQuietCaptureCount(m_store.quietCaptureCount() + 1);
    if (m_store.activeCanvas().setBadge)
        m_store.activeCanvas().setBadge(m_store.quietCaptureCount());
    return m_store.cards().last().id;
}

bool VelmStore_Capture::captureLinkToInbox(const QString& address, const std::optional<VelmCard>& near)
{
    const QPointF spot = inboxSpot(QSizeF(320, 190), near);
    const std::optional<QString> detected = detectedLink(address);
    const QString host = detected ? QUrl(*detected).host() : QString();
    appendLinkCard(address, host.isEmpty() ? L("网页链接") : host, host, spot, L("快速收集"),
                   std::optional<std::optional<QUuid>>(std::optional<QUuid>()));
    followInbox(spot, QSizeF(320, 190));
    return true;
}

bool VelmStore_Capture::captureImageToInbox(const QByteArray& data, const std::optional<VelmCard>& near)
{
    const QImage picture = QImage::fromData(data);
    QByteArray png;
    QBuffer buffer(&png);
    if (picture.isNull() || !buffer.open(QIODevice::WriteOnly) || !picture.save(&buffer, "PNG"))
        return false;
    const std::optional<QString> inboxFolder = m_store.library().canvasFolders().boardFolderURL(std::nullopt);
    const QString folder = inboxFolder.value_or(m_store.imageDirectory());
    QDir().mkpath(folder);
    const QString path = FileWorkspaceSupport::uniqueURL(folder, L("收集的图片") + QStringLiteral(".png"));
    if (!FileWorkspaceSupport::writeAtomically(path, png))
        return false;
    const std::optional<double> ratio = ImageCardGeometry::aspectRatio(path);
    const QSizeF size = ratio ? ImageCardGeometry::cardSize(*ratio) : QSizeF(280, 250);
    const QPointF spot = inboxSpot(size, near);
    VelmCard card{.kind = CardKind::image, .title = L("收集的图片"), .body = path, .x = spot.x(), .y = spot.y(),
                  .width = size.width(), .height = size.height()};
    if (inboxFolder)
        card.filePath = path;
    content().appendUserCard(card, L("快速收集"), true);
    followInbox(spot, size);
    return true;
}

QPointF VelmStore_Capture::inboxSpot(QSizeF size, const std::optional<VelmCard>& near) const
{
    VelmStore_Layout& layout = m_store.layout();
    if (near)
        return layout.freeSpot(std::nullopt, size.width(), size.height(),
                               QPointF(near->x + near->width + 32 + size.width() / 2, near->y + size.height() / 2),
                               std::nullopt);
    const bool active = !isApplicationActive || isApplicationActive();
    const std::optional<CanvasViewport> within = active ? std::optional(layout.visibleBounds(std::nullopt)) : std::nullopt;
    return layout.freeSpot(std::nullopt, size.width(), size.height(), m_store.viewStateFeature().viewCentre(std::nullopt),
                           within);
}

void VelmStore_Capture::followInbox(QPointF at, QSizeF size)
{
    if (!isApplicationActive || isApplicationActive())
        return;
    const CanvasViewport bounds = m_store.layout().visibleBounds(std::nullopt);
    VelmStore_ViewStates& views = m_store.viewStateFeature();
    const double zoom = views.viewState(std::nullopt).zoom;
    views.updateViewState(std::nullopt,
                          CanvasViewport{at.x() + size.width() / 2 - bounds.width / 2,
                                         at.y() + size.height() / 2 - bounds.height / 2, bounds.width, bounds.height},
                          zoom);
}

// ---- Arrivals from the phone

QString VelmStore_Capture::arrivedFileName(const QString& given, const QString& fallback)
{
    static const QRegularExpression plainExtension(QStringLiteral("^[A-Za-z0-9]{1,10}$"));
    // Only the last part of a path counts: the folders the sender had are not ours.
    const QString name = given.section(QRegularExpression(QStringLiteral("[/\\\\]")), -1);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot > 0 ? name.mid(dot + 1) : QString();
    const bool keepsExtension = plainExtension.match(extension).hasMatch();
    const QString stem = FileWorkspaceSupport::safeFilename(keepsExtension ? name.left(dot) : name, fallback);
    return keepsExtension ? stem + u'.' + extension : stem;
}

bool VelmStore_Capture::captureFileToInbox(const QByteArray& data, const QString& name,
                                           const std::optional<VelmCard>& near)
{
    const std::optional<QString> inboxFolder = m_store.library().canvasFolders().boardFolderURL(std::nullopt);
    const QString folder = inboxFolder.value_or(m_store.imageDirectory());
    QDir().mkpath(folder);
    // The name comes from the phone: it must not reach outside the folder or hide the file.
    const QString path = FileWorkspaceSupport::uniqueURL(folder, arrivedFileName(name, L("文件")));
    if (!FileWorkspaceSupport::writeAtomically(path, data))
        return false;
    const QPointF spot = inboxSpot(QSizeF(280, 160), near);
    const VelmCard card = m_store.library().fileCards().makeFileCard(path, std::nullopt, spot, false, false);
    content().appendUserCard(card, L("快速收集"), true);
    followInbox(spot, QSizeF(card.width, card.height));
    return true;
}

std::optional<std::optional<QUuid>> VelmStore_Capture::captureSimplePage(const CapturedPage& page,
                                                                         const std::optional<QUuid>& nextTo)
{
    const CapturedPage::Block* link = nullptr;
    const CapturedPage::Block* text = nullptr;
    for (const CapturedPage::Block& block : page.blocks) {
        if (block.kind == CapturedPage::Block::Kind::link && !link)
            link = &block;
        else if (block.kind == CapturedPage::Block::Kind::text && !text)
            text = &block;
        else
            return std::nullopt;
    }
    if (!link && !text)
        return std::optional<QUuid>();
    std::optional<QUuid> linkCard;
    if (link) {
        linkCard = captureToInbox({.kind = InboxCapture::Kind::link, .text = link->text}, nextTo);
        if (!text)
            return linkCard;
    }
    const std::optional<QUuid> textCard =
        captureToInbox({.kind = InboxCapture::Kind::text, .text = text->text}, linkCard ? linkCard : nextTo);
    return textCard ? textCard : linkCard;
}

bool VelmStore_Capture::capturePageToInbox(const CapturedPage& page, const std::optional<VelmCard>& near)
{
    const std::optional<QString> inboxFolder = m_store.library().canvasFolders().boardFolderURL(std::nullopt);
    const QString folder = inboxFolder ? *inboxFolder + QStringLiteral("/.attachments") : m_store.imageDirectory();
    const QString linkPrefix = inboxFolder ? QStringLiteral(".attachments/") : QString();
    QDir().mkpath(folder);
    const QString stamp = page.createdAt.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // Parentheses would end the Markdown link early.
    const auto encoded = [&](const QString& fileName) {
        return QString::fromLatin1(QUrl::toPercentEncoding(linkPrefix + fileName, "/!$&'*+,;=:@-._~"));
    };
    const auto write = [&](const QString& name, const QByteArray& data) -> std::optional<QString> {
        const QString path = FileWorkspaceSupport::uniqueURL(folder, name);
        if (!FileWorkspaceSupport::writeAtomically(path, data))
            return std::nullopt;
        return QFileInfo(path).fileName();
    };

    QStringList pieces;
    std::optional<QString> stem;
    int n = 0;
    for (const CapturedPage::Block& block : page.blocks) {
        ++n;
        switch (block.kind) {
        case CapturedPage::Block::Kind::text:
            pieces << block.text;
            // A line of only spaces names nothing.
            for (const QString& line : block.text.split(QRegularExpression(QStringLiteral("[\\r\\n\\x{2028}\\x{2029}]")))) {
                if (!stem && !line.trimmed().isEmpty())
                    stem = line.trimmed();
            }
            break;
        case CapturedPage::Block::Kind::link:
            pieces << (block.title ? QStringLiteral("[%1](%2)").arg(*block.title, block.text) : block.text);
            break;
        case CapturedPage::Block::Kind::image: {
            const QString extension = block.type == u"image/png" ? QStringLiteral("png") : QStringLiteral("jpg");
            const std::optional<QString> name =
                write(L("图片") + u'-' + stamp + u'-' + QString::number(n) + u'.' + extension, block.data);
            if (!name)
                return false;
            pieces << QStringLiteral("![](") + encoded(*name) + u')';
            break;
        }
        case CapturedPage::Block::Kind::audio: {
            const std::optional<QString> name =
                write(L("录音") + u' ' + stamp + u'-' + QString::number(n) + QStringLiteral(".m4a"), block.data);
            if (!name)
                return false;
            const int seconds = int(std::max(0.0, block.duration));
            const QString length = QStringLiteral("%1:%2").arg(seconds / 60).arg(seconds % 60, 2, 10, QLatin1Char('0'));
            pieces << QStringLiteral("[") + L("录音") + u' ' + length + QStringLiteral("](") + encoded(*name) + u')';
            break;
        }
        case CapturedPage::Block::Kind::file: {
            const std::optional<QString> name = write(arrivedFileName(block.name, L("文件")), block.data);
            if (!name)
                return false;
            pieces << u'[' + *name + QStringLiteral("](") + encoded(*name) + u')';
            break;
        }
        }
    }

    const QString body = pieces.join(QStringLiteral("\n\n"));
    const double height = std::min(CardTextMeasures::textCardHeight(body, 280), 420.0);
    const QPointF spot = inboxSpot(QSizeF(280, height), near);
    VelmCard card{.kind = CardKind::text, .body = body, .x = spot.x(), .y = spot.y(), .width = 280, .height = height};
    if (!page.id.isNull() && !m_store.card(page.id))
        card.id = page.id;
    card.textBlockIDs = WritingDocument::decode(body).reconciledBlockIDs(std::nullopt);
    m_store.library().textCardFiles().writeTextCardFile(card, std::nullopt, L("手机上的一页"), stem);
    content().appendUserCard(card, L("快速收集"), true);
    followInbox(spot, QSizeF(280, height));
    return true;
}

std::optional<QUuid> VelmStore_Capture::syncCapture(const InboxCapture& capture, const QUuid& id)
{
    if (m_store.card(id))
        return std::nullopt;
    if (capture.kind == InboxCapture::Kind::page) {
        CapturedPage page = capture.page;
        page.id = id;
        if (!capturePageToInbox(page, std::nullopt))
            return std::nullopt;
    } else {
        const std::optional<QUuid> made = captureToInbox(capture, std::nullopt);
        if (!made)
            return std::nullopt;
        QList<VelmCard> cards = m_store.cards();
        const auto card = std::find_if(cards.begin(), cards.end(), [&](const VelmCard& c) { return c.id == *made; });
        if (card == cards.end())
            return std::nullopt;
        // The phone names the card from now on: its deletions come under this id.
        card->id = id;
        m_store.setCards(cards);
    }
    return m_store.card(id) ? std::optional(id) : std::nullopt;
}

void VelmStore_Capture::syncSendToRecentlyDeleted(const QUuid& id)
{
    const std::optional<VelmCard> card = m_store.card(id);
    if (!card)
        return;
    const std::optional<VelmBoard> recentlyDeleted = m_store.library().recentlyDeleted().recentlyDeletedBoard();
    if (card->boardID && recentlyDeleted && *card->boardID == recentlyDeleted->id)
        return;
    m_store.library().deleting().sendToRecentlyDeleted(id);
}

void VelmStore_Capture::syncRemove(const QUuid& id)
{
    const std::optional<VelmCard> card = m_store.card(id);
    if (!card)
        return;
    // A file the card only points to lies outside the library and is not the app's to remove.
    if (card->filePath && !card->isExternalFileReference.value_or(false))
        QFile::moveToTrash(*card->filePath);
    QList<VelmCard> cards = m_store.cards();
    cards.removeIf([&](const VelmCard& c) { return c.id == id; });
    m_store.setCards(cards);
    if (m_store.selectedID() == id)
        m_store.setSelectedID(std::nullopt);
}

}  // namespace tivorel
