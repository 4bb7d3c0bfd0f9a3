#include "canvas/cardview/logic/CardLayout.h"

#include <algorithm>

namespace tivorel {

namespace {

constexpr double kResizeTarget = 24;
constexpr double kFaceTopKept = 14;  // circle-mark row 30 minus cover padding 16

bool fileCoverLayout(const CardLayoutInput& in)
{
    return in.kind == CardKind::file && in.labelsHidden && !in.isRenaming;
}

}  // namespace

double cardHeaderHeight(const CardLayoutInput& in)
{
    switch (in.kind) {
    case CardKind::link:
        return (in.linkFillsCard || in.showsStaticWebFace) ? 34 : 48;
    case CardKind::image:
        return 48;
    case CardKind::text:
    case CardKind::file:
        return (in.labelsHidden && !in.isRenaming && !in.pageEditorInCard) ? 34 : 48;
    }
    return 48;
}

double resizeHandleSide(double scale, double width, double height)
{
    return std::min(kResizeTarget / std::max(0.1, scale), std::min(width, height) / 3);
}

CardLayout layoutCard(const CardLayoutInput& in)
{
    CardLayout out;
    const double W = in.width;
    const double H = in.height;

    out.headerHeight = cardHeaderHeight(in);
    out.addressBarHeight =
        (in.hasAddress && (in.hasLiveWebView || in.frozenPreviewVisible || in.previewIsOpen)) ? 34 : 28;
    out.contentTop = out.headerHeight + (in.hasAddress ? out.addressBarHeight + 6 : 0);
    out.fileCoverLayout = fileCoverLayout(in);
    out.agentAllowance = (in.agentPending && H >= 120) ? 40 : 0;

    if (in.linkFillsCard) {
        out.contentArea = QRectF(0, 0, W, H);
    } else {
        const double y = out.fileCoverLayout ? 16 : out.contentTop;
        const double bottomMargin = out.fileCoverLayout ? 16 : 40;
        out.contentArea = QRectF(16, y, std::max(W - 32, 10.0),
                                 std::max(H - out.agentAllowance - y - bottomMargin, 30.0));
    }

    const bool blankLink = in.kind == CardKind::link && !in.hasAddress;
    double gripHeight = out.headerHeight;
    if (blankLink)
        gripHeight = 12;
    else if (in.kind == CardKind::image || in.showsStaticTextFace)
        gripHeight = 0;
    out.grip = QRectF(0, 0, W, gripHeight);

    out.addressBar = QRectF(16, out.headerHeight, std::max(W - 32, 10.0), out.addressBarHeight);
    out.addressBarHidden = !(in.kind == CardKind::link && in.hasAddress && !in.linkFillsCard);

    if (in.kind == CardKind::text && in.isCapturingInline)
        out.textScroll = QRectF(16, 30, std::max(0.0, W - 32), std::max(0.0, H - 30 - 16));
    else
        out.textScroll = out.contentArea;

    const double faceHeight = H - out.agentAllowance;
    const double textFaceTop = (in.kind == CardKind::text && !in.hasPortal) ? kFaceTopKept : 0;
    out.textFace = QRectF(0, textFaceTop, W, std::max(0.0, faceHeight - textFaceTop));
    out.webFace = QRectF(0, 0, W, faceHeight);
    out.imageView = in.kind == CardKind::image ? QRectF(0, 0, W, H) : out.contentArea;
    out.linkStart = QRectF(0, 12, W, std::max(0.0, H - 12));

    out.fileFace = out.fileCoverLayout ? out.contentArea : out.contentArea.adjusted(4, 0, -4, 0);
    if (out.fileCoverLayout && !in.hasPageContent && !in.linkFillsCard) {
        const double top = out.fileFace.top();
        out.fileFace.setHeight(std::max(30.0, H - 39 - top));
    }

    out.portalEnter = QRectF(W - 64 - 10, H - 22 - 12, 64, 24);
    out.pageEditor = QRectF(16, 48, std::max(10.0, W - 32), std::max(30.0, H - 64));

    out.handleSide = resizeHandleSide(in.scale, W, H);
    out.handlesHidden = in.isExpanded || in.pageEditorInCard;
    const double s = out.handleSide;
    out.resizeHandles = {QRectF(0, 0, s, s), QRectF(W - s, 0, s, s), QRectF(0, H - s, s, s),
                         QRectF(W - s, H - s, s, s)};

    const double g = out.grip.bottom();
    out.activationOverlay = QRectF(0, g, W, std::max(0.0, H - g));
    return out;
}

}  // namespace tivorel
