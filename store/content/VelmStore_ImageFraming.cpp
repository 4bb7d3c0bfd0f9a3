#include "store/content/VelmStore_ImageFraming.h"

#include "app/Localization.h"
#include "store/content/CardContentHost.h"
#include "store/content/ImageCardGeometry.h"
#include "store/links/VelmStore_LinkNavigation.h"

#include <QHash>
#include <QList>
#include <QPointF>

#include <algorithm>
#include <cmath>

namespace tivorel {

VelmStore_ImageFraming::VelmStore_ImageFraming(CardContentHost& store)
    : m_store(store)
{
}

void VelmStore_ImageFraming::updateImageTransform(const QUuid& id, double scale, double offsetX, double offsetY)
{
    qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0 || m_store.cards().at(index).kind != CardKind::image)
        return;
    const VelmCard& card = m_store.cards().at(index);
    const double oldScale = card.imageScale.value_or(1);
    const double oldX = card.imageOffsetX.value_or(0);
    const double oldY = card.imageOffsetY.value_or(0);

    // A scale that is not a number counts as too small; an infinite one is held at the top.
    const double newScale = std::isnan(scale) ? minimumImageScale
                                              : std::clamp(scale, minimumImageScale, maximumImageScale);
    const double newX = std::isfinite(offsetX) ? offsetX : oldX;
    const double newY = std::isfinite(offsetY) ? offsetY : oldY;
    if (newScale == oldScale && newX == oldX && newY == oldY)
        return;

    m_store.registerUndo(L("调整图片"), [this, id, oldScale, oldX, oldY] {
        updateImageTransform(id, oldScale, oldX, oldY);
    });
    // Three writes, as the card views expect one change per field.
    QList<VelmCard> cards = m_store.cards();
    cards[index].imageScale = newScale;
    m_store.setCards(cards);
    cards[index].imageOffsetX = newX;
    m_store.setCards(cards);
    cards[index].imageOffsetY = newY;
    m_store.setCards(cards);
}

void VelmStore_ImageFraming::fitCardToImage(const QUuid& id)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0)
        return;
    VelmCard card = m_store.cards().at(index);
    const QString path = card.filePath.value_or(card.body);
    if (card.kind != CardKind::image || path.isEmpty())
        return;
    const std::optional<double> ratio = ImageCardGeometry::aspectRatio(path);
    if (!ratio)
        return;
    const QSizeF size = ImageCardGeometry::cardSize(*ratio);
    const QString actionName = L("按图片比例");
    markSizedFromImage(id, true, actionName);
    m_store.setCardFrame(id, card.x, card.y, size.width(), size.height(), false, actionName);
    // The fitted card is no group, so no unit stays put: it and its neighbours share each push.
    // The pushes register no undo of their own, so the fit's undo puts every pushed card back
    // (the fitted one too) and its redo pushes them again.
    QHash<QUuid, QPointF> before;
    for (const VelmCard& c : m_store.cards()) {
        if (c.boardID == card.boardID)
            before.insert(c.id, QPointF(c.x, c.y));
    }
    m_store.resolveUnitOverlaps(card.boardID, id);
    QHash<QUuid, QPointF> pushed;  // where each pushed card stood
    for (const VelmCard& c : m_store.cards()) {
        if (const auto was = before.constFind(c.id); was != before.constEnd() && *was != QPointF(c.x, c.y))
            pushed.insert(c.id, *was);
    }
    if (!pushed.isEmpty())
        registerPlacesUndo(pushed, actionName);
}

void VelmStore_ImageFraming::registerPlacesUndo(const QHash<QUuid, QPointF>& places, const QString& actionName)
{
    m_store.registerUndo(actionName, [this, places, actionName] {
        QHash<QUuid, QPointF> leaving;
        QList<VelmCard> cards = m_store.cards();
        for (VelmCard& c : cards) {
            if (const auto place = places.constFind(c.id); place != places.constEnd()) {
                leaving.insert(c.id, QPointF(c.x, c.y));
                c.x = place->x();
                c.y = place->y();
            }
        }
        registerPlacesUndo(leaving, actionName);
        m_store.setCards(cards);
    });
}

void VelmStore_ImageFraming::markSizedFromImage(const QUuid& id, const std::optional<bool>& mark,
                                                const QString& actionName)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0 || m_store.cards().at(index).sizedFromImage == mark)
        return;
    const std::optional<bool> earlier = m_store.cards().at(index).sizedFromImage;
    m_store.registerUndo(actionName, [this, id, earlier, actionName] { markSizedFromImage(id, earlier, actionName); });
    QList<VelmCard> cards = m_store.cards();
    cards[index].sizedFromImage = mark;
    m_store.setCards(cards);
}

void VelmStore_ImageFraming::setPreviewOpen(const QUuid& cardID, bool open)
{
    qsizetype index = indexOfCard(m_store.cards(), cardID);
    if (index < 0)
        return;
    QList<VelmCard> cards = m_store.cards();
    cards[index].previewIsOpen = open;
    m_store.setCards(cards);

    const std::optional<QUuid> board = cards[index].boardID;
    if (!board || !m_store.isAIWorkspace(board))
        return;
    if (open) {
        cards = m_store.cards();
        index = indexOfCard(cards, cardID);
        if (index < 0)
            return;
        cards[index].pageRuntime = PageRuntime::active;
        m_store.setCards(cards);
        m_store.linkNavigation().keepOnlyOneLiveBrowser(*board, cardID);
    } else if (cards[index].pageRuntime) {
        cards[index].pageRuntime = PageRuntime::closed;
        m_store.setCards(cards);
    }
}

void VelmStore_ImageFraming::savePreviewZoom(const QUuid& cardID, double zoom)
{
    const qsizetype index = indexOfCard(m_store.cards(), cardID);
    if (index < 0 || !std::isfinite(zoom) || zoom <= 0)
        return;
    if (std::abs(m_store.cards().at(index).previewZoom.value_or(1) - zoom) <= 0.001)
        return;
    QList<VelmCard> cards = m_store.cards();
    cards[index].previewZoom = zoom;
    m_store.setCards(cards);
}

}  // namespace tivorel
