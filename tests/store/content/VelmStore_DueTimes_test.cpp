// Due times on the real store: which time of a card is due, the due list of a canvas, and how
// opening or dismissing a card settles its due time until a later one comes.
#include "store/content/VelmStore_DueTimes.h"

#include "app/Localization.h"
#include "platform/Timestamp.h"
#include "relations/CardProperties.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/links/VelmStore_LinkPreviews.h"
#include "tests/support/TestEnvironment.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

const QTimeZone kZone = QTimeZone::systemTimeZone();
// A fixed afternoon, so "later today" and "tomorrow" are plain.
const QDateTime kNow(QDate(2026, 12, 17), QTime(14, 0), kZone);

QDateTime day(int offset, int hour = 0, int minute = 0)
{
    return QDateTime(kNow.date().addDays(offset), QTime(hour, minute), kZone);
}

struct DueTimesTest : ::testing::Test
{
    DueTimesTest() { Localized::setLanguage(ResolvedLanguage::chinese); }

    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), storage.libraryRoot(), false,
        std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));

    void SetUp() override
    {
        store->undoManager().setGroupsByEvent(false);
        store->linkPreviews().fetchPreview = [](const QString&, const std::optional<QString>&, auto done) {
            done(std::nullopt);
        };
    }
    VelmStore_DueTimes& due() { return store->dueTimes(); }
    const VelmCard& card(const QUuid& id) const { return store->cards().at(indexOfCard(store->cards(), id)); }

    // A note written `createdDaysAgo` days before today, on no canvas unless one is given.
    QUuid note(const QString& body, int createdDaysAgo = 0)
    {
        CardContentHost& host = *store;
        const QUuid id = host.appendTextCard(body, QPointF(10, 10), std::optional<QUuid>{}, std::nullopt);
        VelmCard made = card(id);
        made.createdAt = fromDateTime(day(-createdDaysAgo, 9));
        store->setCard(made);
        return id;
    }
    QUuid link(const std::optional<QUuid>& canvas = std::nullopt)
    {
        VelmCard made{.kind = CardKind::link, .title = QStringLiteral("A page"), .source = QStringLiteral("https://a.example")};
        made.boardID = canvas;
        QList<VelmCard> cards = store->cards();
        cards.append(made);
        store->setCards(cards);
        return made.id;
    }
    QList<QUuid> listed(const std::optional<QUuid>& canvas = std::nullopt) const
    {
        QList<QUuid> ids;
        for (const auto& row : store->dueTimes().dueCards(canvas, kNow, kZone))
            ids.append(row.id);
        return ids;
    }
};

TEST_F(DueTimesTest, TheDueTimeIsTheLatestTimeUpToTheEndOfToday)
{
    struct Case
    {
        const char* body;
        int createdDaysAgo;
        std::optional<QDateTime> due;
        const char* key;
    };
    const Case cases[] = {
        // Relative words are read from the day the note was made.
        {"明天交报告", 2, day(-1), "2026-12-16"},
        {"明天交报告", 0, std::nullopt, ""},
        {"12月16日 开会\n12月18日 复盘", 0, day(-1), "2026-12-16"},
        {"今天 18:00 出发", 0, day(0, 18), "2026-12-17 18:00"},
        {"没有时间的笔记", 0, std::nullopt, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const QUuid id = note(QString::fromUtf8(c.body), c.createdDaysAgo);
        const auto time = due().dueTime(card(id), kNow, kZone);
        ASSERT_EQ(time.has_value(), c.due.has_value());
        if (!time)
            continue;
        EXPECT_EQ(time->date, *c.due);
        EXPECT_EQ(VelmStore_DueTimes::dueKey(*time, kZone), QString::fromUtf8(c.key));
    }
}

TEST_F(DueTimesTest, TheDueListLeavesOutWhatIsSettledDoneQuietOrElsewhere)
{
    const QUuid older = note(QStringLiteral("12月15日 交稿"));
    const QUuid newer = note(QStringLiteral("12月16日 开会"));
    const QUuid alsoNewer = note(QStringLiteral("12月16日 买票"));
    const QUuid done = note(QStringLiteral("- [x] 12月16日 寄快递"));
    const QUuid quiet = note(QStringLiteral("12月16日 体检"));
    VelmCard silenced = card(quiet);
    silenced.timesQuiet = true;
    store->setCard(silenced);
    const QUuid elsewhere = link(QUuid::createUuid());
    due().setTimeByHand(elsewhere, QStringLiteral("2026-12-16"));

    // Latest first; equal dates keep the store's order.
    EXPECT_EQ(listed(), (QList<QUuid>{newer, alsoNewer, older}));
    EXPECT_FALSE(listed().contains(done));
    EXPECT_EQ(listed(card(elsewhere).boardID), QList<QUuid>{elsewhere});

    due().dismissDue(older, kNow);
    EXPECT_EQ(listed(), (QList<QUuid>{newer, alsoNewer}));
}

TEST_F(DueTimesTest, OpeningSettlesTimesThatHaveComeButNotAClockLaterToday)
{
    const QUuid dayOnly = note(QStringLiteral("今天 交稿"));
    const QUuid later = note(QStringLiteral("今天 18:00 出发"));
    int announced = 0;
    QObject::connect(&due(), &VelmStore_DueTimes::dueChanged, [&] { ++announced; });

    due().noteDueOpened({dayOnly, later, QUuid::createUuid()}, kNow);
    EXPECT_EQ(listed(), QList<QUuid>{later});
    EXPECT_EQ(announced, 1);
    due().noteDueOpened({dayOnly}, kNow);
    EXPECT_EQ(announced, 1) << "nothing new was settled";

    due().noteDueOpened({later}, day(0, 18, 30));
    EXPECT_TRUE(due().dueCards(std::nullopt, day(0, 18, 30), kZone).isEmpty());
}

TEST_F(DueTimesTest, ALaterTimeOfASettledCardMakesItDueAgain)
{
    const QUuid id = note(QStringLiteral("12月16日 初稿\n12月18日 终稿"));
    due().dismissDue(id, kNow);
    EXPECT_TRUE(listed().isEmpty());
    const QDateTime tomorrow = day(1, 10);
    const auto rows = due().dueCards(std::nullopt, tomorrow, kZone);
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows.first().key, QStringLiteral("2026-12-18"));
}

