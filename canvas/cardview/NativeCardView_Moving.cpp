#include "canvas/cardview/NativeCardView.h"

#include <QGraphicsScene>
#include <QGraphicsView>

#include <limits>

namespace tivorel {

namespace {

double devicePixelRatioOf(const NativeCardView& view)
{
    return view.devicePixelRatioProvider ? view.devicePixelRatioProvider() : 2.0;
}

QPointF roundedOrigin(const NativeCardView& view, QPointF origin)
{
    const double k = pixelGridFactor(devicePixelRatioOf(view), view.scale());
    return QPointF(roundToPixelGrid(origin.x(), k), roundToPixelGrid(origin.y(), k));
}

}  // namespace

void NativeCardView::collapseExpandedForManualTransform()
{
    // A card moved or resized by hand is a card again: its page in the card closes and a
    // filled card goes back to its earlier frame first.
    if (textPageIsInCard())
        closeTextPageEditor(true);
    if (m_isExpanded)
        setExpanded(false);
}

void NativeCardView::move(QSizeF delta, bool ended, std::optional<QPointF> pointerGlobal, bool duplicates)
{
    const double s = scale();
    if (!m_moveBase) {
        if (callbacks.onRaise)
            callbacks.onRaise(m_card.id);
        collapseExpandedForManualTransform();
        m_moveBase = frame();
        m_moveDuplicates = duplicates;
        m_dragCompanions.clear();
        if (!duplicates && callbacks.dragCompanionsProvider) {
            for (NativeCardView* companion : callbacks.dragCompanionsProvider()) {
                if (!companion || companion == this)
                    continue;
                companion->collapseExpandedForManualTransform();
                companion->m_warmEditor.reset();
                m_dragCompanions.append({QPointer<NativeCardView>(companion), companion->frame()});
            }
        }
        m_dropRowUnderPointer.reset();
    }

    const QPointF step(delta.width() / s, delta.height() / s);
    setFrame(QRectF(roundedOrigin(*this, m_moveBase->topLeft() + step), m_size));
    for (const auto& [companion, base] : m_dragCompanions) {
        if (companion)
            companion->setFrame(QRectF(roundedOrigin(*companion, base.topLeft() + step), base.size()));
    }

    if (pointerGlobal && callbacks.onHandMoved && scene() && !scene()->views().isEmpty()) {
        const QGraphicsView* view = scene()->views().front();
        const QPointF scenePoint = view->mapToScene(view->viewport()->mapFromGlobal(pointerGlobal->toPoint()));
        callbacks.onHandMoved(m_card.id, scenePoint.x() - documentOrigin, scenePoint.y() - documentOrigin);
    }

    // Sidebar rows take dropped cards, except during a duplicating drag.
    std::optional<CardDropRow> row;
    if (!m_moveDuplicates && pointerGlobal && callbacks.dropRowAt)
        row = callbacks.dropRowAt(*pointerGlobal);
    const auto key = [](const std::optional<CardDropRow>& r) { return r ? std::optional(r->key) : std::nullopt; };
    if (key(row) != key(m_dropRowUnderPointer)) {
        m_dropRowUnderPointer = row;
        if (callbacks.onSidebarHover)
            callbacks.onSidebarHover(key(row));
    }

    if (!ended)
        return;

    const QUuid id = m_card.id;
    const double infinity = std::numeric_limits<double>::infinity();
    if (m_dropRowUnderPointer) {
        const CardDropRow target = *m_dropRowUnderPointer;
        setFrame(*m_moveBase);
        for (const auto& [companion, base] : m_dragCompanions) {
            if (companion)
                companion->setFrame(base);
        }
        if (callbacks.onHandMoved)
            callbacks.onHandMoved(id, infinity, infinity);
        endDrag();
        if (callbacks.onSidebarHover)
            callbacks.onSidebarHover(std::nullopt);
        if (callbacks.onMoveToBoard)
            // The default canvas's row carries no canvas id.
            callbacks.onMoveToBoard(id, target.boardID.isNull() ? std::nullopt : std::optional(target.boardID));
        return;
    }

    const double x = frame().x() - documentOrigin;
    const double y = frame().y() - documentOrigin;
    if (m_moveDuplicates) {
        setFrame(*m_moveBase);
        if (callbacks.onDuplicateAt)
            callbacks.onDuplicateAt(id, x, y);
    } else if (callbacks.onMove) {
        callbacks.onMove(id, x, y);
    }
    if (callbacks.onHandMoved)
        callbacks.onHandMoved(id, infinity, infinity);

    QList<QUuid> lifted{id};
    for (const auto& [companion, base] : m_dragCompanions) {
        if (companion)
            lifted.append(companion->card().id);
    }
    const bool hadRow = m_dropRowUnderPointer.has_value();
    endDrag();
    if (hadRow && callbacks.onSidebarHover)
        callbacks.onSidebarHover(std::nullopt);
    if (callbacks.onLanded) {
        for (qsizetype i = lifted.size() - 1; i >= 0; --i)
            callbacks.onLanded(lifted[i]);
    }
}

void NativeCardView::endDrag()
{
    m_moveBase.reset();
    m_dragCompanions.clear();
    m_dropRowUnderPointer.reset();
    m_moveDuplicates = false;
}

void NativeCardView::resize(CardResizeCorner corner, QSizeF delta, bool ended)
{
    if (!m_resizeBase) {
        if (callbacks.onRaise)
            callbacks.onRaise(m_card.id);
        collapseExpandedForManualTransform();
        m_resizeBase = frame();
    }
    setFrame(resizedFrame(*m_resizeBase, corner, delta, scale(), minimumCardSize(m_card.kind)));
    if (!ended)
        return;
    const QRectF now = frame();
    m_resizeBase.reset();
    if (callbacks.onResize)
        callbacks.onResize(m_card.id, now.x() - documentOrigin, now.y() - documentOrigin, now.width(), now.height());
}

}  // namespace tivorel
