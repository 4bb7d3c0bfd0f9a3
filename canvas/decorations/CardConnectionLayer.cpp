#include "canvas/decorations/CardConnectionLayer.h"

#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/decorations/ConnectionLineLook.h"

#include <QAction>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneHoverEvent>
#include <QGraphicsSceneMouseEvent>
#include <QLineF>
#include <QMenu>
#include <QPainter>
#include <QPainterPathStroker>
#include <QPointer>
#include <QTextLayout>

#include <cmath>

namespace tivorel {

namespace {

// How near the pointer must come to a thin line to touch it, in screen points.
constexpr double kTouchDistance = 6;
constexpr int kSamples = 24;

QPainterPath curveOf(const CardConnectionLine& line)
{
    QPainterPath path(line.from);
    if (line.control1 && line.control2)
        path.cubicTo(*line.control1, *line.control2, line.to);
    else
        path.lineTo(line.to);
    return path;
}

double distanceToSegment(QPointF p, QPointF a, QPointF b)
{
    const QPointF d = b - a;
    const double length2 = QPointF::dotProduct(d, d);
    if (length2 <= 0)
        return QLineF(p, a).length();
    const double t = std::clamp(QPointF::dotProduct(p - a, d) / length2, 0.0, 1.0);
    return QLineF(p, a + t * d).length();
}

QString provenanceExplanation(ProvenanceLink::Kind kind)
{
    switch (kind) {
    case ProvenanceLink::Kind::cites: return L(QStringLiteral("这条发现引用了那一页上的原文"));
    case ProvenanceLink::Kind::captured: return L(QStringLiteral("是读那张卡片时收下来的"));
    case ProvenanceLink::Kind::excerpt: return L(QStringLiteral("是从那张卡片里摘出来的"));
    }
    return {};
}

// The same line, whatever changed about how it looks.
bool sameLine(const CardConnectionLine& a, const CardConnectionLine& b)
{
    if (a.relation && b.relation)
        return a.relation->id == b.relation->id;
    return a.provenance == b.provenance && !a.relation && !b.relation;
}

}  // namespace

QString relationLabelTitle(RelationLabel label)
{
    switch (label) {
    case RelationLabel::because: return L(QStringLiteral("因为"));
    case RelationLabel::supports: return L(QStringLiteral("支持"));
    case RelationLabel::contradicts: return L(QStringLiteral("反驳"));
    case RelationLabel::leadsTo: return L(QStringLiteral("引出"));
    case RelationLabel::questions: return L(QStringLiteral("存疑"));
    }
    return {};
}

CardConnectionLayer::CardConnectionLayer(QGraphicsItem* parent)
    : QGraphicsObject(parent)
{
    // Only the lines themselves take clicks (see shape()); the rest of the layer lets them
    // through to the cards and the canvas.
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton);
    // The pointer resting on a line keeps the lines shown, so a person can reach its menu.
    setAcceptHoverEvents(true);
    m_clock.start();
    m_frames.setInterval(16);
    connect(&m_frames, &QTimer::timeout, this, &CardConnectionLayer::nextFrame);
}

void CardConnectionLayer::show(const QList<CardConnectionLine>& lines, double scale)
{
    if (lines == m_lines && scale == m_scale)
        return;
    prepareGeometryChange();
    const double now = clock();
    const bool reduced = NativeCardView::reducesMotion;
    // The line under the pointer keeps its hover across a refresh that keeps it in place.
    if (m_hovered && (*m_hovered >= lines.size() || *m_hovered >= m_lines.size()
                      || !sameLine(lines.at(*m_hovered), m_lines.at(*m_hovered))))
        setHovered(std::nullopt);

    QHash<QString, qsizetype> before;
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        before.insert(identity(m_lines.at(i)), i);
    QSet<QString> kept;
    const double nextScale = std::max(scale, 0.01);
    for (const CardConnectionLine& line : lines) {
        const QString key = identity(line);
        kept.insert(key);
        const auto old = before.constFind(key);
        if (old == before.cend()) {
            // A new line draws itself in; its caption comes with it.
            ConnectionLineMotion::Timeline timeline;
            timeline.drawnIn = now;
            timeline.drawnInReduced = reduced;
            m_motion.insert(key, timeline);
            m_captions.insert(key, ConnectionLineLook::of(line, nextScale, false).caption);
            continue;
        }
        const CardConnectionLine& was = m_lines.at(*old);
        const bool wasProposed = was.relation && was.relation->status == RelationStatus::proposed;
        const bool isProposed = line.relation && line.relation->status == RelationStatus::proposed;
        if (wasProposed && !isProposed && !reduced) {
            m_motion[key].decided = now;
            m_decidedFrom.insert(key, was);
        }
    }
    for (const CardConnectionLine& line : std::as_const(m_lines)) {
        const QString key = identity(line);
        if (kept.contains(key))
            continue;
        Leaving leaving{line, m_motion.take(key), m_captions.take(key)};
        leaving.timeline.removed = now;
        leaving.timeline.removedReduced = reduced;
        leaving.timeline.removedWasProposed = line.relation && line.relation->status == RelationStatus::proposed;
        m_leaving.append(leaving);
        m_decidedFrom.remove(key);
        m_leavingCaptions.remove(key);
        m_renamedFrom.remove(key);
        if (m_noteLine == key)
            m_noteLine.reset();
    }
    m_lines = lines;
    m_scale = nextScale;
    noteCaptions();
    updateBounds();
    animate();
}

