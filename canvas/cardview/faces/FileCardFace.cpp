#include "canvas/cardview/faces/FileCardFace.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CoverCodePreview.h"
#include "canvas/cardview/faces/CoverTableDrawing.h"
#include "canvas/cardview/logic/CoverMetrics.h"
#include "canvas/cardview/logic/CoverPlanner.h"
#include "canvas/cardview/logic/CoverTablePreview.h"
#include "canvas/cardview/logic/FileCardFamily.h"

#include <QFileInfo>

#include <QFontMetricsF>
#include <QLocale>
#include <QObject>
#include <QPainter>
#include <QPointer>
#include <QStringList>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace {

// Measures of the first-page face, in points.
constexpr double kTitleLine = 25;   // one line of the name
constexpr double kMediaGap = 12;    // page to details
constexpr double kDetailsLine = 16; // the details line
constexpr double kGap = 8;          // details to name
constexpr double kLeastPageHeight = 48;

}  // namespace

void FileCardFace::show(const std::optional<QString>& pdfPath, QObject* context, std::function<void()> changed)
{
    if (pdfPath == m_shownPath)
        return;
    m_shownPath = pdfPath;
    m_page = QImage();
    m_pageCount = 0;
    if (!pdfPath)
        return;
    QPointer<QObject> owner(context);
    const QString path = *pdfPath;
    // The face lives as long as its owner, so the owner's pointer guards this one.
    PDFFirstPage::load(path, context, [this, owner, path, changed](const PDFFirstPage::Page& page) {
        if (!owner || m_shownPath != path)
            return;
        m_page = page.image;
        m_pageCount = page.image.isNull() ? 0 : page.pageCount;
        if (changed)
            changed();
    });
}

std::optional<FileCardFace::FirstPageLayout> FileCardFace::layoutFirstPage(QSizeF size, QSizeF picture,
                                                                          double nameHeight)
{
    const double width = std::max(size.width(), 40.0);
    const double name = std::min(2 * kTitleLine, std::ceil(nameHeight));
    const double available = size.height() - (kMediaGap + kDetailsLine + kGap + name);
    if (available < kLeastPageHeight || picture.width() <= 0)
        return std::nullopt;
    const double ratio = picture.height() / picture.width();
    double pageWidth = width;
    double pageHeight = width * ratio;
    if (pageHeight > available) {
        pageWidth = available / ratio;
        pageHeight = available;
    }
    FirstPageLayout layout;
    layout.page = QRectF(std::round((width - pageWidth) / 2), 0, std::round(pageWidth), std::round(pageHeight));
    layout.details = QRectF(0, layout.page.bottom() + kMediaGap, width, kDetailsLine);
    layout.name = QRectF(0, layout.details.bottom() + kGap, width, name);
    return layout;
}

QString FileCardFace::pageCountText(int pageCount)
{
    return L(QStringLiteral("PDF · %d 页"), pageCount);
}

FileCardFace::MarkLayout FileCardFace::layoutMark(QSizeF size, const std::function<double(int lines)>& nameHeight)
{
    const double w = std::max(size.width(), 40.0);
    const double h = size.height();
    MarkLayout out;
    double m = markSize;
    double g = 12;
    double n = std::ceil(nameHeight(2));
    const auto needed = [&] {
        return m + (m > 0 ? g : 0) + n + (out.showsDetails ? kDetailsLine + 6 : 0);
    };
    if (needed() > h) {
        m = 28;
        g = 8;
    }
    if (needed() > h)
        m = 0;
    if (needed() > h)
        out.showsDetails = false;
    if (needed() > h) {
        out.nameLines = 1;
        n = std::ceil(nameHeight(1));
    }
    if (m > 0)
        out.mark = QRectF(0, 0, m, m);
    const double y = m > 0 ? m + g : 0;
    out.name = QRectF(0, y, w, std::min(std::max(h - y, 0.0), n));
    out.details = QRectF(0, out.name.bottom() + 6, w, kDetailsLine);
    return out;
}

double FileCardFace::markTextSize(const QString& mark, double squareWidth, QFont font)
{
    double size = 11;
    for (;;) {
        font.setPointSizeF(size);
        if (QFontMetricsF(font).horizontalAdvance(mark) <= squareWidth - 8 || size <= 7)
            return size;
        size -= 0.5;
    }
}

