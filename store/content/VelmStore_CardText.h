#pragma once

#include "store/records/VelmCard.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class CardContentHost;

// The writes of a text card's body. Every edit of a note, from the writing editor, the
// phone, outside file changes, checklists and panels, goes through here, so the body and
// its block ids (one per decoded line) always travel together, the cards that follow the
// note's blocks stay in step, and the card's library file follows.
class VelmStore_CardText final
{
public:
    explicit VelmStore_CardText(CardContentHost& store);

    // The block ids of a body: the offered ids by position, cut or padded with fresh ones.
    static QList<QUuid> reconciledIDs(const QString& body, const std::optional<QList<QUuid>>& offered);

    // The central write; no undo step. writtenHere is false for text from the phone, which
    // is kept out of the card's history.
    void updateTextDocument(const QUuid& id, const QString& body, const std::optional<QList<QUuid>>& blockIDs,
                            bool writtenHere);
    // A write that keeps the card's own ids by position.
    void updateTextBody(const QUuid& id, const QString& body);
    // Called by the writing editor when it closes: everything written while it was open
    // becomes one undo step "编辑文字". With the ids the card had when the editor opened,
    // undoing also gives every line its id back.
    void commitTextEdit(const QUuid& id, const QString& previousBody, const QString& currentBody,
                        const std::optional<QList<QUuid>>& previousBlockIDs = std::nullopt);
    // Undoable write of a body; undo and redo alternate through it under one name. Without
    // ids the card's own ids are kept by position.
    void applyTextBody(const QUuid& id, const QString& body, const QString& actionName,
                       const std::optional<QList<QUuid>>& blockIDs = std::nullopt);
    // Undoable write of a body with its ids; its undo puts back the earlier body with the
    // earlier ids, so every line keeps its id across undo and redo.
    void replaceBody(const QUuid& cardID, const QString& body, const QList<QUuid>& blockIDs,
                     const QString& actionName);
    // Replaces a stored card by a changed copy of it; no undo step. The copy's floating frame
    // is ignored; a changed body or title stamps editedAt.
    void update(VelmCard card);

private:
    void followUp(const QUuid& id, bool bodyChanged);

    CardContentHost& m_store;
};

}  // namespace tivorel
