#include "canvas/cardview/faces/TextCardCover.h"

#include "store/library/FileWorkspaceSupport.h"
#include "writing/markdown/WritingImageScan.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace tivorel::TextCardCover {

namespace {

double pictureColumn(double width)
{
    return std::clamp(0.36 * (width - 32), 104.0, 176.0);
}

bool insideFolder(const QString& path, const QString& folder)
{
    const QString resolvedFolder = FileWorkspaceSupport::resolvedPath(folder);
    const QString resolved = FileWorkspaceSupport::resolvedPath(path);
    return !resolvedFolder.isEmpty() && resolved.startsWith(resolvedFolder + u'/');
}

}  // namespace

bool picturesBeside(QSizeF size, bool wasBeside)
{
    if (size.height() <= 0)
        return false;
    const double lean = wasBeside ? -8 : 8;
    const double width = size.width();
    return width >= 400 + lean && width / size.height() >= (wasBeside ? 1.3 : 1.4) &&
           width - 32 - pictureColumn(width) - 12 >= 168 + lean;
}

Placement place(QSizeF size, const QRectF& text, bool beside)
{
    const double W = size.width();
    const double H = size.height();
    if (H < compactBelow) {
        if (text.width() - thumbnail - 12 >= 100 && text.height() >= thumbnail)
            return {QRectF(16, 16, thumbnail, thumbnail), text.adjusted(thumbnail + 12, 0, 0, 0)};
        return {std::nullopt, text};
    }
    if (beside) {
        const QRectF media(6, 6, pictureColumn(W), H - 12);
        const double left = media.right() + 12;
        return {media, QRectF(left, text.top(), std::max(0.0, W - 16 - left), text.height())};
    }
    const QRectF media(6, 6, W - 12, std::min(0.55 * H, 0.625 * (W - 12)));
    const double top = media.bottom() + 12;
    // Below a title line, a gap and a line of words, the picture is not worth its room.
    if (H - 16 - top < 25 + 8 + 22)
        return {std::nullopt, text};
    return {media, QRectF(16, top, std::max(0.0, W - 32), std::max(0.0, text.bottom() - top))};
}

QRectF sourceRect(QSizeF image, QSizeF target)
{
    if (image.width() <= 0 || image.height() <= 0 || target.width() <= 0 || target.height() <= 0)
        return {};
    const double a = target.width() / target.height();
    const double b = image.width() / image.height();
    if (b > a) {
        const double width = image.height() * a;
        return QRectF((image.width() - width) / 2, 0, width, image.height());
    }
    const double height = image.width() / a;
    const double spare = image.height() - height;
    return QRectF(0, spare * (b < 1 ? 0.35 : 0.5), image.width(), height);
}

std::optional<QString> firstImagePath(const QString& text, const QList<WritingBlockKind>& kinds, const QString& base,
                                      const std::optional<QString>& libraryRoot)
{
    if (!text.contains(QLatin1String("![")))
        return std::nullopt;
    // A note's first 40,000 characters are plenty to find its first picture.
    QStringList lines = text.left(40000).split(u'\n');
    for (QString& line : lines)
        line = line.trimmed();
    for (const WritingImageScan::Block& picture : WritingImageScan::blocks(lines, kinds)) {
        QString written = picture.path.trimmed();
        if (written.startsWith(QLatin1String("file://"), Qt::CaseInsensitive))
            written = QUrl(written).toLocalFile();
        if (written.isEmpty() || written.contains(QLatin1String("://")) || (base.isEmpty() && !written.startsWith(u'/')))
            continue;
        for (const QString& candidate : {QUrl::fromPercentEncoding(written.toUtf8()), written}) {
            const QString path = QDir::cleanPath(QDir(base).absoluteFilePath(candidate));
            const QFileInfo info(path);
            if (!info.isFile())
                continue;
            if (FileWorkspaceSupport::staysInsideLibrary(path, libraryRoot) || (!base.isEmpty() && insideFolder(path, base)))
                return path;
        }
    }
    return std::nullopt;
}

}  // namespace tivorel::TextCardCover