double CardConnectionLayer::clock() const
{
    return double(m_clock.nsecsElapsed()) / 1e9;
}

QString CardConnectionLayer::identity(const CardConnectionLine& line)
{
    if (line.relation)
        return line.relation->id.toString();
    if (line.provenance)
        return QStringLiteral("%1>%2:%3")
            .arg(line.provenance->from.toString(), line.provenance->to.toString())
            .arg(int(line.provenance->kind));
    return {};
}

void CardConnectionLayer::noteCaptions()
{
    const double now = clock();
    const bool reduced = NativeCardView::reducesMotion;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QString key = identity(m_lines.at(i));
        const std::optional<QString> caption = ConnectionLineLook::of(m_lines.at(i), m_scale, m_hovered == i).caption;
        const std::optional<QString> was = m_captions.value(key);
        m_captions.insert(key, caption);
        if (caption && was && *caption != *was) {
            // A caption that stays but says something else cross-fades to its new words.
            ConnectionLineMotion::Timeline& timeline = m_motion[key];
            timeline.renamed = now;
            timeline.renamedReduced = reduced;
            m_renamedFrom.insert(key, *was);
            continue;
        }
        if (caption.has_value() == was.has_value())
            continue;
        ConnectionLineMotion::Timeline& timeline = m_motion[key];
        if (caption) {
            timeline.captionArrived = now;
            timeline.captionArrivedReduced = reduced;
            m_leavingCaptions.remove(key);
        } else {
            timeline.captionLeaveFrom = ConnectionLineMotion::at(timeline, now).captionOpacity;
            timeline.captionLeft = now;
            timeline.captionLeftReduced = reduced;
            m_leavingCaptions.insert(key, *was);
        }
    }
}

QList<std::pair<QString, double>> CardConnectionLayer::captionTexts(qsizetype index) const
{
    if (index < 0 || index >= m_lines.size())
        return {};
    const QString key = identity(m_lines.at(index));
    const std::optional<QString> caption = m_captions.value(key);
    if (!caption)
        return {};
    const ConnectionLineMotion::Frame frame = ConnectionLineMotion::at(m_motion.value(key), clock());
    const auto renamedFrom = m_renamedFrom.constFind(key);
    if (renamedFrom == m_renamedFrom.cend() || frame.renamedShare >= 1)
        return {{*caption, 1.0}};
    return {{*caption, frame.renamedShare}, {*renamedFrom, 1 - frame.renamedShare}};
}

void CardConnectionLayer::animate()
{
    const double now = clock();
    bool moving = !m_leaving.isEmpty();
    for (auto it = m_motion.cbegin(); !moving && it != m_motion.cend(); ++it)
        moving = !ConnectionLineMotion::settled(it.value(), now);
    if (moving && !m_frames.isActive())
        m_frames.start();
    else if (!moving)
        m_frames.stop();
}

