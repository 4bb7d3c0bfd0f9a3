#pragma once

#include "canvas/cardview/faces/PDFFirstPage.h"
#include "canvas/cardview/logic/FileCoverPreview.h"

#include <QDateTime>

#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QPainter;

namespace tivorel {

// The face of a file card that holds a PDF: the first page at the top, the page count below
// it, then the file name. Until the page arrives, or when the card is too short for it, the
// card keeps its plain file face. A source file or a separated table shows a cover instead:
// a caption, the file name and its first lines or rows.
class FileCardFace final
{
public:
    struct FirstPageLayout
    {
        QRectF page;
        QRectF details;
        QRectF name;
        bool operator==(const FirstPageLayout&) const = default;
    };

    // Shows the file at `path`. A PDF not shown before has its first page requested; when it
    // arrives for the path still shown, `changed` runs on the main thread. Showing the same
    // file again keeps the page. `context` is the owner: no answer comes after it is gone.
    void show(const std::optional<QString>& pdfPath, QObject* context, std::function<void()> changed);

    bool hasPage() const { return !m_page.isNull(); }
    int pageCount() const { return m_pageCount; }

    // Where the page, its details line and the name go in a face of `size`, for a picture of
    // `picture` and a name that needs `nameHeight` for two lines; none when the page would
    // get less than 48 points of height.
    static std::optional<FirstPageLayout> layoutFirstPage(QSizeF size, QSizeF picture, double nameHeight);

    // "PDF · 12 页" in the interface language.
    static QString pageCountText(int pageCount);

    // The plain face of any file: a square in its family's colour carrying its extension, the
    // name under it (two lines, cut in the middle) and a details line, the family and size.
    // A short card gives up, in this order and only as far as it must, the full square for a
    // smaller one, the square, the details line, the name's second line.
    struct MarkLayout
    {
        QRectF mark;  // empty without a square
        QRectF name;
        int nameLines = 2;
        bool showsDetails = true;
        QRectF details;
        bool operator==(const MarkLayout&) const = default;
    };
    static constexpr double markSize = 40;
    // `nameHeight(lines)` is the height the name needs at the face's width within that many lines.
    static MarkLayout layoutMark(QSizeF size, const std::function<double(int lines)>& nameHeight);
    // The size of the extension's letters: 11 points, less by halves while too wide for the
    // square, never under 7.
    static double markTextSize(const QString& mark, double squareWidth, QFont font);
    // The family's name, then the file's size when it can be read.
    static QString detailsText(const QString& path);
    void paintMarkFace(QPainter& p, const QRectF& area, const QString& path, const QString& name,
                       const QFont& nameFont, const QFont& detailsFont, const QColor& markColor, const QColor& ink,
                       const QColor& detailsInk) const;

    // Draws the first-page face into `area`; false when there is no page or no room for it,
    // and the caller draws the plain face instead.
    bool paint(QPainter& p, const QRectF& area, const QString& name, const QFont& nameFont, const QFont& detailsFont,
               const QColor& ink, const QColor& detailsInk) const;

    // Shows the cover of the file at `path` (none for a card without one). The file's head is
    // read again when the path or the file's modification time changed.
    void showCover(const std::optional<QString>& path);
    const std::optional<FileCoverPreview>& cover() const { return m_cover; }

    struct CoverColors
    {
        QColor ink;
        QColor secondary;
        QColor tertiary;
        QColor separator;
    };
    // Draws the cover into `area` of a card of `cardSize`; false when there is no cover or no
    // room for a line of it, and the caller draws the plain face instead.
    bool paintCover(QPainter& p, const QRectF& area, QSizeF cardSize, const QString& name,
                    const CoverColors& colors) const;

private:
    std::optional<QString> m_coverPath;
    QDateTime m_coverModified;
    std::optional<FileCoverPreview> m_cover;
    std::optional<QString> m_shownPath;
    QImage m_page;
    int m_pageCount = 0;
};

}  // namespace tivorel
