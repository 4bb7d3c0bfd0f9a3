#pragma once

#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore_Boards;

// Canvas names: the check before a rename and the rename itself, which takes the canvas's
// folder and the canvas cards that show it along.
class VelmStore_BoardNames final
{
public:
    explicit VelmStore_BoardNames(VelmStore_Boards& boards);

    // The message to show for a typed name, or none when it may be used. Siblings (and, for a
    // top-level canvas, the default canvas) may not share a name, ignoring case and accents.
    std::optional<QString> problemWithBoardName(const QString& name, const std::optional<QUuid>& id) const;

    // Renames a canvas (none: the default canvas) and its folder; undoable. A folder that
    // cannot follow leaves everything as it was (the library has told why).
    void renameBoard(const std::optional<QUuid>& id, const QString& name);

    // Every canvas card leading into `id` takes the new name as its title.
    void renameCanvasCards(const QUuid& id, const QString& name);

    // Case- and accent-blind form used to compare names.
    static QString comparable(const QString& name);

private:
    VelmStore_Boards& m_boards;
};

}  // namespace tivorel
