#pragma once

#include "canvas/NativeCanvasLazyBuilding.h"
#include "canvas/NativeCanvasModel.h"
#include "canvas/NativeCanvasSurface.h"
#include "store/VelmCard.h"

#include <QElapsedTimer>
#include <QGraphicsScene>
#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class NativeCanvasScrollView;
class NativeCardView;

// The canvas document: the scene that holds one card view per card of the shown canvas, and
// the canvas's transient state. Each sync pass brings the card views in step with the store's
// visible cards: it updates, builds or queues the views of present cards and puts the views
// of vanished cards at rest. Large canvases are built lazily around the viewport, far views
// are released for reuse, and the views of recently left canvases are parked for a quick
// return. Card views never write to the store; the document wires their closures to the model.
//
// A card of the shown canvas is live (in cardViews), waiting (no view yet), far-parked
// (released for distance, kept for reuse, and also waiting) or board-parked (its canvas was
// left recently).
class NativeCanvasDocument final : public QGraphicsScene
{
    Q_OBJECT

public:
    static constexpr int parkedBoardCap = 3;
    static constexpr double exitDuration = 0.14;
    // Counts card views built; read and reset by the performance probe and the benchmarks.
    static inline int cardsBuilt = 0;

    explicit NativeCanvasDocument(QObject* parent = nullptr);
    ~NativeCanvasDocument() override;

    // The seconds clock behind time budgets and the moving test; replaceable by tests.
    std::function<double()> clock;
    // Asks the surrounding window to give up its text focus; set by the host.
    std::function<void()> releaseTextFocus;
    // Working windows belong to the working layer; until it exists these answer "none open".
    std::function<bool(const QUuid&)> hasWorkingWindow;
    std::function<void(const QUuid&)> closeWorkingWindow;
    std::function<void()> parkAllWorking;

    // The entry point: brings the card views in step with the visible cards of the shown canvas.
    void sync(const QList<VelmCard>& cards, NativeCanvasModel* model, NativeCanvasScrollView* scroll);

    // Every viewport report: stamps movement, fades the grid, builds waiting cards that came
    // into view and keeps building passes going on a large canvas.
    void updateViewport(const QRectF& viewport, double magnification);

    // Lazy building.
    void openWithWhatFits(const QList<VelmCard>& cards);
    void buildTheWaitingCards();
    void buildAnyWaitingCardsNowInView(const QRectF& viewport);
    QList<VelmCard> cardsToBuildNow(const QRectF& viewport);
    void releaseFarCards(int count, const QRectF& viewport);
    std::optional<QRectF> currentViewport() const;
    void buildOrBringBack(const VelmCard& card);
    void quietCardView(NativeCardView* view);

    // Building and order.
    NativeCardView* buildCardView(const VelmCard& card, bool forWindow = false);
    void placeInCardOrder(NativeCardView* view);
    void raiseCard(const QUuid& id);

    // Activation and hit testing.
    void activateCard(const std::optional<QUuid>& id);
    std::optional<QUuid> activeCardID() const { return m_activeCardID; }
    // The front-most visible card at a document point; a card fading out is looked through.
    NativeCardView* cardUnder(QPointF documentPoint) const;

    // Pointer on empty canvas, from the scroll view's controller.
    void pressOnEmptyCanvas(bool shift);
    void doubleClickOnEmptyCanvas(QPointF documentPoint);
    void sweepMarquee(const QRectF& documentRect, bool adding);
    void clickReleasedOnEmptyCanvas();

    NativeCanvasSurface& surface() { return m_surface; }

    // State, for the host and for tests.
    const QHash<QUuid, NativeCardView*>& cardViews() const { return m_cardViews; }
    const NativeCanvasWaitingCards& cardsWaitingToBeBuilt() const { return m_waiting; }
    const QList<QUuid>& farParkedOrder() const { return m_farParkedOrder; }
    bool isFarParked(const QUuid& id) const { return m_farParked.contains(id); }
    int parkedBoardCount() const { return int(m_parkedBoards.size()); }
    bool buildingIsScheduled() const { return m_buildingIsScheduled; }
    bool theCanvasIsStillArriving() const { return m_arriving; }
    std::optional<QUuid> boardOnScreen() const { return m_boardOnScreen; }
    bool isMoving() const;

    // The exit fade of a vanished card; replaceable so tests can finish it at once.
    std::function<void(NativeCardView*)> playExit;

protected:
    void drawBackground(QPainter* painter, const QRectF& rect) override;

private:
    void applySync(const QList<VelmCard>& cards, bool animated);
    void presentCards(const QList<VelmCard>& cards, const QSet<QUuid>& ids, bool animated);
    void switchBoards();
    void parkTheBoardBeingLeft();
    void wakeWhateverIsParked(const QList<VelmCard>& cards, const std::optional<QUuid>& board);
    void runScheduledPass(QRectF fallbackViewport);
    void wire(NativeCardView* view);
    void dropView(NativeCardView* view);
    void defaultExit(NativeCardView* view);
    int liveAndWaiting() const { return int(m_cardViews.size()) + m_waiting.size(); }
    QRectF incomingViewport() const;

    QPointer<NativeCanvasModel> m_model;
    QPointer<NativeCanvasScrollView> m_scroll;
    NativeCanvasSurface m_surface;
    QElapsedTimer m_clock;

    QHash<QUuid, NativeCardView*> m_cardViews;
    QHash<QUuid, int> m_cardOrder;
    NativeCanvasWaitingCards m_waiting;
    QHash<QUuid, NativeCardView*> m_farParked;
    QList<QUuid> m_farParkedOrder;
    struct ParkedBoard
    {
        std::optional<QUuid> id;
        QHash<QUuid, NativeCardView*> views;
    };
    QList<ParkedBoard> m_parkedBoards;

    std::optional<QUuid> m_activeCardID;
    std::optional<QUuid> m_boardOnScreen;
    bool m_hasBoardOnScreen = false;
    bool m_arriving = false;
    bool m_justChangedBoards = false;
    QString m_sessionAwaitingRestore;
    int m_lastLayoutToken = 0;
    int m_lastTidyRevision = 0;
    bool m_buildingIsScheduled = false;
    std::optional<QRectF> m_lastViewport;
    double m_lastMovedAt = -1e9;
    double m_magnification = 1;
    double m_topZ = 0;
};

}  // namespace tivorel
