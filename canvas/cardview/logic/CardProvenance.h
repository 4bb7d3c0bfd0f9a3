#pragma once

#include "store/records/VelmCard.h"

#include <QString>

#include <optional>

namespace tivorel::CardProvenance {

// Who put a card on the canvas, or why it is a copy, for the header's one text slot. The
// first that holds: an agent's card ("%@ 放的", its author or "AI"), a conflict copy, a card
// whose lines were edited on both devices, a card written by AI. `headerAuthor` is the author
// an agent named in the card's own header, when one can be read. Cards under 200 points wide
// get the short conflict marks.
std::optional<QString> note(const VelmCard& card, double width, const std::optional<QString>& headerAuthor);

// The provenance label's tooltip on an agent's card: whether the person has changed it since
// the agent put it there. A change within two seconds of its making is the agent's own.
std::optional<QString> agentSourceHint(const VelmCard& card, const std::optional<QString>& headerAuthor);

// Whether a card counts as an agent's: still waiting to be kept, or its header names an author.
bool isAgentCard(const VelmCard& card, const std::optional<QString>& headerAuthor);

}  // namespace tivorel::CardProvenance
