// The canvas views library: canvas host, card views and faces, interactions and decorations.
// This file only anchors the library target.
namespace tivorel::canvas {
int libraryAnchor = 0;
}
