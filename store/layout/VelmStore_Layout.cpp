#include "store/layout/VelmStore_Layout.h"

#include "app/Localization.h"
#include "store/core/UndoManager.h"
#include "store/layout/CanvasLayoutHost.h"
#include "store/layout/geometry/CanvasLayoutCardIndex.h"
#include "store/layout/geometry/CanvasLayoutUnits.h"
#include "store/layout/geometry/FreeSpot.h"
#include "store/layout/geometry/GroupRules.h"
#include "store/layout/VelmStore_GroupingMembership.h"
#include "store/layout/VelmStore_LayoutTidy.h"

#include <QLoggingCategory>

#include <cmath>

namespace tivorel {

namespace {
Q_LOGGING_CATEGORY(lcLayout, "tivorel.store.layout")

// Keeps one drop a single undo step even where events are not grouped automatically.
class UndoGroup final
{
public:
    explicit UndoGroup(UndoManager& undo)
        : m_undo(undo)
    {
        m_undo.beginUndoGrouping();
    }
    ~UndoGroup() { m_undo.endUndoGrouping(); }

private:
    UndoManager& m_undo;
};
}  // namespace

QString VelmStore_Layout::waitingTag()
{
    return QStringLiteral("待摆放");
}

VelmStore_Layout::VelmStore_Layout(CanvasLayoutHost& store)
    : m_store(store)
{
}

void VelmStore_Layout::setCardFrame(const QUuid& id, double x, double y, double width, double height,
                                    bool clearsUnplacedState, const QString& actionName)
{
    const QList<VelmCard>& cards = m_store.cards();
    const auto index = CanvasLayoutCardIndex::firstIndexOf(cards, id);
    if (!index)
        return;
    // A frame from a view may carry a NaN or an infinity; one such card would make every later
    // save of the cards file fail, so it never reaches the card.
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(width) || !std::isfinite(height)) {
        qCWarning(lcLayout) << "ignored a frame that is not finite for card" << id;
        return;
    }
    width = std::max(width, kMinimumWidth);
    height = std::max(height, kMinimumHeight);

    const VelmCard before = cards.at(*index);
    const bool sameFrame = before.x == x && before.y == y && before.width == width && before.height == height;
    if (clearsUnplacedState) {
        if (!before.isUnplacedFile.value_or(false) && sameFrame && !before.tags.contains(waitingTag()))
            return;
    } else if (sameFrame) {
        return;
    }

    m_store.registerUndo(actionName, [this, before, actionName] {
        setCardFrame(before.id, before.x, before.y, before.width, before.height, false, actionName);
        QList<VelmCard> restored = m_store.cards();
        const auto at = CanvasLayoutCardIndex::firstIndexOf(restored, before.id);
        if (!at)
            return;
        VelmCard& card = restored[*at];
        if (card.isUnplacedFile == before.isUnplacedFile && card.tags == before.tags)
            return;
        card.isUnplacedFile = before.isUnplacedFile;
        card.tags = before.tags;
        m_store.setCards(restored);
    });

    // One publication for the whole change rather than one per field.
    QList<VelmCard> changed = cards;
    VelmCard& card = changed[*index];
    card.x = x;
    card.y = y;
    card.width = width;
    card.height = height;
    if (clearsUnplacedState) {
        card.isUnplacedFile = false;
        card.tags.removeAll(waitingTag());
    }
    m_store.setCards(changed);
}

void VelmStore_Layout::updateFrame(const QUuid& id, double x, double y, double width, double height)
{
    const auto index = CanvasLayoutCardIndex::firstIndexOf(m_store.cards(), id);
    // The mark goes before and outside the undo step: undoing the resize leaves it cleared.
    if (index && m_store.cards().at(*index).sizedFromImage.value_or(false)) {
        QList<VelmCard> cards = m_store.cards();
        cards[*index].sizedFromImage.reset();
        m_store.setCards(cards);
    }
    setCardFrame(id, x, y, std::max(width, kMinimumWidth), std::max(height, kMinimumHeight), false,
                 L(QStringLiteral("调整卡片大小")));
}

