#pragma once

#include <QString>

namespace tivorel {

// An accepted AI tidy of a note: the words that were tidied (without the note's property
// block) and the tidied Markdown. It applies while the note's words are still exactly these.
struct AITidyResult
{
    QString source;
    QString text;
    bool operator==(const AITidyResult&) const = default;
};

}  // namespace tivorel
