// Which connection lines the canvas shows, and the hover rule that decides whose.
#include "canvas/document/NativeCanvasDocument.h"

#include "canvas/cardview/NativeCardView.h"
#include "canvas/decorations/CardConnectionLayer.h"
#include "canvas/decorations/CardConnectionPoint.h"
#include "canvas/decorations/ConnectionNoteEditor.h"
#include "canvas/document/NativeCanvasConnections.h"
#include "canvas/document/NativeCanvasOrderings.h"
#include "canvas/host/NativeCanvasScrollView.h"

#include <QTimer>

namespace tivorel {

namespace {
// Lines stay above every card, however often cards are raised.
constexpr double kConnectionsZ = 1e15;
// How long the pointer may be off a card before its lines go.
constexpr int kHoverWatchMs = 300;
// Connection points are this many screen points square.
constexpr double kConnectionPointSize = 12;
}  // namespace

bool NativeCanvasDocument::isShownOnCanvas(const NativeCardView* view) const
{
    // A view in a working window has left the document; a fading or hidden one is not shown.
    return view && view->scene() == this && view->isVisible() && view->opacity() > 0.05;
}

void NativeCanvasDocument::refreshConnections()
{
    if (!m_model)
        return;
    if (!m_connectionLayer) {
        m_connectionLayer = new CardConnectionLayer;
        m_connectionLayer->setZValue(kConnectionsZ);
        addItem(m_connectionLayer);
        wireConnectionLayer();
    }
    const double m = m_scroll ? m_scroll->magnification() : 1.0;
    m_connectionScaleShown = m;

    NativeCanvasConnections::Inputs in;
    in.focus = m_model->multiSelection();
    if (m_activeCardID)
        in.focus.insert(*m_activeCardID);
    if (m_cardShowingConnections)
        in.focus.insert(*m_cardShowingConnections);
    in.linesAlwaysShown = m_model->linesAlwaysShown();
    in.nothingIsDrawn = cardFillingCanvas() != nullptr || m_model->isViewingRecentlyDeleted();
    in.magnification = m;
    QList<CardConnectionLine> lines;
    if (!in.nothingIsDrawn && (in.linesAlwaysShown || !in.focus.isEmpty())) {
        in.relations = m_model->relationsOnActiveBoard();
        // Read in place: a sweep refreshes the lines at every step, over thousands of cards.
        QList<const VelmCard*> cards;
        cards.reserve(m_cardViews.size());
        for (const NativeCardView* v : std::as_const(m_cardViews))
            cards.append(&v->card());
        in.provenance = NativeCanvasConnections::provenanceLinks(cards, in.focus);
        in.shownFrame = [this](const QUuid& id) -> std::optional<QRectF> {
            const NativeCardView* v = m_cardViews.value(id);
            if (!isShownOnCanvas(v))
                return std::nullopt;
            return v->frame();
        };
        lines = NativeCanvasConnections::lines(in);
    }

    QList<NativeCanvasOrderings::Occluder> views;
    if (!lines.isEmpty()) {
        views.reserve(m_cardViews.size());
        for (const NativeCardView* v : std::as_const(m_cardViews))
            views.append({v->frame(), !v->isVisible(), v->opacity(), v->scene() == this});
    }
    m_connectionLayer->occluders = NativeCanvasOrderings::occluderFrames(views, in.nothingIsDrawn);
    m_connectionLayer->show(lines, m);
    placeConnectionPoints(in.nothingIsDrawn);
}

void NativeCanvasDocument::wireConnectionLayer()
{
    m_connectionLayer->onChooseLabel = [this](const QUuid& id, std::optional<RelationLabel> label) {
        if (m_model)
            m_model->setRelationLabel(label, id);
    };
    m_connectionLayer->onEditNote = [this](const QUuid& id, QPointF at) { editConnectionNote(id, at); };
    m_connectionLayer->onRemove = [this](const QUuid& id) {
        if (m_model)
            m_model->removeRelation(id);
    };
    m_connectionLayer->onAcceptProposed = [this](const QUuid& id) {
        if (m_model)
            m_model->acceptProposedRelation(id);
    };
    m_connectionLayer->onDeclineProposed = [this](const QUuid& id) {
        if (m_model)
            m_model->declineProposedRelation(id);
    };
    m_connectionLayer->onPointerOnLine = [this](bool onLine) {
        if (onLine) {
            if (m_connectionHoverWatch)
                m_connectionHoverWatch->stop();
        } else if (m_cardShowingConnections) {
            watchConnectionHover();
        }
    };
    m_connectionLayer->onReveal = [this](const QUuid& id) {
        if (m_model)
            m_model->revealCard(id);
    };
}

void NativeCanvasDocument::placeConnectionPoints(bool nothingIsDrawn)
{
    // The points follow the card whose lines show; during a drag they stay with the card the
    // line starts from.
    std::optional<QUuid> owner = m_connectingFrom;
    if (!owner)
        owner = m_cardShowingConnections ? m_cardShowingConnections : m_activeCardID;
    const NativeCardView* view = owner ? m_cardViews.value(*owner) : nullptr;
    if (!view || !isShownOnCanvas(view) || nothingIsDrawn || !m_model) {
        m_connectionPointsCard.reset();
        for (CardConnectionPoint* point : std::as_const(m_connectionPoints))
            point->hide();
        return;
    }
    if (m_connectionPoints.isEmpty()) {
        for (auto side : {CardConnectionPoint::Side::top, CardConnectionPoint::Side::right,
                          CardConnectionPoint::Side::bottom, CardConnectionPoint::Side::left}) {
            auto* point = new CardConnectionPoint(side);
            point->setZValue(kConnectionsZ + 1);
            addItem(point);
            point->onPress = [this, point](QPointF) {
                if (!m_connectionPointsCard)
                    return;
                m_connectingFrom = m_connectionPointsCard;
                m_connectingStart = point->pos();
            };
            point->onDrag = [this](QPointF at) {
                if (m_connectingFrom && m_connectionLayer)
                    m_connectionLayer->showDraft(std::pair(m_connectingStart, at));
            };
            point->onRelease = [this](QPointF at) {
                const std::optional<QUuid> from = m_connectingFrom;
                m_connectingFrom.reset();
                if (m_connectionLayer)
                    m_connectionLayer->showDraft(std::nullopt);
                const NativeCardView* target = cardUnder(at);
                if (from && target && target->card().id != *from && m_model)
                    m_model->connectCards(*from, target->card().id);
                refreshConnections();
            };
            point->onHover = [this](bool inside) {
                // The pointer on a point that stands off the card's edge still means the card.
                if (inside) {
                    if (m_connectionHoverWatch)
                        m_connectionHoverWatch->stop();
                } else if (m_cardShowingConnections) {
                    watchConnectionHover();
                }
            };
            m_connectionPoints.append(point);
        }
    }
    m_connectionPointsCard = owner;
    const QRectF frame = view->frame();
    const double size = kConnectionPointSize / std::max(m_connectionScaleShown, 0.05);
    for (CardConnectionPoint* point : std::as_const(m_connectionPoints)) {
        QPointF middle;
        switch (point->side()) {
        case CardConnectionPoint::Side::top: middle = QPointF(frame.center().x(), frame.top()); break;
        case CardConnectionPoint::Side::right: middle = QPointF(frame.right(), frame.center().y()); break;
        case CardConnectionPoint::Side::bottom: middle = QPointF(frame.center().x(), frame.bottom()); break;
        case CardConnectionPoint::Side::left: middle = QPointF(frame.left(), frame.center().y()); break;
        }
        point->place(middle, size);
        point->show();
    }
}

bool NativeCanvasDocument::hasConnectionAt(QPointF p) const
{
    for (const CardConnectionPoint* point : m_connectionPoints) {
        if (point->isVisible() && point->sceneBoundingRect().contains(p))
            return true;
    }
    return m_connectionLayer && m_connectionLayer->lineAt(p).has_value();
}

ConnectionNoteEditor* NativeCanvasDocument::connectionNoteEditor() const
{
    return m_noteEditor.data();
}

void NativeCanvasDocument::editConnectionNote(const QUuid& relationID, QPointF at)
{
    if (m_noteEditor)
        m_noteEditor->close();
    QString note;
    if (m_connectionLayer) {
        for (const CardConnectionLine& line : m_connectionLayer->lines()) {
            if (line.relation && line.relation->id == relationID)
                note = line.relation->shownNote().value_or(QString());
        }
    }
    auto* editor = new ConnectionNoteEditor(note, m_scroll);
    m_noteEditor = editor;
    QPointer<NativeCanvasModel> model(m_model);
    // The note is saved however the popup closes.
    connect(editor, &ConnectionNoteEditor::closed, this, [model, relationID](const QString& text) {
        if (model)
            model->setRelationNote(text, relationID);
    });
    if (m_scroll)
        editor->move(m_scroll->viewport()->mapToGlobal(m_scroll->mapFromScene(at)));
    editor->show();
}

void NativeCanvasDocument::watchConnectionHover()
{
    if (!m_connectionHoverWatch) {
        m_connectionHoverWatch = new QTimer(this);
        m_connectionHoverWatch->setSingleShot(true);
        m_connectionHoverWatch->setInterval(kHoverWatchMs);
        connect(m_connectionHoverWatch, &QTimer::timeout, this, [this] {
            // A drag from a connection point keeps its card's lines.
            if (m_connectingFrom)
                return;
            m_cardShowingConnections.reset();
            refreshConnections();
        });
    }
    m_connectionHoverWatch->start();
}

void NativeCanvasDocument::cardPointer(const QUuid& id, bool inside)
{
    if (inside) {
        if (m_model)
            m_model->markSeen(id);
        if (m_connectionHoverWatch)
            m_connectionHoverWatch->stop();
        if (m_cardShowingConnections == id)
            return;
        m_cardShowingConnections = id;
        refreshConnections();
        return;
    }
    if (m_cardShowingConnections != id)
        return;
    // The lines stay a moment, so the pointer can cross from the card to another.
    watchConnectionHover();
}

}  // namespace tivorel
