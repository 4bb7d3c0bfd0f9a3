#include "canvas/decorations/CardConnectionLayer.h"

#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "tests/support/WaitUntil.h"

#include <QAction>
#include <QMenu>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

CardConnectionLine straightLine(std::optional<CardRelation> relation = std::nullopt)
{
    CardConnectionLine line;
    line.relation = std::move(relation);
    line.from = QPointF(0, 0);
    line.to = QPointF(200, 0);
    return line;
}

CardRelation confirmedRelation()
{
    CardRelation relation;
    relation.source.cardID = QUuid::createUuid();
    relation.target.cardID = QUuid::createUuid();
    return relation;
}

QStringList titles(const QMenu& menu)
{
    QStringList out;
    for (const QAction* action : menu.actions())
        out << (action->isSeparator() ? QStringLiteral("|") : action->text());
    return out;
}

QAction* item(const QMenu& menu, const QString& title)
{
    for (QAction* action : menu.actions())
        if (action->text() == title)
            return action;
    return nullptr;
}

// The pointer touches a thin line within 6 screen points at every zoom, never through a card
// that covers it.
TEST(CardConnectionLayer, APointTouchesALineWithinSixScreenPointsOutsideTheCards)
{
    CardConnectionLayer layer;
    for (const double scale : {0.3, 1.0, 2.0}) {
        layer.occluders = {};
        layer.show({straightLine(confirmedRelation())}, scale);
        EXPECT_TRUE(layer.lineAt(QPointF(100, 5 / scale))) << scale;
        EXPECT_FALSE(layer.lineAt(QPointF(100, 7 / scale))) << scale;
        EXPECT_TRUE(layer.shape().contains(QPointF(100, 5 / scale))) << scale;
        EXPECT_FALSE(layer.shape().contains(QPointF(100, 7 / scale))) << scale;
    }
    layer.occluders = {QRectF(90, -10, 20, 20)};
    layer.show({straightLine(confirmedRelation())}, 1.0);
    EXPECT_FALSE(layer.lineAt(QPointF(100, 0)));
    EXPECT_FALSE(layer.shape().contains(QPointF(100, 0)));
    EXPECT_TRUE(layer.lineAt(QPointF(50, 0)));
}

TEST(CardConnectionLayer, TheMenuOfARelationChoosesItsLabelEditsItsNoteAndRemovesIt)
{
    CardConnectionLayer layer;
    CardRelation relation = confirmedRelation();
    relation.label = RelationLabel::supports;
    relation.note = CardRelation::sameThingMarker;
    layer.show({straightLine(relation)}, 1.0);

    std::optional<std::optional<RelationLabel>> chosen;
    std::optional<QUuid> removed, noted;
    layer.onChooseLabel = [&](const QUuid& id, std::optional<RelationLabel> label) {
        EXPECT_EQ(id, relation.id);
        chosen = label;
    };
    layer.onRemove = [&](const QUuid& id) { removed = id; };
    layer.onEditNote = [&](const QUuid& id, QPointF at) {
        noted = id;
        EXPECT_EQ(at, QPointF(100, 0));
    };

    std::unique_ptr<QMenu> menu(layer.menuForLine(0));
    // The internal marker is no note a person wrote, so the menu offers to write one.
    EXPECT_EQ(titles(*menu), (QStringList{L(QStringLiteral("因为")), L(QStringLiteral("支持")), L(QStringLiteral("反驳")), L(QStringLiteral("引出")), L(QStringLiteral("存疑")), u"|"_qs,
                                          L(QStringLiteral("写说明…")), L(QStringLiteral("删除连线"))}));
    EXPECT_TRUE(item(*menu, L(QStringLiteral("支持")))->isChecked());
    EXPECT_FALSE(item(*menu, L(QStringLiteral("反驳")))->isChecked());

    item(*menu, L(QStringLiteral("支持")))->trigger();
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, std::nullopt);  // the checked label clears
    item(*menu, L(QStringLiteral("反驳")))->trigger();
    EXPECT_EQ(*chosen, RelationLabel::contradicts);
    item(*menu, L(QStringLiteral("写说明…")))->trigger();
    EXPECT_EQ(noted, relation.id);
    item(*menu, L(QStringLiteral("删除连线")))->trigger();
    EXPECT_EQ(removed, relation.id);

    relation.note = u"因为价格"_qs;
    layer.show({straightLine(relation)}, 1.0);
    std::unique_ptr<QMenu> again(layer.menuForLine(0));
    EXPECT_NE(item(*again, L(QStringLiteral("改说明…"))), nullptr);
}

