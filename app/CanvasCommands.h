#pragma once

#include "window/MainMenu.h"

#include <QPointF>

#include <optional>

class QMimeData;

namespace tivorel {

class NativeCanvas;
class VelmStore;

// Commands of the menu bar that act on the canvas on screen rather than on the store alone.
namespace CanvasCommands {

// Where pasted things go: under the pointer when it is over the canvas, else the middle of
// the visible part of the canvas. Canvas coordinates.
QPointF pastePoint(const NativeCanvas& canvas);

// Whether the clipboard holds something the canvas can make a card of.
bool canPaste(const NativeCanvas& canvas);
// The clipboard's content becomes cards on the canvas on screen: beside the pointer when it is
// over the canvas, else in the middle of the view, or with its corner at the canvas point.
bool paste(NativeCanvas& canvas, VelmStore& store);
bool paste(NativeCanvas& canvas, VelmStore& store, const QMimeData* mime, const std::optional<QPointF>& canvasPoint);

// The Edit menu's Paste, and the View menu's zoom items (a tenth more or less, 100 %, every
// card in view) for the menu bar.
MenuEntry pasteEntry(NativeCanvas& canvas, VelmStore& store);
QList<MenuEntry> zoomEntries(NativeCanvas& canvas);

}  // namespace CanvasCommands

}  // namespace tivorel
