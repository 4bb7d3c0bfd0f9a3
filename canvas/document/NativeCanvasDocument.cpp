#include "canvas/document/NativeCanvasDocument.h"

#include "canvas/cardview/NativeCardView.h"
#include "canvas/decorations/AIClusterBoxView.h"
#include "canvas/decorations/CanvasGlanceLabel.h"
#include "canvas/decorations/CardConnectionLayer.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/core/CardListRules.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSet>
#include <QTimer>

namespace tivorel {

namespace geo = NativeCanvasGeometry;
namespace lazy = NativeCanvasLazyBuilding;

namespace {
// Cards without a place in the card order, and raised cards, stack above every ordered card.
constexpr double kRaisedZ = 1e6;
}  // namespace

NativeCanvasDocument::NativeCanvasDocument(QObject* parent)
    : QGraphicsScene(parent)
{
    setObjectName(QStringLiteral("canvasDocument"));
    setSceneRect(0, 0, geo::extent, geo::extent);
    setItemIndexMethod(QGraphicsScene::BspTreeIndex);
    m_clock.start();
    clock = [this] { return m_clock.nsecsElapsed() / 1e9; };
    m_topZ = kRaisedZ;
    playExit = [this](NativeCardView* view) { defaultExit(view); };
}

NativeCanvasDocument::~NativeCanvasDocument()
{
    // Views off the scene are ours to delete; those on it go with the scene.
    for (NativeCardView* v : std::as_const(m_farParked)) {
        if (!v->scene())
            delete v;
    }
    for (const ParkedBoard& board : std::as_const(m_parkedBoards)) {
        for (NativeCardView* v : board.views) {
            if (!v->scene())
                delete v;
        }
    }
}

void NativeCanvasDocument::drawBackground(QPainter* painter, const QRectF& rect) { m_surface.paint(*painter, rect); }

void NativeCanvasDocument::refreshAppearance()
{
    // Parked views are off the scene; their cached faces would come back in the old look.
    QSet<NativeCardView*> views;
    for (QGraphicsItem* item : items()) {
        if (auto* view = qobject_cast<NativeCardView*>(item->toGraphicsObject()))
            views.insert(view);
    }
    for (NativeCardView* view : std::as_const(m_farParked))
        views.insert(view);
    for (const ParkedBoard& board : std::as_const(m_parkedBoards)) {
        for (NativeCardView* view : board.views)
            views.insert(view);
    }
    for (NativeCardView* view : std::as_const(views))
        view->refreshAppearance();
    if (m_connectionLayer)
        m_connectionLayer->update();
    if (showsFocusBackdrop())
        updateFocusBackdrop();
    invalidate(sceneRect(), QGraphicsScene::BackgroundLayer);
}

bool NativeCanvasDocument::isMoving() const { return clock() - m_lastMovedAt < lazy::movingWindow; }

// ---- The sync pass --------------------------------------------------------------------------

void NativeCanvasDocument::sync(const QList<VelmCard>& cards, NativeCanvasModel* model, NativeCanvasScrollView* scroll)
{
    if (model != m_model.data() && model) {
        QPointer<NativeCanvasDocument> self(this);
        model->setPersistenceFlushHook([self] {
            if (!self)
                return;
            // Card views report what they hold before the store writes its files.
            for (NativeCardView* v : std::as_const(self->m_cardViews)) {
                if (v->isEditingInPlace())
                    v->publishCompactBody();
                v->publishTextPage();
                v->reportReadingPlace();
            }
        });
    }
    m_model = model;
    if (scroll && scroll != m_scroll)
        wireKeys(scroll);
    m_scroll = scroll;
    if (!model)
        return;
    model->setOpenCardsAtQuitHook([] { return QList<QUuid>{}; });

    const int token = model->layoutAnimationToken();
    const bool animated = token != m_lastLayoutToken;
    m_lastLayoutToken = token;
    applySync(cards, animated);
}

void NativeCanvasDocument::applySync(const QList<VelmCard>& cards, bool animated)
{
    if (m_arriving || !m_model)
        return;
    const std::optional<QUuid> active = m_model->activeBoardID();
    if (m_hasBoardOnScreen && active != m_boardOnScreen) {
        switchBoards();
        return;
    }
    m_boardOnScreen = active;
    m_hasBoardOnScreen = true;

    QSet<QUuid> ids;
    ids.reserve(cards.size());
    for (const VelmCard& c : cards)
        ids.insert(c.id);

    // Vanished cards: put at rest; removed at once when the canvas is emptied, else faded out.
    QList<QUuid> vanished;
    for (auto it = m_cardViews.cbegin(); it != m_cardViews.cend(); ++it) {
        if (!ids.contains(it.key()))
            vanished.append(it.key());
    }
    const bool everything = !vanished.isEmpty() && vanished.size() == m_cardViews.size();
    for (const QUuid& id : std::as_const(vanished)) {
        if (closeWorkingWindow)
            closeWorkingWindow(id);
        NativeCardView* view = m_cardViews.take(id);
        if (!view)
            continue;
        quietCardView(view);
        if (everything)
            dropView(view);
        else
            playExit(view);
    }

    m_waiting.retainIf([&](const QUuid& id) { return ids.contains(id); });
    for (auto it = m_farParked.begin(); it != m_farParked.end();) {
        if (ids.contains(it.key())) {
            ++it;
        } else {
            dropView(it.value());
            it = m_farParked.erase(it);
        }
    }
    m_farParkedOrder.removeIf([&](const QUuid& id) { return !ids.contains(id); });

    m_cardOrder.clear();
    // Walking backwards lets the first place win when an id repeats.
    for (int i = int(cards.size()) - 1; i >= 0; --i)
        m_cardOrder[cards[i].id] = i;

    wakeWhateverIsParked(cards, active);
    presentCards(cards, ids, animated);
}

void NativeCanvasDocument::presentCards(const QList<VelmCard>& cards, const QSet<QUuid>& ids, bool animated)
{
    const bool hadViews = !m_cardViews.isEmpty();
    if (!hadViews)
        openWithWhatFits(cards);

    const int tidy = m_model->tidyRevision();
    const bool tidyChanged = tidy != m_lastTidyRevision;
    m_lastTidyRevision = tidy;
    // Previews and extracted text arrive after their cards; an unchanged card's face is only
    // redrawn when the store says one of them changed.
    const int previews = m_model->linkPreviewRevision();
    const bool previewsChanged = previews != m_lastLinkPreviewRevision;
    m_lastLinkPreviewRevision = previews;
    const int documentText = m_model->documentTextRevision();
    const bool documentTextChanged = documentText != m_lastDocumentTextRevision;
    m_lastDocumentTextRevision = documentText;
    const int appearance = m_model->cardAppearanceRevision();
    const bool appearanceChanged = appearance != m_lastCardAppearanceRevision;
    m_lastCardAppearanceRevision = appearance;

    const QSet<QUuid> fresh = m_model->freshCardIDs();
    const auto setMarks = [&](NativeCardView* view, const QUuid& id) {
        view->setFreshFromAI(fresh.contains(id));
        view->setOutsideEdit(m_model->outsideEditLabel(id));
    };
    QList<NativeCardView*> newViews;
    for (const VelmCard& card : cards) {
        if (NativeCardView* view = m_cardViews.value(card.id)) {
            if (!view->isLeaving() && view->searchStanding() != NativeCardView::SearchStanding::dimmed
                && view->opacity() < 1)
                view->setOpacity(1);
            setMarks(view, card.id);
            if (!(view->card() == card) || (tidyChanged && card.kind == CardKind::text)) {
                view->sync(card, animated);
                continue;
            }
            if (card.canvasPortalID) {
                view->refreshPortal();
                continue;
            }
            if (appearanceChanged || (card.kind == CardKind::file && documentTextChanged)
                || (card.kind == CardKind::link && previewsChanged))
                view->sync(view->card(), false);
            continue;
        }
        if (m_waiting.contains(card.id)) {
            m_waiting.put(card);
            continue;
        }
        NativeCardView* view = buildCardView(card);
        setMarks(view, card.id);
        if (hadViews)
            newViews.append(view);
    }
    buildTheWaitingCards();

    // New cards on a canvas already showing cards come in one after another; a few of them, or
    // the last of many, are greeted with a glow, unless they are fresh from the AI (those pulse).
    for (int i = 0; i < newViews.size(); ++i) {
        const double delay = std::min(0.2, 0.04 * i);
        NativeCardView* view = newViews[i];
        view->playEntrance(delay);
        raiseCard(view->card().id);
        if (!fresh.contains(view->card().id) && (newViews.size() < 4 || i == newViews.size() - 1))
            view->playArrivalGlow(delay);
    }
    syncClusterBoxes(ids, animated);
    raiseNewlyMadeCluster();

    const std::optional<QSet<QUuid>> lit = m_model->litCardIDs();
    const QSet<QUuid> multi = m_model->multiSelection();
    // Only cards in the Recently Deleted canvas have a bin menu.
    std::function<QMenu*(QUuid)> binActions;
    if (m_model->isViewingRecentlyDeleted()) {
        QPointer<NativeCanvasDocument> self(this);
        binActions = [self](QUuid id) { return self ? self->binMenu(id) : new QMenu; };
    }
    for (auto it = m_cardViews.cbegin(); it != m_cardViews.cend(); ++it) {
        NativeCardView* view = it.value();
        using Standing = NativeCardView::SearchStanding;
        const Standing standing = !lit ? Standing::silent : lit->contains(it.key()) ? Standing::lit : Standing::dimmed;
        if (standing != view->searchStanding()) {
            view->setSearchStanding(standing);
            if (!view->isLeaving()) {
                const double target = standing == Standing::dimmed ? 0.26 : 1.0;
                if (std::abs(view->opacity() - target) > 0.01) {
                    auto* fade = new QPropertyAnimation(view, "opacity", view);
                    fade->setDuration(180);
                    fade->setEasingCurve(QEasingCurve::OutCubic);
                    fade->setEndValue(target);
                    fade->start(QAbstractAnimation::DeleteWhenStopped);
                }
            }
        }
        const bool selected = multi.contains(it.key());
        if (selected != view->isMultiSelected())
            view->setMultiSelected(selected);
        view->callbacks.binActions = binActions;
    }
    m_shownMultiSelection = multi;

    if (m_activeCardID && !ids.contains(*m_activeCardID))
        activateCard(std::nullopt);
    const std::optional<QUuid> selected = m_model->selectedID();
    if (selected && ids.contains(*selected) && selected != m_activeCardID) {
        activateCard(selected);
        if (NativeCardView* view = m_cardViews.value(*selected))
            beginPrimaryInteraction(view);
    }

    restackClusterUnits();

    // The canvas-wide marks follow every pass.
    refreshLeftOpenDots();
    refreshSyncMarks();
    if (cardFillingCanvas() || showsFocusBackdrop())
        updateFocusBackdrop();
    refreshConnections();
}

void NativeCanvasDocument::dropView(NativeCardView* view)
{
    if (!view)
        return;
    if (view->scene())
        removeItem(view);
    view->deleteLater();
}

void NativeCanvasDocument::defaultExit(NativeCardView* view)
{
    view->setLeaving(true);
    QPointer<NativeCardView> guard(view);
    auto* fade = new QPropertyAnimation(view, "opacity", this);
    fade->setDuration(int(exitDuration * 1000));
    fade->setEasingCurve(QEasingCurve::OutCubic);
    fade->setEndValue(0.0);
    connect(fade, &QAbstractAnimation::finished, this, [this, guard] {
        if (guard)
            dropView(guard);
    });
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

// ---- Switching boards -----------------------------------------------------------------------

void NativeCanvasDocument::crossfadeTheCanvas(double duration)
{
    if (!m_scroll || !m_scroll->isVisible())
        return;
    QWidget* surface = m_scroll->viewport();
    // The canvas as it looks now stays on top as a picture and fades away over whatever is
    // drawn under it next; a newer crossfade replaces a running one.
    const QPixmap picture = surface->grab();
    delete m_crossfade;
    if (picture.isNull())
        return;
    auto* cover = new QLabel(surface);
    cover->setObjectName(QStringLiteral("boardCrossfade"));
    cover->setAttribute(Qt::WA_TransparentForMouseEvents);
    cover->setPixmap(picture);
    cover->setGeometry(surface->rect());
    auto* opacity = new QGraphicsOpacityEffect(cover);
    cover->setGraphicsEffect(opacity);
    cover->show();
    m_crossfade = cover;

    const double seconds = NativeCardView::reducesMotion ? std::min(0.1, duration) : duration;
    QEasingCurve quick(QEasingCurve::BezierSpline);
    quick.addCubicBezierSegment(QPointF(0.23, 1), QPointF(0.32, 1), QPointF(1, 1));
    auto* fade = new QPropertyAnimation(opacity, "opacity", cover);
    fade->setDuration(int(seconds * 1000));
    fade->setEasingCurve(quick);
    fade->setStartValue(1.0);
    fade->setEndValue(0.0);
    connect(fade, &QAbstractAnimation::finished, cover, &QObject::deleteLater);
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void NativeCanvasDocument::switchBoards()
{
    crossfadeTheCanvas(0.14);
    parkTheBoardBeingLeft();
    m_justChangedBoards = true;
    m_boardOnScreen = m_model->activeBoardID();
    m_sessionAwaitingRestore = m_boardOnScreen ? m_boardOnScreen->toString(QUuid::WithoutBraces).toUpper()
                                               : QStringLiteral("inbox");
    m_hasBoardOnScreen = true;
    m_arriving = true;
    // The new canvas is filled one frame after the old one was parked, from the store's
    // visible cards of that moment.
    QPointer<NativeCanvasDocument> self(this);
    QTimer::singleShot(int(lazy::passDelay * 1000), this, [self] {
        if (!self)
            return;
        // The arrival always ends, or every later pass would be ignored; without a model there
        // is nothing to fill the canvas from.
        self->m_arriving = false;
        if (!self->m_model)
            return;
        self->crossfadeTheCanvas(0.18);
        self->applySync(self->m_model->visibleCards(), false);
    });
}

void NativeCanvasDocument::parkTheBoardBeingLeft()
{
    for (NativeCardView* v : std::as_const(m_farParked))
        dropView(v);
    m_farParked.clear();
    m_farParkedOrder.clear();
    m_waiting.clear();
    if (m_cardViews.isEmpty())
        return;
    for (NativeCardView* v : std::as_const(m_cardViews)) {
        quietCardView(v);
        removeItem(v);
    }
    m_parkedBoards.removeIf([&](const ParkedBoard& b) { return b.id == m_boardOnScreen; });
    m_parkedBoards.prepend(ParkedBoard{m_boardOnScreen, m_cardViews});
    m_cardViews.clear();
    while (m_parkedBoards.size() > parkedBoardCap) {
        for (NativeCardView* v : m_parkedBoards.last().views)
            dropView(v);
        m_parkedBoards.removeLast();
    }
}

void NativeCanvasDocument::wakeWhateverIsParked(const QList<VelmCard>& cards, const std::optional<QUuid>& board)
{
    const auto it = std::find_if(m_parkedBoards.begin(), m_parkedBoards.end(),
                                 [&](const ParkedBoard& b) { return b.id == board; });
    if (it == m_parkedBoards.end())
        return;
    QHash<QUuid, NativeCardView*> candidates = it->views;
    m_parkedBoards.erase(it);

    QSet<QUuid> ids;
    for (const VelmCard& c : cards)
        ids.insert(c.id);
    for (auto c = candidates.begin(); c != candidates.end();) {
        if (ids.contains(c.key())) {
            ++c;
        } else {
            dropView(c.value());
            c = candidates.erase(c);
        }
    }
    for (const VelmCard& card : cards) {
        if (NativeCardView* v = candidates.value(card.id)) {
            m_cardViews.insert(card.id, v);
            placeInCardOrder(v);
            v->updateGlance(v->scale());
        } else if (!m_cardViews.contains(card.id)) {
            m_waiting.put(card);
        }
    }
}

// ---- Building and order ---------------------------------------------------------------------

NativeCardView* NativeCanvasDocument::buildCardView(const VelmCard& card, bool forWindow)
{
    ++cardsBuilt;
    auto* view = new NativeCardView(card);
    wire(view);
    if (forWindow)
        return view;
    // A view built after the canvas zoomed far out glances like the views built before it.
    view->updateGlance(view->scale());
    if (NativeCardView* old = m_cardViews.value(card.id); old && old != view)
        dropView(old);
    if (m_leftOpenNotes.contains(card.id))
        view->setLeftOpen(true);
    // Cards are built lazily after the selection was shown, and a selection change touches
    // only the views that exist then.
    if (m_model)
        view->setMultiSelected(m_model->multiSelection().contains(card.id));
    placeInCardOrder(view);
    m_cardViews.insert(card.id, view);
    return view;
}

void NativeCanvasDocument::placeInCardOrder(NativeCardView* view)
{
    const auto order = m_cardOrder.constFind(view->card().id);
    view->setZValue(order == m_cardOrder.cend() ? ++m_topZ : double(*order));
    // A card built after its group's box was stacked (lazily, once the canvas settled) must
    // still lie on its box, never under it.
    if (const std::optional<QUuid> group = groupOfCard(view->card().id)) {
        if (const AIClusterBoxView* box = m_clusterViews.value(*group); box && view->zValue() <= box->zValue())
            view->setZValue(++m_topZ);
    }
    if (view->scene() != this)
        addItem(view);
}

void NativeCanvasDocument::raiseCard(const QUuid& id)
{
    NativeCardView* view = m_cardViews.value(id);
    if (!view)
        return;
    // A card of a group with a box comes up with its box and the whole group, on top of them.
    if (const std::optional<QUuid> group = groupOfCard(id); group && m_clusterViews.contains(*group)) {
        raiseClusterUnit(*group, id);
    } else {
        // A grouped card comes up with its whole group, keeping the members' order among
        // themselves, so the group never ends up half under other cards.
        const QList<QUuid> members = m_model ? m_model->groupMembers(id) : QList<QUuid>{};
        for (const QUuid& member : members) {
            if (member == id)
                continue;
            if (NativeCardView* v = m_cardViews.value(member))
                v->setZValue(++m_topZ);
        }
        view->setZValue(++m_topZ);
    }
    // While another card fills the canvas, the raised card comes up only as far as just under
    // the backdrop: the filling card and its backdrop stay on top.
    if (NativeCardView* filling = cardFillingCanvas(); filling && filling != view && showsFocusBackdrop()) {
        m_focusBackdrop->setZValue(++m_topZ);
        filling->setZValue(++m_topZ);
    }
}

// ---- Activation and hit testing -------------------------------------------------------------

void NativeCanvasDocument::activateCard(const std::optional<QUuid>& id)
{
    m_activeCardID = id;
    if (m_model && m_model->selectedID() != id)
        m_model->setSelectedID(id);
    for (auto it = m_cardViews.cbegin(); it != m_cardViews.cend(); ++it) {
        const bool shouldBeActive = id && it.key() == *id;
        if (shouldBeActive != it.value()->isActive())
            it.value()->setActive(shouldBeActive);
    }
    if (id)
        raiseCard(*id);
    else if (QGraphicsItem* focus = focusItem())
        focus->clearFocus();
    scheduleWarm(id);
    refreshConnections();
}

void NativeCanvasDocument::beginPrimaryInteraction(NativeCardView* view)
{
    // A card the store just selected starts its main interaction: an empty note takes typing
    // at once, so a note made from the keyboard or a double click can be written straight away.
    if (!view->isActive() || view->isEditingInPlace())
        return;
    if (view->card().kind == CardKind::text && view->card().body.isEmpty())
        view->beginEditingInPlace();
}

NativeCardView* NativeCanvasDocument::cardUnder(QPointF p) const
{
    const QList<QGraphicsItem*> hits = items(p, Qt::IntersectsItemBoundingRect, Qt::DescendingOrder);
    for (QGraphicsItem* item : hits) {
        // Not qgraphicsitem_cast: a card view keeps the base item type, so that cast would take
        // the backdrop, rings and lines for cards.
        auto* view = dynamic_cast<NativeCardView*>(item);
        if (!view || !view->isVisible() || view->opacity() <= 0.05)
            continue;
        if (view->frame().contains(p))
            return view;
    }
    return nullptr;
}

void NativeCanvasDocument::pressOnEmptyCanvas(bool shift)
{
    // A click beside a card that fills the canvas ends the filling, and is still a click.
    collapseWhateverIsFilling();
    activateCard(std::nullopt);
    if (!shift && m_model)
        m_model->clearMultiSelection();
    if (releaseTextFocus)
        releaseTextFocus();
}

void NativeCanvasDocument::doubleClickOnEmptyCanvas(QPointF p)
{
    if (m_model)
        m_model->addText(geo::toCanvas(p));
}

void NativeCanvasDocument::sweepMarquee(const QRectF& rect, bool adding)
{
    if (m_model)
        m_model->selectCards(geo::toCanvas(rect), adding);
}

void NativeCanvasDocument::showMultiSelection()
{
    if (!m_model)
        return;
    const QSet<QUuid> now = m_model->multiSelection();
    if (now == m_shownMultiSelection)
        return;
    // A sweep over thousands of cards changes a few at each step: only those are told.
    for (const QUuid& id : std::as_const(m_shownMultiSelection)) {
        if (!now.contains(id))
            if (NativeCardView* view = m_cardViews.value(id))
                view->setMultiSelected(false);
    }
    for (const QUuid& id : now) {
        if (!m_shownMultiSelection.contains(id))
            if (NativeCardView* view = m_cardViews.value(id))
                view->setMultiSelected(true);
    }
    m_shownMultiSelection = now;
    // Picked cards show their lines.
    refreshConnections();
}

void NativeCanvasDocument::selectAll()
{
    if (!m_model)
        return;
    activateCard(std::nullopt);
    if (m_scroll && !m_scroll->hasFocus())
        m_scroll->setFocus(Qt::OtherFocusReason);
    const QList<QUuid> shown = CardListRules::onCanvas(m_model->visibleCards(), m_model->activeBoardID());
    const QSet<QUuid> ids(shown.cbegin(), shown.cend());
    if (ids != m_model->multiSelection())
        m_model->setMultiSelection(ids);
}

void NativeCanvasDocument::clickReleasedOnEmptyCanvas()
{
    if (parkAllWorking)
        parkAllWorking();
}

// ---- The viewport hub -----------------------------------------------------------------------

void NativeCanvasDocument::updateViewport(const QRectF& viewport, double magnification)
{
    // A shown glance label belongs to the view it was placed in; a real move takes it away.
    if (m_glanceLabel && m_glanceLabelViewport) {
        const auto& [placedIn, placedAt] = *m_glanceLabelViewport;
        if (std::abs(magnification - placedAt) > 0.0005 || std::abs(viewport.left() - placedIn.left()) > 1
            || std::abs(viewport.top() - placedIn.top()) > 1)
            hideGlanceLabel(true);
    }
    // The first report only sets the viewport; every later different one counts as movement.
    if (m_lastViewport && *m_lastViewport != viewport) {
        m_lastMovedAt = clock();
        dropWarmEditor();
    }
    m_lastViewport = viewport;
    if (m_surface.setGridMagnification(magnification))
        update();
    if (std::abs(magnification - m_magnification) > 1e-9) {
        m_magnification = magnification;
        for (NativeCardView* v : std::as_const(m_cardViews))
            v->updateGlance(magnification);
    }
    buildAnyWaitingCardsNowInView(viewport);
    if (lazy::isLargeCanvas(liveAndWaiting()) && !m_buildingIsScheduled)
        buildTheWaitingCards();
    holdNotesStillWhileTheCanvasRescales(magnification);
    if (showsFocusBackdrop())
        updateFocusBackdrop();
    // Lines keep their gap in screen points, so a zoom re-lays them when any are shown.
    if (std::abs(magnification - m_connectionScaleShown) > 0.001 && m_connectionLayer
        && m_connectionLayer->showsLines())
        refreshConnections();
    placeLiveWidgets();
}

}  // namespace tivorel
