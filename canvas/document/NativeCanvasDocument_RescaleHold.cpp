// Holding card faces still while the canvas zooms. A zoom step changes the size of every card
// on screen, and redrawing thousands of faces (their text laid out afresh) at every step would
// make a pinch stutter. While the magnification keeps changing, each face is kept as the
// picture last drawn and only scaled; once the zoom has been still for a moment every face is
// drawn afresh, sharp at the new size.
#include "canvas/document/NativeCanvasDocument.h"

#include "canvas/cardview/NativeCardView.h"
#include "canvas/host/NativeCanvasScrollView.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

namespace tivorel {

void NativeCanvasDocument::holdNotesStillWhileTheCanvasRescales(double magnification)
{
    const std::optional<double> previous = std::exchange(m_lastPublishedMagnification, magnification);
    // The first report and plain pans change nothing here.
    if (!previous || std::abs(*previous - magnification) < 1e-6)
        return;
    if (!m_releaseNotes) {
        m_releaseNotes = new QTimer(this);
        m_releaseNotes->setSingleShot(true);
        connect(m_releaseNotes, &QTimer::timeout, this, &NativeCanvasDocument::releaseHeldNotes);
    }
    m_releaseNotes->start(int(releaseNotesAfter * 1000));
    if (m_notesAreHeld)
        return;
    m_notesAreHeld = true;
    // Each face is kept at the size it has on screen now, so holding costs no more memory than
    // the faces already drawn.
    const double dpr = m_scroll ? std::max(1.0, m_scroll->devicePixelRatioF()) : 1.0;
    const double k = std::max(*previous, 0.01) * dpr;
    for (NativeCardView* v : std::as_const(m_cardViews)) {
        const QSizeF onScreen = v->boundingRect().size() * k;
        const QSize cacheSize(std::clamp(int(std::ceil(onScreen.width())), 1, 2048),
                              std::clamp(int(std::ceil(onScreen.height())), 1, 2048));
        v->setCacheMode(QGraphicsItem::ItemCoordinateCache, cacheSize);
    }
}

void NativeCanvasDocument::releaseHeldNotes()
{
    if (!m_notesAreHeld)
        return;
    m_notesAreHeld = false;
    for (NativeCardView* v : std::as_const(m_cardViews))
        v->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
}

}  // namespace tivorel
