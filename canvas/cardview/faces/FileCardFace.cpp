#include "canvas/cardview/faces/FileCardFace.h"

#include "app/Localization.h"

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

}  // namespace tivorel
