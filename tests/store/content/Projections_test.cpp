#include "tests/store/content/ContentTestStore.h"
#include "app/Localization.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct ProjectionsTest : ::testing::Test
{
    test::TempStorage storage;
    test::ContentTestStore store{storage.path()};

    QUuid project(const QUuid& source, const QList<qsizetype>& lines)
    {
        QList<QUuid> chosen;
        for (qsizetype line : lines)
            chosen << store.card(source).textBlockIDs->at(line);
        store.selected.reset();
        store.projections().projectTextBlocks(source, chosen, {10, 20}, false);
        return store.selected.value_or(QUuid());
    }
};

TEST_F(ProjectionsTest, ProjectionFollowsItsSourceBothWays)
{
    const QUuid source = store.addNote(QStringLiteral("title\n- one\n- two\ntail"), QStringLiteral("title.md"));
    const QUuid projection = project(source, {1, 2});
    ASSERT_FALSE(projection.isNull());
    EXPECT_EQ(store.card(projection).body, QStringLiteral("- one\n- two"));
    EXPECT_EQ(store.card(projection).source, L("来自：%@", QStringLiteral("title")));
    EXPECT_EQ(store.card(projection).width, 320);
    EXPECT_EQ(store.card(projection).height, 190);

    store.cardText().updateTextBody(source, QStringLiteral("title\n- one!\n- two\ntail"));
    EXPECT_EQ(store.card(projection).body, QStringLiteral("- one!\n- two"));

    // Adding a line inside the projection puts it into the source's run.
    store.cardText().updateTextBody(projection, QStringLiteral("- one!\n- two\n- three"));
    EXPECT_EQ(store.card(source).body, QStringLiteral("title\n- one!\n- two\n- three\ntail"));
    EXPECT_EQ(store.card(projection).linkedSourceBlockIDs->last(), store.card(source).textBlockIDs->at(3));
    EXPECT_EQ(store.fileOnDisk(source), QStringLiteral("title\n- one!\n- two\n- three\ntail"));
}

TEST_F(ProjectionsTest, SourceRemovedMarksMissingAndBackAgainFollows)
{
    const QUuid source = store.addNote(QStringLiteral("a\nb"));
    const QUuid projection = project(source, {0});
    const VelmCard kept = store.card(source);
    store.removeCard(source);
    store.projections().syncLinkedProjections(source);
    EXPECT_EQ(store.card(projection).linkedSourceIsMissing, true);
    EXPECT_EQ(store.card(projection).source, L("原内容已删除"));
    EXPECT_EQ(store.card(projection).body, QStringLiteral("a"));

    store.add(kept);
    store.projections().syncLinkedProjections(source);
    EXPECT_EQ(store.card(projection).linkedSourceIsMissing, false);
    EXPECT_EQ(store.card(projection).source, L("来自：%@", QStringLiteral("a")));
}

TEST_F(ProjectionsTest, StartUpMarksOnlyProjectionsWhoseSourceIsGone)
{
    const QUuid gone = store.addNote(QStringLiteral("x\ny"));
    const QUuid kept = store.addNote(QStringLiteral("p\nq"));
    const QUuid orphan = project(gone, {1});
    const QUuid follower = project(kept, {0});
    store.removeCard(gone);

    store.projections().synchronizeAllBlockProjections();
    EXPECT_EQ(store.card(orphan).linkedSourceIsMissing, true);
    EXPECT_EQ(store.card(orphan).body, QStringLiteral("y"));
    EXPECT_EQ(store.card(follower).linkedSourceIsMissing, false);
    EXPECT_EQ(store.card(follower).body, QStringLiteral("p"));
}