TEST_F(DueTimesTest, TimesSetByHandAndTheirDismissal)
{
    // A link card is due only through a time set by hand, whatever it shows.
    const QUuid page = link();
    EXPECT_TRUE(listed().isEmpty());
    due().setTimeByHand(page, QStringLiteral("2026-12-17 09:30"));
    EXPECT_EQ(due().handTime(card(page)), QStringLiteral("2026-12-17 09:30"));
    ASSERT_EQ(listed(), QList<QUuid>{page});
    EXPECT_EQ(due().dueTime(card(page), kNow, kZone)->text, TimeRecognizer::setByHandKey);
    due().dismissDue(page, kNow);
    EXPECT_EQ(due().handTime(card(page)), std::nullopt) << "dismissing a time set by hand clears it";

    // A quiet link card still counts its hand-set time; one the reader cannot read never does.
    VelmCard quiet = card(page);
    quiet.timesQuiet = true;
    store->setCard(quiet);
    due().setTimeByHand(page, QStringLiteral("2026-12-16"));
    EXPECT_EQ(listed(), QList<QUuid>{page});
    due().setTimeByHand(page, QStringLiteral("next thursday"));
    EXPECT_TRUE(listed().isEmpty());

    // A note keeps its hand-set time in its own properties, as one undo step.
    const QUuid words = note(QStringLiteral("买菜"));
    due().setTimeByHand(words, QStringLiteral("2026-12-17"));
    EXPECT_EQ(CardProperties::times(card(words).body).value(TimeRecognizer::setByHandKey), QStringLiteral("2026-12-17"));
    EXPECT_EQ(store->undoManager().undoActionName(), QStringLiteral("改日期"));
    EXPECT_EQ(listed(), QList<QUuid>{words});
    due().dismissDue(words, kNow);
    EXPECT_FALSE(card(words).body.contains(TimeRecognizer::setByHandKey));
    EXPECT_EQ(card(words).body.trimmed(), QStringLiteral("买菜")) << "an empty property block goes with it";
}

TEST_F(DueTimesTest, SettledKeysOfCardsThatAreGoneAreNotKeptForEver)
{
    const QUuid gone = note(QStringLiteral("12月16日 开会"));
    const QUuid stays = note(QStringLiteral("12月15日 交稿"));
    due().dismissDue(gone, kNow);
    QList<VelmCard> cards = store->cards();
    cards.removeAt(indexOfCard(cards, gone));
    store->setCards(cards);
    due().dismissDue(stays, kNow);
    EXPECT_EQ(due().handledKeys().keys(), QList<QUuid>{stays});
}

}  // namespace
}  // namespace tivorel
