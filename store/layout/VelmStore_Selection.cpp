#include "store/layout/VelmStore_Selection.h"

#include "platform/Clock.h"
#include "store/layout/CanvasLayoutHost.h"

namespace tivorel {

VelmStore_Selection::VelmStore_Selection(CanvasLayoutHost& store)
    : m_store(store)
{
}

bool VelmStore_Selection::hasSomethingPicked() const
{
    return m_store.selectedID().has_value() || !m_store.multiSelection().isEmpty();
}

void VelmStore_Selection::toggleMultiSelection(const QUuid& id)
{
    QSet<QUuid> picked = m_store.multiSelection();
    if (!picked.remove(id))
        picked.insert(id);
    m_store.setMultiSelection(picked);
}

void VelmStore_Selection::clearMultiSelection()
{
    if (!m_store.multiSelection().isEmpty())
        m_store.setMultiSelection({});
}

void VelmStore_Selection::selectedIDChanged(const std::optional<QUuid>& previous,
                                            const std::optional<QUuid>& current)
{
    if (current && previous != current)
        m_store.markLookedAt({*current}, Clock::now());
    const std::optional<QUuid> editing = m_store.editingInPlaceCardID();
    if (editing && editing != current)
        m_store.setEditingInPlaceCardID(std::nullopt);
}

void VelmStore_Selection::filledCardIDChanged(const std::optional<QUuid>& previous,
                                              const std::optional<QUuid>& current)
{
    if (current && previous != current)
        m_store.markLookedAt({*current}, Clock::now());
}

}  // namespace tivorel
