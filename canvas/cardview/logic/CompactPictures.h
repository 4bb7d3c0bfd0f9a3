#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <optional>

namespace tivorel::CompactPictures {

// A note's picture lines, drawn over their own hidden Markdown while the note is edited in
// place: at most this tall, on a line this much taller, standing this far below its top.
inline constexpr double tallest = 260;
inline constexpr double lineMargin = 12;
inline constexpr double topInset = 6;

// The file a picture line shows, or none when it shows nothing. Relative paths are taken from
// the note's own folder (`baseFolder`). A web address names no file: web pictures are fetched
// (`CompactWebPictures`).
// Only a picture whose resolved path lies inside one of `allowedFolders` (the library, and the
// app's own picture folder) is read: a note's text may come from anywhere, and it must not
// turn the canvas into a viewer of any file on the disk.
std::optional<QString> pictureFile(const QString& path, const std::optional<QString>& baseFolder,
                                   const QList<QString>& allowedFolders);

// The size a picture is shown at: never wider than the text allows (but at least 60 points),
// never taller than `tallest`, never enlarged, its proportions kept. Empty for an empty picture.
QSizeF shownSize(QSizeF picture, double availableWidth);

// A picture line's hidden text, from its first character to its end before the line break.
struct LineRange
{
    int start = 0;
    int end = 0;
    bool operator==(const LineRange&) const = default;
};

// An edit of the text: `length` characters from `start` replaced by `text`.
struct Edit
{
    int start = 0;
    int length = 0;
    QString text;
    bool operator==(const Edit&) const = default;
};

// How an edit near a picture line is carried out, or none when it stands as asked. Typed text
// never lands inside a picture's hidden Markdown: at the line's start it goes onto a new line
// above, anywhere else onto a new line below. An edit that cuts into part of a picture line
// takes the whole picture line instead, and leaves the rest of what it covered as it was.
// `pictureLines` are in ascending order.
std::optional<Edit> rewrite(const QList<LineRange>& pictureLines, const Edit& asked);

// Where a caret inside a picture line's hidden text goes: to the line's end. None when it
// stands outside every picture line, or at one's very start or end.
std::optional<int> caretOutOfPictures(const QList<LineRange>& pictureLines, int caret);

// The line before which a dragged picture line lands, for a pointer at height `y`: before the
// first line whose middle lies below the pointer, after the last line when none does. A picture
// goes above the note's name line (its first line of words) only when it already stands above it.
// `lineMiddles` holds the middle height of each line, none for a line not laid out.
int landing(int moving, double y, const QList<std::optional<double>>& lineMiddles, const QStringList& lines);

}  // namespace tivorel::CompactPictures
