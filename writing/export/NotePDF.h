#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

#include <memory>
#include <optional>

class QTextDocument;

namespace tivorel {

// A note's Markdown as a finished A4 PDF: styled paragraphs by block kind, inline styling with
// its markup removed, pictures from the note's folder, whole lines per page and a centred page
// number on every page when there is more than one.
namespace NotePDF {

// Page geometry, in points.
inline constexpr double paperWidth = 595.28;
inline constexpr double paperHeight = 841.89;
inline constexpr double verticalMargin = 56.69291338582678;   // 20 mm
inline constexpr double horizontalMargin = 51.0236220472441;  // 18 mm
inline constexpr double columnWidth = paperWidth - 2 * horizontalMargin;
inline constexpr double pageContentHeight = paperHeight - 2 * verticalMargin;
inline constexpr double largestPictureHeight = 480;

// The styled text laid out one A4 column wide and cut into pages. Relative picture paths are
// read against `imageBase`; pictures on the web are never fetched.
std::unique_ptr<QTextDocument> document(const QString& markdown, const std::optional<QString>& imageBase);

// The PDF's bytes and its page count.
struct Rendered
{
    QByteArray data;
    int pages = 0;
};
Rendered render(const QString& markdown, const std::optional<QString>& imageBase);

// Renders and writes the file in one step (the old file stays whole when writing fails).
// Returns the sentence for the person when it fails.
std::optional<QString> write(const QString& path, const QString& markdown, const std::optional<QString>& imageBase);

// A file name for a note's title: separators replaced, trimmed, "Untitled" when empty, ".pdf" added.
QString fileName(const QString& title);

// The sentence for a failed write.
QString reason(QFileDevice::FileError error, const QString& description);

}  // namespace NotePDF

}  // namespace tivorel
