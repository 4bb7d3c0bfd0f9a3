#include "store/content/VelmStore_CardText.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/content/CardContentHost.h"
#include "store/content/VelmStore_CardProperties.h"
#include "store/content/VelmStore_Projections.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "writing/document/WritingDocument.h"

namespace tivorel {

VelmStore_CardText::VelmStore_CardText(CardContentHost& store)
    : m_store(store)
{
}

QList<QUuid> VelmStore_CardText::reconciledIDs(const QString& body, const std::optional<QList<QUuid>>& offered)
{
    return WritingDocument::reconciledBlockIDsOf(body, offered);
}

void VelmStore_CardText::updateTextDocument(const QUuid& id, const QString& body,
                                            const std::optional<QList<QUuid>>& blockIDs, bool writtenHere)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0)
        return;
    VelmCard card = m_store.cards().at(index);
    if (card.kind != CardKind::text)
        return;
    const QList<QUuid> ids = reconciledIDs(body, blockIDs);
    const bool bodyChanged = card.body != body;
    if (!bodyChanged && card.textBlockIDs == ids)
        return;
    if (bodyChanged) {
        m_store.noteNoLongerAnExample(id, card.boardID, card.body, body);
        if (writtenHere)
            m_store.cardHistoryWrote(id, card.body, body);
        card.timesQuiet.reset();
    }
    card.body = body;
    card.textBlockIDs = ids;
    if (card.agentPending == true)
        card.agentPending.reset();
    QList<VelmCard> cards = m_store.cards();
    cards[index] = card;
    m_store.setCards(cards);
    followUp(id, bodyChanged);
}

void VelmStore_CardText::followUp(const QUuid& id, bool bodyChanged)
{
    qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0)
        return;
    if (!m_store.cards().at(index).linkedSourceCardID)
        m_store.projections().syncLinkedProjections(id);
    else
        m_store.projections().applyProjectionToSource(index, bodyChanged);
    index = indexOfCard(m_store.cards(), id);
    if (index >= 0)
        m_store.library().textCardFiles().scheduleTextFileWrite(m_store.cards().at(index));
}

void VelmStore_CardText::updateTextBody(const QUuid& id, const QString& body)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0)
        return;
    updateTextDocument(id, body, reconciledIDs(body, m_store.cards().at(index).textBlockIDs), true);
}

void VelmStore_CardText::commitTextEdit(const QUuid& id, const QString& previousBody, const QString& currentBody,
                                        const std::optional<QList<QUuid>>& previousBlockIDs)
{
    if (previousBody == currentBody)
        return;
    m_store.registerUndo(L("编辑文字"), [this, id, previousBody, previousBlockIDs] {
        applyTextBody(id, previousBody, L("编辑文字"), previousBlockIDs);
    });
    m_store.library().textCardFiles().nameUntitledFileAfterItsWords(id);
    m_store.cardProperties().pinRelativeTimes(id, Clock::now());
}

void VelmStore_CardText::applyTextBody(const QUuid& id, const QString& body, const QString& actionName,
                                       const std::optional<QList<QUuid>>& blockIDs)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0)
        return;
    VelmCard card = m_store.cards().at(index);
    if (card.kind != CardKind::text || card.body == body)
        return;
    const QString storedBody = card.body;
    const std::optional<QList<QUuid>> storedIDs = card.textBlockIDs;
    m_store.registerUndo(actionName, [this, id, storedBody, actionName, storedIDs] {
        applyTextBody(id, storedBody, actionName, storedIDs);
    });
    m_store.noteNoLongerAnExample(id, card.boardID, storedBody, body);
    card.timesQuiet.reset();
    card.body = body;
    card.textBlockIDs = reconciledIDs(body, blockIDs ? blockIDs : card.textBlockIDs);
    QList<VelmCard> cards = m_store.cards();
    cards[index] = card;
    m_store.setCards(cards);
    followUp(id, true);
}

void VelmStore_CardText::replaceBody(const QUuid& cardID, const QString& body, const QList<QUuid>& blockIDs,
                                     const QString& actionName)
{
    const qsizetype index = indexOfCard(m_store.cards(), cardID);
    if (index < 0)
        return;
    const VelmCard& card = m_store.cards().at(index);
    const QString earlierBody = card.body;
    // The earlier ids, not the ones handed in: an added or removed line shifts every line
    // after it, and only the earlier list puts each id back on its own line.
    const QList<QUuid> earlierIDs = reconciledIDs(earlierBody, card.textBlockIDs);
    m_store.registerUndo(actionName, [this, cardID, earlierBody, earlierIDs, actionName] {
        replaceBody(cardID, earlierBody, earlierIDs, actionName);
    });
    updateTextDocument(cardID, body, blockIDs, true);
}

void VelmStore_CardText::update(VelmCard card)
{
    const qsizetype index = indexOfCard(m_store.cards(), card.id);
    if (index < 0)
        return;
    const VelmCard& stored = m_store.cards().at(index);
    if (card.kind == CardKind::text)
        card.textBlockIDs = reconciledIDs(card.body, card.textBlockIDs);
    if (stored.body != card.body || stored.title != card.title)
        card.editedAt = Clock::now();
    card.floatFrame = stored.floatFrame;
    const bool bodyChanged = stored.body != card.body;
    // Typing in a card on the canvas arrives here.
    if (bodyChanged && card.kind == CardKind::text)
        m_store.cardHistoryWrote(card.id, stored.body, card.body);
    QList<VelmCard> cards = m_store.cards();
    cards[index] = card;
    m_store.setCards(cards);
    if (!card.linkedSourceCardID) {
        if (card.kind == CardKind::text)
            m_store.projections().syncLinkedProjections(card.id);
    } else {
        m_store.projections().applyProjectionToSource(index, bodyChanged);
    }
    const qsizetype now = indexOfCard(m_store.cards(), card.id);
    if (now >= 0)
        m_store.library().textCardFiles().scheduleTextFileWrite(m_store.cards().at(now));
}

}  // namespace tivorel
