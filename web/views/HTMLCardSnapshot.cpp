#include "web/views/HTMLCardSnapshot.h"

#include "web/htmlcard/HTMLCardSession.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWebEngineView>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace tivorel::HTMLCardSnapshot {

namespace {

// The first look comes soon after the load began; then the load is watched closely, and the
// picture waits a little after the load ends so that late layout and images settle.
constexpr int kFirstLookMs = 100;
constexpr int kWatchMs = 50;
constexpr int kSettleMs = 250;

// Everything one picture needs, torn down together as soon as the picture is taken.
struct Shot
{
    QPointer<QObject> context;
    std::function<void(const QImage&)> completion;
    QWebEngineView* view = nullptr;
    HTMLCardSession* session = nullptr;
    QDeadlineTimer deadline;
    bool loading = true;
    bool failed = false;  // the page itself could not be served or loaded
};

void finish(const std::shared_ptr<Shot>& shot)
{
    // A page that did not load shows the engine's own error page, which is no picture of the card.
    QImage image = shot->failed ? QImage() : shot->view->grab().toImage();
    if (looksBlank(image))
        image = QImage();
    shot->session->page()->triggerAction(QWebEnginePage::Stop);
    shot->view->hide();
    shot->view->deleteLater();
    if (shot->context && shot->completion)
        shot->completion(image);
}

void watch(const std::shared_ptr<Shot>& shot)
{
    if (shot->loading && !shot->deadline.hasExpired()) {
        QTimer::singleShot(kWatchMs, shot->view, [shot] { watch(shot); });
        return;
    }
    QTimer::singleShot(kSettleMs, shot->view, [shot] { finish(shot); });
}

}  // namespace

void picture(const QString& filePath, const QUuid& cardID, double timeoutSeconds, QObject* context,
             std::function<void(const QImage&)> completion)
{
    auto shot = std::make_shared<Shot>();
    shot->context = context;
    shot->completion = std::move(completion);
    // A real widget, laid out and drawn at the picture's size, that never reaches the screen.
    shot->view = new QWebEngineView;
    shot->view->setAttribute(Qt::WA_DontShowOnScreen);
    shot->view->resize(size);
    shot->session = new HTMLCardSession(cardID, filePath, /*allowsScripts*/ false, {}, {}, shot->view);
    shot->view->setPage(shot->session->page());
    QObject::connect(shot->session->page(), &QWebEnginePage::loadFinished, shot->view,
                     [weak = std::weak_ptr<Shot>(shot)](bool ok) {
                         if (const auto s = weak.lock()) {
                             s->loading = false;
                             s->failed = !ok;
                         }
                     });
    shot->view->show();
    shot->deadline = QDeadlineTimer(qint64(std::max(0.0, timeoutSeconds) * 1000));
    shot->session->load();
    QTimer::singleShot(kFirstLookMs, shot->view, [shot] { watch(shot); });
}

bool looksBlank(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return true;
    // Every pixel: one short word of thin text on a page is content, and a grid could miss it.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    const QRgb first = rgb.pixel(0, 0);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = line[x];
            // A few levels of difference are compression or dithering, not content.
            if (std::abs(qRed(pixel) - qRed(first)) > 6 || std::abs(qGreen(pixel) - qGreen(first)) > 6 ||
                std::abs(qBlue(pixel) - qBlue(first)) > 6)
                return false;
        }
    }
    return true;
}

}  // namespace tivorel::HTMLCardSnapshot
