#pragma once

#include "platform/Timestamp.h"
#include "store/records/BoardAppearance.h"
#include "store/records/BoardIcon.h"

#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore_Boards;

// A canvas's look (its paper) and icon, and the small services about where the library is.
// An absent id stands for the default canvas, which always shows paper and keeps its icon in
// the preferences.
class VelmStore_BoardLook final
{
public:
    explicit VelmStore_BoardLook(VelmStore_Boards& boards);

    BoardAppearance appearance(const std::optional<QUuid>& id) const;
    // Choosing a look also clears the "automatic" mark; no undo step.
    void setAppearance(BoardAppearance appearance, const std::optional<QUuid>& id);

    std::optional<BoardIcon> icon(const std::optional<QUuid>& id) const;
    // None removes the icon; undoable, and the folder's own icon follows where the desktop
    // supports it.
    void setIcon(const std::optional<BoardIcon>& icon, const std::optional<QUuid>& id);

    // True for seven days after the library folder was adopted by default.
    bool saysWhereTheLibraryIs() const;
    void stopSayingWhereTheLibraryIs();
    QString libraryRootDisplayPath() const;
    // Creates the canvas's folder when missing and shows it in the file manager; without a
    // library the picker asks first.
    void openBoardFolder(const std::optional<QUuid>& id);

    // Marks a folder with a canvas's icon (none: the plain folder). The app draws it into the
    // folder for the file managers that show folder icons (`BoardFolderIcon::apply`).
    std::function<void(const QString& folder, const std::optional<BoardIcon>& icon)> setFolderIcon;
    // Shows a folder in the file manager.
    std::function<void(const QString& folder)> openFolder;

    static constexpr Timestamp libraryHintSeconds = 604800;

private:
    void openExistingBoardFolder(const std::optional<QUuid>& id);

    VelmStore_Boards& m_boards;
};

}  // namespace tivorel
