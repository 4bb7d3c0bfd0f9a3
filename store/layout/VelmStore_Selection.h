#pragma once

#include <QUuid>

#include <optional>

namespace tivorel {

class CanvasLayoutHost;

// The selection of the canvas: what is picked, and what follows when the selected or the
// filled card changes. The store owns the properties and runs the observers after every
// assignment.
class VelmStore_Selection final
{
public:
    explicit VelmStore_Selection(CanvasLayoutHost& store);

    // True with a selected card, else with anything multi-selected.
    bool hasSomethingPicked() const;
    // Adds the card to the multi-selection, or takes it out when it is there.
    void toggleMultiSelection(const QUuid& id);
    // Empties the multi-selection when it holds anything (an empty one is not republished).
    void clearMultiSelection();

    // Run after every assignment of selectedID, also one that keeps the value: a newly
    // selected card counts as looked at, and in-place editing of any other card ends.
    void selectedIDChanged(const std::optional<QUuid>& previous, const std::optional<QUuid>& current);
    // Run after every assignment of filledCardID: a newly filled card counts as looked at.
    void filledCardIDChanged(const std::optional<QUuid>& previous, const std::optional<QUuid>& current);

private:
    CanvasLayoutHost& m_store;
};

}  // namespace tivorel
