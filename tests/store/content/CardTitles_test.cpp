#include "tests/store/content/ContentTestStore.h"
#include "app/Localization.h"
#include "store/content/VelmStore_CardTitles.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>

namespace tivorel {
namespace {

struct CardTitlesTest : ::testing::Test
{
    test::TempStorage storage;
    test::ContentTestStore store{storage.path()};
    VelmStore_CardTitles titles{store};

    QString touch(const QString& name)
    {
        const QString path = store.folder + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }
    QUuid fileCard(CardKind kind, const QString& name)
    {
        VelmCard card{.kind = kind, .title = QFileInfo(name).completeBaseName()};
        card.filePath = touch(name);
        if (kind == CardKind::image)
            card.body = *card.filePath;
        return store.add(card);
    }
};

TEST_F(CardTitlesTest, RenamingMovesTheFileToASafeUniqueName)
{
    touch(QStringLiteral("Taken.md"));
    struct Case
    {
        const char* name;
        CardKind kind;
        QString file;
        QString typed;
        QString newFile;
        QString title;
    };
    const std::vector<Case> cases{
        {"trimmed", CardKind::text, QStringLiteral("a.md"), QStringLiteral("  Plan \n"), QStringLiteral("Plan.md"), QStringLiteral("Plan")},
        {"taken name gets a number", CardKind::text, QStringLiteral("b.md"), QStringLiteral("Taken"), QStringLiteral("Taken 2.md"), QStringLiteral("Taken 2")},
        {"slash and colon", CardKind::text, QStringLiteral("c.md"), QStringLiteral("a/b:c"), QStringLiteral("a-b-c.md"), QStringLiteral("a-b-c")},
        {"a note stays Markdown", CardKind::text, QStringLiteral("d.md"), QStringLiteral("report.pdf"), QStringLiteral("report.pdf.md"), QStringLiteral("report.pdf")},
        {"typed extension replaces a file's", CardKind::file, QStringLiteral("e.txt"), QStringLiteral("data.csv"), QStringLiteral("data.csv"), QStringLiteral("data")},
        {"file keeps its extension", CardKind::file, QStringLiteral("f.txt"), QStringLiteral("notes"), QStringLiteral("notes.txt"), QStringLiteral("notes")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QUuid id = fileCard(c.kind, c.file);
        titles.renameCard(id, c.typed);
        const VelmCard& card = store.card(id);
        EXPECT_EQ(card.filePath, store.folder + u'/' + c.newFile);
        EXPECT_EQ(card.title, c.title);
        EXPECT_TRUE(QFileInfo::exists(*card.filePath));
        EXPECT_FALSE(QFileInfo::exists(store.folder + u'/' + c.file));
        EXPECT_TRUE(card.editedAt.has_value());
    }
}

TEST_F(CardTitlesTest, UndoPutsTheCardAndItsFileBack)
{
    const QUuid id = fileCard(CardKind::image, QStringLiteral("p.png"));
    const VelmCard before = store.card(id);
    titles.renameCard(id, QStringLiteral("Sunset"));
    const VelmCard after = store.card(id);
    EXPECT_EQ(after.body, store.folder + QStringLiteral("/Sunset.png"));
    EXPECT_EQ(store.undoManager().undoActionName(), L("重命名"));

    store.undoManager().undo();
    EXPECT_EQ(store.card(id), before);
    EXPECT_TRUE(QFileInfo::exists(*before.filePath));
    EXPECT_FALSE(QFileInfo::exists(*after.filePath));
    store.undoManager().redo();
    EXPECT_EQ(store.card(id), after);
    EXPECT_TRUE(QFileInfo::exists(*after.filePath));
}

TEST_F(CardTitlesTest, NothingChangesWithoutANewName)
{
    const QUuid note = fileCard(CardKind::text, QStringLiteral("Same.md"));
    const QUuid loose = store.add(VelmCard{.kind = CardKind::link, .title = QStringLiteral("Title")});
    titles.renameCard(note, QStringLiteral(" \n "));
    titles.renameCard(note, QStringLiteral("Same"));
    titles.renameCard(loose, QStringLiteral("Title"));
    titles.renameCard(QUuid::createUuid(), QStringLiteral("x"));
    titles.setCardColor(loose, std::nullopt);
    EXPECT_FALSE(store.undoManager().canUndo());
    EXPECT_EQ(store.card(note).filePath, store.folder + QStringLiteral("/Same.md"));
}

TEST_F(CardTitlesTest, TitleOnlyRenameAndColourAreUndoable)
{
    VelmCard missing{.kind = CardKind::text, .title = QStringLiteral("Old")};
    missing.filePath = store.folder + QStringLiteral("/gone.md");
    const QUuid id = store.add(missing);
    titles.renameCard(id, QStringLiteral("New"));
    EXPECT_EQ(store.card(id).title, QStringLiteral("New"));
    EXPECT_EQ(store.card(id).filePath, missing.filePath);

    titles.setCardColor(id, 3);
    titles.setCardColor(id, 3);
    EXPECT_EQ(store.undoManager().undoActionName(), L("换颜色"));
    store.undoManager().undo();
    EXPECT_FALSE(store.card(id).colorIndex.has_value());
    store.undoManager().undo();
    EXPECT_EQ(store.card(id).title, QStringLiteral("Old"));
}

}  // namespace
}  // namespace tivorel
