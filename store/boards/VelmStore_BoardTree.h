#pragma once

#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore_Boards;

// Where a canvas stands in the tree: its place among its siblings, its parent and its pin.
// Its folder follows every change of parent. Canvases nest one level deep and a canvas is
// never placed inside itself; such moves are refused with a toast.
class VelmStore_BoardTree final
{
public:
    explicit VelmStore_BoardTree(VelmStore_Boards& boards);

    // Puts the canvas right before (or after) the target, taking the target's parent.
    void reorderBoard(const QUuid& id, const QUuid& target, bool placeAfter);
    // Pins or unpins a top-level canvas; anything else is refused silently.
    void setPinned(const QUuid& id, bool pinned);
    // Gives the canvas a new top-level parent (none: the top level), keeping its place.
    void moveBoard(const QUuid& id, const std::optional<QUuid>& parent);

private:
    // False (and a toast) when giving `id` the parent `parent` would place it inside itself or
    // nest canvases deeper than one level.
    bool mayTakeParent(const QUuid& id, const std::optional<QUuid>& parent);
    // Moves the canvas's folder into `parent`'s folder (the library at the top level).
    // Answers false when the move was refused; `moved` says whether anything moved.
    bool moveFolderUnder(const QUuid& id, const std::optional<QUuid>& parent, bool* moved);

    VelmStore_Boards& m_boards;
};

}  // namespace tivorel
