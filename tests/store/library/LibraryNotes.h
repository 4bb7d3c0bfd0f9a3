#pragma once

#include "store/core/VelmStore.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"

namespace tivorel::test {

// A note on the default canvas with its Markdown file in the library, as the store makes one.
inline VelmCard addNoteWithItsFile(VelmStore& store, const QString& body)
{
    VelmCard card;
    card.body = body;
    store.library().textCardFiles().writeTextCardFile(card, std::nullopt, QStringLiteral("Note"));
    QList<VelmCard> cards = store.cards();
    cards << card;
    store.setCards(cards);
    return card;
}

}  // namespace tivorel::test
