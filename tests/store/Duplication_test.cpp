#include "ContentTestStore.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct DuplicationTest : ::testing::Test
{
    test::TempStorage storage;
    test::ContentTestStore store{storage.path()};
};

TEST_F(DuplicationTest, TextCopyGetsItsOwnFileAndLeavesNoProjection)
{
    VelmCard note{.kind = CardKind::text, .body = QStringLiteral("\n- [ ] Buy milk\nmore"), .source = QStringLiteral("来自：x"),
                  .tags = {QStringLiteral("待摆放"), QStringLiteral("keep")}, .x = 10, .y = 20};
    note.isUnplacedFile = true;
    note.linkedSourceCardID = QUuid::createUuid();
    const QUuid id = store.add(note);
    store.duplication().duplicate(store.card(id), std::nullopt);
    ASSERT_TRUE(store.selected.has_value());
    const VelmCard& copy = store.card(*store.selected);
    EXPECT_EQ(copy.x, 34);
    EXPECT_EQ(copy.y, 44);
    EXPECT_EQ(copy.tags, QStringList{QStringLiteral("keep")});
    EXPECT_EQ(copy.isUnplacedFile, false);
    EXPECT_FALSE(copy.linkedSourceCardID.has_value());
    EXPECT_TRUE(copy.source.isEmpty());
    ASSERT_TRUE(copy.filePath.has_value());
    EXPECT_TRUE(copy.filePath->endsWith(QStringLiteral("/Buy milk.md"))) << copy.filePath->toStdString();
    EXPECT_TRUE(store.query.isEmpty());
    store.undoManager().undo();
    EXPECT_FALSE(store.has(copy.id));
}

TEST_F(DuplicationTest, LinkPictureAndCanvasCards)
{
    VelmCard link{.kind = CardKind::link, .title = QStringLiteral("a:b/c"), .body = QStringLiteral("https://a.example")};
    link.linkHistory = QList<LinkVisit>{LinkVisit{}};
    link.previewIsOpen = true;
    store.duplication().duplicate(store.card(store.add(link)), QPointF(5, 6));
    const VelmCard linkCopy = store.card(*store.selected);
    EXPECT_TRUE(linkCopy.filePath->endsWith(QStringLiteral("/a-b-c.webloc")));
    EXPECT_TRUE(linkCopy.linkHistory->isEmpty());
    EXPECT_EQ(linkCopy.lastPreviewURL, link.body);
    EXPECT_EQ(linkCopy.x, 5);

    VelmCard picture{.kind = CardKind::image, .body = QStringLiteral("/lib/p.png")};
    picture.filePath = QStringLiteral("/lib/p.png");
    store.duplication().duplicate(store.card(store.add(picture)), std::nullopt);
    EXPECT_EQ(store.card(*store.selected).isVisualDuplicate, true);
    EXPECT_EQ(store.card(*store.selected).filePath, picture.filePath);

    VelmCard canvas{.kind = CardKind::text};
    canvas.canvasPortalID = QUuid::createUuid();
    const qsizetype before = store.cards().size();
    store.duplication().duplicate(store.card(store.add(canvas)), std::nullopt);
    EXPECT_EQ(store.cards().size(), before + 1);
}

TEST_F(DuplicationTest, ReplaceCardSwapsBackAndFlipsTheManagedFile)
{
    const QUuid id = store.addNote(QStringLiteral("a"));
    VelmCard changed = store.card(id);
    changed.title = QStringLiteral("b");
    const QString managed = store.folder + QStringLiteral("/x.md");
    store.hidden.insert(managed);
    store.duplication().replaceCard(changed, QStringLiteral("重命名"), managed, false);
    EXPECT_EQ(store.card(id).title, QStringLiteral("b"));
    EXPECT_FALSE(store.hidden.contains(managed));
    store.undoManager().undo();
    EXPECT_TRUE(store.card(id).title.isEmpty());
    EXPECT_TRUE(store.hidden.contains(managed));
    store.undoManager().redo();
    EXPECT_EQ(store.card(id).title, QStringLiteral("b"));
    EXPECT_FALSE(store.hidden.contains(managed));
}

}  // namespace
}  // namespace tivorel
