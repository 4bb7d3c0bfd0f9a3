#pragma once

#include <QImage>
#include <QString>

#include <functional>

class QObject;

namespace tivorel {

// What the PDF module does for the rest of the app. Everything that touches the PDF library
// lives behind it, so the library is loaded only when a PDF is first read or shown.
class PDFServices
{
public:
    struct FirstPage
    {
        QImage image;       // null when the file could not be opened or has no first page
        int pageCount = 0;  // 0 whenever there is no picture
    };

    virtual ~PDFServices() = default;

    // Hands the text of each page in order, as the library reads it, to `page` until it answers
    // false; false when the file does not open as a PDF. Any thread.
    virtual bool readPages(const QString& path, const std::function<bool(const QString& text)>& page) = 0;
    // The first page drawn with its longer edge at `longerEdge` pixels. Any thread.
    virtual FirstPage firstPage(const QString& path, int longerEdge) = 0;
    // The canvas's live PDF views (a LivePDFSessions), owned by `parent`. Main thread.
    virtual QObject* makeSessions(QObject* parent) = 0;
};

// The PDF module's services, opened on first call; null when the module could not be opened,
// with the reason in `error` (when given). Thread-safe.
PDFServices* pdfServices(QString* error = nullptr);

}  // namespace tivorel
