// Every undoable change of card content, run on the real store over a temporary library: one
// undo puts back exactly the cards (block ids included) and the library files there were
// before, and one redo exactly what the change made.
#include "store/core/VelmStore.h"

#include "app/Localization.h"
#include "store/content/VelmStore_CanvasTodos.h"
#include "store/content/VelmStore_CardProperties.h"
#include "store/content/VelmStore_CardText.h"
#include "store/content/VelmStore_CardTitles.h"
#include "store/content/VelmStore_Checklists.h"
#include "store/content/VelmStore_Duplication.h"
#include "store/content/VelmStore_ImageFraming.h"
#include "store/content/VelmStore_Projections.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"
#include "store/links/VelmStore_LinkNavigation.h"
#include "store/links/VelmStore_LinkPreviews.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonDocument>
#include <QImage>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace tivorel {
namespace {

using test::contents;

// What one undoable change leaves behind: the cards (as their JSON, so a difference reads
// plainly) and the library files a scan would see.
struct Snapshot
{
    std::vector<std::string> cards;
    std::map<std::string, std::string> files;
    bool operator==(const Snapshot&) const = default;
};

struct ContentUndoTest : ::testing::Test
{
    ContentUndoTest() { Localized::setLanguage(ResolvedLanguage::chinese); }

    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = start();

