#pragma once

#include "store/records/SyncClash.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// Small values the store publishes or keeps inside larger records. All compare every field.

// What an Undo after a clash swap puts back: the card's text and clashes before the swap.
struct SwapBack
{
    QUuid card{};
    QString body{};
    std::optional<QList<SyncClash>> clashes{};

    bool operator==(const SwapBack&) const = default;
};

// A message at the bottom of the main window. Every toast gets its own id, so two toasts with
// the same text are different values and a late hide never removes a newer toast.
struct Toast
{
    QUuid id = QUuid::createUuid();
    QString text{};                        // already looked up
    std::optional<QString> actionTitle{};  // without it there is no action button
    std::optional<QUuid> cardID{};         // the card the action button reveals
    std::optional<QUuid> undoCardID{};     // a card just added: Undo takes it back
    std::optional<QUuid> undoEchoID{};     // an echo link just made: Undo removes it
    bool opensLater = false;               // the action button opens the Later list
    std::optional<SwapBack> undoSwapBack{};

    bool operator==(const Toast&) const = default;

    enum class Button { openLater, revealCard, undoEcho, undoSwapBack, undoAddedCard };

    // The buttons the window shows, in order: one action (Later wins over a card; either needs
    // actionTitle), then one Undo for each of the echo, the swap and the added card.
    QList<Button> buttons() const;
};

// Asks the canvas to bring a card into view. The token grows with every request, so asking
// twice for the same card is still two requests.
struct CardFocusRequest
{
    QUuid cardID{};
    qint64 token = 1;
    bool toLeftOpen = false;  // the tour of cards left open
    bool flies = false;       // the tour of agent-made cards: fly instead of jump

    bool operator==(const CardFocusRequest&) const = default;

    // The request to publish after `previous`: its token plus one, or 1 when there was none.
    static CardFocusRequest following(const std::optional<CardFocusRequest>& previous, const QUuid& cardID,
                                      bool toLeftOpen = false, bool flies = false);
};

// One checklist item of a text card's Markdown body.
struct CardTodo
{
    QUuid blockID{};
    QString text{};
    bool checked = false;
    int indent = 0;

    bool operator==(const CardTodo&) const = default;
};

// One computation of board insights: the board (absent for the default canvas) and the card
// list's revision it was computed for.
struct InsightKey
{
    std::optional<QUuid> board{};
    qint64 revision = 0;

    bool operator==(const InsightKey&) const = default;
};

}  // namespace tivorel