TEST(CardConnectionLayer, AProposalIsAcceptedOrTurnedDownAndASourceLineLeadsToItsCard)
{
    CardConnectionLayer layer;
    CardRelation proposal = confirmedRelation();
    proposal.status = RelationStatus::proposed;
    proposal.origin = RelationOrigin::agent;
    CardConnectionLine source = straightLine();
    source.provenance = ProvenanceLink{QUuid::createUuid(), QUuid::createUuid(), ProvenanceLink::Kind::captured};
    layer.show({straightLine(proposal), source}, 1.0);

    std::optional<QUuid> accepted, declined, revealed;
    layer.onAcceptProposed = [&](const QUuid& id) { accepted = id; };
    layer.onDeclineProposed = [&](const QUuid& id) { declined = id; };
    layer.onReveal = [&](const QUuid& id) { revealed = id; };

    std::unique_ptr<QMenu> proposalMenu(layer.menuForLine(0));
    EXPECT_EQ(titles(*proposalMenu), (QStringList{L(QStringLiteral("接受")), L(QStringLiteral("不要"))}));
    item(*proposalMenu, L(QStringLiteral("接受")))->trigger();
    item(*proposalMenu, L(QStringLiteral("不要")))->trigger();
    EXPECT_EQ(accepted, proposal.id);
    EXPECT_EQ(declined, proposal.id);

    std::unique_ptr<QMenu> sourceMenu(layer.menuForLine(1));
    EXPECT_EQ(titles(*sourceMenu), (QStringList{L(QStringLiteral("是读那张卡片时收下来的")), L(QStringLiteral("去看出处"))}));
    EXPECT_FALSE(sourceMenu->actions().first()->isEnabled());
    item(*sourceMenu, L(QStringLiteral("去看出处")))->trigger();
    EXPECT_EQ(revealed, source.provenance->to);
}

// A caption that stays but says something else cross-fades from its old words to the new
// ones and ends showing only the new; a line that only moves keeps its caption as it is. The
// desktop asking for less motion shortens the fade but ends the same.
TEST(CardConnectionLayer, AChangedCaptionCrossFadesToItsNewWords)
{
    CardRelation because = confirmedRelation();
    because.label = RelationLabel::because;
    CardRelation supports = because;
    supports.label = RelationLabel::supports;
    CardRelation proposal = because;
    proposal.status = RelationStatus::proposed;
    CardConnectionLine moved = straightLine(because);
    moved.to = QPointF(260, 40);
    const QString becauseTitle = relationLabelTitle(RelationLabel::because);
    struct Case
    {
        const char* name;
        CardConnectionLine before;
        CardConnectionLine after;
        std::optional<QString> fadingOut;  // none: no cross-fade
        QString settled;
    };
    const Case cases[] = {
        {"another label", straightLine(because), straightLine(supports), becauseTitle,
         relationLabelTitle(RelationLabel::supports)},
        {"a labelled proposal confirmed", straightLine(proposal), straightLine(because),
         becauseTitle + QStringLiteral("？"), becauseTitle},
        {"a line that moves", straightLine(because), moved, std::nullopt, becauseTitle},
    };
    const bool desktopAsked = NativeCardView::reducesMotion;
    for (const bool reduces : {false, true}) {
        NativeCardView::reducesMotion = reduces;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (reduces ? ", less motion" : ""));
            CardConnectionLayer layer;
            layer.show({c.before}, 1.0);
            layer.show({c.after}, 1.0);
            const QList<std::pair<QString, double>> now = layer.captionTexts(0);
            if (c.fadingOut) {
                ASSERT_EQ(now.size(), 2);
                EXPECT_EQ(now.at(0).first, c.settled);
                EXPECT_EQ(now.at(1).first, *c.fadingOut);
                EXPECT_GT(now.at(1).second, 0) << "the old words are still there";
                EXPECT_TRUE(test::waitUntil([&] { return layer.captionTexts(0).size() == 1; }));
            }
            const QList<std::pair<QString, double>> settled{{c.settled, 1.0}};
            EXPECT_EQ(layer.captionTexts(0), settled);
        }
    }
    NativeCardView::reducesMotion = desktopAsked;
}

}  // namespace
}  // namespace tivorel
