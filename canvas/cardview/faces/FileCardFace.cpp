#include "canvas/cardview/faces/FileCardFace.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CoverCodePreview.h"
#include "canvas/cardview/faces/CoverTableDrawing.h"
#include "canvas/cardview/logic/CoverMetrics.h"
#include "canvas/cardview/logic/CoverPlanner.h"
#include "canvas/cardview/logic/CoverTablePreview.h"

#include <QFileInfo>

#include <QFontMetricsF>
#include <QObject>
#include <QPainter>
#include <QPointer>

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