void VelmStore_Layout::updatePosition(const QUuid& id, double x, double y)
{
    const auto index = CanvasLayoutCardIndex::firstIndexOf(m_store.cards(), id);
    if (!index)
        return;
    const VelmCard& card = m_store.cards().at(*index);
    setCardFrame(id, x, y, card.width, card.height, true, L(QStringLiteral("移动卡片")));
    m_store.groupingMembership().reconcileClusterMembership(id);
}

void VelmStore_Layout::moveSelection(const QUuid& anchor, QPointF to)
{
    if (!std::isfinite(to.x()) || !std::isfinite(to.y())) {
        qCWarning(lcLayout) << "ignored a move to a point that is not finite for card" << anchor;
        return;
    }
    // The move and the membership changes of one drop undo together.
    UndoGroup oneStep(m_store.undoManager());
    const std::optional<QUuid> board = m_store.activeBoardID();
    const QSet<QUuid> picked = m_store.multiSelection();
    const auto anchorIndex = CanvasLayoutCardIndex::firstIndexOf(m_store.cards(), anchor);
    if (!picked.contains(anchor) || picked.size() < 2 || !anchorIndex) {
        updatePosition(anchor, to.x(), to.y());
        m_store.layoutTidy().rememberWhereTheseWerePutByHand({anchor}, board);
        return;
    }

    const QList<VelmCard>& cards = m_store.cards();
    const double dx = to.x() - cards.at(*anchorIndex).x;
    const double dy = to.y() - cards.at(*anchorIndex).y;
    QList<QUuid> moved;
    PositionMap before;
    for (const VelmCard& card : cards) {
        if (picked.contains(card.id) && card.boardID == board) {
            moved.append(card.id);
            before.insert(card.id, {card.x, card.y});
        }
    }
    const QString actionName = L(QStringLiteral("移动卡片"));
    m_store.registerUndo(actionName,
                         [this, before, actionName] { m_store.layoutTidy().restoreCardPositions(before, actionName); });

    QList<VelmCard> working = cards;
    const QSet<QUuid> movedSet(moved.begin(), moved.end());
    for (VelmCard& card : working) {
        if (!movedSet.contains(card.id) || card.boardID != board)
            continue;
        card.x += dx;
        card.y += dy;
        card.tags.removeAll(waitingTag());
        card.isUnplacedFile = false;
    }
    if (working == cards)
        return;
    m_store.setCards(working);
    for (const QUuid& id : moved)
        m_store.groupingMembership().reconcileClusterMembership(id);
    m_store.layoutTidy().rememberWhereTheseWerePutByHand(moved, board);
}

void VelmStore_Layout::duplicateCard(const QUuid& id, const std::optional<QPointF>& at)
{
    const auto index = CanvasLayoutCardIndex::firstIndexOf(m_store.cards(), id);
    if (index)
        m_store.duplicate(m_store.cards().at(*index), at);
}

QPointF VelmStore_Layout::freeSpot(const std::optional<QUuid>& boardID, double width, double height,
                                   QPointF centeredOn, const std::optional<CanvasViewport>& within,
                                   const QSet<QUuid>& ignoring) const
{
    std::vector<QRectF> obstacles;
    for (const LayoutUnit& unit : layoutUnits(boardID)) {
        // A group counts whole as long as one of its cards is not ignored.
        const bool counts = std::any_of(unit.cardIDs.begin(), unit.cardIDs.end(),
                                        [&](const QUuid& id) { return !ignoring.contains(id); });
        if (counts)
            obstacles.push_back(unit.rect);
    }
    const std::optional<QRectF> area = within ? std::optional<QRectF>(within->rect()) : std::nullopt;
    return FreeSpot::find(obstacles, width, height, centeredOn, area);
}

CanvasViewport VelmStore_Layout::visibleBounds(const std::optional<QUuid>& boardID) const
{
    // The size is that of the canvas now on screen, whichever canvas is asked about.
    const std::optional<CanvasViewport> viewport = m_store.canvasViewport();
    const std::optional<QSizeF> size =
        viewport ? std::optional<QSizeF>(QSizeF(viewport->width, viewport->height)) : std::nullopt;
    return CanvasViewport::fromRect(FreeSpot::visibleBounds(m_store.viewCentre(boardID), size));
}

