#include "store/boards/VelmStore_CanvasCards.h"

#include "app/Localization.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/boards/VelmStore_BoardSelection.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ViewStates.h"

namespace tivorel {

namespace {

QString placeActionName()
{
    return L("放上画布卡片");
}

}  // namespace

VelmStore_CanvasCards::VelmStore_CanvasCards(VelmStore_Boards& boards)
    : m_boards(boards)
{
}

std::optional<VelmCard> VelmStore_CanvasCards::canvasCard(const QUuid& canvasID) const
{
    for (const VelmCard& card : m_boards.store().cards()) {
        if (card.canvasPortalID == canvasID)
            return card;
    }
    return std::nullopt;
}

std::optional<QUuid> VelmStore_CanvasCards::placeCanvasCard(const QUuid& canvasID, const std::optional<QUuid>& beside,
                                                            const std::optional<QPointF>& at)
{
    if (const auto existing = canvasCard(canvasID))
        return existing->id;
    const auto canvas = m_boards.board(canvasID);
    if (!canvas)
        return std::nullopt;
    VelmStore& store = m_boards.store();
    const std::optional<QUuid> parent = canvas->parentID;
    const double w = canvasCardSize.width();
    const double h = canvasCardSize.height();
    QPointF corner;
    if (at) {
        corner = *at;
    } else {
        const auto next = beside ? store.card(*beside) : std::nullopt;
        const QPointF centre = next && next->boardID == parent
            ? QPointF(next->x + next->width + 40 + w / 2, next->y + h / 2)
            : store.viewStateFeature().viewCentre(parent);
        corner = store.freeSpot(parent, w, h, centre);
    }
    VelmCard card;
    card.kind = CardKind::text;
    card.title = canvas->name;
    card.createdAt = m_boards.now();
    card.x = corner.x();
    card.y = corner.y();
    card.width = w;
    card.height = h;
    card.boardID = parent;
    card.canvasPortalID = canvasID;
    card.capturedFromCardID = beside;
    if (appendUserCard)
        appendUserCard(card, placeActionName());
    else
        appendPlacedCard(card);
    return card.id;
}

void VelmStore_CanvasCards::appendPlacedCard(const VelmCard& card)
{
    VelmStore& store = m_boards.store();
    QList<VelmCard> cards = store.cards();
    cards.append(card);
    store.setCards(cards);
    store.registerUndo(placeActionName(), [this, card] { removePlacedCard(card); });
}

void VelmStore_CanvasCards::removePlacedCard(const VelmCard& card)
{
    VelmStore& store = m_boards.store();
    QList<VelmCard> cards = store.cards();
    const auto removed = cards.removeIf([&](const VelmCard& c) { return c.id == card.id; });
    if (removed > 0)
        store.setCards(cards);
    store.registerUndo(placeActionName(), [this, card] { appendPlacedCard(card); });
}

void VelmStore_CanvasCards::showCanvasCard(const QUuid& canvasID)
{
    const auto canvas = m_boards.board(canvasID);
    if (!canvas)
        return;
    const auto card = placeCanvasCard(canvasID, std::nullopt, std::nullopt);
    m_boards.selection().selectBoard(canvas->parentID);
    if (card)
        m_boards.focusCard(*card);
}

VelmStore_CanvasCards::Above VelmStore_CanvasCards::canvasAbove(const QUuid& canvasID) const
{
    const auto canvas = m_boards.board(canvasID);
    if (!canvas)
        return {};
    if (canvas->parentID)
        return {Above::Kind::canvas, *canvas->parentID};
    const auto card = canvasCard(canvasID);
    if (card && !card->boardID)
        return {Above::Kind::defaultCanvas, {}};
    return {};
}

QList<VelmStore_CanvasCards::TrailEntry> VelmStore_CanvasCards::canvasTrail() const
{
    const auto active = m_boards.store().activeBoardID();
    if (!active)
        return {};
    const auto canvas = m_boards.board(*active);
    if (!canvas)
        return {};
    QList<TrailEntry> trail{{canvas->id, canvas->name}};
    QUuid current = canvas->id;
    for (;;) {
        const Above above = canvasAbove(current);
        if (above.kind == Above::Kind::none)
            break;
        if (above.kind == Above::Kind::defaultCanvas) {
            trail.prepend({std::nullopt, m_boards.creation().defaultBoardName()});
            break;
        }
        const auto next = m_boards.board(above.id);
        const bool seen = std::any_of(trail.cbegin(), trail.cend(), [&](const TrailEntry& e) { return e.id == above.id; });
        if (!next || seen)
            break;
        trail.prepend({next->id, next->name});
        current = next->id;
    }
    return trail;
}

void VelmStore_CanvasCards::enterCanvas(const QUuid& canvasID)
{
    if (m_boards.board(canvasID))
        m_boards.selection().selectBoard(canvasID);
}

bool VelmStore_CanvasCards::canBackUpALevel() const
{
    return m_boards.store().activeBoardID().has_value();
}

void VelmStore_CanvasCards::backUpALevel()
{
    const auto active = m_boards.store().activeBoardID();
    if (!active)
        return;
    const auto canvas = m_boards.board(*active);
    if (!canvas || canvas->role == VelmBoard::Role::recentlyDeleted) {
        m_boards.selection().selectBoard(std::nullopt);
        return;
    }
    if (const auto card = canvasCard(*active)) {
        if (canvasAbove(*active).kind != Above::Kind::none) {
            leaveCanvas();
        } else {
            m_boards.selection().selectBoard(card->boardID);
            m_boards.focusCard(card->id);
        }
        return;
    }
    // No card leads in yet: one is placed on the canvas above (the default canvas for a
    // top-level canvas), and that is where the person lands.
    showCanvasCard(*active);
}

void VelmStore_CanvasCards::leaveCanvas()
{
    const auto active = m_boards.store().activeBoardID();
    if (!active)
        return;
    const Above above = canvasAbove(*active);
    if (above.kind == Above::Kind::none)
        return;
    m_boards.selection().selectBoard(above.kind == Above::Kind::canvas ? std::optional(above.id) : std::nullopt);
    if (const auto card = canvasCard(*active))
        m_boards.focusCard(card->id);
}

}  // namespace tivorel