QString FileCardFace::detailsText(const QString& path)
{
    const QString label = FileCardFamilies::label(FileCardFamilies::of(path));
    const QFileInfo info(path);
    if (!info.exists())
        return label;
    return label + QStringLiteral(" · ") + QLocale().formattedDataSize(info.size(), 1, QLocale::DataSizeSIFormat);
}

namespace {

// The name within `lines` lines at `width`; a longer name keeps its start and its end (where
// the extension is) with an ellipsis between, on the last line.
QStringList nameLines(const QString& name, const QFont& font, double width, int lines)
{
    QStringList out;
    QTextLayout layout(name, font);
    layout.beginLayout();
    while (out.size() < lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (out.size() == lines - 1) {
            const QString rest = name.mid(line.textStart());
            out.append(QFontMetricsF(font).elidedText(rest, Qt::ElideMiddle, width));
            break;
        }
        out.append(name.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return out;
}

}  // namespace

void FileCardFace::paintMarkFace(QPainter& p, const QRectF& area, const QString& path, const QString& name,
                                 const QFont& nameFont, const QFont& detailsFont, const QColor& markColor,
                                 const QColor& ink, const QColor& detailsInk) const
{
    const double width = std::max(area.width(), 40.0);
    const QFontMetricsF metrics(nameFont);
    // The name laid out once in two lines; one line, when the card is that short, is its first.
    const QStringList twoLines = nameLines(name, nameFont, width, 2);
    const auto nameHeight = [&](int lines) {
        return double(std::min(qsizetype(lines), twoLines.size())) * metrics.lineSpacing();
    };
    const MarkLayout layout = layoutMark(area.size(), nameHeight);
    p.save();
    p.translate(area.topLeft());
    p.setClipRect(QRectF(QPointF(0, 0), area.size()), Qt::IntersectClip);
    if (!layout.mark.isEmpty()) {
        const double radius = std::min(layout.mark.height() / 3, 9.0);
        p.setPen(Qt::NoPen);
        p.setBrush(markColor);
        p.drawRoundedRect(layout.mark, radius, radius);
        const QString extension = QFileInfo(path).suffix().toUpper();
        if (!extension.isEmpty()) {
            QFont markFont = nameFont;
            markFont.setWeight(QFont::Medium);
            markFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
            markFont.setPointSizeF(markTextSize(extension, layout.mark.width(), markFont));
            p.setFont(markFont);
            p.setPen(Qt::white);
            p.drawText(layout.mark, Qt::AlignCenter | Qt::TextSingleLine, extension);
        }
    }
    p.setFont(nameFont);
    p.setPen(ink);
    const QStringList lines = layout.nameLines == 2 ? twoLines : nameLines(name, nameFont, width, 1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRectF line(0, layout.name.top() + double(i) * metrics.lineSpacing(), width, metrics.lineSpacing());
        if (line.top() >= layout.name.bottom())
            break;
        p.drawText(line, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, lines[i]);
    }
    if (layout.showsDetails) {
        p.setFont(detailsFont);
        p.setPen(detailsInk);
        p.drawText(layout.details, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   QFontMetricsF(detailsFont).elidedText(detailsText(path), Qt::ElideRight, width));
    }
    p.restore();
}

bool FileCardFace::paint(QPainter& p, const QRectF& area, const QString& name, const QFont& nameFont,
                         const QFont& detailsFont, const QColor& ink, const QColor& detailsInk) const
{
    if (m_page.isNull())
        return false;
    const QFontMetricsF metrics(nameFont);
    const QRectF needed = metrics.boundingRect(QRectF(0, 0, std::max(area.width(), 40.0), 1000),
                                               Qt::TextWordWrap, name);
    const std::optional<FirstPageLayout> layout =
        layoutFirstPage(area.size(), QSizeF(m_page.size()), needed.height());
    if (!layout)
        return false;
    p.save();
    p.translate(area.topLeft());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(layout->page, m_page);
    QColor border = ink;
    border.setAlphaF(0.14);
    p.setPen(QPen(border, 0.5));
    p.setBrush(Qt::NoBrush);
    p.drawRect(layout->page.adjusted(0.25, 0.25, -0.25, -0.25));
    p.setFont(detailsFont);
    p.setPen(detailsInk);
    p.drawText(layout->details, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(detailsFont).elidedText(pageCountText(m_pageCount), Qt::ElideRight, layout->details.width()));
    p.setFont(nameFont);
    p.setPen(ink);
    p.drawText(layout->name, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, name);
    p.restore();
    return true;
}

void FileCardFace::showCover(const std::optional<QString>& path)
{
    if (!path || !FileCoverPreview::kindOf(*path)) {
        m_coverPath.reset();
        m_coverModified = {};
        m_cover.reset();
        return;
    }
    const QDateTime modified = QFileInfo(*path).lastModified();
    if (path == m_coverPath && modified == m_coverModified)
        return;
    m_coverPath = path;
    m_coverModified = modified;
    m_cover = FileCoverPreview::read(*path);
}

bool FileCardFace::paintCover(QPainter& p, const QRectF& area, QSizeF cardSize, const QString& name,
                              const CoverColors& colors) const
{
    if (!m_cover || area.width() <= 2 * CoverCodePreview::padding)
        return false;
    const FileCoverPreview& cover = *m_cover;
    const bool isCode = cover.kind == FileCoverPreview::Kind::code;
    const double width = area.width();

    QFont titleFont;
    titleFont.setPointSizeF(CoverMetrics::titleSize);
    titleFont.setWeight(QFont::DemiBold);
    const QFontMetricsF titleMetrics(titleFont);
    const QRectF titleNeeded =
        titleMetrics.boundingRect(QRectF(0, 0, width, 10000), Qt::TextWordWrap | Qt::TextWrapAnywhere, name);
    const int titleLines =
        name.isEmpty() ? 0 : std::max(1, int(std::lround(titleNeeded.height() / titleMetrics.lineSpacing())));

    // Both previews are planned in body lines, as any cover that is not a list of to-dos.
    const double natural = isCode ? CoverCodePreview::boxHeight(int(cover.codeLines.size()))
                                  : CoverTablePreview::headerRow + double(cover.table.rows.size()) * CoverTablePreview::row;
    const int naturalUnits = int(std::ceil(natural / CoverMetrics::bodyLine));
    const CoverFit fit = CoverPlanner::fit(cardSize, area.height(), true, titleLines, CoverMetrics::bodyLine,
                                           naturalUnits, false, false);
    if (fit.previewUnits <= 0)
        return false;
    const double previewHeight = fit.previewUnits * CoverMetrics::bodyLine;
    const int codeLines = isCode ? std::min(int(cover.codeLines.size()),
                                            int(std::floor((previewHeight - 2 * CoverCodePreview::padding) /
                                                           CoverCodePreview::line)))
                                 : 0;
    const CoverTablePreview::Fit tableFit =
        isCode ? CoverTablePreview::Fit{} : CoverTablePreview::fit(cover.table, width, previewHeight);
    if (isCode ? codeLines <= 0 : tableFit.columnWidths.isEmpty())
        return false;

    p.save();
    p.setClipRect(area);
    double y = area.top();
    if (fit.showsSource) {
        QFont sourceFont;
        sourceFont.setPointSizeF(CoverMetrics::metaSize);
        sourceFont.setWeight(QFont::Medium);
        p.setFont(sourceFont);
        p.setPen(colors.tertiary);
        const QString caption = isCode ? CoverCodePreview::source(cover.language) : cover.language.toUpper();
        const QRectF line(area.left(), y, width, CoverMetrics::metaLine);
        p.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(sourceFont).elidedText(caption, Qt::ElideRight, width));
        y += CoverMetrics::metaLine + (fit.titleLines > 0 ? CoverMetrics::gap : 0);
    }
    if (fit.titleLines > 0) {
        p.setFont(titleFont);
        p.setPen(colors.ink);
        const QRectF titleRect(area.left(), y, width, fit.titleLines * CoverMetrics::titleLine);
        QString shown = name;
        // On one line the name is cut in its middle, so its extension stays in view.
        if (fit.titleLines == 1)
            shown = titleMetrics.elidedText(name, Qt::ElideMiddle, width);
        p.save();
        p.setClipRect(titleRect);
        p.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextWrapAnywhere, shown);
        p.restore();
        y += titleRect.height();
    }
    if (y > area.top())
        y += CoverMetrics::gap;
    if (isCode)
        CoverCodePreview::draw(p, cover.codeLines.mid(0, codeLines), QPointF(area.left(), y), width, colors.ink);
    else
        CoverTablePreview::draw(p, cover.table, tableFit, QPointF(area.left(), y), colors.ink, colors.secondary,
                                colors.tertiary, colors.separator);
    p.restore();
    return true;
}

}  // namespace tivorel
