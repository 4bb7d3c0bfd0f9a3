#include "tests/store/library/LibraryTestHost.h"

#include "store/library/VelmStore_TextCardFiles.h"

namespace tivorel::test {

void LibraryTestHost::updateTextDocument(const QUuid& cardID, const QString& body)
{
    QList<VelmCard> list = m_cards;
    for (VelmCard& c : list) {
        if (c.id == cardID) {
            c.body = body;
            setCards(list);
            library.textCardFiles().scheduleTextFileWrite(c);
            return;
        }
    }
}

}  // namespace tivorel::test
