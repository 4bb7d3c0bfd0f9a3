#include "store/content/VelmStore_PaperTidy.h"

#include "relations/CardProperties.h"
#include "store/content/CardContentHost.h"
#include "store/content/VelmStore_CardText.h"

namespace tivorel {

namespace {

bool isTodoCard(const VelmCard& card)
{
    return card.face == QStringLiteral("todo");
}

}  // namespace

VelmStore_PaperTidy::VelmStore_PaperTidy(CardContentHost& store)
    : m_store(store)
{
}

std::optional<QString> VelmStore_PaperTidy::laidOut(const VelmCard& card) const
{
    const std::optional<AITidyResult> result = m_store.aiTidied(card.id);
    if (!result)
        return std::nullopt;
    // Editing the words retires the tidy; a change of the property block alone does not.
    if (result->source != CardProperties::split(card.body).words)
        return std::nullopt;
    return result->text;
}

bool VelmStore_PaperTidy::canTidy(const VelmCard& card) const
{
    return card.kind == CardKind::text && !isTodoCard(card) && laidOut(card).has_value();
}

std::optional<QString> VelmStore_PaperTidy::tidied(const VelmCard& card) const
{
    if (card.kind != CardKind::text || isTodoCard(card) || card.tidyShowsOriginal == true)
        return std::nullopt;
    return laidOut(card);
}

void VelmStore_PaperTidy::toggleShowsOriginal(const QUuid& id)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0)
        return;
    QList<VelmCard> cards = m_store.cards();
    VelmCard& card = cards[index];
    if (card.tidyShowsOriginal == true)
        card.tidyShowsOriginal.reset();
    else
        card.tidyShowsOriginal = true;
    m_store.setCards(cards);
}

void VelmStore_PaperTidy::keepTidyFormat(const QUuid& id)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0)
        return;
    const VelmCard card = m_store.cards().at(index);
    const std::optional<QString> text = laidOut(card);
    if (!text)
        return;
    VelmCard kept = card;
    kept.body = CardProperties::split(card.body).header + *text;
    kept.tidyShowsOriginal.reset();
    m_store.registerTidyUndo(card);
    m_store.cardText().update(kept);
}

}  // namespace tivorel
