// The boxes of the canvas's groups: one behind each group whose cards are shown, kept in the
// stacking order as one unit with its cards, and carried with them by its header.
#include "canvas/document/NativeCanvasDocument.h"

#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/decorations/AIClusterBoxView.h"
#include "canvas/document/NativeCanvasOrderings.h"
#include "canvas/host/NativeCanvasGeometry.h"

#include <QPointer>
#include <QPropertyAnimation>

#include <algorithm>

namespace tivorel {

void NativeCanvasDocument::syncClusterBoxes(const QSet<QUuid>& shownIDs, bool animated)
{
    const QList<CanvasGroupBox> boxes = m_model ? m_model->groupBoxes(shownIDs) : QList<CanvasGroupBox>{};
    QSet<QUuid> present;
    for (const CanvasGroupBox& box : boxes)
        present.insert(box.id);
    // Boxes of groups that went, or whose cards are all hidden, fade out.
    for (auto it = m_clusterViews.begin(); it != m_clusterViews.end();) {
        if (present.contains(it.key())) {
            ++it;
            continue;
        }
        AIClusterBoxView* leaving = it.value();
        m_clusterCards.remove(it.key());
        it = m_clusterViews.erase(it);
        auto* fade = new QPropertyAnimation(leaving, "opacity", leaving);
        fade->setDuration(int(exitDuration * 1000));
        fade->setEndValue(0.0);
        QObject::connect(fade, &QPropertyAnimation::finished, leaving, [leaving] { leaving->deleteLater(); });
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }

    QList<AIClusterBoxView*> made;
    for (const CanvasGroupBox& group : boxes) {
        AIClusterBoxView* box = m_clusterViews.value(group.id);
        if (!box) {
            box = makeClusterBox(group);
            made.append(box);
        }
        m_clusterCards.insert(group.id, group.cardIDs);
        box->apply(group.name, group.count, group.shown);
        box->setFresh(group.fresh);
        // A box being carried goes where the pointer takes it, not where the store had it.
        if (box->isDraggingGroup())
            continue;
        const QRectF canvasRect = group.rect.adjusted(0, -AIClusterBoxView::headerHeight, 0, 0);
        const QRectF frame(NativeCanvasGeometry::toDocument(canvasRect.topLeft()), canvasRect.size());
        if (animated && box->frame() != frame && !made.contains(box)) {
            auto* glide = new QPropertyAnimation(box, "pos", box);
            glide->setDuration(220);
            glide->setEasingCurve(QEasingCurve::OutCubic);
            glide->setEndValue(frame.topLeft());
            box->setFrame(QRectF(box->pos(), frame.size()));
            glide->start(QAbstractAnimation::DeleteWhenStopped);
        } else {
            box->setFrame(frame);
        }
    }
    // New boxes arrive one after another, never later than a third of a second.
    for (int i = 0; i < made.size(); ++i)
        made[i]->playEntrance(std::min(i * 0.04, 0.2) + 0.14);
}

AIClusterBoxView* NativeCanvasDocument::makeClusterBox(const CanvasGroupBox& group)
{
    auto* box = new AIClusterBoxView(group.colorIndex, group.holdsAIOutput);
    const QUuid id = group.id;
    QPointer<NativeCanvasModel> model(m_model);
    QPointer<NativeCanvasDocument> self(this);
    box->onTidy = [model, id] {
        if (model)
            model->tidyGroup(id);
    };
    box->onDismiss = [model, id] {
        if (model)
            model->ungroupClusters({id});
    };
    box->onDelete = [self, id] {
        if (self)
            self->confirmDeleteCluster(id);
    };
    box->onRename = [model, id](const QString& name) {
        if (model)
            model->renameAICluster(id, name);
    };
    box->onSeen = [model, id] {
        if (model)
            model->markGroupSeen(id);
    };
    box->onDragBegan = [self, id] {
        if (self)
            self->raiseClusterUnit(id, std::nullopt);
    };
    box->onDragBy = [self, id](double dx, double dy) {
        if (!self)
            return;
        for (const QUuid& card : self->m_clusterCards.value(id)) {
            if (NativeCardView* view = self->m_cardViews.value(card))
                view->moveBy(dx, dy);
        }
    };
    box->onDragEnded = [model, id](double dx, double dy) {
        if (model)
            model->moveGroup(id, QPointF(dx, dy));
    };
    // A new box starts under everything; the restack then puts it under its own cards.
    box->setZValue(-1);
    addItem(box);
    m_clusterViews.insert(id, box);
    return box;
}

void NativeCanvasDocument::raiseNewlyMadeCluster()
{
    if (!m_model)
        return;
    if (const std::optional<QUuid> id = m_model->takeGroupAwaitingRaise())
        raiseClusterUnit(*id, std::nullopt);
}

void NativeCanvasDocument::raiseClusterUnit(const QUuid& groupID, const std::optional<QUuid>& topCard)
{
    if (!m_clusterCards.contains(groupID))
        return;
    if (AIClusterBoxView* box = m_clusterViews.value(groupID))
        box->setZValue(++m_topZ);
    for (const QUuid& card : m_clusterCards.value(groupID)) {
        if (card == topCard)
            continue;
        if (NativeCardView* view = m_cardViews.value(card))
            view->setZValue(++m_topZ);
    }
    if (topCard) {
        if (NativeCardView* view = m_cardViews.value(*topCard))
            view->setZValue(++m_topZ);
    }
}

void NativeCanvasDocument::restackClusterUnits()
{
    if (!m_model || m_clusterViews.isEmpty())
        return;
    // Units keep their order among themselves, and cards theirs within a unit: each unit in
    // turn comes up as its box with its cards above it.
    // A box or card view that is not on the canvas has no place in its stacking and goes last.
    const auto stackingPosition = [this](const QGraphicsItem* item) -> std::optional<double> {
        if (item->scene() != this)
            return std::nullopt;
        return item->zValue();
    };
    const QList<QUuid> groups = m_clusterViews.keys();
    QList<std::optional<double>> boxPositions;
    for (const QUuid& group : groups)
        boxPositions.append(stackingPosition(m_clusterViews.value(group)));
    QSet<QUuid> grouped;
    for (const qsizetype g : NativeCanvasOrderings::backToFront(boxPositions)) {
        const QUuid& group = groups[g];
        m_clusterViews.value(group)->setZValue(++m_topZ);
        QList<NativeCardView*> cards;
        QList<std::optional<double>> cardPositions;
        for (const QUuid& card : m_clusterCards.value(group)) {
            grouped.insert(card);
            if (NativeCardView* view = m_cardViews.value(card)) {
                cards.append(view);
                cardPositions.append(stackingPosition(view));
            }
        }
        for (const qsizetype c : NativeCanvasOrderings::backToFront(cardPositions))
            cards[c]->setZValue(++m_topZ);
    }
    // The card in hand stays on top unless it belongs to a unit.
    if (m_activeCardID && !grouped.contains(*m_activeCardID)) {
        if (NativeCardView* view = m_cardViews.value(*m_activeCardID))
            view->setZValue(++m_topZ);
    }
}

std::optional<QUuid> NativeCanvasDocument::groupOfCard(const QUuid& cardID) const
{
    for (auto it = m_clusterCards.cbegin(); it != m_clusterCards.cend(); ++it) {
        if (it.value().contains(cardID))
            return it.key();
    }
    return std::nullopt;
}

void NativeCanvasDocument::confirmDeleteCluster(const QUuid& groupID)
{
    const AIClusterBoxView* box = m_clusterViews.value(groupID);
    if (!m_model || !box)
        return;
    const int count = int(m_clusterCards.value(groupID).size());
    // Without anyone to ask, a group and its cards are not deleted.
    if (!confirmDeletingGroup
        || !confirmDeletingGroup(L("删除「%@」和里面的 %d 张卡片？", box->title(), count),
                                 L("卡片会按你在设置里选的方式移除，可以撤销。")))
        return;
    m_model->deleteGroup(groupID);
}

bool NativeCanvasDocument::groupHeaderUnder(QPointF documentPoint) const
{
    return std::any_of(m_clusterViews.cbegin(), m_clusterViews.cend(),
                       [&](const AIClusterBoxView* box) { return box->headerContains(documentPoint); });
}

}  // namespace tivorel
