#include "canvas/cardview/NativeCardView.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/CardLinks.h"
#include "platform/Clock.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/persistence/DataFile.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace tivorel {

namespace {

// Where a card for a followed link goes: this far right of the card's right edge.
constexpr double kTextLinkGap = 24;

}  // namespace

void NativeCardView::followTextLink(const QString& address, bool ctrlHeld)
{
    if (!callbacks.onFollowCardLink)
        return;
    const QRectF f = frame();
    callbacks.onFollowCardLink(address, ctrlHeld, f.right() + kTextLinkGap - documentOrigin, f.top() - documentOrigin);
}

std::optional<QString> NativeCardView::navigateLink(const QString& address)
{
    if (m_card.kind != CardKind::link || !callbacks.onLinkNavigate)
        return std::nullopt;
    const std::optional<QString> answer = callbacks.onLinkNavigate(m_card.id, address);
    if (!answer || !QUrl(*answer).isValid() || QUrl(*answer).scheme().isEmpty())
        return std::nullopt;
    const bool hadSession = liveContent.hasWebSession && liveContent.hasWebSession(m_card.id);
    m_card.lastPreviewURL = *answer;
    m_card.previewTitle.reset();
    m_card.previewScrollY = 0;
    m_card.previewIsOpen = true;
    m_frozenPreviewVisible = false;
    if (callbacks.onActivate)
        callbacks.onActivate(m_card.id);
    if (callbacks.onRaise)
        callbacks.onRaise(m_card.id);
    if (!m_webView)
        startLivePreview();
    if (hadSession && liveContent.navigateWebPage) {
        if (std::optional<QUrl> url = CardLinks::livePageURL(*answer))
            liveContent.navigateWebPage(m_card.id, *url);
    }
    updateCardHeaderTitle();
    invalidateFace();
    return answer;
}

void NativeCardView::openCurrentLinkInPreview()
{
    if (m_card.kind != CardKind::link || m_card.body.isEmpty())
        return;
    if (callbacks.onActivate)
        callbacks.onActivate(m_card.id);
    if (callbacks.onRaise)
        callbacks.onRaise(m_card.id);
    if (!m_webView) {
        m_frozenPreviewVisible = false;
        startLivePreview();
    }
}

void NativeCardView::startLivePreview()
{
    if (m_webView)
        return;
    // Only web addresses load inside the card: a file or custom-scheme address would reach
    // the local disk or other programs through the embedded engine.
    const std::optional<QUrl> url = CardLinks::livePageURL(currentAddress(m_card));
    if (!url)
        return;
    m_frozenPreviewVisible = false;
    m_card.previewIsOpen = true;
    updateCardHeaderTitle();
    if (callbacks.onPreviewOpenChange)
        callbacks.onPreviewOpenChange(m_card.id, true);
    if (!liveContent.activateWebPage)
        return;
    QWidget* page = liveContent.activateWebPage(m_card.id, *url, m_card.previewScrollY.value_or(0));
    if (!page)
        return;
    m_webView = page;
    m_holdsFaceOverPage = false;
    m_pausedPicture = QImage();
    placeAddressView();
    invalidateFace();
    emit liveWidgetChanged();
}

void NativeCardView::toggleWebPreview()
{
    if (m_webView) {
        if (liveContent.closeWebPage)
            liveContent.closeWebPage(m_card.id);
        m_webView = nullptr;
        m_holdsFaceOverPage = false;
        m_frozenPreviewVisible = false;
        m_pausedPicture = QImage();
        m_card.previewIsOpen = false;
        if (callbacks.onPreviewOpenChange)
            callbacks.onPreviewOpenChange(m_card.id, false);
        emit liveWidgetChanged();
    } else if (m_frozenPreviewVisible) {
        m_frozenPreviewVisible = false;
        m_pausedPicture = QImage();
        m_card.previewIsOpen = false;
        if (callbacks.onPreviewOpenChange)
            callbacks.onPreviewOpenChange(m_card.id, false);
    } else if (!m_card.previewSnapshotPath) {
        startLivePreview();
        return;
    } else {
        m_frozenPreviewVisible = true;
        m_card.previewIsOpen = true;
        if (callbacks.onPreviewOpenChange)
            callbacks.onPreviewOpenChange(m_card.id, true);
    }
    sync(m_card, false);
}

