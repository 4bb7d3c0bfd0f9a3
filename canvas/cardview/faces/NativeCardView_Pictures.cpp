// The pictures a card view draws from files: asked for at the size they are painted, decoded
// away from the main thread (CardPictureCache), and let go when the view leaves the canvas.
#include "canvas/cardview/NativeCardView.h"

#include "canvas/cardview/faces/TextCardCover.h"
#include "platform/Clock.h"

#include <QFileInfo>

#include <QPainter>
#include <QPaintDevice>
#include <QPointer>
#include <QStyleOptionGraphicsItem>

#include <algorithm>

namespace tivorel {

void NativeCardView::preparePictures(const QPainter& painter)
{
    if (m_isGlancing)
        return;
    const CardFace shown = face();
    if (shown != CardFace::image && shown != CardFace::frozenPicture && shown != CardFace::staticWebFace &&
        shown != CardFace::textFace)
        return;
    // While the canvas rescales, faces are drawn once at the size they had and then only
    // scaled; the face is drawn again at its new size moments later, and asks then.
    if (cacheMode() == ItemCoordinateCache)
        return;
    // Most notes have no picture: nothing to ask for.
    const std::optional<QString> coverPath = shown == CardFace::textFace ? coverPicturePath() : std::nullopt;
    if (shown == CardFace::textFace && !coverPath && !m_coverPicture.path())
        return;
    // Device pixels per card point as this painting draws them: the canvas zoom (or the size
    // of the item's cache) times the screen's pixel ratio.
    const QPaintDevice* device = painter.device();
    const double perPoint = QStyleOptionGraphicsItem::levelOfDetailFromTransform(painter.worldTransform()) *
                            (device ? device->devicePixelRatio() : 1.0);
    QPointer<NativeCardView> self(this);
    auto repaint = [self] {
        if (self)
            self->update();
    };
    if (shown == CardFace::textFace) {
        // A new picture path lets go of the old picture at once, so a stale one never shows.
        m_coverPicture.setPath(coverPath);
        if (m_coverPicture.path()) {
            const QSizeF face = currentLayout().textFace.size();
            m_coverPicture.prepareFor(QSizeF(face.width(), std::min(face.height(), face.width() * 0.625)) * perPoint,
                                      this, repaint);
        }
    } else if (shown == CardFace::staticWebFace) {
        const WebCardContent content = webCardContent();
        if (content.iconPath != m_webIconPath) {
            // Site icons are tiny files: read at once, as the face is drawn.
            m_webIconPath = content.iconPath;
            m_webIcon = m_webIconPath ? QImage(*m_webIconPath) : QImage();
        }
        m_webPicture.setPath(content.imagePath);
        if (content.imagePath)
            m_webPicture.prepareFor(QSizeF(m_size.width(), m_size.width() * 0.52) * perPoint, this, repaint);
    } else if (shown == CardFace::image) {
        const ZoomableImageGeometry geometry = pictureGeometry();
        if (geometry.isZoomed()) {
            // A zoomed picture is decoded for the size it is shown at, in steps of 64 points
            // on screen, so zooming decodes it again only now and then, and never past a
            // texture a graphics card handles with ease.
            const QSizeF shown = geometry.pictureRect().size();
            const double longest = std::max(shown.width(), shown.height());
            const double edge = ZoomableImageGeometry::textureEdge(longest * perPoint);
            m_picture.prepareFor(shown * (edge / longest), this, repaint);
        } else {
            m_picture.prepareFor(m_size * perPoint, this, repaint);
        }
    }
    else
        m_frozenPreview.prepareFor(currentLayout().contentArea.size() * perPoint, this, repaint);
}

QVariant NativeCardView::itemChange(GraphicsItemChange change, const QVariant& value)
{
    // A view parked off the canvas keeps no pictures; the cache still may, and the view asks
    // again when it is drawn.
    if (change == ItemSceneHasChanged && !scene()) {
        m_picture.release();
        m_frozenPreview.release();
        m_webPicture.release();
        m_coverPicture.release();
    }
    // A start page that comes onto the canvas takes the keyboard.
    if (change == ItemSceneHasChanged && scene())
        focusStartField();
    return QGraphicsObject::itemChange(change, value);
}

std::optional<QString> NativeCardView::coverPicturePath() const
{
    // A to-do card shows its list, never a picture.
    if (m_card.kind != CardKind::text || m_card.face == QStringLiteral("todo") || !textFaceShowsOwnText())
        return std::nullopt;
    const QString& text = m_compact.text();
    if (!m_coverLookup || m_coverLookup->text != text || m_coverLookup->filePath != m_card.filePath) {
        m_coverLookup = CoverLookup{text, m_card.filePath, std::nullopt};
        if (!text.contains(QLatin1String("![")))
            return std::nullopt;
        QString base;
        if (m_card.filePath)
            base = QFileInfo(*m_card.filePath).absolutePath();
        else if (callbacks.fallbackImageFolder)
            base = callbacks.fallbackImageFolder().value_or(QString());
        const std::optional<QString> root = callbacks.libraryRootProvider ? callbacks.libraryRootProvider() : std::nullopt;
        m_coverLookup = CoverLookup{text, m_card.filePath,
                                    TextCardCover::firstImagePath(text, m_compact.kinds(), base, root)};
    }
    return m_coverLookup->picture;
}

}  // namespace tivorel

namespace tivorel {

WebCardContent NativeCardView::webCardContent() const
{
    // The preview as stored, empty or not: an empty one still brings the site's icon.
    std::optional<LinkPreview> preview;
    if (m_card.kind == CardKind::link && callbacks.linkPreviewProvider)
        preview = callbacks.linkPreviewProvider(currentAddress(m_card));
    // A title the canvas knows for the page, from its preview or its last visit, counts as
    // the page's own.
    VelmCard card = m_card;
    if ((!card.previewTitle || card.previewTitle->isEmpty()) && callbacks.linkPreviewTitle)
        if (std::optional<QString> title = callbacks.linkPreviewTitle(currentAddress(m_card)); title && !title->isEmpty())
            card.previewTitle = title;
    return WebCardContent::make(card, preview, QString(), Clock::now());
}

}  // namespace tivorel