    std::unique_ptr<VelmStore> start()
    {
        auto made = std::make_unique<VelmStore>(storage.path(), storage.libraryRoot(), false,
                                                std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
        made->undoManager().setGroupsByEvent(false);
        made->linkPreviews().fetchPreview = [](const QString&, const std::optional<QString>&, auto done) {
            done(std::nullopt);
        };
        return made;
    }

    QUuid note(const QString& body)
    {
        CardContentHost& host = *store;
        return host.appendTextCard(body, QPointF(10, 10), std::nullopt, std::nullopt);
    }
    QUuid add(VelmCard card)
    {
        QList<VelmCard> cards = store->cards();
        cards << card;
        store->setCards(cards);
        return card.id;
    }
    const VelmCard& card(const QUuid& id) const { return store->cards().at(indexOfCard(store->cards(), id)); }
    QList<QUuid> ids(const QUuid& id) const { return card(id).textBlockIDs.value_or(QList<QUuid>{}); }
    QString folder() const { return *store->library().canvasFolders().boardFolderURL(std::nullopt); }

    Snapshot snapshot()
    {
        store->flushPersistence();
        Snapshot taken;
        for (VelmCard card : store->cards()) {
            // Stamped by some changes and, as specified, left by their undo.
            card.editedAt.reset();
            // An absent picture zoom and pan read as 1 and 0, and come back as those values.
            if (card.kind == CardKind::image) {
                card.imageScale = card.imageScale.value_or(1);
                card.imageOffsetX = card.imageOffsetX.value_or(0);
                card.imageOffsetY = card.imageOffsetY.value_or(0);
            }
            taken.cards.push_back(QJsonDocument(card.toJson()).toJson(QJsonDocument::Compact).toStdString());
        }
        const QSet<QString> hidden = store->library().folderWatching().hiddenFilePaths();
        QDirIterator it(storage.libraryRoot(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!hidden.contains(LibraryPaths::standardized(path)))
                taken.files[path.toStdString()] = contents(path).toStdString();
        }
        return taken;
    }
};

struct UndoCase
{
    const char* name;
    const char* actionName;
    // Makes the cards the change works on; answers the change itself.
    std::function<std::function<void()>(ContentUndoTest&)> prepare;
};

TEST_F(ContentUndoTest, EveryContentChangeUndoesAndRedoesExactly)
{
    QDir().mkpath(folder());
    const QString picture = folder() + QStringLiteral("/wide.png");
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    ASSERT_TRUE(image.save(picture));

    const std::vector<UndoCase> cases{
        // First, while the canvas is empty; a neighbour pushed aside has a test of its own.
        {"fit a card to its picture", "按图片比例",
         [picture](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.add({.kind = CardKind::image, .body = picture, .x = 500, .y = 500, .width = 200,
                                     .height = 200, .filePath = picture});
             return [&t, id] { t.store->imageFraming().fitCardToImage(id); };
         }},
        // The status write registers last, so the one step carries its name.
        {"tick the last open item, which also finishes the status", "改状态",
         [](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.note(QStringLiteral("---\nstatus: doing\n---\n# Plan\n- [x] buy\n- [ ] cook"));
             const QUuid item = t.store->checklists().todos(id).at(1).blockID;
             return [&t, id, item] {
                 EXPECT_EQ(t.store->checklists().setTodo(id, item, true, QStringLiteral("cook")), TodoWrite::written);
             };
         }},
        {"add an item under one with subtasks", "添加待办",
         [](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.note(QStringLiteral("- [ ] a\n  - [ ] a1\n- [ ] b\n"));
             const QUuid item = t.store->checklists().todos(id).at(0).blockID;
             return [&t, id, item] {
                 t.store->checklists().addTodo(id, item, QStringLiteral("a"), QStringLiteral("new"));
             };
         }},
        {"delete an item with its subtask", "删除待办",
         [](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.note(QStringLiteral("- [ ] a\n  - [ ] a1\nplain\n- [ ] b"));
             const QUuid item = t.store->checklists().todos(id).at(0).blockID;
             return [&t, id, item] {
                 t.store->checklists().deleteTodo(id, item, QStringLiteral("a"), {QStringLiteral("a1")});
             };
         }},
        {"move a block past fenced code", "移动内容块",
         [](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.note(QStringLiteral("one\n```\ncode\n```\ntwo"));
             return [&t, id] { t.store->checklists().moveBlock(id, 0, 3, QStringLiteral("one")); };
         }},
        {"turn a note into a to-do card", "转成待办卡",
         [](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.note(QStringLiteral("- [ ] a"));
             return [&t, id] { t.store->checklists().setTodoFace(true, id); };
         }},
        {"set a status and times in front of the words", "改状态",
         [](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.note(QStringLiteral("words\n- [ ] a"));
             return [&t, id] {
                 t.store->cardProperties().setCardProperties(id, QStringLiteral("doing"),
                                                             CardProperties::Times{{QStringLiteral("due"),
                                                                                    QStringLiteral("2026-01-02")}});
             };
         }},
        {"rename a note with its file", "重命名",
         [](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.note(QStringLiteral("old words"));
             return [&t, id] { t.store->cardTitles().renameCard(id, QStringLiteral("Fresh name")); };
         }},
        {"colour a card", "换颜色",
         [](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.note(QStringLiteral("plain"));
             return [&t, id] { t.store->cardTitles().setCardColor(id, 3); };
         }},
        {"frame a picture", "调整图片",
         [picture](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.add({.kind = CardKind::image, .body = picture, .width = 200, .height = 200});
             return [&t, id] { t.store->imageFraming().updateImageTransform(id, 2.5, 12, -7); };
         }},
        {"duplicate a note", "制作副本",
         [](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.note(QStringLiteral("copy me\nsecond"));
             return [&t, id] { t.store->duplication().duplicate(t.card(id), std::nullopt); };
         }},
        {"send blocks to the canvas", "投到画布",
         [](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.note(QStringLiteral("a\nb\nc"));
             const QList<QUuid> run = t.ids(id).mid(1, 2);
             return [&t, id, run] { t.store->projections().projectTextBlocks(id, run, QPointF(400, 0), false); };
         }},
        {"detach a projection", "不再跟着原卡片",
         [](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.note(QStringLiteral("a\nb"));
             t.store->projections().projectTextBlocks(id, {t.ids(id).at(0)}, QPointF(400, 0), false);
             const QUuid projection = *t.store->selectedID();
             return [&t, projection] { t.store->projections().detachLinkedCard(projection); };
         }},
        {"an editor session inside a projection that adds a line", "编辑文字",
         [](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.note(QStringLiteral("a\nb\nc"));
             t.store->projections().projectTextBlocks(id, {t.ids(id).at(1)}, QPointF(400, 0), false);
             const QUuid projection = *t.store->selectedID();
             return [&t, projection] {
                 const QString opened = t.card(projection).body;
                 const QList<QUuid> openedIDs = t.ids(projection);
                 const QString edited = opened + QStringLiteral("\nb2");
                 t.store->cardText().updateTextDocument(projection, edited, openedIDs + QList{QUuid::createUuid()},
                                                        true);
                 t.store->cardText().commitTextEdit(projection, opened, edited, openedIDs);
             };
         }},
        {"make the page shown the starting address", "把这一页设为这张卡的首页",
         [](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.add({.kind = CardKind::link, .width = 300, .height = 200});
             t.store->linkNavigation().navigateLink(id, QStringLiteral("example.org"));
             t.store->linkNavigation().recordLinkVisit(id, QStringLiteral("https://example.org/deeper"), std::nullopt);
             return [&t, id] { t.store->linkNavigation().setCurrentLinkAsStartingPoint(id); };
         }},
        {"clear a link's history", "清空浏览记录",
         [](ContentUndoTest& t) -> std::function<void()> {
             const QUuid id = t.add({.kind = CardKind::link, .body = QStringLiteral("https://example.org")});
             t.store->linkNavigation().recordLinkVisit(id, QStringLiteral("https://example.org/a"), QStringLiteral("A"));
             return [&t, id] { t.store->linkNavigation().clearLinkHistory(id); };
         }},
        {"the first to-do of a canvas makes its list card", "新建待办",
         [](ContentUndoTest& t) -> std::function<void()> {
             return [&t] { t.store->canvasTodos().addTodoToTheList(std::nullopt, QStringLiteral("call back")); };
         }},
        {"a new to-do card", "新建待办",
         [](ContentUndoTest& t) -> std::function<void()> {
             return [&t] { t.store->addTodoCard(QPointF(40, 40)); };
         }},
        {"a new link card", "新建链接",
         [](ContentUndoTest& t) -> std::function<void()> {
             return [&t] { t.store->addLink(std::nullopt); };
         }},
    };

    for (const UndoCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::function<void()> change = c.prepare(*this);
        const Snapshot before = snapshot();
        // One person's action is one step, however many changes it registers.
        store->undoManager().beginUndoGrouping();
        change();
        store->undoManager().endUndoGrouping();
        const Snapshot after = snapshot();
        ASSERT_NE(after, before);
        EXPECT_EQ(store->undoManager().undoActionName(), L(QString::fromUtf8(c.actionName)));

        store->undoManager().undo();
        const Snapshot undone = snapshot();
        EXPECT_EQ(undone.cards, before.cards);
        EXPECT_EQ(undone.files, before.files);
        store->undoManager().redo();
        const Snapshot redone = snapshot();
        EXPECT_EQ(redone.cards, after.cards);
        EXPECT_EQ(redone.files, after.files);
    }
}

// Fitting a card to its picture pushes the cards it now overlaps aside; its undo puts them back
// and its redo pushes them again.
TEST_F(ContentUndoTest, FittingToThePictureUndoesTheNeighboursItPushed)
{
    QDir().mkpath(folder());
    const QString picture = folder() + QStringLiteral("/tall.png");
    QImage image(20, 60, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    ASSERT_TRUE(image.save(picture));
    const QUuid fitted = add({.kind = CardKind::image, .body = picture, .x = 0, .y = 0, .width = 200, .height = 80,
                              .filePath = picture});
    const QUuid neighbour = add({.kind = CardKind::text, .body = QStringLiteral("below"), .x = 0, .y = 100,
                                 .width = 200, .height = 80});
    const Snapshot before = snapshot();

    store->undoManager().beginUndoGrouping();
    store->imageFraming().fitCardToImage(fitted);
    store->undoManager().endUndoGrouping();
    const Snapshot after = snapshot();
    ASSERT_NE(QPointF(card(neighbour).x, card(neighbour).y), QPointF(0, 100));

    store->undoManager().undo();
    EXPECT_EQ(snapshot().cards, before.cards);
    store->undoManager().redo();
    EXPECT_EQ(snapshot().cards, after.cards);
}

}  // namespace
}  // namespace tivorel