TEST_F(ProjectionsTest, AnEditThatCannotGoBackIsKeptInACardOfItsOwn)
{
    const QUuid source = store.addNote(QStringLiteral("a\nb\nc"));
    const QUuid projection = project(source, {0, 1});
    // Reorder the source so the followed blocks no longer form one run.
    QList<QUuid> ids = *store.card(source).textBlockIDs;
    store.cardText().updateTextDocument(source, QStringLiteral("a\nc\nb"), QList<QUuid>{ids[0], ids[2], ids[1]}, true);
    EXPECT_EQ(store.card(projection).body, QStringLiteral("a\nb"));

    store.cardText().updateTextBody(projection, QStringLiteral("a\nb edited"));
    EXPECT_EQ(store.card(projection).body, QStringLiteral("a\nb edited"));
    EXPECT_FALSE(store.card(projection).linkedSourceCardID.has_value());
    EXPECT_TRUE(store.card(projection).source.isEmpty());
    ASSERT_TRUE(store.card(projection).filePath.has_value());
    EXPECT_EQ(store.fileOnDisk(projection), QStringLiteral("a\nb edited"));

    // The next write of the source leaves the edit alone.
    store.cardText().updateTextBody(source, QStringLiteral("a\nc\nb\nd"));
    EXPECT_EQ(store.card(projection).body, QStringLiteral("a\nb edited"));
    EXPECT_EQ(store.card(source).body, QStringLiteral("a\nc\nb\nd"));
}

TEST_F(ProjectionsTest, ChoicesThatAreNoRunMakeNothing)
{
    const QUuid source = store.addNote(QStringLiteral("a\nb\nc"));
    const QList<QUuid> ids = *store.card(source).textBlockIDs;
    const qsizetype before = store.cards().size();
    store.projections().projectTextBlocks(source, {ids[0], ids[2]}, {}, false);
    store.projections().projectTextBlocks(source, {ids[1], ids[1]}, {}, false);
    store.projections().projectTextBlocks(source, {}, {}, false);
    EXPECT_EQ(store.cards().size(), before);
}

TEST_F(ProjectionsTest, HeightGrowsWithLinesWithinBounds)
{
    struct Case { qsizetype lines; double height; };
    for (const Case& c : {Case{1, 190}, Case{4, 216}, Case{15, 520}, Case{40, 520}})
        EXPECT_EQ(VelmStore_Projections::projectionHeight(c.lines), c.height) << c.lines;
}

TEST_F(ProjectionsTest, ProjectionOfAProjectionFollowsTheFirstSource)
{
    const QUuid source = store.addNote(QStringLiteral("a\nb\nc"));
    const QUuid first = project(source, {1, 2});
    const QUuid second = project(first, {1});
    EXPECT_EQ(store.card(second).linkedSourceCardID, source);
    EXPECT_EQ(store.card(second).linkedSourceBlockIDs, QList<QUuid>{store.card(source).textBlockIDs->at(2)});
}

TEST_F(ProjectionsTest, DetachingWritesAFileThatUndoHidesAndRedoShows)
{
    const QUuid source = store.addNote(QStringLiteral("a\n- [ ] b"));
    const QUuid projection = project(source, {1});
    VelmCard todo = store.card(projection);
    todo.face = QStringLiteral("todo");
    store.setCards([&] { QList<VelmCard> c = store.cards(); c[indexOfCard(c, projection)] = todo; return c; }());

    store.projections().detachLinkedCard(projection);
    const VelmCard detached = store.card(projection);
    EXPECT_FALSE(detached.linkedSourceCardID.has_value());
    ASSERT_TRUE(detached.filePath.has_value());
    EXPECT_TRUE(detached.filePath->endsWith(QStringLiteral("/b.md")));
    QFile file(*detached.filePath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(file.readAll()).endsWith(QStringLiteral("<!-- tivorel:todo -->")));

    store.undoManager().undo();
    EXPECT_EQ(store.card(projection).linkedSourceCardID, source);
    EXPECT_TRUE(store.hidden.contains(*detached.filePath));
    store.undoManager().redo();
    EXPECT_FALSE(store.hidden.contains(*detached.filePath));
    EXPECT_FALSE(store.card(projection).linkedSourceCardID.has_value());
}

}  // namespace
}  // namespace tivorel
