#pragma once

#include "canvas/NativeCanvasModel.h"

#include <QHash>
#include <QList>

namespace tivorel::test {

// A store stand-in for the canvas: plain state the test sets, and a log of what the canvas
// asked of it.
class NativeCanvasFakeModel final : public NativeCanvasModel
{
public:
    QList<VelmCard> cards;
    std::optional<QUuid> board;
    std::optional<QUuid> selected;
    QSet<QUuid> multi;
    std::optional<QSet<QUuid>> lit;
    int layoutToken = 0;
    int restoreToken = 0;
    std::optional<CanvasFocusRequest> focus;
    QHash<QString, CanvasViewState> states;
    QList<QList<QUuid>> groups;

    struct ViewStateWrite
    {
        std::optional<QUuid> board;
        CanvasViewport viewport;
        double zoom;
    };
    QList<ViewStateWrite> viewStateWrites;
    QList<CanvasViewport> liveViewports;
    QList<QPointF> addedTexts;
    QList<QPair<QRectF, bool>> selections;
    int clearedSelections = 0;
    QList<QPair<QUuid, QPointF>> moves;

    QList<VelmCard> visibleCards() const override
    {
        QList<VelmCard> out;
        for (const VelmCard& c : cards) {
            if (c.boardID == board)
                out.append(c);
        }
        return out;
    }
    std::optional<VelmCard> card(const QUuid& id) const override
    {
        for (const VelmCard& c : cards) {
            if (c.id == id)
                return c;
        }
        return std::nullopt;
    }
    QList<VelmCard> recentFirstCards() const override
    {
        QList<VelmCard> v = visibleCards();
        std::reverse(v.begin(), v.end());
        return v;
    }
    std::optional<QUuid> activeBoardID() const override { return board; }
    QList<QUuid> groupMembers(const QUuid& id) const override
    {
        for (const QList<QUuid>& g : groups) {
            if (g.contains(id))
                return g;
        }
        return {};
    }
    std::optional<QUuid> selectedID() const override { return selected; }
    QSet<QUuid> multiSelection() const override { return multi; }
    std::optional<QSet<QUuid>> litCardIDs() const override { return lit; }
    int layoutAnimationToken() const override { return layoutToken; }
    int viewRestoreToken() const override { return restoreToken; }
    std::optional<CanvasFocusRequest> cardFocusRequest() const override { return focus; }
    CanvasViewState viewState(const std::optional<QUuid>& b) const override { return states.value(boardKey(b)); }
    void updateViewState(const std::optional<QUuid>& b, const CanvasViewport& v, double zoom) override
    {
        viewStateWrites.append({b, v, zoom});
    }
    void setCanvasViewport(const CanvasViewport& v) override { liveViewports.append(v); }
    void setSelectedID(const std::optional<QUuid>& id) override { selected = id; }
    void clearMultiSelection() override
    {
        ++clearedSelections;
        multi.clear();
    }
    void selectCards(const QRectF& r, bool adding) override { selections.append({r, adding}); }
    void addText(QPointF p) override { addedTexts.append(p); }
    void moveSelection(const QUuid& id, QPointF p) override { moves.append({id, p}); }

    void changeAndNotify() { emit changed(); }
};

// A card of the given size at a canvas point.
inline VelmCard makeCard(double x, double y, double w = 200, double h = 120, std::optional<QUuid> board = {})
{
    VelmCard c;
    c.kind = CardKind::text;
    c.x = x;
    c.y = y;
    c.width = w;
    c.height = h;
    c.boardID = board;
    c.body = QStringLiteral("note");
    return c;
}

}  // namespace tivorel::test
