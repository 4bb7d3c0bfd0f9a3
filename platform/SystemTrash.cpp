#include "platform/SystemTrash.h"

#include <QFile>

namespace tivorel::SystemTrash {

std::optional<QString> moveToTrash(const QString& path)
{
    QString trashed;
    if (!QFile::moveToTrash(path, &trashed))
        return std::nullopt;
    return trashed;
}

}  // namespace tivorel::SystemTrash
