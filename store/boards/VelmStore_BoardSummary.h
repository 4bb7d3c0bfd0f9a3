#pragma once

#include "platform/Timestamp.h"
#include "store/records/CanvasViewState.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore_Boards;

// A canvas offered by name; an absent id is the default canvas.
struct BoardMatch
{
    std::optional<QUuid> id;
    QString name;
    bool operator==(const BoardMatch&) const = default;
};

struct BoardSummary
{
    int count = 0;
    std::optional<Timestamp> latest;
    bool operator==(const BoardSummary&) const = default;
};

// Small lookups around canvases: card counts and latest activity, names, the canvases
// cards can move to, the marquee selection and going to a card wherever it lies.
class VelmStore_BoardSummary final
{
public:
    explicit VelmStore_BoardSummary(VelmStore_Boards& boards);

    // Cached per card revision, so only the first call after a change walks the cards.
    BoardSummary boardSummary(const std::optional<QUuid>& id);
    QString nameOfBoard(const std::optional<QUuid>& id) const;
    // The default canvas, then each top-level canvas followed by its sub-canvases ("A › B"),
    // without the source itself.
    QList<BoardMatch> boardsCardsCanMoveTo(const std::optional<QUuid>& source) const;
    void moveSelectedCardsToBoard(const std::optional<QUuid>& target);
    // Selects the cards of the canvas on screen that the rectangle overlaps (touching an edge
    // is not enough); a rectangle dragged up or left counts the same.
    void selectCards(const CanvasViewport& rect, bool adding);
    // Goes to a card on whatever canvas it lies; switching canvas clears the search.
    void revealCard(const QUuid& cardID);
    // Goes to a card on the given canvas, keeping the search text.
    void reveal(const QUuid& cardID, const std::optional<QUuid>& boardID);

    // The search field's text, kept by the search feature.
    std::function<QString()> query;
    std::function<void(const QString&)> setQuery;

private:
    VelmStore_Boards& m_boards;
    std::optional<int> m_cachedRevision;
    QHash<QString, BoardSummary> m_summaries;
};

}  // namespace tivorel
