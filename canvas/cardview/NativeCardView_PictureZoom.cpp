// Zooming and panning the picture of a picture card that is being looked at.
#include "canvas/cardview/NativeCardView.h"

namespace tivorel {

bool NativeCardView::isPictureViewer() const
{
    return m_card.kind == CardKind::image && (m_isExpanded || m_isActive) && !m_isGlancing;
}

ZoomableImageGeometry NativeCardView::pictureGeometry() const
{
    ZoomableImageGeometry geometry;
    geometry.bounds = m_size;
    // The decoded picture keeps the file's proportions, which is all fitting needs.
    geometry.imageSize = m_picture.picture().size();
    // Expanded, the picture is shown whole; on the canvas it fills its card.
    geometry.fillsBounds = !m_isExpanded;
    geometry.imageScale = m_imageScale;
    geometry.imageOffset = m_imageOffset;
    return geometry;
}

void NativeCardView::applyPictureGeometry(const ZoomableImageGeometry& geometry)
{
    if (geometry.imageScale == m_imageScale && geometry.imageOffset == m_imageOffset)
        return;
    m_imageScale = geometry.imageScale;
    m_imageOffset = geometry.imageOffset;
    invalidateFace();
}

void NativeCardView::resetPictureZoomUnlessViewer()
{
    if (isPictureViewer())
        return;
    ZoomableImageGeometry geometry = pictureGeometry();
    geometry.reset();
    applyPictureGeometry(geometry);
}

bool NativeCardView::wheelPicture(QPointF point, QPointF delta, bool zoom)
{
    if (!isPictureViewer())
        return false;
    ZoomableImageGeometry geometry = pictureGeometry();
    if (zoom)
        geometry.applyMagnification(ZoomableImageGeometry::wheelMagnification(delta.y()), point);
    else if (geometry.pans())
        geometry.panBy(delta);
    applyPictureGeometry(geometry);
    return true;
}

}  // namespace tivorel
