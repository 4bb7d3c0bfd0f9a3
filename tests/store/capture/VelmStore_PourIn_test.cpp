// Pouring an export into a canvas of its own, on a real store and library: the canvas is made
// once, every entry becomes a card file and a card laid out by date, a second pour adds only
// what is new, and the notice says what happened.
#include "app/Localization.h"
#include "store/capture/PourInItems.h"
#include "store/capture/VelmStore_PourIn.h"
#include "tests/store/boards/BoardTestStore.h"
#include "tests/support/TestFiles.h"

#include <QFileInfo>
#include <QSet>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace tivorel {
namespace {

using test::BoardTestStore;

QString bookmarkFile(const QStringList& entries)
{
    return QStringLiteral("<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<DL><p>\n<DT><H3>Bookmarks Bar</H3>\n<DL><p>\n")
           + entries.join(QLatin1Char('\n')) + QStringLiteral("\n</DL><p>\n</DL>\n");
}

QString entry(const QString& url, const QString& title, const QString& added = QString())
{
    const QString date = added.isEmpty() ? QString() : QStringLiteral(" ADD_DATE=\"%1\"").arg(added);
    return QStringLiteral("<DT><A HREF=\"%1\"%2>%3</A>").arg(url, date, title);
}

// Pours the file and waits until the pour is done; its result.
std::optional<VelmStore_PourIn::Result> pour(BoardTestStore& s, const QString& path)
{
    QSignalSpy done(&s.store.pouring(), &VelmStore_PourIn::poured);
    if (!s.store.pouring().pourInAndSay(path))
        return std::nullopt;
    if (!done.wait(20000))
        return std::nullopt;
    return done.first().at(1).value<std::optional<VelmStore_PourIn::Result>>();
}

QList<VelmCard> cardsOn(const VelmStore& store, const QUuid& canvas)
{
    QList<VelmCard> out;
    for (const VelmCard& card : store.cards())
        if (card.boardID == canvas)
            out.append(card);
    std::sort(out.begin(), out.end(), [](const VelmCard& a, const VelmCard& b) {
        return std::pair(a.y, a.x) < std::pair(b.y, b.x);
    });
    return out;
}

TEST(VelmStorePourIn, BookmarksPourIntoTheirCanvasNewestFirstAndOnlyOnce)
{
    BoardTestStore s;
    const QString file = s.storage.filePath(QStringLiteral("bookmarks.html"));
    QStringList entries;
    // Seven dated (older further down the file), three without a date.
    for (int i = 0; i < 7; ++i)
        entries << entry(QStringLiteral("https://dated.example/%1").arg(i), QStringLiteral("Dated %1").arg(i),
                         QString::number(1700000000 + i * 100));
    for (int i = 0; i < 3; ++i)
        entries << entry(QStringLiteral("https://undated.example/%1").arg(i), QStringLiteral("Undated/%1").arg(i));
    // The same address again, in another folder: poured once.
    entries << QStringLiteral("<DT><H3>Work</H3><DL><p>") + entry(QStringLiteral("https://dated.example/0"), QStringLiteral("Again"))
                   + QStringLiteral("</DL><p>");
    ASSERT_TRUE(test::writeFile(file, bookmarkFile(entries).toUtf8()));

    const std::optional<VelmStore_PourIn::Result> first = pour(s, file);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->added, 10);
    EXPECT_EQ(first->alreadyThere, 1);
    const VelmBoard canvas = s.board(first->canvas);
    EXPECT_EQ(canvas.name, L("书签"));
    EXPECT_EQ(s.store.activeBoardID(), std::optional<QUuid>(canvas.id));
    ASSERT_TRUE(s.store.notice());
    EXPECT_EQ(s.store.notice()->title, L("倒进来了"));
    EXPECT_EQ(s.store.notice()->message, L("放进「%@」%d 张，另有 %d 张已经在了。", canvas.name, 10, 1));

