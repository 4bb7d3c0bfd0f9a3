// The pictures a card view draws from files: asked for at the size they are painted, decoded
// away from the main thread (CardPictureCache), and let go when the view leaves the canvas.
#include "canvas/cardview/NativeCardView.h"

#include <QPainter>
#include <QPaintDevice>
#include <QPointer>
#include <QStyleOptionGraphicsItem>

namespace tivorel {

void NativeCardView::preparePictures(const QPainter& painter)
{
    if (m_isGlancing)
        return;
    const CardFace shown = face();
    if (shown != CardFace::image && shown != CardFace::frozenPicture)
        return;
    // While the canvas rescales, faces are drawn once at the size they had and then only
    // scaled; the face is drawn again at its new size moments later, and asks then.
    if (cacheMode() == ItemCoordinateCache)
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
    if (shown == CardFace::image)
        m_picture.prepareFor(m_size * perPoint, this, repaint);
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
    }
    return QGraphicsObject::itemChange(change, value);
}

}  // namespace tivorel
