#include "store/core/VelmStore_Relations.h"

#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// A store on a fresh folder with two cards on the default canvas and one on a canvas of its own.
struct RelationsFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), storage.libraryRoot(), false, std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    VelmBoard other{.id = QUuid::createUuid(), .name = QStringLiteral("Other")};
    VelmCard a{.kind = CardKind::text, .body = QStringLiteral("a"), .createdAt = 1, .width = 100, .height = 100};
    VelmCard b{.kind = CardKind::text, .body = QStringLiteral("b"), .createdAt = 1, .width = 100, .height = 100};
    VelmCard c{.kind = CardKind::text, .body = QStringLiteral("c"), .createdAt = 1, .width = 100, .height = 100};

    RelationsFixture()
    {
        c.boardID = other.id;
        store->setBoards({other});
        store->setCards({a, b, c});
        // Each operation below is its own step, as separate user actions are.
        store->undoManager().setGroupsByEvent(false);
    }
    VelmStore_Relations& relations() { return store->relationOps(); }
    CardRelation relation(const VelmCard& from, const VelmCard& to, RelationStatus status, RelationOrigin origin)
    {
        CardRelation made;
        made.source.cardID = from.id;
        made.target.cardID = to.id;
        made.status = status;
        made.origin = origin;
        made.createdAt = 5;
        return made;
    }
    QJsonArray savedRelations() const
    {
        return QJsonDocument::fromJson(test::contents(store->relationsURL())).array();
    }
};

TEST(VelmStoreRelations, ConnectMakesOneConfirmedRelationSavesItAndUndoesWithTheSameId)
{
    RelationsFixture f;
    EXPECT_FALSE(f.relations().connect(f.a.id, f.a.id));
    EXPECT_FALSE(f.relations().connect(f.a.id, QUuid::createUuid()));
    EXPECT_TRUE(f.store->relations().isEmpty());

    const auto made = f.relations().connect(f.a.id, f.b.id);
    ASSERT_TRUE(made);
    EXPECT_EQ(made->origin, RelationOrigin::user);
    EXPECT_EQ(made->status, RelationStatus::confirmed);
    EXPECT_EQ(made->decidedAt, std::optional(made->createdAt));
    EXPECT_EQ(f.savedRelations().size(), 1);
    // Either direction finds the same relation and adds nothing.
    EXPECT_EQ(f.relations().connect(f.b.id, f.a.id)->id, made->id);
    EXPECT_EQ(f.store->relations().size(), 1);

    f.store->undoManager().undo();
    EXPECT_TRUE(f.store->relations().isEmpty());
    EXPECT_TRUE(f.savedRelations().isEmpty());
    f.store->undoManager().redo();
    ASSERT_EQ(f.store->relations().size(), 1);
    EXPECT_EQ(f.store->relations().first().id, made->id);
}

TEST(VelmStoreRelations, AProposedRelationDoesNotStandForAConnection)
{
    RelationsFixture f;
    f.store->setRelations({f.relation(f.a, f.b, RelationStatus::proposed, RelationOrigin::agent)});
    const auto made = f.relations().connect(f.a.id, f.b.id);
    ASSERT_TRUE(made);
    ASSERT_EQ(f.store->relations().size(), 2);
    EXPECT_EQ(f.store->relations().first().status, RelationStatus::proposed);
}

TEST(VelmStoreRelations, EditsThatChangeNothingRegisterNoStep)
{
    RelationsFixture f;
    CardRelation marked = f.relation(f.a, f.b, RelationStatus::confirmed, RelationOrigin::user);
    marked.note = CardRelation::sameThingMarker;
    f.store->setRelations({marked});
    f.store->undoManager().removeAllActions();

    f.relations().setLabel(std::nullopt, marked.id);
    f.relations().setNote(QStringLiteral("  \n "), marked.id);
    f.relations().removeRelation(QUuid::createUuid());
    f.relations().setLabel(RelationLabel::supports, QUuid::createUuid());
    EXPECT_FALSE(f.store->undoManager().canUndo());
    EXPECT_EQ(f.store->relations().first().note, std::optional(CardRelation::sameThingMarker));
}

