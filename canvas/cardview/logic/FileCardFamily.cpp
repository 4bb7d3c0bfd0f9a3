#include "canvas/cardview/logic/FileCardFamily.h"

#include "app/Localization.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

#include <initializer_list>

namespace tivorel::FileCardFamilies {

namespace {

bool isAny(const QMimeType& type, std::initializer_list<const char*> names)
{
    for (const char* name : names)
        if (type.inherits(QLatin1String(name)))
            return true;
    return false;
}

bool nameHas(const QMimeType& type, std::initializer_list<const char*> words)
{
    for (const char* word : words)
        if (type.name().contains(QLatin1String(word)))
            return true;
    return false;
}

}  // namespace

FileCardFamily of(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension.isEmpty())
        return FileCardFamily::file;
    // An application bundle is a folder with no type of its own on this system.
    if (extension == u"app")
        return FileCardFamily::archive;
    static const QMimeDatabase database;
    const QMimeType type = database.mimeTypeForFile(path, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return FileCardFamily::file;
    // Word processors' files first: several of them are zip files underneath.
    if (isAny(type, {"application/vnd.openxmlformats-officedocument.wordprocessingml.document", "application/msword",
                     "application/vnd.apple.pages", "application/x-iwork-pages-sffpages",
                     "application/vnd.oasis.opendocument.text"}))
        return FileCardFamily::document;
    if (type.inherits(QStringLiteral("application/epub+zip")))
        return FileCardFamily::book;
    if (nameHas(type, {"presentation", "powerpoint", "keynote"}))
        return FileCardFamily::presentation;
    if (nameHas(type, {"spreadsheet", "ms-excel", "numbers"}))
        return FileCardFamily::spreadsheet;
    if (type.name().startsWith(u"video/") || type.name().startsWith(u"audio/"))
        return FileCardFamily::media;
    if (isAny(type, {"application/zip", "application/x-tar", "application/gzip", "application/x-bzip",
                     "application/x-bzip2", "application/x-xz", "application/x-7z-compressed", "application/vnd.rar",
                     "application/x-rar", "application/zstd", "application/x-lzma", "application/x-compressed-tar",
                     "application/x-apple-diskimage", "application/x-cd-image", "application/x-iso9660-image",
                     "application/x-raw-disk-image", "application/vnd.debian.binary-package", "application/x-rpm",
                     "application/vnd.appimage", "application/x-executable", "application/x-msdownload"}))
        return FileCardFamily::archive;
    if (isAny(type, {"text/plain", "application/rtf", "text/rtf"}))
        return FileCardFamily::document;
    return FileCardFamily::file;
}

QString label(FileCardFamily family)
{
    switch (family) {
    case FileCardFamily::presentation: return L(QStringLiteral("演示文稿"));
    case FileCardFamily::document: return L(QStringLiteral("文稿"));
    case FileCardFamily::spreadsheet: return L(QStringLiteral("表格"));
    case FileCardFamily::book: return L(QStringLiteral("电子书"));
    case FileCardFamily::media: return L(QStringLiteral("影音"));
    case FileCardFamily::archive: return L(QStringLiteral("归档"));
    case FileCardFamily::file: break;
    }
    return L(QStringLiteral("文件"));
}

QColor color(FileCardFamily family)
{
    switch (family) {
    case FileCardFamily::presentation: return QColor::fromRgbF(0.75f, 0.44f, 0.31f);
    case FileCardFamily::document: return QColor::fromRgbF(0.36f, 0.49f, 0.66f);
    case FileCardFamily::spreadsheet: return QColor::fromRgbF(0.43f, 0.61f, 0.45f);
    case FileCardFamily::book: return QColor::fromRgbF(0.54f, 0.44f, 0.66f);
    case FileCardFamily::media: return QColor::fromRgbF(0.31f, 0.54f, 0.55f);
    case FileCardFamily::archive:
    case FileCardFamily::file: break;
    }
    return QColor::fromRgbF(0.54f, 0.52f, 0.47f);
}

}  // namespace tivorel::FileCardFamilies
