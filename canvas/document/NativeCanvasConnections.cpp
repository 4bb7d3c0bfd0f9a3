#include "canvas/document/NativeCanvasConnections.h"

#include "canvas/decorations/CardConnectionGeometry.h"

#include <QHash>

#include <algorithm>

namespace tivorel::NativeCanvasConnections {

namespace {

using Pair = QPair<QUuid, QUuid>;

Pair unordered(const QUuid& a, const QUuid& b) { return a < b ? Pair(a, b) : Pair(b, a); }

// The line between two shown cards, its curve filled in; none when either card is not shown.
std::optional<CardConnectionLine> lineBetween(const Inputs& in, const QUuid& a, const QUuid& b, double gap)
{
    if (!in.shownFrame)
        return std::nullopt;
    const std::optional<QRectF> from = in.shownFrame(a);
    if (!from)
        return std::nullopt;
    const std::optional<QRectF> to = in.shownFrame(b);
    if (!to)
        return std::nullopt;
    const auto curve = CardConnectionGeometry::curve(*from, *to, gap);
    if (!curve)
        return std::nullopt;
    CardConnectionLine line;
    line.from = curve->start;
    line.control1 = curve->control1;
    line.control2 = curve->control2;
    line.to = curve->end;
    return line;
}

}  // namespace

QList<CardConnectionLine> lines(const Inputs& in)
{
    QList<CardConnectionLine> out;
    if (in.nothingIsDrawn || (!in.linesAlwaysShown && in.focus.isEmpty()))
        return out;
    const double gap = screenGap / std::max(in.magnification, 0.01);

    QSet<Pair> joined;
    for (const CardRelation& relation : in.relations) {
        const QUuid& a = relation.source.cardID;
        const QUuid& b = relation.target.cardID;
        const bool touches = in.focus.contains(a) || in.focus.contains(b);
        if (!touches && !in.linesAlwaysShown)
            continue;
        std::optional<CardConnectionLine> line = lineBetween(in, a, b, gap);
        if (!line)
            continue;
        line->relation = relation;
        if (in.linesAlwaysShown && !in.focus.isEmpty())
            line->emphasis = touches ? CardConnectionLine::Emphasis::focused : CardConnectionLine::Emphasis::receded;
        out.append(*line);
        joined.insert(unordered(a, b));
    }
    for (const ProvenanceLink& link : in.provenance) {
        // A relation line already joins the two cards.
        if (joined.contains(unordered(link.from, link.to)))
            continue;
        std::optional<CardConnectionLine> line = lineBetween(in, link.from, link.to, gap);
        if (!line)
            continue;
        line->provenance = link;
        out.append(*line);
    }
    return out;
}

QList<ProvenanceLink> provenanceLinks(const QList<VelmCard>& cards, const QSet<QUuid>& touching)
{
    QList<const VelmCard*> held;
    held.reserve(cards.size());
    for (const VelmCard& c : cards)
        held.append(&c);
    return provenanceLinks(held, touching);
}

QList<ProvenanceLink> provenanceLinks(const QList<const VelmCard*>& cards, const QSet<QUuid>& touching)
{
    QList<ProvenanceLink> out;
    if (touching.isEmpty())
        return out;
    QSet<QUuid> present;
    present.reserve(cards.size());
    for (const VelmCard* c : cards)
        present.insert(c->id);
    const auto add = [&](const QUuid& from, const QUuid& to, ProvenanceLink::Kind kind) {
        if (from != to && present.contains(to) && (touching.contains(from) || touching.contains(to)))
            out.append({from, to, kind});
    };
    for (const VelmCard* c : cards) {
        if (c->citedCardIDs) {
            for (const QUuid& cited : *c->citedCardIDs)
                add(c->id, cited, ProvenanceLink::Kind::cites);
        }
        if (c->capturedFromCardID)
            add(c->id, *c->capturedFromCardID, ProvenanceLink::Kind::captured);
        if (c->linkedSourceCardID)
            add(c->id, *c->linkedSourceCardID, ProvenanceLink::Kind::excerpt);
    }
    return out;
}

}  // namespace tivorel::NativeCanvasConnections
