#pragma once

#include "store/json/JsonEnum.h"

namespace tivorel {

// A card's part in research work. Research places "source" cards for pages, writes
// "finding" cards and run "summary" cards; the others mark notes, kept documents and questions.
enum class CardRole { source, finding, note, document, summary, question };

inline constexpr RawValueTable<CardRole, 6> kCardRoleValues{{{
    {CardRole::source, "source"},
    {CardRole::finding, "finding"},
    {CardRole::note, "note"},
    {CardRole::document, "document"},
    {CardRole::summary, "summary"},
    {CardRole::question, "question"},
}}};
constexpr const auto& rawValueTable(CardRole) { return kCardRoleValues; }

}  // namespace tivorel
