// The PDF module: everything that needs the PDF library, opened by the app on first use.
#include "canvas/pdf/PDFSessionManager.h"
#include "platform/modules/PDFServices.h"

#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace {

class PDFModuleServices final : public PDFServices
{
public:
    bool readPages(const QString& path, const std::function<bool(const QString& text)>& page) override
    {
        QPdfDocument document;
        if (document.load(path) != QPdfDocument::Error::None)
            return false;
        for (int index = 0; index < document.pageCount(); ++index) {
            if (!page(document.getAllText(index).text()))
                break;
        }
        return true;
    }

    FirstPage firstPage(const QString& path, int longerEdge) override
    {
        QPdfDocument document;
        if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
            return {};
        const QSizeF points = document.pagePointSize(0);
        const double scale = longerEdge / std::max(1.0, std::max(points.width(), points.height()));
        const QSize size(std::max(1, int(std::lround(points.width() * scale))),
                         std::max(1, int(std::lround(points.height() * scale))));
        QImage image = document.render(0, size);
        if (image.isNull())
            return {};
        // Pages without a painted background are transparent; paper is white.
        QImage paper(image.size(), QImage::Format_ARGB32_Premultiplied);
        paper.fill(Qt::white);
        {
            QPainter p(&paper);
            p.drawImage(0, 0, image);
        }
        return {paper, document.pageCount()};
    }

    QObject* makeSessions(QObject* parent) override { return new PDFSessionManager(parent); }
};

}  // namespace

}  // namespace tivorel

extern "C" void* tivorel_pdf_services()
{
    static tivorel::PDFModuleServices services;
    return static_cast<tivorel::PDFServices*>(&services);
}
