// Live widgets a card borrows (an HTML card's page) are real widgets over the canvas, not
// items in it: they sit on the view's viewport, over the card's content area, and follow
// every scroll, zoom and change of the card's frame.
#include "canvas/document/NativeCanvasDocument.h"

#include "canvas/cardview/NativeCardView.h"
#include "canvas/host/NativeCanvasScrollView.h"

#include <QWidget>

#include <algorithm>

namespace tivorel {

void NativeCanvasDocument::placeLiveWidgets()
{
    if (!m_scroll)
        return;
    QWidget* viewport = m_scroll->viewport();
    // A card that fills the canvas covers every other card, and so their live widgets too.
    const auto filling = std::find_if(m_cardViews.cbegin(), m_cardViews.cend(),
                                      [](const NativeCardView* v) { return v->fillsCanvas(); });
    for (NativeCardView* view : std::as_const(m_cardViews)) {
        QWidget* live = view->liveWidget();
        if (!live)
            continue;
        if (live->parentWidget() != viewport)
            live->setParent(viewport);
        if (filling != m_cardViews.cend() && *filling != view) {
            live->hide();
            continue;
        }
        live->setGeometry(m_scroll->mapFromScene(view->liveContentSceneRect()).boundingRect());
        if (!live->isVisible())
            live->show();
        live->raise();
    }
}

}  // namespace tivorel
