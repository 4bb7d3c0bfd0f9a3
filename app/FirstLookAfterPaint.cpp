#include "app/FirstLookAfterPaint.h"

#include "app/MainThreadHoldLog.h"

#include "store/core/VelmStore.h"
#include "store/library/VelmStore_Library.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace tivorel {

namespace {

// How long a window on screen may stay unpainted before the look starts anyway.
constexpr int kUnpaintedWindowWaitMs = 5000;

// Watches the canvas's viewport for its first paint; goes away with it.
class FirstPaintWatch final : public QObject
{
public:
    FirstPaintWatch(VelmStore& store, QWidget& viewport)
        : QObject(&viewport)
        , m_store(&store)
    {
        viewport.installEventFilter(this);
    }

    // Once: queued, so the paint that called it finishes and is shown first.
    void look()
    {
        if (m_asked)
            return;
        m_asked = true;
        QTimer::singleShot(0, this, [this, store = m_store] {
            // From here on the window must never be held long: a developer can watch it.
            if (parent())
                logMainThreadHolds(*parent());
            if (store)
                store->library().lookAtTheLibrary();
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_asked) {
            watched->removeEventFilter(this);
            look();
        }
        return false;
    }

private:
    QPointer<VelmStore> m_store;
    bool m_asked = false;
};

}  // namespace

void lookAtTheLibraryAfterFirstPaint(VelmStore& store, QWidget& window, QWidget& canvasViewport)
{
    auto* watch = new FirstPaintWatch(store, canvasViewport);
    QPointer<QWidget> shownWindow(&window);
    QTimer::singleShot(0, watch, [watch, shownWindow] {
        if (!shownWindow || !shownWindow->isVisible() || shownWindow->isMinimized()) {
            watch->look();
            return;
        }
        QTimer::singleShot(kUnpaintedWindowWaitMs, watch, [watch] { watch->look(); });
    });
}

}  // namespace tivorel