void NativeCardView::pausePreview()
{
    if (m_webView && liveContent.pauseWebPage)
        liveContent.pauseWebPage(m_card.id);
    if (isPDFCard(m_card) && liveContent.pausePdf)
        liveContent.pausePdf(m_card.id);
}

QRectF NativeCardView::liveContentSceneRect() const
{
    return mapRectToScene(currentLayout().contentArea);
}

std::optional<QString> NativeCardView::pageSite() const
{
    QString host;
    if (m_webView && m_webView->property("url").toUrl().isValid())
        host = m_webView->property("url").toUrl().host();
    if (host.isEmpty())
        host = QUrl(currentAddress(m_card)).host();
    return CardLinks::siteOfHost(host);
}

bool NativeCardView::openResource()
{
    const std::optional<QString> library =
        callbacks.libraryRootProvider ? callbacks.libraryRootProvider() : std::nullopt;
    std::optional<QUrl> target;
    // What was asked for and not opened, said to the person rather than swallowed.
    std::optional<QString> refusal;
    if (m_card.kind == CardKind::link) {
        const QString address = currentAddress(m_card).trimmed();
        target = CardLinks::livePageURL(address);
        if (!target && !address.isEmpty())
            refusal = L("这个打不开：%@", address);
    }
    if (!target && m_card.filePath && QFileInfo::exists(*m_card.filePath)) {
        const QUrl file = QUrl::fromLocalFile(*m_card.filePath);
        // A file outside the library opens only as the library itself recorded it for this
        // card (the person's own file, added by reference); a path the card merely names is
        // not enough.
        const std::optional<QString> recorded =
            callbacks.referencedFileProvider ? callbacks.referencedFileProvider(m_card.id) : std::nullopt;
        if (CardLinks::mayOpenExternally(file, library)) {
            target = file;
        } else if (recorded && QFileInfo::exists(*recorded)) {
            target = QUrl::fromLocalFile(*recorded);
        } else {
            refusal = L("「%@」在资料库之外，为了安全没有打开。", QFileInfo(*m_card.filePath).fileName());
        }
    }
    if (!target) {
        if (refusal && callbacks.onOpenRefused)
            callbacks.onOpenRefused(*refusal);
        return false;
    }
    if (urlOpener())
        return urlOpener()(*target);
    return QDesktopServices::openUrl(*target);
}

std::optional<QString> NativeCardView::keepTextImage(const QByteArray& bytes, const QString& name)
{
    QString folder;
    const bool besideNote = m_card.filePath && !m_card.filePath->isEmpty();
    if (besideNote) {
        folder = QFileInfo(*m_card.filePath).absolutePath() + QStringLiteral("/.attachments");
    } else if (callbacks.fallbackImageFolder) {
        if (std::optional<QString> fallback = callbacks.fallbackImageFolder())
            folder = *fallback;
    }
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return std::nullopt;

    const QString stamp = QLocale(QStringLiteral("en_US_POSIX"))
                              .toString(Clock::nowDateTime().toLocalTime(), QStringLiteral("yyyyMMdd-HHmmss"));
    const QString defaultName = L(QStringLiteral("图片")) + QLatin1Char('-') + stamp + QStringLiteral(".png");
    QString fileName = defaultName;
    if (!name.trimmed().isEmpty()) {
        // A given name comes from a paste or a drop: it may hold "/" or "..", so only its
        // cleaned stem is used and the file stays inside the folder.
        const QFileInfo given(name.trimmed());
        const QString suffix = given.suffix().isEmpty() ? QStringLiteral("png") : given.suffix();
        const QString stem = FileWorkspaceSupport::safeFilename(given.completeBaseName(), QFileInfo(defaultName).completeBaseName());
        const QString cleanSuffix = FileWorkspaceSupport::safeFilename(suffix, QStringLiteral("png"));
        fileName = stem + QLatin1Char('.') + cleanSuffix;
    }
    const QString path = FileWorkspaceSupport::uniqueURL(folder, fileName);
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        return std::nullopt;
    // The checked atomic write: a short write on a full disk fails here instead of leaving a
    // cut-off picture that the note then links to.
    if (!DataFile::write(path, bytes).ok())
        return std::nullopt;
    const QString kept = QFileInfo(path).fileName();
    return besideNote ? QStringLiteral(".attachments/") + kept : kept;
}

}  // namespace tivorel