TEST(VelmStoreRelations, LabelsAndNotesAreKeptTrimmedAndUndoable)
{
    RelationsFixture f;
    const CardRelation plain = f.relation(f.a, f.b, RelationStatus::confirmed, RelationOrigin::user);
    f.store->setRelations({plain});

    f.relations().setLabel(RelationLabel::because, plain.id);
    EXPECT_EQ(f.store->relations().first().label, std::optional(RelationLabel::because));
    EXPECT_TRUE(f.store->relations().first().decidedAt.has_value());

    f.relations().setNote(QStringLiteral("  why  \n"), plain.id);
    EXPECT_EQ(f.store->relations().first().note, std::optional(QStringLiteral("why")));
    f.relations().setNote(QString(600, u'字'), plain.id);
    EXPECT_EQ(f.store->relations().first().note->size(), 500);
    f.relations().setNote(std::nullopt, plain.id);
    EXPECT_FALSE(f.store->relations().first().note.has_value());

    f.store->undoManager().undo();
    EXPECT_EQ(f.store->relations().first().note->size(), 500);
    f.relations().removeRelation(plain.id);
    EXPECT_TRUE(f.store->relations().isEmpty());
    f.store->undoManager().undo();
    EXPECT_EQ(f.store->relations().size(), 1);
}

TEST(VelmStoreRelations, CanvasListsHoldOnlyRelationsWithBothEndsThere)
{
    RelationsFixture f;
    const CardRelation confirmed = f.relation(f.a, f.b, RelationStatus::confirmed, RelationOrigin::user);
    const CardRelation acrossCanvases = f.relation(f.a, f.c, RelationStatus::confirmed, RelationOrigin::user);
    const CardRelation fromAgent = f.relation(f.b, f.a, RelationStatus::proposed, RelationOrigin::agent);
    const CardRelation fromAI = f.relation(f.a, f.b, RelationStatus::proposed, RelationOrigin::ai);
    const CardRelation dismissed = f.relation(f.a, f.b, RelationStatus::dismissed, RelationOrigin::agent);
    f.store->setRelations({confirmed, acrossCanvases, fromAgent, fromAI, dismissed});

    const auto ids = [](const QList<CardRelation>& relations) {
        QList<QUuid> result;
        for (const CardRelation& relation : relations)
            result.append(relation.id);
        return result;
    };
    EXPECT_EQ(ids(f.relations().relations(std::nullopt)), QList<QUuid>{confirmed.id});
    EXPECT_EQ(ids(f.relations().proposedRelations(std::nullopt)), QList<QUuid>{fromAgent.id});
    EXPECT_TRUE(f.relations().relations(f.other.id).isEmpty());
}

TEST(VelmStoreRelations, AgentWritesAreSavedButNotUndoable)
{
    RelationsFixture f;
    f.store->undoManager().removeAllActions();
    f.store->beginAgentWrite();
    ASSERT_TRUE(f.relations().connect(f.a.id, f.b.id));
    f.store->endAgentWrite();
    EXPECT_EQ(f.savedRelations().size(), 1);
    EXPECT_FALSE(f.store->undoManager().canUndo());
}

TEST(VelmStoreRelations, LinesAlwaysShownIsAPerCanvasSwitchWrittenOnlyOnChange)
{
    RelationsFixture f;
    EXPECT_FALSE(f.relations().linesAlwaysShown(f.other.id));
    f.store->waitForPendingWrites();
    const QByteArray before = test::contents(f.store->boardsURL());
    f.relations().setLinesAlwaysShown(false, f.other.id);
    EXPECT_FALSE(f.store->boards().first().linesAlwaysShown.has_value());
    f.store->waitForPendingWrites();
    EXPECT_EQ(test::contents(f.store->boardsURL()), before);

    f.relations().setLinesAlwaysShown(true, f.other.id);
    EXPECT_TRUE(f.relations().linesAlwaysShown(f.other.id));
    f.store->waitForPendingWrites();
    EXPECT_TRUE(test::contents(f.store->boardsURL()).contains("\"linesAlwaysShown\":true"));
    f.relations().setLinesAlwaysShown(false, f.other.id);
    EXPECT_EQ(f.store->boards().first().linesAlwaysShown, std::optional(false));

    // The default canvas and unknown canvases have no switch.
    f.relations().setLinesAlwaysShown(true, std::nullopt);
    f.relations().setLinesAlwaysShown(true, QUuid::createUuid());
    EXPECT_FALSE(f.relations().linesAlwaysShown(std::nullopt));
}