    const QList<VelmCard> cards = cardsOn(s.store, canvas.id);
    ASSERT_EQ(cards.size(), 10);
    QStringList titles;
    for (const VelmCard& card : cards)
        titles << card.title;
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Dated 6"), QStringLiteral("Dated 5"), QStringLiteral("Dated 4"),
                                   QStringLiteral("Dated 3"), QStringLiteral("Dated 2"), QStringLiteral("Dated 1"),
                                   QStringLiteral("Dated 0"), QStringLiteral("Undated/0"), QStringLiteral("Undated/1"),
                                   QStringLiteral("Undated/2")}));
    EXPECT_EQ(QRectF(cards[0].x, cards[0].y, cards[0].width, cards[0].height), QRectF(60, 60, 260, 180));
    EXPECT_EQ(QPointF(cards[9].x, cards[9].y), QPointF(60 + 4 * 284, 60 + 204));
    for (const VelmCard& card : cards) {
        EXPECT_EQ(card.kind, CardKind::link);
        EXPECT_TRUE(card.tags.isEmpty()) << "a browser's own folder is no tag";
        EXPECT_EQ(QFileInfo(card.filePath.value_or(QString())).absolutePath(), QFileInfo(*canvas.folderPath).absoluteFilePath());
    }
    EXPECT_EQ(QFileInfo(*cards[7].filePath).fileName(), QStringLiteral("Undated-0.webloc"));

    // Again, with one new bookmark in a folder of its own: only that one comes, two gaps
    // below the cards poured before.
    entries << QStringLiteral("<DT><H3>Tools</H3><DL><p>") + entry(QStringLiteral("https://new.example"), QStringLiteral("New"))
                   + QStringLiteral("</DL><p>");
    ASSERT_TRUE(test::writeFile(file, bookmarkFile(entries).toUtf8()));
    const std::optional<VelmStore_PourIn::Result> second = pour(s, file);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->canvas, canvas.id);
    EXPECT_EQ(second->added, 1);
    EXPECT_EQ(second->alreadyThere, 11);
    const QList<VelmCard> after = cardsOn(s.store, canvas.id);
    ASSERT_EQ(after.size(), 11);
    EXPECT_EQ(after.last().title, QStringLiteral("New"));
    EXPECT_EQ(after.last().tags, QStringList{QStringLiteral("Tools")});
    EXPECT_EQ(after.last().y, 60 + 204 + 180 + 48);

    // And once more, unchanged: nothing new.
    const std::optional<VelmStore_PourIn::Result> third = pour(s, file);
    ASSERT_TRUE(third);
    EXPECT_EQ(third->added, 0);
    EXPECT_EQ(s.store.notice()->title, L("都已经在了"));
    EXPECT_EQ(cardsOn(s.store, canvas.id).size(), 11);
}

TEST(VelmStorePourIn, AChatExportBecomesNotesOnItsCanvas)
{
    BoardTestStore s;
    const QString file = s.storage.filePath(QStringLiteral("conversations.json"));
    ASSERT_TRUE(test::writeFile(file, R"([
      {"name": "Garden", "updated_at": "2024-03-01T10:00:00Z", "chat_messages": [
        {"sender": "human", "text": "What to plant?"}, {"sender": "assistant", "text": "Peas."}]}])"));
    const std::optional<VelmStore_PourIn::Result> result = pour(s, file);
    ASSERT_TRUE(result);
    EXPECT_EQ(s.board(result->canvas).name, QStringLiteral("Claude"));
    const QList<VelmCard> cards = cardsOn(s.store, result->canvas);
    ASSERT_EQ(cards.size(), 1);
    EXPECT_EQ(cards.first().kind, CardKind::text);
    EXPECT_TRUE(cards.first().body.startsWith(QStringLiteral("# Garden\n\n") + L("我问：") + QStringLiteral("What to plant?")));
    QFile written(cards.first().filePath.value_or(QString()));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(written.readAll()), cards.first().body);
}

