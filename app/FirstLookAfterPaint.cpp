#include "app/FirstLookAfterPaint.h"

#include "app/AfterFirstPaint.h"
#include "app/MainThreadHoldLog.h"

#include "store/core/VelmStore.h"
#include "store/library/VelmStore_Library.h"

#include <QPointer>
#include <QWidget>

namespace tivorel {

void lookAtTheLibraryAfterFirstPaint(VelmStore& store, QWidget& window, QWidget& canvasViewport)
{
    QPointer<VelmStore> weakStore(&store);
    QPointer<QWidget> viewport(&canvasViewport);
    runAfterFirstPaint(window, canvasViewport, [weakStore, viewport] {
        // From here on the window must never be held long: a developer can watch it.
        if (viewport)
            logMainThreadHolds(*viewport);
        if (weakStore)
            weakStore->library().lookAtTheLibrary();
    });
}

}  // namespace tivorel
