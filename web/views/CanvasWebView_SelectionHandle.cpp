// The handle beside text selected in the live page: a click keeps the text as a card beside the
// page's card; dragged and let go over the canvas, the card goes where it was let go.
#include "web/views/CanvasWebView.h"

#include "app/Localization.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVariantMap>
#include <QWebEngineScript>
#include <QWebEngineView>

#include <algorithm>

namespace tivorel {

namespace {

// The selected text and its box in the page's viewport, in CSS pixels. Read in a world of its
// own, so the page's scripts cannot answer for it.
const char kSelectionBoxScript[] = R"JS((function () {
  const s = window.getSelection();
  if (!s || s.rangeCount === 0 || s.isCollapsed) return null;
  const r = s.getRangeAt(0).getBoundingClientRect();
  return {text: s.toString(), x: r.left, y: r.top, w: r.width, h: r.height};
})())JS";

constexpr int kHandleSide = 26;

}  // namespace

// The handle itself: a press that moves far enough is a drag, else a click.
class SelectionHandle final : public QToolButton
{
public:
    explicit SelectionHandle(QWidget* parent)
        : QToolButton(parent)
    {
        setObjectName(QStringLiteral("webSelectionHandle"));
        setText(QStringLiteral("＋"));
        setToolTip(L(QStringLiteral("拖到画布存成卡片")));
        setCursor(Qt::OpenHandCursor);
        setFixedSize(kHandleSide, kHandleSide);
    }

    std::function<void()> onClick;
    std::function<void()> onDragBegan;
    std::function<void(QPoint screenPoint)> onDropped;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QToolButton::mousePressEvent(event);
        m_pressedAt = event->globalPosition().toPoint();
        m_dragging = false;
        event->accept();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        if (!m_dragging &&
            (event->globalPosition().toPoint() - m_pressedAt).manhattanLength() >= QApplication::startDragDistance()) {
            m_dragging = true;
            setCursor(Qt::ClosedHandCursor);
            if (onDragBegan)
                onDragBegan();
        }
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() != Qt::LeftButton)
            return QToolButton::mouseReleaseEvent(event);
        event->accept();
        setCursor(Qt::OpenHandCursor);
        const bool dragged = std::exchange(m_dragging, false);
        if (dragged && onDropped)
            onDropped(event->globalPosition().toPoint());
        else if (!dragged && onClick)
            onClick();
    }

private:
    QPoint m_pressedAt;
    bool m_dragging = false;
};

void CanvasWebView::selectionMayHaveChanged()
{
    if (m_draggingSelection)
        return;
    if (!onSaveSelection || m_page->selectedText().trimmed().isEmpty()) {
        forgetSelection();
        return;
    }
    QPointer<CanvasWebView> self(this);
    m_page->runJavaScript(QString::fromLatin1(kSelectionBoxScript), QWebEngineScript::ApplicationWorld,
                          [self](const QVariant& result) {
                              if (!self || self->m_draggingSelection)
                                  return;
                              const QVariantMap found = result.toMap();
                              const QString text = found.value(QStringLiteral("text")).toString();
                              if (text.trimmed().isEmpty()) {
                                  self->forgetSelection();
                                  return;
                              }
                              const double zoom = std::max(0.01, self->pageZoom());
                              const QRect box = QRectF(found.value(QStringLiteral("x")).toDouble() * zoom,
                                                       found.value(QStringLiteral("y")).toDouble() * zoom,
                                                       found.value(QStringLiteral("w")).toDouble() * zoom,
                                                       found.value(QStringLiteral("h")).toDouble() * zoom)
                                                    .toAlignedRect()
                                                    .translated(self->m_view->geometry().topLeft());
                              self->showSelectionHandle(text, box);
                          });
}

void CanvasWebView::showSelectionHandle(const QString& text, const QRect& box)
{
    m_selectionText = text;
    if (!m_selectionHandle) {
        auto* handle = new SelectionHandle(this);
        handle->onClick = [this] { keepSelectionFromHandle(); };
        handle->onDragBegan = [this] {
            m_draggingSelection = true;
            if (onSelectionDragBegan)
                onSelectionDragBegan();
        };
        handle->onDropped = [this](QPoint screenPoint) {
            const QString dropped = m_selectionText;
            m_draggingSelection = false;
            if (onSelectionDropped && !dropped.trimmed().isEmpty())
                onSelectionDropped(dropped, url().toString(), title(), screenPoint);
            clearPageSelection();
        };
        m_selectionHandle = handle;
    }
    // Just past the selection's end, kept inside the page.
    const int x = std::clamp(box.right() + 4, 0, std::max(0, width() - kHandleSide));
    const int y = std::clamp(box.bottom() - kHandleSide / 2, 0, std::max(0, height() - kHandleSide));
    m_selectionHandle->move(x, y);
    m_selectionHandle->show();
    m_selectionHandle->raise();
}

void CanvasWebView::keepSelectionFromHandle()
{
    const QString text = m_selectionText;
    if (onSaveSelection && !text.trimmed().isEmpty())
        onSaveSelection(text, url().toString(), title());
    clearPageSelection();
}

void CanvasWebView::clearPageSelection()
{
    forgetSelection();
    m_page->runJavaScript(QStringLiteral("window.getSelection().removeAllRanges()"), QWebEngineScript::ApplicationWorld);
}

void CanvasWebView::forgetSelection()
{
    m_selectionText.clear();
    if (m_selectionHandle && !m_draggingSelection)
        m_selectionHandle->hide();
}

QWidget* CanvasWebView::selectionHandle() const
{
    return m_selectionHandle;
}

}  // namespace tivorel
