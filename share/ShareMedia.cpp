#include "share/ShareMedia.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>

namespace tivorel {

QString ShareMedia::mediaType(const QString& filename)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(filename, QMimeDatabase::MatchExtension);
    return type.isDefault() ? QStringLiteral("application/octet-stream") : type.name();
}

std::optional<ShareMedia::Prepared> ShareMedia::asIs(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || QFileInfo(path).size() > maxAsIsBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString name = QFileInfo(path).fileName();
    return Prepared{file.readAll(), name, mediaType(name)};
}

}  // namespace tivorel
