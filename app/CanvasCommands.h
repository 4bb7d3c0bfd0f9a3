#pragma once

#include "window/MainMenu.h"

#include <QPointF>

class QMimeData;

namespace tivorel {

class NativeCanvas;

// Commands of the menu bar that act on the canvas on screen rather than on the store alone.
namespace CanvasCommands {

// Where pasted things go: under the pointer when it is over the canvas, else the middle of
// the visible part of the canvas. Canvas coordinates.
QPointF pastePoint(const NativeCanvas& canvas);

// Whether the clipboard holds something the canvas can make a card of.
bool canPaste(const NativeCanvas& canvas);
// The clipboard's content becomes cards at the paste point, as a drop there would.
bool paste(NativeCanvas& canvas);
bool paste(NativeCanvas& canvas, const QMimeData* mime, QPointF canvasPoint);

// The Edit menu's Paste, and the View menu's zoom items (a tenth more or less, 100 %, every
// card in view) for the menu bar.
MenuEntry pasteEntry(NativeCanvas& canvas);
QList<MenuEntry> zoomEntries(NativeCanvas& canvas);

}  // namespace CanvasCommands

}  // namespace tivorel
