#include "store/content/VelmStore_CardProperties.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "relations/TodoCardMarker.h"
#include "store/content/CardContentHost.h"
#include "store/content/VelmStore_CardText.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "writing/document/WritingDocument.h"

#include <QFile>
#include <QStringDecoder>

#include <algorithm>

namespace tivorel {

VelmStore_CardProperties::VelmStore_CardProperties(CardContentHost& store)
    : m_store(store)
{
}

QList<QUuid> VelmStore_CardProperties::keptBlockIDs(const QString& oldBody, const QList<QUuid>& oldIDs,
                                                    const QString& newBody)
{
    const QStringList before = WritingDocument::decode(oldBody).lines();
    const QStringList after = WritingDocument::decode(newBody).lines();
    const QList<QUuid> ids = WritingDocument::decode(oldBody).reconciledBlockIDs(oldIDs);
    const qsizetype limit = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < limit && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < limit - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    QList<QUuid> kept = ids.mid(0, head);
    for (qsizetype i = head; i < after.size() - tail; ++i)
        kept << QUuid::createUuid();
    kept << ids.mid(ids.size() - tail, tail);
    return kept;
}

void VelmStore_CardProperties::writeUndoably(const QUuid& id, const QString& body, const QList<QUuid>& ids,
                                             const QString& actionName)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0)
        return;
    const VelmCard& card = m_store.cards().at(index);
    const QString earlierBody = card.body;
    const QList<QUuid> earlierIDs = VelmStore_CardText::reconciledIDs(card.body, card.textBlockIDs);
    m_store.registerUndo(actionName, [this, id, earlierBody, earlierIDs, actionName] {
        writeUndoably(id, earlierBody, earlierIDs, actionName);
    });
    m_store.cardText().updateTextDocument(id, body, ids, true);
}

bool VelmStore_CardProperties::setCardProperties(const QUuid& id, const std::optional<QString>& status,
                                                 const std::optional<CardProperties::Times>& times,
                                                 const std::optional<QString>& actionName)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0 || m_store.cards().at(index).kind != CardKind::text)
        return false;
    const VelmCard card = m_store.cards().at(index);
    QString base = card.body;
    // An edit made to the file outside the app and not taken in yet survives; a file the app
    // is about to overwrite itself is not read.
    if (card.filePath && !m_store.library().textCardFiles().hasPendingWrite(id)) {
        QFile file(*card.filePath);
        if (file.open(QIODevice::ReadOnly)) {
            QStringDecoder decoder(QStringDecoder::Utf8);
            const QString text = decoder.decode(file.readAll());
            if (!decoder.hasError()) {
                const QString stripped = TodoCardMarker::strip(text).text;
                if (stripped != card.body)
                    base = stripped;
            }
        }
    }
    std::optional<QString> newStatus = status ? status : CardProperties::status(base);
    if (newStatus && newStatus->isEmpty())
        newStatus.reset();
    std::optional<CardProperties::Times> newTimes = times ? times : std::optional(CardProperties::times(base));
    if (newTimes && newTimes->isEmpty())
        newTimes.reset();
    const QString body = CardProperties::setting(newStatus, newTimes, base);
    if (body == card.body)
        return false;
    const QList<QUuid> ids = keptBlockIDs(card.body, card.textBlockIDs.value_or(QList<QUuid>{}), body);
    writeUndoably(id, body, ids, actionName.value_or(L("改状态")));
    const qsizetype now = indexOfCard(m_store.cards(), id);
    if (now >= 0) {
        QList<VelmCard> cards = m_store.cards();
        cards[now].editedAt = Clock::now();
        m_store.setCards(cards);
    }
    return true;
}

CardProperties::Times VelmStore_CardProperties::cardTimes(const QUuid& id) const
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    return index < 0 ? CardProperties::Times{} : CardProperties::times(m_store.cards().at(index).body);
}

bool VelmStore_CardProperties::setCardPinned(const QUuid& id, bool pinned)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0 || m_store.cards().at(index).kind != CardKind::text)
        return false;
    const VelmCard& card = m_store.cards().at(index);
    if (CardProperties::pinned(card.body) == pinned)
        return false;
    const QString body = CardProperties::settingPinned(pinned, card.body);
    const QList<QUuid> ids = keptBlockIDs(card.body, card.textBlockIDs.value_or(QList<QUuid>{}), body);
    m_store.cardText().updateTextDocument(id, body, ids, true);
    return true;
}

bool VelmStore_CardProperties::pinRelativeTimes(const QUuid& id, double now)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0 || m_store.cards().at(index).kind != CardKind::text)
        return false;
    const QString& body = m_store.cards().at(index).body;
    const CardProperties::Times pins = CardProperties::relativePins(body, toDateTime(now));
    if (pins.isEmpty())
        return false;
    CardProperties::Times times = CardProperties::times(body);
    for (auto it = pins.cbegin(); it != pins.cend(); ++it) {
        if (!times.contains(it.key()))
            times.insert(it.key(), it.value());
    }
    return setCardProperties(id, std::nullopt, times, L("记下日期"));
}

}  // namespace tivorel
