#pragma once

#include "store/records/VelmCard.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class CardContentHost;

// What a note's face shows after an AI tidy: the tidied text while the tidy still applies
// (the note's words are exactly the words that were tidied) and the person has not switched
// back to the stored text; and keeping the tidied format as the note's own body.
class VelmStore_PaperTidy final
{
public:
    explicit VelmStore_PaperTidy(CardContentHost& store);

    // True for a note that is no to-do card and has a tidy that applies.
    bool canTidy(const VelmCard& card) const;
    // The text the face shows instead of the body, or nothing.
    std::optional<QString> tidied(const VelmCard& card) const;
    // Flips between the tidied and the stored text; no undo step.
    void toggleShowsOriginal(const QUuid& id);
    // Makes the tidied text the body, after the property block, as one undo step.
    void keepTidyFormat(const QUuid& id);

private:
    std::optional<QString> laidOut(const VelmCard& card) const;

    CardContentHost& m_store;
};

}  // namespace tivorel
