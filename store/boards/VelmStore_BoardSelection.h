#pragma once

#include "platform/Timestamp.h"

#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore_Boards;

// Going from one canvas to another with the bookkeeping that belongs to it.
class VelmStore_BoardSelection final
{
public:
    explicit VelmStore_BoardSelection(VelmStore_Boards& boards);

    // Shows the canvas (none: the default canvas): notes the AI workspaces as seen, notes
    // leaving and opening for the Later feed, clears the search and the selected card and
    // takes the tidied flag from the canvas's layout state.
    void selectBoard(const std::optional<QUuid>& id);

    // Wired to the features that keep these records.
    std::function<void(const std::optional<QUuid>&)> noteWorkspaceSeen;
    std::function<void(const std::optional<QUuid>&, Timestamp)> noteBoardLeft;
    std::function<void(const std::optional<QUuid>&, Timestamp)> noteBoardOpened;
    std::function<void()> clearSearch;

private:
    VelmStore_Boards& m_boards;
};

}  // namespace tivorel
