#pragma once

#include "store/records/CardKind.h"

#include <QRectF>

#include <array>

namespace tivorel {

// What the layout of a card view depends on, gathered by the view so that the geometry can
// be computed (and tested) without a view.
struct CardLayoutInput
{
    CardKind kind = CardKind::text;
    double width = 0;
    double height = 0;
    double scale = 1;                  // canvas magnification
    bool hasAddress = false;           // a link card whose trimmed body is not empty
    bool linkFillsCard = false;
    bool showsStaticWebFace = false;
    bool showsStaticTextFace = false;
    bool labelsHidden = false;         // type and provenance labels both hidden
    bool isRenaming = false;
    bool pageEditorInCard = false;     // a writing page open inside the card
    bool hasLiveWebView = false;
    bool frozenPreviewVisible = false;
    bool previewIsOpen = false;
    bool agentPending = false;
    bool hasPortal = false;
    bool isCapturingInline = false;
    bool isExpanded = false;
    bool hasPageContent = false;
    bool isReadingWhole = false;
};

struct CardLayout
{
    double headerHeight = 48;
    double addressBarHeight = 28;
    double contentTop = 48;
    double agentAllowance = 0;
    bool fileCoverLayout = false;
    bool addressBarHidden = true;
    QRectF contentArea;
    QRectF grip;
    QRectF addressBar;
    QRectF textScroll;
    QRectF textFace;
    QRectF webFace;
    QRectF imageView;
    QRectF linkStart;
    QRectF fileFace;
    QRectF portalEnter;
    QRectF pageEditor;
    QRectF activationOverlay;
    double handleSide = 24;
    bool handlesHidden = false;
    std::array<QRectF, 4> resizeHandles;  // top left, top right, bottom left, bottom right
};

// The whole layout pass of a card view as geometry: header height, content area, grip,
// address bar, faces, resize handles and the activation overlay.
CardLayout layoutCard(const CardLayoutInput& input);

// 34 or 48.
double cardHeaderHeight(const CardLayoutInput& input);

// Side of a resize handle: a constant on-screen size until it would pass a third of the
// card's shorter side. The magnification is floored at 0.1.
double resizeHandleSide(double scale, double width, double height);

}  // namespace tivorel