TEST(VelmStoreRelations, AcceptingOrTurningDownDecidesOnlyAProposal)
{
    RelationsFixture f;
    const CardRelation proposed = f.relation(f.a, f.b, RelationStatus::proposed, RelationOrigin::agent);
    const CardRelation confirmed = f.relation(f.b, f.a, RelationStatus::confirmed, RelationOrigin::user);
    f.store->setRelations({proposed, confirmed});

    f.relations().acceptAgentLink(proposed.id);
    EXPECT_EQ(f.store->relations().at(0).status, RelationStatus::confirmed);
    f.store->undoManager().undo();
    EXPECT_EQ(f.store->relations().at(0).status, RelationStatus::proposed);

    f.relations().declineAgentLink(proposed.id);
    EXPECT_EQ(f.store->relations().at(0).status, RelationStatus::dismissed);
    // Once decided, a proposal is not decided again, and a confirmed line is never turned down.
    f.relations().acceptAgentLink(proposed.id);
    f.relations().declineAgentLink(confirmed.id);
    EXPECT_EQ(f.store->relations().at(0).status, RelationStatus::dismissed);
    EXPECT_EQ(f.store->relations().at(1), confirmed);
    EXPECT_EQ(f.savedRelations().at(0).toObject().value(QStringLiteral("status")).toString(), QStringLiteral("dismissed"));
}

// Outside agents get the relations between library files only while the library is connected
// to them; the mirror is rewritten on every save of the relations.
TEST(VelmStoreRelations, TheConnectionsMirrorFollowsTheRelationsWhileConnected)
{
    RelationsFixture f;
    const QString root = f.storage.libraryRoot();
    const QString mirror = root + QStringLiteral("/.tivorel/connections.json");
    QList<VelmCard> cards = f.store->cards();
    cards[0].filePath = root + QStringLiteral("/Notes/a.md");
    cards[1].filePath = root + QStringLiteral("/b.md");
    cards[2].filePath = f.storage.path() + QStringLiteral("/elsewhere/c.md");
    f.store->setCards(cards);

    f.relations().connect(f.a.id, f.b.id);
    EXPECT_FALSE(QFile::exists(mirror));

    f.store->preferences().settings().setValue(QStringLiteral("externalAIConnected"), true);
    f.relations().connect(f.b.id, f.c.id);  // the card outside the library is left out
    const QJsonObject written = QJsonDocument::fromJson(test::contents(mirror)).object();
    const QJsonArray lines = written.value(QStringLiteral("connections")).toArray();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines.at(0).toObject().value(QStringLiteral("from")).toString(), QStringLiteral("Notes/a.md"));
    EXPECT_EQ(lines.at(0).toObject().value(QStringLiteral("to")).toString(), QStringLiteral("b.md"));
    EXPECT_EQ(lines.at(0).toObject().value(QStringLiteral("status")).toString(), QStringLiteral("confirmed"));
    EXPECT_TRUE(test::contents(mirror).startsWith("{\n    \"about\""));

    // Off again: the file stays as it was, neither rewritten nor deleted.
    f.store->preferences().settings().setValue(QStringLiteral("externalAIConnected"), false);
    const QByteArray before = test::contents(mirror);
    f.relations().removeRelation(f.store->relations().at(0).id);
    EXPECT_EQ(test::contents(mirror), before);
}

}  // namespace
}  // namespace tivorel
