#include "tests/store/content/ContentTestStore.h"
#include "app/Localization.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct PaperTidyTest : ::testing::Test
{
    test::TempStorage storage;
    test::ContentTestStore store{storage.path()};
    VelmStore_PaperTidy& tidy = store.paperTidy();

    QUuid tidiedNote(const QString& body, const QString& words)
    {
        const QUuid id = store.addNote(body, QStringLiteral("note.md"));
        store.tidies.insert(id, AITidyResult{words, QStringLiteral("# Tidy\n\n- words")});
        return id;
    }
};

TEST_F(PaperTidyTest, ATidyAppliesOnlyWhileTheWordsAreUnchanged)
{
    const QString words = QStringLiteral("messy words");
    struct Case
    {
        const char* name;
        CardKind kind;
        std::optional<QString> face;
        QString body;
        bool applies;
    };
    const std::vector<Case> cases{
        {"words as tidied", CardKind::text, std::nullopt, words, true},
        {"a property block added", CardKind::text, std::nullopt, QStringLiteral("---\nstatus: todo\n---\n") + words, true},
        {"one character edited", CardKind::text, std::nullopt, QStringLiteral("messy word"), false},
        {"to-do card", CardKind::text, QStringLiteral("todo"), words, false},
        {"link card", CardKind::link, std::nullopt, words, false},
    };
    for (const Case& c : cases) {
        VelmCard card{.kind = c.kind, .body = c.body};
        card.face = c.face;
        store.add(card);
        store.tidies.insert(card.id, AITidyResult{words, QStringLiteral("Tidy words")});
        EXPECT_EQ(tidy.canTidy(store.card(card.id)), c.applies) << c.name;
        EXPECT_EQ(tidy.tidied(store.card(card.id)).has_value(), c.applies) << c.name;
    }
}

TEST_F(PaperTidyTest, TheSwitchFlipsBetweenTrueAndAbsent)
{
    const QUuid id = tidiedNote(QStringLiteral("words"), QStringLiteral("words"));
    tidy.toggleShowsOriginal(id);
    EXPECT_EQ(store.card(id).tidyShowsOriginal, true);
    EXPECT_FALSE(tidy.tidied(store.card(id)));
    EXPECT_TRUE(tidy.canTidy(store.card(id)));
    tidy.toggleShowsOriginal(id);
    EXPECT_FALSE(store.card(id).tidyShowsOriginal.has_value());
    EXPECT_TRUE(tidy.tidied(store.card(id)));
    EXPECT_FALSE(store.undoManager().canUndo());
}

TEST_F(PaperTidyTest, KeepingTheFormatKeepsTheHeaderAndUndoesOnce)
{
    const QString header = QStringLiteral("---\nstatus: doing\n---\n");
    const QUuid id = tidiedNote(header + QStringLiteral("words"), QStringLiteral("words"));
    tidy.toggleShowsOriginal(id);
    const QList<QUuid> idsBefore = *store.card(id).textBlockIDs;

    tidy.keepTidyFormat(id);
    const QString kept = header + QStringLiteral("# Tidy\n\n- words");
    EXPECT_EQ(store.card(id).body, kept);
    EXPECT_FALSE(store.card(id).tidyShowsOriginal.has_value());
    EXPECT_TRUE(store.card(id).editedAt.has_value());
    EXPECT_EQ(store.fileOnDisk(id), kept);
    EXPECT_FALSE(tidy.canTidy(store.card(id)));

    store.undoManager().undo();
    EXPECT_EQ(store.card(id).body, header + QStringLiteral("words"));
    EXPECT_EQ(store.card(id).textBlockIDs, idsBefore);
    EXPECT_TRUE(tidy.tidied(store.card(id)));
    EXPECT_FALSE(store.undoManager().canRedo());

    // Words changed since the tidy: nothing happens.
    store.cardText().updateTextBody(id, QStringLiteral("other words"));
    const QString before = store.card(id).body;
    tidy.keepTidyFormat(id);
    EXPECT_EQ(store.card(id).body, before);
}

}  // namespace
}  // namespace tivorel
