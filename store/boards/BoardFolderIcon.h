#pragma once

#include "store/records/BoardIcon.h"

#include <QImage>
#include <QString>

#include <optional>

namespace tivorel::BoardFolderIcon {

// A canvas folder's icon in the file manager: a folder marked with the canvas's icon, its
// symbol drawn white on a disc of the tint's colour, or its emoji.

// A new 512 x 512 picture of the marked folder. The theme's folder picture is used when the
// theme has one, else a plain folder is drawn. A symbol the theme does not know leaves the disc
// alone.
QImage drawn(const BoardIcon& icon);

// Where the picture for a folder is kept: `FolderIcons/` in the data folder, named after the
// folder's path, so it stays put while the folder is moved or renamed.
QString imagePath(const QString& dataFolder, const QString& folder);

// Draws the icon, keeps the picture in the data folder and marks the folder with it. None
// gives the folder back its plain icon and removes the picture.
void apply(const QString& dataFolder, const QString& folder, const std::optional<BoardIcon>& icon);

}  // namespace tivorel::BoardFolderIcon
