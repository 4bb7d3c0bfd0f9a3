#include "platform/FolderIcon.h"

#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

// GLib names a struct member `signals`, which Qt's keyword macro would rewrite.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace tivorel::FolderIcon {

namespace {

constexpr char kCustomIconAttribute[] = "metadata::custom-icon";
const QByteArray kDesktopEntryGroup = QByteArrayLiteral("[Desktop Entry]");

// Sets the GIO attribute (a file: URI), or unsets it when there is none. Fails at once where no
// metadata service runs, which is not an error worth telling anyone about.
bool setAttribute(const QString& folder, const QByteArray& uri)
{
    GFile* file = g_file_new_for_path(QFile::encodeName(folder).constData());
    GError* error = nullptr;
    const gboolean done = uri.isEmpty()
                              ? g_file_set_attribute(file, kCustomIconAttribute, G_FILE_ATTRIBUTE_TYPE_INVALID, nullptr,
                                                     G_FILE_QUERY_INFO_NONE, nullptr, &error)
                              : g_file_set_attribute_string(file, kCustomIconAttribute, uri.constData(),
                                                            G_FILE_QUERY_INFO_NONE, nullptr, &error);
    if (error)
        g_error_free(error);
    g_object_unref(file);
    return done;
}

bool isGroupLine(const QByteArray& line)
{
    return line.startsWith('[');
}

bool isIconLine(const QByteArray& line)
{
    return line.startsWith("Icon=") || line.startsWith("Icon ");
}

// The lines of a `.directory` file with the icon line of its desktop entry group replaced
// (or removed, for an empty icon). The group is added when missing and dropped when the icon
// was all it held.
QByteArrayList withIcon(const QByteArray& contents, const QByteArray& icon)
{
    QByteArrayList lines = contents.split('\n');
    while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
        lines.removeLast();
    qsizetype group = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines.at(i).trimmed() == kDesktopEntryGroup) {
            group = i;
            break;
        }
    }
    if (group < 0) {
        if (!icon.isEmpty()) {
            if (!lines.isEmpty())
                lines << QByteArray();
            lines << kDesktopEntryGroup << "Icon=" + icon;
        }
        return lines;
    }
    qsizetype end = group + 1;
    while (end < lines.size() && !isGroupLine(lines.at(end).trimmed()))
        ++end;
    for (qsizetype i = end - 1; i > group; --i) {
        if (isIconLine(lines.at(i).trimmed())) {
            lines.removeAt(i);
            --end;
        }
    }
    if (!icon.isEmpty()) {
        lines.insert(group + 1, "Icon=" + icon);
        return lines;
    }
    bool groupIsEmpty = true;
    for (qsizetype i = group + 1; i < end; ++i)
        groupIsEmpty = groupIsEmpty && lines.at(i).trimmed().isEmpty();
    if (groupIsEmpty)
        lines.remove(group, end - group);
    return lines;
}

// Rewrites the folder's `.directory` with the icon (none: without one). A `.directory` that is
// a link is left alone: writing through it would change a file elsewhere.
bool writeDirectoryFile(const QString& folder, const QByteArray& icon)
{
    const QString path = QDir(folder).filePath(QLatin1String(kDirectoryFileName));
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isFile()))
        return false;
    QByteArray contents;
    if (info.exists()) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        contents = file.readAll();
    } else if (icon.isEmpty()) {
        return true;
    }
    const QByteArrayList lines = withIcon(contents, icon);
    bool blank = true;
    for (const QByteArray& line : lines)
        blank = blank && line.trimmed().isEmpty();
    if (blank)
        return QFile::remove(path);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(lines.join('\n') + '\n');
    return file.commit();
}

}  // namespace

bool set(const QString& folder, const QString& imagePath)
{
    const QString image = QFileInfo(imagePath).absoluteFilePath();
    const bool marked = setAttribute(folder, QUrl::fromLocalFile(image).toEncoded());
    const bool written = writeDirectoryFile(folder, QFile::encodeName(image));
    return marked || written;
}

void clear(const QString& folder)
{
    setAttribute(folder, {});
    writeDirectoryFile(folder, {});
}

}  // namespace tivorel::FolderIcon
