#pragma once

#include <QString>

namespace tivorel::FolderIcon {

// Gives a folder its own icon in the file managers that can show one: the GNOME family
// (Files, Nemo, Caja) through the GIO metadata attribute "metadata::custom-icon", which needs
// the desktop's metadata service, and Dolphin through the folder's `.directory` file. Other
// keys of an existing `.directory` are kept.

inline constexpr char kDirectoryFileName[] = ".directory";

// Marks the folder with the picture at `imagePath`. True when at least one of the two ways
// took it.
bool set(const QString& folder, const QString& imagePath);
// Gives the folder back its plain icon: the attribute is unset and the icon line leaves the
// `.directory` file, which goes when nothing else is left in it.
void clear(const QString& folder);

}  // namespace tivorel::FolderIcon
