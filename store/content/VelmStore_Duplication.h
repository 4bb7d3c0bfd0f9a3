#pragma once

#include "store/records/VelmCard.h"

#include <QByteArray>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class CardContentHost;

// Copies of cards on the canvas in view, and the undoable replacement of a stored card by a
// changed copy that renaming, recolouring, link navigation and detaching are built on.
class VelmStore_Duplication final
{
public:
    explicit VelmStore_Duplication(CardContentHost& store);

    // Appends a copy as one undo step "制作副本" and selects it: at the point, or 24 points
    // right of and below the card. A text or link copy gets a library file of its own; a
    // picture or file copy shares the card's file. A canvas card is never copied.
    void duplicate(const VelmCard& card, const std::optional<QPointF>& at);
    void duplicateSelectedCard();
    void duplicateSelectedCards();

    // Pastes a card copied from a canvas (the JSON of the "kestrune.card" clipboard type, which
    // any program can write) as a copy at the point. A picture or file card is taken only when
    // its file lies inside the library; otherwise nothing is pasted. Bookmark data never comes
    // along. Answers whether a card was pasted.
    bool pasteCopiedCard(const QByteArray& json, const std::optional<QPointF>& at);

    // Stores the card in place of the stored one with its id as one undo step; undo and redo
    // alternate through here, each time flipping whether the managed library file is hidden.
    void replaceCard(const VelmCard& card, const QString& actionName, const std::optional<QString>& managedPath,
                     bool hideManagedPath);

private:
    CardContentHost& m_store;
};

}  // namespace tivorel