void CardConnectionLayer::nextFrame()
{
    const double now = clock();
    const qsizetype leaving = m_leaving.size();
    m_leaving.removeIf([now](const Leaving& l) { return ConnectionLineMotion::settled(l.timeline, now); });
    for (auto it = m_decidedFrom.begin(); it != m_decidedFrom.end();) {
        if (ConnectionLineMotion::settled(m_motion.value(it.key()), now))
            it = m_decidedFrom.erase(it);
        else
            ++it;
    }
    for (auto* captions : {&m_leavingCaptions, &m_renamedFrom}) {
        for (auto it = captions->begin(); it != captions->end();) {
            if (ConnectionLineMotion::settled(m_motion.value(it.key()), now))
                it = captions->erase(it);
            else
                ++it;
        }
    }
    if (m_noteLine && !m_hovered && ConnectionLineMotion::settled(m_motion.value(*m_noteLine), now))
        m_noteLine.reset();
    if (m_leaving.size() != leaving) {
        prepareGeometryChange();
        updateBounds();
    }
    update();
    animate();
}

void CardConnectionLayer::showDraft(const std::optional<std::pair<QPointF, QPointF>>& draft)
{
    if (draft == m_draft)
        return;
    prepareGeometryChange();
    m_draft = draft;
    updateBounds();
}

void CardConnectionLayer::updateBounds()
{
    QRectF bounds;
    QList<CardConnectionLine> drawn = m_lines;
    for (const Leaving& leaving : std::as_const(m_leaving))
        drawn.append(leaving.line);
    for (const CardConnectionLine& line : std::as_const(drawn)) {
        QRectF r = QRectF(line.from, line.to).normalized();
        if (line.control1)
            r = r.united(QRectF(*line.control1, *line.control1));
        if (line.control2)
            r = r.united(QRectF(*line.control2, *line.control2));
        bounds = bounds.united(r);
    }
    if (m_draft)
        bounds = bounds.united(QRectF(m_draft->first, m_draft->second).normalized());
    // Room for the halo, the arrowhead and the caption; the note of the line under the pointer
    // hangs below the middle of the line.
    double margin = 24 / std::max(m_scale, kLeastLineScale);
    if (m_noteLine)
        margin = 300 / std::max(m_scale, kLeastLineScale);
    m_bounds = bounds.isNull() && drawn.isEmpty() && !m_draft ? QRectF()
                                                               : bounds.adjusted(-margin, -margin, margin, margin);
    update();
}

QRectF CardConnectionLayer::boundingRect() const { return m_bounds; }

std::optional<qsizetype> CardConnectionLayer::lineAt(QPointF point) const
{
    if (!m_bounds.contains(point))
        return std::nullopt;
    for (const QRectF& covered : occluders) {
        if (covered.contains(point))
            return std::nullopt;
    }
    const double reach = kTouchDistance / m_scale;
    for (qsizetype i = m_lines.size() - 1; i >= 0; --i) {
        const QPainterPath curve = curveOf(m_lines.at(i));
        QPointF previous = curve.pointAtPercent(0);
        for (int s = 1; s <= kSamples; ++s) {
            const QPointF next = curve.pointAtPercent(double(s) / kSamples);
            if (distanceToSegment(point, previous, next) <= reach)
                return i;
            previous = next;
        }
    }
    return std::nullopt;
}

QPainterPath CardConnectionLayer::shape() const
{
    // The thin curves, thickened to the touch distance, minus the cards that cover them: the
    // scene hands a press here only where a line can be touched.
    QPainterPathStroker stroker;
    stroker.setWidth(2 * kTouchDistance / m_scale);
    QPainterPath area;
    for (const CardConnectionLine& line : m_lines)
        area.addPath(stroker.createStroke(curveOf(line)));
    area.setFillRule(Qt::WindingFill);
    if (occluders.isEmpty() || area.isEmpty())
        return area;
    QPainterPath covered;
    for (const QRectF& r : occluders)
        covered.addRect(r);
    return area.subtracted(covered);
}

