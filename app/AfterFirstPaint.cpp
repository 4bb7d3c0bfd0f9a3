#include "app/AfterFirstPaint.h"

#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace tivorel {

namespace {

// How long a window on screen may stay unpainted before the work runs anyway.
constexpr int kLongestWaitForFirstPaintMs = 5000;

// Watches the viewport for its first paint; goes away with it.
class FirstPaintRunner final : public QObject
{
public:
    FirstPaintRunner(QWidget& viewport, std::function<void()> work)
        : QObject(&viewport)
        , m_work(std::move(work))
    {
        viewport.installEventFilter(this);
    }

    // Once: queued, so the paint that called it finishes and is shown first.
    void run()
    {
        if (m_asked)
            return;
        m_asked = true;
        QTimer::singleShot(0, this, [this] {
            if (m_work)
                std::exchange(m_work, nullptr)();
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_asked) {
            watched->removeEventFilter(this);
            run();
        }
        return false;
    }

private:
    std::function<void()> m_work;
    bool m_asked = false;
};

}  // namespace

void runAfterFirstPaint(QWidget& window, QWidget& canvasViewport, std::function<void()> work)
{
    auto* runner = new FirstPaintRunner(canvasViewport, std::move(work));
    QPointer<QWidget> shownWindow(&window);
    QTimer::singleShot(0, runner, [runner, shownWindow] {
        if (!shownWindow || !shownWindow->isVisible() || shownWindow->isMinimized()) {
            runner->run();
            return;
        }
        QTimer::singleShot(kLongestWaitForFirstPaintMs, runner, [runner] { runner->run(); });
    });
}

}  // namespace tivorel
