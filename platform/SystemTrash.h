#pragma once

#include <QString>

#include <optional>

namespace tivorel::SystemTrash {

// Moves a file or folder to the desktop's trash (the freedesktop.org Trash, where the file
// manager can put it back). Returns where it now lies, or none when it could not be moved.
std::optional<QString> moveToTrash(const QString& path);

}  // namespace tivorel::SystemTrash