QMenu* CardConnectionLayer::menuForLine(qsizetype index, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("connectionLineMenu"));
    if (index < 0 || index >= m_lines.size())
        return menu;
    const CardConnectionLine& line = m_lines.at(index);
    QPointer<CardConnectionLayer> self(this);
    if (line.provenance) {
        const ProvenanceLink link = *line.provenance;
        menu->setTitle(L(QStringLiteral("出处")));
        menu->addAction(provenanceExplanation(link.kind))->setEnabled(false);
        QObject::connect(menu->addAction(L(QStringLiteral("去看出处"))), &QAction::triggered, menu, [self, link] {
            if (self && self->onReveal)
                self->onReveal(link.to);
        });
        return menu;
    }
    if (!line.relation)
        return menu;
    const CardRelation relation = *line.relation;
    const QUuid id = relation.id;
    menu->setTitle(L(QStringLiteral("连线")));
    if (relation.status == RelationStatus::proposed) {
        QObject::connect(menu->addAction(L(QStringLiteral("接受"))), &QAction::triggered, menu, [self, id] {
            if (self && self->onAcceptProposed)
                self->onAcceptProposed(id);
        });
        QObject::connect(menu->addAction(L(QStringLiteral("不要"))), &QAction::triggered, menu, [self, id] {
            if (self && self->onDeclineProposed)
                self->onDeclineProposed(id);
        });
        return menu;
    }
    for (const auto& entry : kRelationLabelValues.entries) {
        const RelationLabel label = entry.first;
        QAction* action = menu->addAction(relationLabelTitle(label));
        action->setCheckable(true);
        action->setChecked(relation.label == label);
        const std::optional<RelationLabel> chosen =
            relation.label == label ? std::nullopt : std::optional<RelationLabel>(label);
        QObject::connect(action, &QAction::triggered, menu, [self, id, chosen] {
            if (self && self->onChooseLabel)
                self->onChooseLabel(id, chosen);
        });
    }
    menu->addSeparator();
    const QString noteTitle = relation.shownNote() ? L(QStringLiteral("改说明…")) : L(QStringLiteral("写说明…"));
    const QPointF middle = curveOf(line).pointAtPercent(0.5);
    QObject::connect(menu->addAction(noteTitle), &QAction::triggered, menu, [self, id, middle] {
        if (self && self->onEditNote)
            self->onEditNote(id, middle);
    });
    QObject::connect(menu->addAction(L(QStringLiteral("删除连线"))), &QAction::triggered, menu, [self, id] {
        if (self && self->onRemove)
            self->onRemove(id);
    });
    return menu;
}

void CardConnectionLayer::popUpMenu(QPointF scenePoint, QPoint screenPoint)
{
    const std::optional<qsizetype> index = lineAt(scenePoint);
    if (!index)
        return;
    QMenu* menu = menuForLine(*index);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(screenPoint);
}

void CardConnectionLayer::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (!lineAt(event->scenePos())) {
        event->ignore();
        return;
    }
    event->accept();
    popUpMenu(event->scenePos(), event->screenPos());
}

void CardConnectionLayer::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    if (!lineAt(event->scenePos())) {
        event->ignore();
        return;
    }
    event->accept();
    popUpMenu(event->scenePos(), event->screenPos());
}

void CardConnectionLayer::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_lines.isEmpty() && !m_draft)
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    // Lines run under the cards they cross.
    if (!occluders.isEmpty()) {
        QPainterPath clip;
        clip.addRect(m_bounds);
        QPainterPath covered;
        for (const QRectF& r : std::as_const(occluders))
            covered.addRoundedRect(r, 12, 12);
        painter->setClipPath(clip.subtracted(covered));
    }
    // Measures are screen points; the canvas magnifies what is drawn here by its scale.
    const double unit = 1 / std::max(m_scale, kLeastLineScale);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const CardConnectionLine& line = m_lines.at(i);
        const QString key = identity(line);
        const auto leavingCaption = m_leavingCaptions.constFind(key);
        const auto renamedFrom = m_renamedFrom.constFind(key);
        paintLine(painter, line, m_hovered == i, m_motion.value(key),
                  leavingCaption == m_leavingCaptions.cend() ? std::nullopt : std::optional(*leavingCaption),
                  renamedFrom == m_renamedFrom.cend() ? std::nullopt : std::optional(*renamedFrom),
                  m_noteLine == key, unit);
    }
    for (const Leaving& leaving : std::as_const(m_leaving))
        paintLine(painter, leaving.line, false, leaving.timeline, std::nullopt, std::nullopt, false, unit);
    if (m_draft) {
        painter->setClipping(false);
        QPen pen(CardTheme::relationLine(std::nullopt), 2.0 * unit, Qt::DashLine, Qt::RoundCap);
        painter->setPen(pen);
        painter->drawLine(m_draft->first, m_draft->second);
    }
}

