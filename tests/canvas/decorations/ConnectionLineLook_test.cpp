#include "canvas/decorations/ConnectionLineLook.h"

#include "app/Localization.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tivorel {
namespace {

CardConnectionLine lineOf(std::optional<CardRelation> relation, std::optional<ProvenanceLink> provenance = std::nullopt)
{
    CardConnectionLine line;
    line.relation = std::move(relation);
    line.provenance = provenance;
    line.from = QPointF(0, 0);
    line.to = QPointF(300, 0);
    return line;
}

CardRelation relationOf(RelationStatus status, std::optional<RelationLabel> label, std::optional<QString> note = {})
{
    CardRelation relation;
    relation.source.cardID = QUuid::createUuid();
    relation.target.cardID = QUuid::createUuid();
    relation.status = status;
    relation.label = label;
    relation.note = std::move(note);
    return relation;
}

}  // namespace

TEST(ConnectionLineLook, FollowsStatusLabelEmphasisHoverAndMagnification)
{
    using E = CardConnectionLine::Emphasis;
    const auto confirmed = RelationStatus::confirmed;
    const auto proposed = RelationStatus::proposed;
    const ProvenanceLink kept{QUuid::createUuid(), QUuid::createUuid(), ProvenanceLink::Kind::captured};
    struct Case {
        std::string name;
        CardConnectionLine line;
        double scale;
        bool hovered;
        double width;
        QList<double> dashes;
        double strength;
        bool arrow;
        std::optional<QString> caption;
    };
    const auto with = [](CardConnectionLine line, E emphasis) {
        line.emphasis = emphasis;
        return line;
    };
    const QString supports = relationLabelTitle(RelationLabel::supports);
    const std::vector<Case> cases = {
        {"a plain line", lineOf(relationOf(confirmed, {})), 1, false, 1.5, {}, 0.85, false, std::nullopt},
        {"a labelled line points and names", lineOf(relationOf(confirmed, RelationLabel::supports)), 1, false, 1.5, {}, 0.85,
         true, supports},
        {"a label hides when small", lineOf(relationOf(confirmed, RelationLabel::supports)), 0.3, false, 1.5, {}, 0.85, true,
         std::nullopt},
        {"hovering brings it back", lineOf(relationOf(confirmed, RelationLabel::supports)), 0.3, true, 2.25, {}, 1, true,
         supports},
        {"a receded line is faint and quiet", with(lineOf(relationOf(confirmed, RelationLabel::supports)), E::receded), 1,
         false, 1.5, {}, 0.25, true, std::nullopt},
        {"a focused line is full", with(lineOf(relationOf(confirmed, {})), E::focused), 1, false, 1.5, {}, 1, false,
         std::nullopt},
        {"a proposal is dotted, half strong even hovered", lineOf(relationOf(proposed, {})), 1, true, 2.25, {2, 5}, 0.5,
         false, QStringLiteral("？")},
        {"a labelled proposal asks", lineOf(relationOf(proposed, RelationLabel::supports)), 1, false, 1.5, {2, 5}, 0.5, true,
         supports + QStringLiteral("？")},
        {"a receded proposal", with(lineOf(relationOf(proposed, {})), E::receded), 1, false, 1.5, {2, 5}, 0.125, false,
         std::nullopt},
        {"the same thing", lineOf(relationOf(confirmed, {}, CardRelation::sameThingMarker)), 1, false, 1.5, {}, 0.85, false,
         L(QStringLiteral("同一件事"))},
        {"provenance names itself only when hovered", lineOf(std::nullopt, kept), 1, false, 1.25, {4, 4}, 0.85, true,
         std::nullopt},
        {"provenance hovered", lineOf(std::nullopt, kept), 1, true, 2.25, {4, 4}, 1, true, provenanceCaption(kept.kind)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ConnectionLineLook look = ConnectionLineLook::of(c.line, c.scale, c.hovered);
        EXPECT_DOUBLE_EQ(look.strokeWidth, c.width);
        EXPECT_EQ(look.dashes, c.dashes);
        EXPECT_DOUBLE_EQ(look.strength, c.strength);
        EXPECT_EQ(look.pointsTheWay, c.arrow);
        EXPECT_EQ(look.caption, c.caption);
    }
}

TEST(ConnectionLineLook, TheNoteShowsOnlyWhileHoveredAndNeverTheSameThingMarker)
{
    const CardConnectionLine noted = lineOf(relationOf(RelationStatus::confirmed, {}, QStringLiteral("why these two")));
    EXPECT_EQ(ConnectionLineLook::of(noted, 1, true).note, QStringLiteral("why these two"));
    EXPECT_FALSE(ConnectionLineLook::of(noted, 1, false).note);
    EXPECT_FALSE(ConnectionLineLook::of(noted, 1, true, true).note) << "the line being dragged out";
    const CardConnectionLine same = lineOf(relationOf(RelationStatus::confirmed, {}, CardRelation::sameThingMarker));
    EXPECT_FALSE(ConnectionLineLook::of(same, 1, true).note);
}

TEST(ConnectionLineLook, AProvenanceLinePointsAtTheCardThatCameFromTheOther)
{
    const ProvenanceLink link{QUuid::createUuid(), QUuid::createUuid(), ProvenanceLink::Kind::cites};
    const CardConnectionLine provenance = lineOf(std::nullopt, link);
    const CardConnectionLine relation = lineOf(relationOf(RelationStatus::confirmed, RelationLabel::because));
    // The tip of the arrow sits where the line flows to, and the head lies behind it.
    const QRectF backwards = connectionArrowhead(connectionFlow(provenance), 8).boundingRect();
    EXPECT_NEAR(backwards.left(), 0, 1e-9);
    EXPECT_GT(backwards.right(), 6);
    const QRectF forwards = connectionArrowhead(connectionFlow(relation), 8).boundingRect();
    EXPECT_NEAR(forwards.right(), 300, 1e-9);
    EXPECT_LT(forwards.left(), 294);
}

}  // namespace tivorel