// The new card list is built beside the pour while the files are written, and the cards come
// into the list a share at a time. When a look at the folder makes a card of a poured file
// meanwhile (while the files are written, or before that file's share came in), that card
// takes the poured place: nothing else is lost and every poured file has exactly one card.
TEST(VelmStorePourIn, TheCanvasHoldsEveryPouredCardOnceAlsoWhenTheFolderIsLookedAtMeanwhile)
{
    constexpr int count = 300;
    struct Case
    {
        const char* name;
        const char* scannedTitle;  // the poured file a look at the folder meets early; none: no look
        bool whileLanding;         // after the first share came in, else while the files are written
    };
    const std::vector<Case> cases{{"nothing else happens", nullptr, false},
                                  {"a look while the files are written", "Link 7", false},
                                  {"a look after the first share came in", "Link 0", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BoardTestStore s;
        const QString file = s.storage.filePath(QStringLiteral("bookmarks.html"));
        QStringList entries;
        for (int i = 0; i < count; ++i)
            entries << entry(QStringLiteral("https://many.example/%1").arg(i), QStringLiteral("Link %1").arg(i),
                             QString::number(1700000000 + i));
        ASSERT_TRUE(test::writeFile(file, bookmarkFile(entries).toUtf8()));
        QList<QUuid> before;
        for (const VelmCard& card : s.store.cards())
            before << card.id;

        std::optional<VelmCard> scanned;
        QObject context;
        const auto lookAtTheFolder = [&] {
            if (!c.scannedTitle || scanned)
                return;
            for (const VelmBoard& board : s.store.boards()) {
                if (board.name != L("书签") || !board.folderPath)
                    continue;
                if (c.whileLanding && cardsOn(s.store, board.id).isEmpty())
                    return;
                scanned = VelmCard{.kind = CardKind::link, .title = QString::fromUtf8(c.scannedTitle), .width = 200,
                                   .height = 100};
                scanned->boardID = board.id;
                scanned->filePath = *board.folderPath + u'/' + scanned->title + QStringLiteral(".webloc");
                scanned->isUnplacedFile = true;
                QTimer::singleShot(0, &context, [&] { s.store.setCards(s.store.cards() + QList{*scanned}); });
            }
        };
        // The pour's canvas joins the list just before its files are written.
        QObject::connect(&s.store, c.whileLanding ? &VelmStore::cardsChanged : &VelmStore::boardsChanged, &context,
                         lookAtTheFolder);
        // The cards come in a share at a time, however the shares are taken in.
        qsizetype onCanvas = 0, largestShare = 0, shares = 0;
        QObject::connect(&s.store, &VelmStore::cardsChanged, &context, [&] {
            for (const VelmBoard& board : s.store.boards()) {
                if (board.name != L("书签"))
                    continue;
                const qsizetype now = cardsOn(s.store, board.id).size();
                if (now > onCanvas) {
                    largestShare = std::max(largestShare, now - onCanvas);
                    ++shares;
                }
                onCanvas = now;
            }
        });

        const std::optional<VelmStore_PourIn::Result> result = pour(s, file);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->added, count);
        const QList<VelmCard> cards = cardsOn(s.store, result->canvas);
        ASSERT_EQ(cards.size(), count);
        QSet<QString> keys, paths;
        for (const VelmCard& card : cards) {
            keys.insert(card.pourInKey.value_or(QString()));
            paths.insert(card.filePath.value_or(QString()));
        }
        EXPECT_EQ(keys.size(), count);
        EXPECT_EQ(paths.size(), count);
        EXPECT_LE(largestShare, VelmStore_PourIn::kCardsPerTurn);
        EXPECT_GE(shares, count / VelmStore_PourIn::kCardsPerTurn);
        for (const QUuid& id : before)
            EXPECT_TRUE(s.store.card(id)) << "a card that was there before the pour is kept";
        if (c.scannedTitle) {
            ASSERT_TRUE(scanned);
            const std::optional<VelmCard> kept = s.store.card(scanned->id);
            ASSERT_TRUE(kept) << "the card the folder look made is the poured file's card";
            EXPECT_TRUE(kept->pourInKey.has_value());
            EXPECT_EQ(QSizeF(kept->width, kept->height), QSizeF(260, 180));
            EXPECT_FALSE(kept->isUnplacedFile.value_or(false));
        }
    }
}

TEST(VelmStorePourIn, WhatIsNoExportOrHasNoLibraryIsLeftToTheCaller)
{
    BoardTestStore s;
    const QString page = s.storage.filePath(QStringLiteral("page.html"));
    ASSERT_TRUE(test::writeFile(page, "<html><body>Just a page</body></html>"));
    EXPECT_FALSE(s.store.pouring().pourInAndSay(page));

    BoardTestStore withoutLibrary(false);
    const QString file = withoutLibrary.storage.filePath(QStringLiteral("bookmarks.html"));
    ASSERT_TRUE(test::writeFile(file, bookmarkFile({entry(QStringLiteral("https://a.example"), QStringLiteral("A"))}).toUtf8()));
    EXPECT_FALSE(withoutLibrary.store.pouring().pourInAndSay(file));
    EXPECT_FALSE(withoutLibrary.store.pouring().isPouring());
}

}  // namespace
}  // namespace tivorel
