#include "canvas/decorations/CardConnectionGeometry.h"
#include "canvas/document/NativeCanvasConnections.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

namespace lines = NativeCanvasConnections;
using Emphasis = CardConnectionLine::Emphasis;

CardRelation relation(const QUuid& a, const QUuid& b, RelationStatus status = RelationStatus::confirmed)
{
    CardRelation r;
    r.id = QUuid::createUuid();
    r.source.cardID = a;
    r.target.cardID = b;
    r.status = status;
    return r;
}

// Three cards in a row, 100 apart, and one that sits in a working window (not shown).
struct Canvas
{
    QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid(), away = QUuid::createUuid();
    lines::Inputs in;
    Canvas()
    {
        in.shownFrame = [this](const QUuid& id) -> std::optional<QRectF> {
            if (id == a)
                return QRectF(0, 0, 100, 100);
            if (id == b)
                return QRectF(200, 0, 100, 100);
            if (id == c)
                return QRectF(400, 0, 100, 100);
            return std::nullopt;
        };
        in.relations = {relation(a, b), relation(b, c), relation(a, away), relation(c, a, RelationStatus::proposed)};
    }
    QList<Emphasis> emphases() const
    {
        QList<Emphasis> out;
        for (const CardConnectionLine& l : lines::lines(in))
            out.append(l.emphasis);
        return out;
    }
};

TEST(NativeCanvasConnections, WhichRelationsAreDrawnAndHow)
{
    struct Case
    {
        const char* name;
        bool always;
        int focusOn;  // -1 none, 0 a, 1 b
        bool nothingIsDrawn;
        QList<Emphasis> expected;
    };
    const QList<Case> cases = {
        {"nothing in focus, switch off: no line, not even proposals", false, -1, false, {}},
        {"switch on, nothing in focus: every shown relation, usual", true, -1, false,
         {Emphasis::usual, Emphasis::usual, Emphasis::usual}},
        {"focus on a: only a's relations with shown cards", false, 0, false, {Emphasis::usual, Emphasis::usual}},
        {"switch on and focus on b: b's lines focused, the rest receded", true, 1, false,
         {Emphasis::focused, Emphasis::focused, Emphasis::receded}},
        {"a card fills the canvas: nothing", true, 0, true, {}},
    };
    for (const Case& t : cases) {
        Canvas canvas;
        canvas.in.linesAlwaysShown = t.always;
        if (t.focusOn == 0)
            canvas.in.focus = {canvas.a};
        else if (t.focusOn == 1)
            canvas.in.focus = {canvas.b};
        canvas.in.nothingIsDrawn = t.nothingIsDrawn;
        EXPECT_EQ(canvas.emphases(), t.expected) << t.name;
    }
}

TEST(NativeCanvasConnections, AProvenanceLinkYieldsToARelationBetweenTheSameCards)
{
    Canvas canvas;
    canvas.in.focus = {canvas.a};
    canvas.in.relations = {relation(canvas.a, canvas.b)};
    canvas.in.provenance = {{canvas.b, canvas.a, ProvenanceLink::Kind::cites},
                            {canvas.c, canvas.a, ProvenanceLink::Kind::excerpt}};
    const QList<CardConnectionLine> out = lines::lines(canvas.in);
    ASSERT_EQ(out.size(), 2);
    EXPECT_TRUE(out[0].relation);
    ASSERT_TRUE(out[1].provenance);
    EXPECT_EQ(out[1].provenance->from, canvas.c);
}

TEST(NativeCanvasConnections, LinesEndFourScreenPointsFromTheirCards)
{
    for (const double m : {0.5, 1.0, 2.0}) {
        Canvas canvas;
        canvas.in.focus = {canvas.a};
        canvas.in.relations = {relation(canvas.a, canvas.b)};
        canvas.in.magnification = m;
        const QList<CardConnectionLine> out = lines::lines(canvas.in);
        ASSERT_EQ(out.size(), 1);
        EXPECT_DOUBLE_EQ(out[0].from.x(), 100 + 4 / m) << m;
        EXPECT_DOUBLE_EQ(out[0].to.x(), 200 - 4 / m) << m;
        EXPECT_DOUBLE_EQ(out[0].from.y(), 50);
    }
}

TEST(NativeCanvasConnections, CurvesJoinFacingSidesAndNoneForOverlappingCards)
{
    using CardConnectionGeometry::curve;
    const QRectF a(0, 0, 100, 100);
    // Below: from a's bottom middle to the other's top middle, bent downward and upward.
    const auto below = curve(a, QRectF(0, 300, 100, 100), 2);
    ASSERT_TRUE(below);
    EXPECT_EQ(below->start, QPointF(50, 102));
    EXPECT_EQ(below->end, QPointF(50, 298));
    EXPECT_GT(below->control1.y(), below->start.y());
    EXPECT_LT(below->control2.y(), below->end.y());
    // To the left: the sides swap.
    const auto left = curve(a, QRectF(-300, 0, 100, 100), 0);
    ASSERT_TRUE(left);
    EXPECT_EQ(left->start, QPointF(0, 50));
    EXPECT_EQ(left->end, QPointF(-200, 50));
    EXPECT_FALSE(curve(a, QRectF(50, 50, 100, 100), 4));
}

TEST(NativeCanvasConnections, ProvenanceLinksTouchTheFocusAndStayOnTheCanvas)
{
    VelmCard source, quoting, citing, kept, elsewhere;
    for (VelmCard* c : {&source, &quoting, &citing, &kept, &elsewhere})
        c->id = QUuid::createUuid();
    quoting.linkedSourceCardID = source.id;
    citing.citedCardIDs = QList<QUuid>{source.id, elsewhere.id};
    kept.capturedFromCardID = source.id;
    const QList<VelmCard> cards = {source, quoting, citing, kept};

    EXPECT_TRUE(lines::provenanceLinks(cards, {}).isEmpty());
    const QList<ProvenanceLink> links = lines::provenanceLinks(cards, {source.id});
    ASSERT_EQ(links.size(), 3);  // the cited card off this canvas is left out
    EXPECT_EQ(links[0], (ProvenanceLink{quoting.id, source.id, ProvenanceLink::Kind::excerpt}));
    EXPECT_EQ(links[1], (ProvenanceLink{citing.id, source.id, ProvenanceLink::Kind::cites}));
    EXPECT_EQ(links[2], (ProvenanceLink{kept.id, source.id, ProvenanceLink::Kind::captured}));
}

}  // namespace
}  // namespace tivorel
