#pragma once

#include <QHash>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class CardContentHost;

// What a card shows of its content: the zoom and pan of a picture inside an image card, and
// whether a link card shows its live page and at what zoom. Numbers that are not finite never
// reach a card, since one such number makes every later cards save fail.
class VelmStore_ImageFraming final
{
public:
    explicit VelmStore_ImageFraming(CardContentHost& store);

    // Stores the zoom, held within 1 to 8, and the pan as one undo step "调整图片". A pan
    // that is not finite keeps the stored pan. The same transform again changes nothing.
    void updateImageTransform(const QUuid& id, double scale, double offsetX, double offsetY);

    // Gives a picture card the proportions of its picture, keeping its top-left corner, as
    // one undo step "按图片比例"; the cards around it make room. A picture that cannot be read
    // changes nothing.
    void fitCardToImage(const QUuid& id);

    // Records whether the link card shows its live page; on an AI workspace canvas the opened
    // page becomes the only live one. No undo step.
    void setPreviewOpen(const QUuid& cardID, bool open);

    // Remembers the zoom of the link card's page when it moved by more than a thousandth. A
    // zoom that is not a positive finite number is not stored. No undo step.
    void savePreviewZoom(const QUuid& cardID, double zoom);

    static constexpr double minimumImageScale = 1;
    static constexpr double maximumImageScale = 8;

private:
    // Sets or clears the mark that the card's size came from its picture, undoably: a mark
    // left behind by an undone fit would have the card fitted again at the next start.
    void markSizedFromImage(const QUuid& id, const std::optional<bool>& mark, const QString& actionName);
    // An undo step that puts the cards at these places, registering the way back as its redo.
    void registerPlacesUndo(const QHash<QUuid, QPointF>& places, const QString& actionName);

    CardContentHost& m_store;
};

}  // namespace tivorel
