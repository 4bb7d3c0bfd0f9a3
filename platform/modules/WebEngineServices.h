#pragma once

#include <QImage>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>

class QObject;
class QWidget;

namespace tivorel {

// What the web engine module does for the rest of the app. Everything that touches the web
// engine lives behind it, so the engine is loaded only when a page is first shown. Main thread.
class WebEngineServices
{
public:
    virtual ~WebEngineServices() = default;

    // The live pages of link cards (a LiveWebSessions), keeping their profile in
    // `storagePath`, owned by `parent`.
    virtual QObject* makeBrowserSessions(const QString& storagePath, QObject* parent) = 0;
    // An HTML card's page in its sandbox; the person's script permissions are kept in
    // `dataFolder`. Links the person clicks go to `openOutside`.
    virtual QWidget* makeHTMLCardPage(const QUuid& cardID, const QString& filePath, const QString& dataFolder,
                                      std::function<void(const QUrl&)> openOutside) = 0;
    // A still picture of an HTML card's page, taken off screen; `done` gets a null image when
    // the page could not be drawn, and is dropped once `context` is gone.
    virtual void pictureHTMLPage(const QString& filePath, const QUuid& cardID, double timeoutSeconds,
                                 QObject* context, std::function<void(const QImage&)> done) = 0;
};

// What the web engine needs settled before the application object exists, since it is loaded
// after: OpenGL contexts shared between the engine's views (the engine sets it itself only
// when it is loaded before). Called by every program that may open the module, before its
// QApplication.
void prepareForWebEngine();

// The web engine module's services, opened on first call; null when the module could not be
// opened, with the reason in `error` (when given).
WebEngineServices* webEngineServices(QString* error = nullptr);

}  // namespace tivorel
