#include "app/CanvasCommands.h"

#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/model/NativeCanvasModel.h"

#include "app/Localization.h"

#include <QClipboard>
#include <QPointer>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>

namespace tivorel::CanvasCommands {

QPointF pastePoint(const NativeCanvas& canvas)
{
    const NativeCanvasScrollView* scroll = canvas.scrollView();
    if (const std::optional<QPointF> underPointer = scroll->canvasPointUnderPointer())
        return *underPointer;
    const QPointF middle = scroll->unobscuredDocumentRect().center();
    return middle - QPointF(NativeCanvasGeometry::origin, NativeCanvasGeometry::origin);
}

bool canPaste(const NativeCanvas& canvas)
{
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    return mime && canvas.model() && canvas.scrollView()->acceptsDrop(mime);
}

bool paste(NativeCanvas& canvas)
{
    return paste(canvas, QGuiApplication::clipboard()->mimeData(), pastePoint(canvas));
}

bool paste(NativeCanvas& canvas, const QMimeData* mime, QPointF canvasPoint)
{
    if (!mime || !canvas.model() || !canvas.scrollView()->acceptsDrop(mime))
        return false;
    return canvas.model()->dropOnCanvas(mime, canvasPoint);
}

namespace {

// The token of the last request made from here; the canvas acts once per new token.
int g_lastZoomToken = 0;

void ask(NativeCanvas& canvas, double zoom, bool fitsEverything)
{
    canvas.setZoomCommand(CanvasZoomCommand{.zoom = std::clamp(zoom, 0.1, 2.5), .fitsEverything = fitsEverything,
                                            .token = ++g_lastZoomToken});
}

}  // namespace

double currentZoom(const NativeCanvas& canvas)
{
    return canvas.scrollView()->magnification();
}

void askTheCanvasToZoom(NativeCanvas& canvas, double zoom)
{
    ask(canvas, zoom, false);
}

void askTheCanvasToShowEverything(NativeCanvas& canvas)
{
    ask(canvas, currentZoom(canvas), true);
}

MenuEntry pasteEntry(NativeCanvas& canvas)
{
    QPointer<NativeCanvas> weak(&canvas);
    return {.objectName = QStringLiteral("paste"), .title = [] { return L(QStringLiteral("粘贴")); },
            .shortcut = QKeySequence::Paste, .enabled = [weak] { return weak && canPaste(*weak); },
            .action = [weak] {
                if (weak)
                    paste(*weak);
            }};
}

QList<MenuEntry> zoomEntries(NativeCanvas& canvas)
{
    QPointer<NativeCanvas> weak(&canvas);
    const auto zoomBy = [weak](double step) {
        return [weak, step] {
            if (weak)
                askTheCanvasToZoom(*weak, currentZoom(*weak) + step);
        };
    };
    return {
        {.objectName = QStringLiteral("zoomIn"), .title = [] { return L(QStringLiteral("放大")); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Equal), .action = zoomBy(0.1)},
        {.objectName = QStringLiteral("zoomOut"), .title = [] { return L(QStringLiteral("缩小")); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Minus), .action = zoomBy(-0.1)},
        {.objectName = QStringLiteral("actualSize"), .title = [] { return L(QStringLiteral("实际大小")); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_0),
         .action =
             [weak] {
                 if (weak)
                     askTheCanvasToZoom(*weak, 1);
             }},
        {.objectName = QStringLiteral("showAllCards"), .title = [] { return L(QStringLiteral("显示全部卡片")); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_1),
         .action =
             [weak] {
                 if (weak)
                     askTheCanvasToShowEverything(*weak);
             }},
    };
}

}  // namespace tivorel::CanvasCommands