QPointF VelmStore_Layout::roomFor(const QList<VelmCard>& cards, const std::optional<QUuid>& boardID) const
{
    QSet<QUuid> arrivingIDs;
    std::vector<QRectF> arriving;
    for (const VelmCard& card : cards) {
        arrivingIDs.insert(card.id);
        arriving.push_back(cardFrame(card));
    }
    std::vector<QRectF> others;
    for (const VelmCard& card : m_store.cards()) {
        if (card.boardID == boardID && !arrivingIDs.contains(card.id))
            others.push_back(cardFrame(card));
    }
    return FreeSpot::roomFor(arriving, others);
}

std::vector<PackedPlace> VelmStore_Layout::packedLayout(const QList<VelmCard>& cards, double originX,
                                                        double originY)
{
    std::vector<PackItem> items;
    items.reserve(std::size_t(cards.size()));
    for (const VelmCard& card : cards)
        items.push_back({card.id, card.width, card.height, card.createdAt});
    return tivorel::packedLayout(items, originX, originY);
}

std::vector<LayoutUnit> VelmStore_Layout::layoutUnits(const std::optional<QUuid>& boardID) const
{
    const QList<VelmCard>& cards = m_store.cards();
    std::vector<CardFrame> onCanvas;
    for (const VelmCard& card : cards) {
        if (card.boardID == boardID)
            onCanvas.push_back({card.id, cardFrame(card)});
    }
    const QList<AISuggestedCluster> groups = m_store.aiClusterStates().value(boardKey(boardID));
    if (groups.isEmpty()) {
        std::vector<LayoutUnit> units;
        units.reserve(onCanvas.size());
        for (const CardFrame& card : onCanvas)
            units.push_back({std::nullopt, {card.id}, card.frame});
        return units;
    }
    // Members are found among all cards, whatever canvas they lie on.
    const CanvasLayoutCardIndex index(cards);
    const GroupRules::CardFrameLookup frameOf = [&](const QUuid& id) -> std::optional<QRectF> {
        const auto at = index.indexOf(id);
        return at ? std::optional<QRectF>(cardFrame(cards.at(*at))) : std::nullopt;
    };
    return CanvasLayoutUnits::build(onCanvas, groups, [&](const AISuggestedCluster& group) -> std::optional<QRectF> {
        const auto frame = GroupRules::frame(group, frameOf);
        return frame ? std::optional<QRectF>(frame->rect()) : std::nullopt;
    });
}

void VelmStore_Layout::translate(const std::vector<LayoutUnit>& units, const UnitMoves& moves)
{
    const UnitMoves kept = CanvasLayoutUnits::significant(moves);
    if (kept.empty())
        return;
    QList<VelmCard> cards = m_store.cards();
    const CanvasLayoutCardIndex index(cards);
    for (const auto& [unitIndex, delta] : kept) {
        if (unitIndex < 0 || std::size_t(unitIndex) >= units.size())
            continue;
        for (const QUuid& id : units[std::size_t(unitIndex)].cardIDs) {
            const auto at = index.indexOf(id);
            if (!at)
                continue;
            cards[*at].x += delta.x();
            cards[*at].y += delta.y();
        }
    }
    m_store.setCards(cards);
    m_store.raiseLayoutAnimationToken();
}

void VelmStore_Layout::resolveUnitOverlaps(const std::optional<QUuid>& boardID, const std::optional<QUuid>& anchored)
{
    const std::vector<LayoutUnit> units = layoutUnits(boardID);
    if (units.size() < 2)
        return;
    std::vector<QRectF> rects;
    std::vector<std::optional<QUuid>> clusterIDs;
    rects.reserve(units.size());
    clusterIDs.reserve(units.size());
    for (const LayoutUnit& unit : units) {
        rects.push_back(unit.rect);
        clusterIDs.push_back(unit.clusterID);
    }
    const UnitMoves moves = CanvasLayoutUnits::resolveOverlaps(rects, clusterIDs, anchored);
    translate(units, moves);
}

PositionMap VelmStore_Layout::positionsOfEveryCard(const std::optional<QUuid>& boardID) const
{
    PositionMap positions;
    for (const VelmCard& card : m_store.cards()) {
        if (card.boardID == boardID && !positions.contains(card.id))
            positions.insert(card.id, {card.x, card.y});
    }
    return positions;
}

}  // namespace tivorel
