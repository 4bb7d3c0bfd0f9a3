#include "canvas/cardview/logic/CompactPictures.h"

#include "store/library/FileWorkspaceSupport.h"
#include "writing/document/WritingFolds.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>

namespace tivorel::CompactPictures {

std::optional<QString> pictureFile(const QString& path, const std::optional<QString>& baseFolder,
                                   const QList<QString>& allowedFolders)
{
    if (path.isEmpty() || !baseFolder || baseFolder->isEmpty())
        return std::nullopt;
    const QString decoded = QUrl::fromPercentEncoding(path.toUtf8());
    const QString lower = decoded.toLower();
    if (lower.startsWith(u"http://") || lower.startsWith(u"https://"))
        return std::nullopt;
    QString file;
    if (lower.startsWith(u"file:")) {
        const QUrl url(decoded);
        if (!url.isValid() || !url.isLocalFile() || !url.host().isEmpty())
            return std::nullopt;
        file = url.toLocalFile();
    } else if (decoded.startsWith(u'/')) {
        file = decoded;
    } else if (QUrl(decoded).scheme().size() > 1) {
        // Another scheme ("data:", "ftp:", ...) names nothing in the note's folder.
        return std::nullopt;
    } else {
        file = *baseFolder + u'/' + decoded;
    }
    file = QDir::cleanPath(file);
    // Judged by where the path really leads, so a link or ".." out of the library is refused.
    for (const QString& folder : allowedFolders) {
        if (!FileWorkspaceSupport::staysInsideLibrary(file, folder))
            continue;
        // A link that leads nowhere yet could lead anywhere by the time it is read.
        const QString resolved = FileWorkspaceSupport::resolvedPath(file);
        return QFileInfo(resolved).isSymLink() ? std::nullopt : std::optional(resolved);
    }
    return std::nullopt;
}

QSizeF shownSize(QSizeF picture, double availableWidth)
{
    if (!(picture.width() > 0) || !(picture.height() > 0))
        return {};
    const double widest = std::max(availableWidth - 10, 60.0);
    double width = std::min(widest, picture.width());
    double height = picture.height() * width / picture.width();
    if (height > tallest) {
        width = tallest / height * width;
        height = tallest;
    }
    return {width, height};
}

std::optional<Edit> rewrite(const QList<LineRange>& pictureLines, const Edit& asked)
{
    const int from = asked.start;
    const int to = asked.start + asked.length;
    for (const LineRange& line : pictureLines) {
        if (asked.length == 0) {
            if (from < line.start || from > line.end)
                continue;
            if (asked.text.isEmpty() || asked.text.startsWith(u'\n') || asked.text.endsWith(u'\n'))
                return std::nullopt;
            if (from == line.start)
                return Edit{line.start, 0, asked.text + u'\n'};
            return Edit{line.end, 0, u'\n' + asked.text};
        }
        const bool overlaps = from < line.end && to > line.start;
        if (!overlaps)
            continue;
        if (from > line.start || to < line.end)
            return Edit{line.start, line.end - line.start, asked.text};
        // The edit covers the whole picture line: it stands as asked.
        return std::nullopt;
    }
    return std::nullopt;
}

std::optional<int> caretOutOfPictures(const QList<LineRange>& pictureLines, int caret)
{
    for (const LineRange& line : pictureLines)
        if (line.start < caret && caret < line.end)
            return line.end;
    return std::nullopt;
}

int landing(int moving, double y, const QList<std::optional<double>>& lineMiddles, const QStringList& lines)
{
    const int nameLine = WritingNameLine::index(lines);
    const int highest = moving < nameLine ? 0 : nameLine + 1;
    for (int i = 0; i < lineMiddles.size(); ++i)
        if (lineMiddles[i] && *lineMiddles[i] > y)
            return std::max(highest, i);
    return int(lines.size());
}

}  // namespace tivorel::CompactPictures
