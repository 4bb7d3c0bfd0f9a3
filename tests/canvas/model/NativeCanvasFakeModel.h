#pragma once

#include "canvas/model/NativeCanvasModel.h"

#include <QHash>
#include <QList>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <utility>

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
    QList<std::pair<QString, QPointF>> newCardsAt;  // to-do and link cards asked for
    QList<QPair<QRectF, bool>> selections;
    int clearedSelections = 0;
    QList<QPair<QUuid, QPointF>> moves;

    // Lines, marks, focus and the selection's operations.
    QList<CardRelation> relations;
    bool always = false;
    bool recentlyDeleted = false;
    QList<CanvasLeftOpenCard> leftOpen;
    QList<QUuid> forgotten;
    QHash<QUuid, CanvasPhoneDelivery> deliveries;
    QHash<QUuid, double> readingZooms;
    std::optional<QUuid> filled;
    QList<QUuid> seen;
    QList<QUuid> entered;
    QList<QUuid> revealed;
    QList<CanvasDestination> destinations;
    QSet<QUuid> touchingGroups;
    QStringList calls;
    // What the person was asked to choose from the canvas's menu, and where it is to land.
    QList<std::pair<QString, QPointF>> chosenAt;
    bool trashAnswer = false;
    bool canBackUp = false;
    QSet<QUuid> fresh;
    QHash<QUuid, QString> outsideEdits;
    QHash<QUuid, OutsideEditMarks::Comparison> outsideComparisons;
    int previewRevision = 0;
    int textRevision = 0;
    QStringList notices;
    bool minimap = false;
    QString query;
    QList<CanvasGroupBox> boxes;
    std::optional<QUuid> groupToRaise;
    QList<std::pair<QUuid, QPointF>> groupMoves;
    QList<std::pair<QUuid, QString>> groupRenames;
    bool tidied = false;
    bool hasAnyGroup = false;
    int binned = 0;
    bool binNoteDismissed = false;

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
    void setMultiSelection(const QSet<QUuid>& ids) override { multi = ids; }
    void addText(QPointF p) override { addedTexts.append(p); }
    void addTodoCard(QPointF p) override { newCardsAt.append({QStringLiteral("todo"), p}); }
    void addLink(QPointF p) override { newCardsAt.append({QStringLiteral("link"), p}); }
    void chooseImages(QPointF p) override { chosenAt.append({QStringLiteral("images"), p}); }
    void chooseFiles(QPointF p) override { chosenAt.append({QStringLiteral("files"), p}); }
    void chooseFolder(QPointF p) override { chosenAt.append({QStringLiteral("folder"), p}); }
    void moveSelection(const QUuid& id, QPointF p) override { moves.append({id, p}); }

    QList<CardRelation> relationsOnActiveBoard() const override { return relations; }
    bool linesAlwaysShown() const override { return always; }
    bool isViewingRecentlyDeleted() const override { return recentlyDeleted; }
    QList<CanvasLeftOpenCard> leftOpenCards() const override { return leftOpen; }
    void forgetLeftOpen(const QUuid& id) override
    {
        forgotten.append(id);
        leftOpen.removeIf([&](const CanvasLeftOpenCard& e) { return e.cardID == id; });
    }
    QHash<QUuid, CanvasPhoneDelivery> phoneDeliveries() const override { return deliveries; }
    double readingZoom(const QUuid& id) const override { return readingZooms.value(id, 1.0); }
    void setReadingZoom(double zoom, const QUuid& id) override
    {
        // As the store does: kept between 0.6 and 3, and 1 is no entry at all.
        zoom = std::clamp(zoom, 0.6, 3.0);
        if (std::abs(zoom - 1) < 0.0001)
            readingZooms.remove(id);
        else
            readingZooms.insert(id, zoom);
    }
    void setFilledCardID(const std::optional<QUuid>& id) override { filled = id; }
    void markSeen(const QUuid& id) override { seen.append(id); }
    void enterCanvas(const QUuid& board) override { entered.append(board); }
    void revealCard(const QUuid& id) override { revealed.append(id); }
    std::optional<QUuid> linkedSource(const QUuid& id) const override
    {
        const auto c = card(id);
        return c ? c->linkedSourceCardID : std::nullopt;
    }
    QList<CardRelation> agentRelationsFrom(const QUuid& id) const override
    {
        QList<CardRelation> out;
        for (const CardRelation& r : relations) {
            if (r.origin == RelationOrigin::agent && r.source.cardID == id)
                out.append(r);
        }
        return out;
    }
    bool canGroupSelection() const override { return true; }
    void groupSelectedCards() override { calls.append(QStringLiteral("group")); }
    QSet<QUuid> clustersTouchingSelection() const override { return touchingGroups; }
    void ungroupClusters(const QSet<QUuid>&) override { calls.append(QStringLiteral("ungroup")); }
    void tidySelectedCards() override { calls.append(QStringLiteral("tidy")); }
    void duplicateSelectedCards() override { calls.append(QStringLiteral("duplicate")); }
    QList<CanvasDestination> boardsCardsCanMoveTo() const override { return destinations; }
    void moveCardsKeepingMoves(const QList<QUuid>&, const std::optional<QUuid>&) override
    {
        calls.append(QStringLiteral("move"));
    }
    void deleteSelectedCards() override { calls.append(QStringLiteral("delete")); }
    void deleteCard(const QUuid&) override { calls.append(QStringLiteral("delete one")); }
    bool canBackUpALevel() const override { return canBackUp; }
    void backUpALevel() override { calls.append(QStringLiteral("back up")); }
    void restoreSelectedFromTrash() override { calls.append(QStringLiteral("restore")); }
    void restoreFromTrash(const QUuid&) override { calls.append(QStringLiteral("restore one")); }
    QString recentlyDeletedName() const override { return QStringLiteral("Recently Deleted"); }
    QSet<QUuid> freshCardIDs() const override { return fresh; }
    std::optional<OutsideEditTag> outsideEditLabel(const QUuid& id) const override
    {
        return outsideEdits.contains(id) ? std::optional(OutsideEditTag{outsideEdits.value(id), {}}) : std::nullopt;
    }
    void setWorkspaceNotice(const QString& message) override { notices.append(message); }
    bool showsCanvasMinimap() const override { return minimap; }
    int linkPreviewRevision() const override { return previewRevision; }
    int documentTextRevision() const override { return textRevision; }
    bool moveToTrashAfterAsking(const QSet<QUuid>&) override
    {
        calls.append(QStringLiteral("trash"));
        return trashAnswer;
    }
    void keepAgentCards(const QList<QUuid>& ids) override { calls.append(QStringLiteral("keep %1").arg(ids.size())); }
    void keepCurrentAfterClash(const QUuid&) override { calls.append(QStringLiteral("keepCurrent")); }
    void keepBothAfterConflict(const QUuid&) override { calls.append(QStringLiteral("keepBoth")); }
    std::optional<OutsideEditMarks::Comparison> outsideEditComparison(const QUuid& id) const override
    {
        return outsideComparisons.contains(id) ? std::optional(outsideComparisons.value(id)) : std::nullopt;
    }
    void keepExternalChange(const QUuid&) override { calls.append(QStringLiteral("keepOutside")); }
    void restoreExternalChange(const QUuid&) override { calls.append(QStringLiteral("restoreOutside")); }

    QString searchQuery() const override { return query; }
    void clearSearch() override
    {
        calls.append(QStringLiteral("clear search"));
        query.clear();
    }
    void copyCardContent(const QUuid&) override { calls.append(QStringLiteral("copy")); }
    QList<CanvasGroupBox> groupBoxes(const QSet<QUuid>& shownIDs) const override
    {
        // As the store does: a box counts the shown cards, and none of them shown means no box.
        QList<CanvasGroupBox> out;
        for (CanvasGroupBox box : boxes) {
            box.shown = int(std::count_if(box.cardIDs.cbegin(), box.cardIDs.cend(),
                                          [&](const QUuid& id) { return shownIDs.contains(id); }));
            box.count = int(box.cardIDs.size());
            if (box.shown > 0)
                out.append(box);
        }
        return out;
    }
    std::optional<QUuid> takeGroupAwaitingRaise() override { return std::exchange(groupToRaise, std::nullopt); }
    void tidyGroup(const QUuid&) override { calls.append(QStringLiteral("tidy group")); }
    void deleteGroup(const QUuid&) override { calls.append(QStringLiteral("delete group")); }
    void renameAICluster(const QUuid& id, const QString& name) override { groupRenames.append({id, name}); }
    void moveGroup(const QUuid& id, QPointF by) override { groupMoves.append({id, by}); }
    void tidyCanvas() override { calls.append(QStringLiteral("tidy canvas")); }
    bool isTidied() const override { return tidied; }
    void scatter() override { calls.append(QStringLiteral("scatter")); }
    bool hasGroups() const override { return hasAnyGroup; }
    void clearGroups() override { calls.append(QStringLiteral("clear groups")); }
    void openCanvasFolder() override { calls.append(QStringLiteral("open folder")); }
    int recentlyDeletedCount() const override { return binned; }
    void showRecentlyDeleted() override { calls.append(QStringLiteral("show bin")); }
    bool recentlyDeletedNoteDismissed() const override { return binNoteDismissed; }
    void showRecentlyDeletedNote() override { calls.append(QStringLiteral("show bin note")); }
    bool emptyRecentlyDeletedAfterAsking() override
    {
        calls.append(QStringLiteral("empty"));
        return false;
    }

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
