#pragma once

#include <QSet>
#include <QUuid>

namespace tivorel {

class VelmStore_Boards;

// Deleting a canvas with everything inside it: its folder goes to the system trash, and the
// canvases, their cards and every record kept for them leave the store. Not undoable; the
// folder can be brought back from the trash.
class VelmStore_BoardDeletion final
{
public:
    explicit VelmStore_BoardDeletion(VelmStore_Boards& boards);

    // Recycles the folder first; when the trash refuses it, nothing is deleted and a notice
    // says why. A folder that does not lie inside the library is never recycled: it is the
    // person's own folder, so only the canvas goes.
    void deleteBoard(const QUuid& id);
    // The canvas and every canvas below it.
    QSet<QUuid> deletionSet(const QUuid& id) const;
    void finishDeletingBoards(const QSet<QUuid>& ids);

private:
    VelmStore_Boards& m_boards;
};

}  // namespace tivorel
