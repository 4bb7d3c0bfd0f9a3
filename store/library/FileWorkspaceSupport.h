#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

struct stat;

namespace tivorel::FileWorkspaceSupport {

// Helpers that every piece of code naming, writing or recognising library files goes
// through. Stateless; safe on any thread.

// A file-name-safe stem of at most 80 characters. Path separators, colons, line breaks and
// control characters split the text; the pieces are joined with "-". The result is never
// ".", "..", never starts with a dot and never holds a "/": a title from outside (a web page,
// a shared bundle, an agent) cannot name a hidden file or climb out of its folder. The
// fallback goes through the same cleaning.
QString safeFilename(const QString& text, const QString& fallback);

// The file stem of a text card from (the first non-empty line of) its Markdown.
QString textFileStem(const QString& line, const QString& fallback);

// The text with inline Markdown removed (images and links to their words, autolinks to their
// address, emphasis and code marks dropped), trimmed of spaces and tabs.
QString plainWords(const QString& text);

// A path in `folder` at which nothing exists yet: the name itself, else "stem 2.ext",
// "stem 3.ext" and so on. Chooses only; creates nothing. A name that would leave the folder
// (holding "/" or being "." or "..") is cleaned first.
QString uniqueURL(const QString& folder, const QString& filename);

// The address of a link file (XML or binary property list with a "URL" string), or none.
std::optional<QString> readWebloc(const QString& path);
// Writes the address as an XML property list, atomically. False (and the reason in *error)
// when the file cannot be written.
bool writeWebloc(const QString& address, const QString& path, QString* error = nullptr);
// The XML property-list bytes of a link file.
QByteArray weblocBytes(const QString& address);

// Writes the bytes through a temporary file that replaces `path` only once complete; false
// when any step fails, and the old file stays as it was. The folder must exist. A `path` that
// is a symbolic link is refused, as DataFile::write refuses it.
bool writeAtomically(const QString& path, const QByteArray& bytes);

// Removes a file, a link (never what it points to) or a whole folder.
bool removeItem(const QString& path);

// The first line of the text that is not empty, or none.
std::optional<QString> firstNonEmptyLine(const QString& text);

// Stored file references are plain absolute paths here: the path when it names an
// existing file, else none.
std::optional<QString> resolveBookmark(const QByteArray& data);

// What stat says of the path (links followed); false when it cannot be examined. Answered from
// the FileFacts of this thread's scope when they hold the path, so every helper below does too.
bool statusOf(const QString& path, struct stat* status);
// Whether the path names something that can be examined, links followed (as QFileInfo::exists).
bool exists(const QString& path);
std::optional<QDateTime> modificationDate(const QString& path);

// What one look at a file tells about its version: modification date, size and identity
// ("device:inode"). The date alone is too coarse on some volumes (FAT keeps 2 s), and editors
// that save by replacing the file give it a new identity, so all three are compared.
struct FileStamp
{
    QDateTime modified;
    qint64 size = -1;
    QString identity;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of the file at `path` (links followed), read with a single stat; none when the
// file cannot be examined.
std::optional<FileStamp> fileStamp(const QString& path);

// The file's identity on its volume ("device:inode"), stable across renames and moves
// within the volume; none when the file cannot be examined.
std::optional<QString> resourceIdentifier(const QString& path);

// True when `path` (links followed) is a regular file. Judged from the file's type alone, never
// by opening it: a FIFO, socket or device in a canvas folder would block whoever opens it (a
// FIFO until something writes to it), so nothing treats such an entry as a card's content.
bool isRegularFile(const QString& path);

bool isEditableText(const QString& path);
bool isImage(const QString& path);

// The body of a card that stands for a file: its name, its kind and its size, one a line.
QString descriptiveBody(const QString& path);

// True when the file lies in a temporary place that will vanish (so it must be copied).
bool isEphemeral(const QString& path);

// True when the entry at `path` is no symbolic link, or a link whose target, links resolved,
// lies inside the library root. A link state that cannot be read counts as outside.
bool linkStaysInside(const QString& path, const std::optional<QString>& libraryRoot);

// The absolute path with every symbolic link in it resolved and "." and ".." removed. Where its
// last parts do not exist (yet), the deepest part that exists is resolved and the rest appended,
// so a file about to be made is judged by the folder it would land in; a link that leads nowhere
// or in a circle stays as its own name.
QString resolvedPath(const QString& path);

// How the library keeps to itself: true when `path`, with every link in it resolved, lies
// strictly inside the library root (its links resolved too). A folder or file reached through a
// link to elsewhere, or named with "..", is not the library's: nothing there becomes a canvas of
// the library, and nothing there is written, moved, renamed or recycled as the library's own.
bool staysInsideLibrary(const QString& path, const std::optional<QString>& libraryRoot);

}  // namespace tivorel::FileWorkspaceSupport