void CardConnectionLayer::paintLine(QPainter* painter, const CardConnectionLine& line, bool hovered,
                                    const ConnectionLineMotion::Timeline& timeline,
                                    const std::optional<QString>& leavingCaption,
                                    const std::optional<QString>& renamedFrom, bool showsNote, double unit)
{
    const ConnectionLineMotion::Frame frame = ConnectionLineMotion::at(timeline, clock());
    const QColor ground = CardTheme::canvasGround();
    ConnectionLineLook look = ConnectionLineLook::of(line, m_scale, hovered);
    // A caption that left stays on screen while it fades; a note stays while its own fade runs.
    if (!look.caption && leavingCaption)
        look.caption = leavingCaption;
    if (showsNote && !look.note && line.relation)
        look.note = ConnectionLineLook::of(line, m_scale, true).note;
    if (!showsNote)
        look.note.reset();
    const QColor base = line.provenance ? CardTheme::provenanceLine()
                                        : CardTheme::relationLine(line.relation ? line.relation->label : std::nullopt);
    QColor strokeColour = base;
    strokeColour.setAlphaF(look.strength);
    const CardConnectionGeometry::Curve flow = connectionFlow(line);
    // While it draws itself in, the line runs only part of the way along its curve.
    QPainterPath path = pathOf(flow);
    if (frame.strokeEnd < 1) {
        path = QPainterPath(flow.start);
        const int steps = std::max(2, int(std::ceil(frame.strokeEnd * kSamples)));
        for (int n = 1; n <= steps; ++n)
            path.lineTo(flow.point(frame.strokeEnd * n / steps));
    }
    const double outer = painter->opacity();
    const double lineOpacity = outer * frame.lineOpacity;

    painter->setOpacity(lineOpacity * frame.strokeOpacity);
    // A halo of the canvas's ground cuts the line free from what it crosses.
    painter->setBrush(Qt::NoBrush);
    painter->setPen(QPen(ground, (look.strokeWidth + 3) * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(path);
    const auto strokePen = [unit](const QColor& colour, const ConnectionLineLook& of) {
        QPen pen(colour, of.strokeWidth * unit, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        if (!of.dashes.isEmpty()) {
            // Qt counts a dash pattern in pen widths.
            QList<qreal> pattern;
            for (double d : of.dashes)
                pattern.append(d / of.strokeWidth);
            pen.setDashPattern(pattern);
        }
        return pen;
    };
    painter->setPen(strokePen(strokeColour, look));
    painter->drawPath(path);
    // A proposal just decided: its dotted stroke fades out over the solid one.
    if (frame.oldStrokeOpacity > 0 && m_decidedFrom.contains(identity(line))) {
        const CardConnectionLine& was = m_decidedFrom[identity(line)];
        const ConnectionLineLook wasLook = ConnectionLineLook::of(was, m_scale, hovered);
        QColor wasColour = CardTheme::relationLine(was.relation ? was.relation->label : std::nullopt);
        wasColour.setAlphaF(wasLook.strength);
        painter->setOpacity(lineOpacity * frame.oldStrokeOpacity);
        painter->setPen(strokePen(wasColour, wasLook));
        painter->drawPath(pathOf(connectionFlow(was)));
    }
    if (look.pointsTheWay && frame.headOpacity > 0) {
        painter->setOpacity(lineOpacity * frame.headOpacity);
        painter->setPen(Qt::NoPen);
        painter->setBrush(strokeColour);
        painter->drawPath(connectionArrowhead(flow, 8 * unit));
    }
    const bool captionShows = look.caption && frame.captionOpacity > 0;
    const bool noteShows = look.note && frame.noteOpacity > 0;
    if (!captionShows && !noteShows) {
        painter->setOpacity(outer);
        return;
    }

    // Captions and notes are drawn in screen points about the middle of the line, so
    // they read the same at every magnification.
    painter->save();
    painter->translate(flow.point(0.5));
    painter->scale(unit, unit);
    QPointF anchor(0, 0);
    if (look.caption) {
        QFont font = painter->font();
        font.setPointSizeF(11);
        font.setWeight(QFont::Medium);
        const QFontMetricsF metrics(font);
        const double w = metrics.horizontalAdvance(*look.caption);
        const double h = metrics.height();
        const QRectF pill(-w / 2 - 7, -h / 2 - 3, w + 14, h + 6);
        anchor = QPointF(0, pill.bottom());
        if (captionShows) {
            painter->save();
            painter->setOpacity(lineOpacity * frame.captionOpacity);
            painter->scale(frame.captionScale, frame.captionScale);
            QPen outline(base, 1);
            if (look.captionDashed)
                outline.setDashPattern({3, 2});
            painter->setPen(outline);
            painter->setBrush(ground);
            painter->drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
            painter->setFont(font);
            painter->setPen(base);
            if (renamedFrom && frame.renamedShare < 1) {
                // The pill takes the new size at once; the words cross-fade within it.
                const double captionOpacity = painter->opacity();
                painter->setOpacity(captionOpacity * (1 - frame.renamedShare));
                painter->drawText(pill, Qt::AlignCenter | Qt::TextDontClip, *renamedFrom);
                painter->setOpacity(captionOpacity * frame.renamedShare);
                painter->drawText(pill, Qt::AlignCenter | Qt::TextDontClip, *look.caption);
            } else {
                painter->drawText(pill, Qt::AlignCenter, *look.caption);
            }
            painter->restore();
        }
    }
    if (noteShows) {
        painter->setOpacity(lineOpacity * frame.noteOpacity);
        QFont font = painter->font();
        font.setPointSizeF(12);
        font.setWeight(QFont::Normal);
        const QFontMetricsF metrics(font);
        const double most = 8 * metrics.height();
        QRectF text = metrics.boundingRect(QRectF(0, 0, 240, most), Qt::TextWordWrap, *look.note);
        const double tw = std::ceil(std::min(text.width(), 240.0)) + 2;
        const double th = std::ceil(std::min(text.height(), most));
        const QRectF box(anchor.x() - tw / 2 - 10, anchor.y() + 6, tw + 20, th + 14);
        painter->setPen(QPen(CardTheme::cardBorder(), 1));
        painter->setBrush(CardTheme::floatingPlate());
        painter->drawRoundedRect(box, 8, 8);
        painter->setFont(font);
        painter->setPen(CardTheme::secondaryInk());
        const QRectF inside(box.left() + 10, box.top() + 7, tw, th);
        // A note longer than eight lines ends in an ellipsis on the last one shown.
        QString shown = *look.note;
        if (text.height() > most) {
            QTextLayout layout(shown, font);
            layout.beginLayout();
            qsizetype lastStart = 0;
            for (int n = 0; n < int(most / metrics.height()); ++n) {
                QTextLine textLine = layout.createLine();
                if (!textLine.isValid())
                    break;
                textLine.setLineWidth(240);
                lastStart = textLine.textStart();
            }
            layout.endLayout();
            shown = shown.left(lastStart) + metrics.elidedText(shown.mid(lastStart), Qt::ElideRight, 240);
        }
        painter->drawText(inside, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, shown);
    }
    painter->restore();
    painter->setOpacity(outer);
}

void CardConnectionLayer::setHovered(std::optional<qsizetype> index)
{
    if (index == m_hovered)
        return;
    prepareGeometryChange();
    const double now = clock();
    const bool reduced = NativeCardView::reducesMotion;
    // The note of the line left fades out from where its fade-in had come.
    if (m_noteLine) {
        ConnectionLineMotion::Timeline& timeline = m_motion[*m_noteLine];
        timeline.noteLeaveFrom = ConnectionLineMotion::at(timeline, now).noteOpacity;
        timeline.noteGone = now;
        timeline.noteGoneReduced = reduced;
    }
    m_hovered = index;
    if (index && *index < m_lines.size() && m_lines.at(*index).relation && m_lines.at(*index).relation->shownNote()) {
        // The note waits a moment before it fades in, so a pointer passing by raises nothing.
        const QString key = identity(m_lines.at(*index));
        ConnectionLineMotion::Timeline& timeline = m_motion[key];
        timeline.noteShown = now;
        timeline.noteShownReduced = reduced;
        timeline.noteGone = ConnectionLineMotion::never;
        m_noteLine = key;
    }
    noteCaptions();
    updateBounds();
    animate();
}

void CardConnectionLayer::notePointer(bool onLine)
{
    if (onLine == m_pointerOnLine)
        return;
    m_pointerOnLine = onLine;
    if (onPointerOnLine)
        onPointerOnLine(onLine);
}

void CardConnectionLayer::hoverEnterEvent(QGraphicsSceneHoverEvent* event)
{
    const std::optional<qsizetype> index = lineAt(event->scenePos());
    setHovered(index);
    notePointer(index.has_value());
}

void CardConnectionLayer::hoverMoveEvent(QGraphicsSceneHoverEvent* event)
{
    const std::optional<qsizetype> index = lineAt(event->scenePos());
    setHovered(index);
    notePointer(index.has_value());
}

void CardConnectionLayer::hoverLeaveEvent(QGraphicsSceneHoverEvent*)
{
    setHovered(std::nullopt);
    notePointer(false);
}

}  // namespace tivorel
