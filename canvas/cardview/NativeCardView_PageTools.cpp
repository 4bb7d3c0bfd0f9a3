#include "canvas/cardview/NativeCardView.h"

#include "canvas/cardview/logic/CardLinks.h"
#include "store/net/CappedDownload.h"

#include <QPointer>
#include <QUrl>

namespace tivorel {

bool NativeCardView::savePagePDF()
{
    if (!m_webView || !callbacks.onSavePDF)
        return false;
    const QUrl url = m_webView->property("url").toUrl();
    // Only what the card may show live is fetched again: a web address.
    if (!url.isValid() || !CardLinks::livePageURL(url.toString()))
        return false;
    const QString titleText = m_webView->property("title").toString();
    const std::optional<QString> title = titleText.isEmpty() ? std::nullopt : std::optional(titleText);
    QPointer<NativeCardView> self(this);
    // The document is held in memory whole before it is saved, so the download keeps a cap.
    CappedDownload::start(CappedDownload::sharedNetwork(), {.url = url, .byteLimit = pagePDFByteLimit},
                          [self, url, title](const CappedDownload::Result& result) {
        if (!self)
            return;
        // An ordinary web page saved "as PDF" would land as a broken file: only a real PDF is kept.
        if (!result.ok() || !result.bytes.startsWith("%PDF")) {
            if (self->callbacks.onPDFSaveFailed)
                self->callbacks.onPDFSaveFailed();
            return;
        }
        if (self->callbacks.onSavePDF)
            self->callbacks.onSavePDF(result.bytes, url.toString(QUrl::FullyEncoded), title);
    });
    return true;
}

}  // namespace tivorel
