#include "canvas/cardview/logic/CardProvenance.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/ConflictMark.h"

namespace tivorel::CardProvenance {

namespace {

QString authorOf(const std::optional<QString>& headerAuthor)
{
    return headerAuthor && !headerAuthor->isEmpty() ? *headerAuthor : L(QStringLiteral("AI"));
}

}  // namespace

bool isAgentCard(const VelmCard& card, const std::optional<QString>& headerAuthor)
{
    return card.agentPending.value_or(false) || (headerAuthor && !headerAuthor->isEmpty());
}

std::optional<QString> note(const VelmCard& card, double width, const std::optional<QString>& headerAuthor)
{
    const bool narrow = width < 200;
    if (isAgentCard(card, headerAuthor))
        return L(QStringLiteral("%@ 放的"), authorOf(headerAuthor));
    if (card.conflictOf)
        return ConflictMark::note(narrow);
    if (card.syncClashes)
        return ConflictMark::clashNote(narrow);
    if (card.createdBy == CardAuthor::ai)
        return L(QStringLiteral("AI 写的"));
    return std::nullopt;
}

std::optional<QString> agentSourceHint(const VelmCard& card, const std::optional<QString>& headerAuthor)
{
    if (!isAgentCard(card, headerAuthor))
        return std::nullopt;
    const bool untouched =
        card.agentPending.value_or(false) || card.editedAt.value_or(card.createdAt) - card.createdAt <= 2;
    return L(untouched ? QStringLiteral("%@ · 右键看来源") : QStringLiteral("%@ · 你改过"), authorOf(headerAuthor));
}

}  // namespace tivorel::CardProvenance
