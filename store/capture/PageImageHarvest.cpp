#include "store/capture/PageImageHarvest.h"

#include "app/Localization.h"
#include "store/library/FileWorkspaceSupport.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace tivorel::PageImageHarvest {

namespace {

bool readsAsName(const QString& candidate)
{
    static const QRegularExpression onlyHash(QStringLiteral("^[0-9A-Fa-f_-]+$"));
    return !candidate.isEmpty() && candidate.size() <= 60 && !onlyHash.match(candidate).hasMatch();
}

}  // namespace

std::optional<QString> extensionOf(const QByteArray& data)
{
    if (data.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpg");
    if (data.startsWith("\x89PNG"))
        return QStringLiteral("png");
    if (data.startsWith("GIF8"))
        return QStringLiteral("gif");
    if (data.startsWith("RIFF") && data.mid(8, 4) == "WEBP")
        return QStringLiteral("webp");
    const QByteArray brand = data.mid(4, 8);
    if (brand == "ftypheic" || brand == "ftypheix" || brand == "ftypmif1" || brand == "ftypmsf1")
        return QStringLiteral("heic");
    return std::nullopt;
}

QString filename(const HarvestedImageData& image, const std::optional<QString>& pageTitle)
{
    const QStringList candidates = {
        image.alt.trimmed(),
        // An inline picture's address is the picture itself, never a name.
        image.imageURL.startsWith(QLatin1String("data:")) ? QString()
                                                          : QFileInfo(QUrl(image.imageURL).path()).completeBaseName().trimmed(),
        pageTitle.value_or(QString()).trimmed(),
    };
    QString stem;
    for (const QString& candidate : candidates) {
        if (readsAsName(candidate)) {
            stem = candidate;
            break;
        }
    }
    return FileWorkspaceSupport::safeFilename(stem, L("网页图片")) + u'.'
           + extensionOf(image.data).value_or(QStringLiteral("png"));
}

}  // namespace tivorel::PageImageHarvest
