#pragma once

#include "relations/CardRelation.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore;

// The store's operations on the connections between cards: replacing them as one undoable
// step, connecting two cards, labelling, annotating and removing a connection, the lists a
// canvas draws, and the switch that keeps a canvas's lines always visible.
class VelmStore_Relations final
{
public:
    static constexpr int maxNoteLength = 500;

    explicit VelmStore_Relations(VelmStore& store);

    // Publishes and saves the new list, and registers the step that puts the previous list
    // back under the same name (so undoing registers the redo).
    void replaceRelations(const QList<CardRelation>& relations, const QString& actionName);

    // The confirmed connection between two cards (either direction), made when there is none;
    // none when the ids are equal or a card is missing.
    std::optional<CardRelation> connect(const QUuid& a, const QUuid& b);
    void setLabel(const std::optional<RelationLabel>& label, const QUuid& relationID);
    // Trimmed, at most 500 characters as a person counts them; empty removes the note.
    void setNote(const std::optional<QString>& note, const QUuid& relationID);
    void removeRelation(const QUuid& relationID);
    // A line an agent proposed, accepted or turned down; a relation that is no longer
    // proposed is left alone.
    void acceptAgentLink(const QUuid& relationID);
    void declineAgentLink(const QUuid& relationID);

    // Confirmed connections, and connections agents proposed, with both cards on the canvas
    // (none: the default canvas).
    QList<CardRelation> relations(const std::optional<QUuid>& boardID) const;
    QList<CardRelation> proposedRelations(const std::optional<QUuid>& boardID) const;

    bool linesAlwaysShown(const std::optional<QUuid>& boardID) const;
    // Not undoable; the default canvas and unknown canvases have no switch.
    void setLinesAlwaysShown(bool shown, const std::optional<QUuid>& boardID);

private:
    QList<CardRelation> relationsBetweenCardsOf(const std::optional<QUuid>& boardID, RelationStatus status,
                                                std::optional<RelationOrigin> origin) const;
    qsizetype indexOf(const QUuid& relationID) const;
    void decideProposal(const QUuid& relationID, RelationStatus status, const QString& actionName);

    VelmStore& m_store;
};

}  // namespace tivorel
