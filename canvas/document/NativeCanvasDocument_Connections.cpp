// Which connection lines the canvas shows, and the hover rule that decides whose.
#include "canvas/document/NativeCanvasDocument.h"

#include "canvas/cardview/NativeCardView.h"
#include "canvas/decorations/CardConnectionLayer.h"
#include "canvas/document/NativeCanvasConnections.h"
#include "canvas/host/NativeCanvasScrollView.h"

#include <QTimer>

namespace tivorel {

namespace {
// Lines stay above every card, however often cards are raised.
constexpr double kConnectionsZ = 1e15;
// How long the pointer may be off a card before its lines go.
constexpr int kHoverWatchMs = 300;
}  // namespace

bool NativeCanvasDocument::isShownOnCanvas(const NativeCardView* view) const
{
    // A view in a working window has left the document; a fading or hidden one is not shown.
    return view && view->scene() == this && view->isVisible() && view->opacity() > 0.05;
}

void NativeCanvasDocument::refreshConnections()
{
    if (!m_model)
        return;
    if (!m_connectionLayer) {
        m_connectionLayer = new CardConnectionLayer;
        m_connectionLayer->setZValue(kConnectionsZ);
        addItem(m_connectionLayer);
    }
    const double m = m_scroll ? m_scroll->magnification() : 1.0;
    m_connectionScaleShown = m;

    NativeCanvasConnections::Inputs in;
    in.focus = m_model->multiSelection();
    if (m_activeCardID)
        in.focus.insert(*m_activeCardID);
    if (m_cardShowingConnections)
        in.focus.insert(*m_cardShowingConnections);
    in.linesAlwaysShown = m_model->linesAlwaysShown();
    in.nothingIsDrawn = cardFillingCanvas() != nullptr || m_model->isViewingRecentlyDeleted();
    in.magnification = m;
    QList<CardConnectionLine> lines;
    if (!in.nothingIsDrawn && (in.linesAlwaysShown || !in.focus.isEmpty())) {
        in.relations = m_model->relationsOnActiveBoard();
        QList<VelmCard> cards;
        cards.reserve(m_cardViews.size());
        for (NativeCardView* v : std::as_const(m_cardViews))
            cards.append(v->card());
        in.provenance = NativeCanvasConnections::provenanceLinks(cards, in.focus);
        in.shownFrame = [this](const QUuid& id) -> std::optional<QRectF> {
            const NativeCardView* v = m_cardViews.value(id);
            if (!isShownOnCanvas(v))
                return std::nullopt;
            return v->frame();
        };
        lines = NativeCanvasConnections::lines(in);
    }

    QList<QRectF> occluders;
    if (!lines.isEmpty()) {
        for (NativeCardView* v : std::as_const(m_cardViews)) {
            if (isShownOnCanvas(v))
                occluders.append(v->frame());
        }
    }
    m_connectionLayer->occluders = occluders;
    m_connectionLayer->show(lines, m);
}

void NativeCanvasDocument::cardPointer(const QUuid& id, bool inside)
{
    if (inside) {
        if (m_model)
            m_model->markSeen(id);
        if (m_connectionHoverWatch)
            m_connectionHoverWatch->stop();
        if (m_cardShowingConnections == id)
            return;
        m_cardShowingConnections = id;
        refreshConnections();
        return;
    }
    if (m_cardShowingConnections != id)
        return;
    // The lines stay a moment, so the pointer can cross from the card to another.
    if (!m_connectionHoverWatch) {
        m_connectionHoverWatch = new QTimer(this);
        m_connectionHoverWatch->setSingleShot(true);
        m_connectionHoverWatch->setInterval(kHoverWatchMs);
        connect(m_connectionHoverWatch, &QTimer::timeout, this, [this] {
            m_cardShowingConnections.reset();
            refreshConnections();
        });
    }
    m_connectionHoverWatch->start();
}

}  // namespace tivorel
