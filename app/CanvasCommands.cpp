#include "app/CanvasCommands.h"

#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/model/NativeCanvasModel.h"

#include "app/Localization.h"
#include "store/capture/VelmStore_Capture.h"
#include "store/core/VelmStore.h"

#include <QClipboard>
#include <QPointer>
#include <QGuiApplication>
#include <QMimeData>

#include <cmath>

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

bool paste(NativeCanvas& canvas, VelmStore& store)
{
    return paste(canvas, store, QGuiApplication::clipboard()->mimeData(), std::nullopt);
}

bool paste(NativeCanvas& canvas, VelmStore& store, const QMimeData* mime, const std::optional<QPointF>& canvasPoint)
{
    if (!mime || !canvas.model() || !canvas.scrollView()->acceptsDrop(mime))
        return false;
    return store.capture().captureClipboard(mime, canvasPoint);
}

MenuEntry pasteEntry(NativeCanvas& canvas, VelmStore& store)
{
    QPointer<NativeCanvas> weak(&canvas);
    QPointer<VelmStore> weakStore(&store);
    return {.objectName = QStringLiteral("paste"), .title = [] { return L(QStringLiteral("粘贴")); },
            .shortcut = QKeySequence::Paste, .enabled = [weak] { return weak && canPaste(*weak); },
            .action = [weak, weakStore] {
                if (weak && weakStore)
                    paste(*weak, *weakStore);
            }};
}

QList<MenuEntry> zoomEntries(NativeCanvas& canvas)
{
    QPointer<NativeCanvas> weak(&canvas);
    const auto on = [weak](void (NativeCanvas::*command)()) {
        return [weak, command] {
            if (weak)
                (weak->*command)();
        };
    };
    return {
        {.objectName = QStringLiteral("zoomIn"), .title = [] { return L(QStringLiteral("放大")); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Equal), .action = on(&NativeCanvas::zoomIn)},
        {.objectName = QStringLiteral("zoomOut"), .title = [] { return L(QStringLiteral("缩小")); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Minus), .action = on(&NativeCanvas::zoomOut)},
        {.objectName = QStringLiteral("actualSize"), .title = [] { return L(QStringLiteral("实际大小")); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_0),
         // Already at 100 % there is nothing to do.
         .enabled = [weak] { return weak && std::abs(weak->scrollView()->magnification() - 1.0) > 0.005; },
         .action = on(&NativeCanvas::zoomToActualSize)},
        {.objectName = QStringLiteral("showAllCards"), .title = [] { return L(QStringLiteral("显示全部卡片")); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_1), .action = on(&NativeCanvas::fitAllCards)},
    };
}

}  // namespace tivorel::CanvasCommands
