#pragma once

#include "store/records/VelmCard.h"

#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore_Library;

// A card that stands for a file keeps the file's path and a little bookkeeping; the file is
// the truth and the card a view of it. Text and Markdown files become text cards, link files
// link cards, pictures image cards and anything else file cards.
class VelmStore_FileCards final
{
public:
    explicit VelmStore_FileCards(VelmStore_Library& library);

    // The tag of a card that waits to be placed by hand.
    static QString waitingTag() { return QStringLiteral("待摆放"); }

    // The card for a file (not added to the store). A reference stays where it is, outside
    // the library; an unplaced card waits to be placed and carries the waiting tag.
    VelmCard makeFileCard(const QString& path, const std::optional<QUuid>& boardID, QPointF origin, bool isReference,
                          bool isUnplaced) const;
    VelmCard makeFileCardAsFound(const QString& path, const std::optional<QUuid>& boardID, QPointF origin,
                                 bool isReference, bool isUnplaced) const;

    // Brings a card up to date with its file, found at `path`: takes a text card's new words,
    // records a real outside edit, and leaves a file alone whose last change was the app's own.
    void refreshFileCard(VelmCard& card, const QString& path);

    // The text of a file when it can be a card's body: at most 8,000,000 bytes of UTF-8.
    static std::optional<QString> readCardText(const QString& path);
    // An image card's size for a width-to-height ratio: the same area for any ratio.
    static QSizeF imageCardSize(double aspectRatio);

private:
    VelmStore_Library& m_library;
};

}  // namespace tivorel
