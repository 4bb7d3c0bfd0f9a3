#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_SearchMatches.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tivorel {
namespace {

// A store with a few canvases: two of the person's, Recently Deleted and an AI workspace.
struct SearchFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), storage.libraryRoot(), false, std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    VelmBoard paris = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Paris trip"));
    VelmBoard planning = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Trip planning"));
    VelmBoard bin = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Trip bin"), std::nullopt, std::nullopt,
                                    VelmBoard::Role::recentlyDeleted);
    VelmBoard workspace = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Trip helper"), std::nullopt, std::nullopt,
                                          VelmBoard::Role::aiWorkspace);
    VelmStore_SearchMatches matches{*store};

    SearchFixture() { store->setBoards({paris, planning, bin, workspace}); }

    VelmCard card(const QString& title, const std::optional<QUuid>& board, double createdAt = 1)
    {
        return VelmCard{.kind = CardKind::text, .title = title, .createdAt = createdAt, .width = 100, .height = 100,
                        .boardID = board};
    }
    QStringList titles(const QList<CardMatch>& list) const
    {
        QStringList result;
        for (const CardMatch& m : list)
            result << m.title;
        return result;
    }
};

TEST(SearchMatches, CanvasNamesWeighEveryWordOrNothing)
{
    struct Case
    {
        QString name;
        QStringList words;
        int weight;
    };
    const QList<Case> cases{
        {QStringLiteral("Trip planning"), {QStringLiteral("trip")}, 100},
        {QStringLiteral("Paris trip"), {QStringLiteral("TRIP")}, 60},
        {QStringLiteral("Trip planning"), {QStringLiteral("trip"), QStringLiteral("plan")}, 160},
        {QStringLiteral("Paris trip"), {QStringLiteral("trip"), QStringLiteral("plan")}, 0},
        {QStringLiteral("计划书"), {QStringLiteral("计划")}, 100},
        {QStringLiteral("Paris trip"), {}, 0},
        // By pinyin: initials at the start, the full syllables at the start, either inside.
        {QStringLiteral("读书笔记"), {QStringLiteral("dsbj")}, 50},
        {QStringLiteral("读书笔记"), {QStringLiteral("dushu")}, 45},
        {QStringLiteral("读书笔记"), {QStringLiteral("biji")}, 20},
        {QStringLiteral("读书笔记"), {QStringLiteral("BJ")}, 20},
        {QStringLiteral("读书笔记 2024"), {QStringLiteral("dsbj"), QStringLiteral("2024")}, 110},
        // One letter, digits or anything not Latin is never taken for pinyin.
        {QStringLiteral("读书笔记"), {QStringLiteral("d")}, 0},
        {QStringLiteral("读书笔记"), {QStringLiteral("ds1")}, 0},
        {QStringLiteral("Project Atlas"), {QStringLiteral("proj"), QStringLiteral("x1")}, 0},
        {QStringLiteral("Project Atlas"), {QStringLiteral("proj"), QStringLiteral("zz")}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VelmStore_SearchMatches::weight(c.name, c.words), c.weight) << qPrintable(c.name + c.words.join(u'|'));
}

TEST(SearchMatches, CanvasesComeBestFirstWithoutTheOneOnScreenTheBinOrWorkspaces)
{
    SearchFixture f;
    f.store->setQuery(QStringLiteral("trip"));
    EXPECT_EQ(f.matches.canvasMatches(), (QList<BoardMatch>{{f.planning.id, f.planning.name}, {f.paris.id, f.paris.name}}));

    f.store->setActiveBoardID(f.planning.id);
    EXPECT_EQ(f.matches.canvasMatches(), (QList<BoardMatch>{{f.paris.id, f.paris.name}}));

    // Canvases are offered for plain words only.
    for (const QString& text : {QStringLiteral("/link trip"), QStringLiteral("/重复 trip"), QStringLiteral("/all")}) {
        f.store->setQuery(text);
        EXPECT_TRUE(f.matches.canvasMatches().isEmpty()) << qPrintable(text);
    }
}

TEST(SearchMatches, CardsHereAndElsewhereAreRankedAndTheBinIsLeftOut)
{
    SearchFixture f;
    VelmCard titled = f.card(QStringLiteral("Harbour walk"), std::nullopt);
    VelmCard inside = f.card(QStringLiteral("Old harbour"), std::nullopt);
    VelmCard tagged = f.card(QStringLiteral("Boats"), std::nullopt);
    tagged.tags = {QStringLiteral("harbours")};
    VelmCard bodyOld = f.card(QStringLiteral("Notes"), std::nullopt, 1);
    bodyOld.body = QStringLiteral("we walked to the harbour");
    VelmCard bodyNew = f.card(QStringLiteral("More notes"), std::nullopt, 2);
    bodyNew.body = QStringLiteral("the harbour again");
    const VelmCard onParis = f.card(QStringLiteral("Harbour in Paris?"), f.paris.id);
    const VelmCard binned = f.card(QStringLiteral("Harbour deleted"), f.bin.id);
    const VelmCard unrelated = f.card(QStringLiteral("Mountains"), f.paris.id);
    f.store->setCards({bodyOld, tagged, inside, titled, bodyNew, onParis, binned, unrelated});

    f.store->setQuery(QStringLiteral("harbour"));
    // Title start, title, then how the tags and the start of a note sound (a Latin word is
    // also looked for there), the newer first among equals.
    EXPECT_EQ(f.titles(f.matches.matchesOnThisCanvas()),
              (QStringList{QStringLiteral("Harbour walk"), QStringLiteral("Old harbour"), QStringLiteral("More notes"),
                           QStringLiteral("Notes"), QStringLiteral("Boats")}));
    // A word that is not pinyin counts tags before bodies.
    f.store->setQuery(QStringLiteral("harbour1"));
    bodyOld.body = QStringLiteral("we walked to harbour1");
    tagged.tags = {QStringLiteral("harbour1")};
    f.store->setCards({bodyOld, tagged, inside, titled, bodyNew, onParis, binned, unrelated});
    EXPECT_EQ(f.titles(f.matches.matchesOnThisCanvas()), (QStringList{QStringLiteral("Boats"), QStringLiteral("Notes")}));
    f.store->setQuery(QStringLiteral("harbour"));
    const QList<CardMatch> other = f.matches.matchesOnOtherCanvases();
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(other.first().id, onParis.id);
    EXPECT_EQ(other.first().boardName, f.paris.name);

    // From Paris, the default canvas's cards are the other ones, under its name.
    f.store->setActiveBoardID(f.paris.id);
    EXPECT_EQ(f.titles(f.matches.matchesOnThisCanvas()), QStringList{QStringLiteral("Harbour in Paris?")});
    const QList<CardMatch> fromParis = f.matches.matchesOnOtherCanvases();
    ASSERT_EQ(fromParis.size(), 5);
    EXPECT_EQ(fromParis.first().boardID, std::nullopt);
    EXPECT_EQ(fromParis.first().boardName, f.store->boardOps().creation().defaultBoardName());

    // Filter words alone, or blank text, list nothing.
    for (const QString& text : {QStringLiteral("/text"), QStringLiteral("   "), QString()}) {
        f.store->setQuery(text);
        EXPECT_TRUE(f.matches.matchesOnThisCanvas().isEmpty()) << qPrintable(text);
        EXPECT_TRUE(f.matches.matchesOnOtherCanvases().isEmpty()) << qPrintable(text);
    }
}

TEST(SearchMatches, TypingOnNarrowsDeletingBackAndCardChangesLookAgain)
{
    SearchFixture f;
    const VelmCard plan = f.card(QStringLiteral("plan"), std::nullopt);
    VelmCard planet = f.card(QStringLiteral("planet"), std::nullopt);
    const VelmCard elsewhere = f.card(QStringLiteral("planet far"), f.paris.id);
    f.store->setCards({plan, planet, elsewhere});

    f.store->setQuery(QStringLiteral("plan"));
    EXPECT_EQ(f.matches.matchesOnThisCanvas().size(), 2);
    EXPECT_EQ(f.matches.matchesOnOtherCanvases().size(), 1);
    f.store->setQuery(QStringLiteral("plane"));
    EXPECT_EQ(f.titles(f.matches.matchesOnThisCanvas()), QStringList{QStringLiteral("planet")});
    f.store->setQuery(QStringLiteral("plan"));
    EXPECT_EQ(f.matches.matchesOnThisCanvas().size(), 2) << "a shorter text starts from every card again";

    // A card changed under the same text is found again, not taken from the earlier result.
    f.store->setQuery(QStringLiteral("plane"));
    EXPECT_EQ(f.matches.matchesOnThisCanvas().size(), 1);
    planet.title = QStringLiteral("moon");
    f.store->setCard(planet);
    EXPECT_TRUE(f.matches.matchesOnThisCanvas().isEmpty());
    EXPECT_EQ(f.titles(f.matches.matchesOnOtherCanvases()), QStringList{QStringLiteral("planet far")});

    // A word that grows into a filter does not narrow from a result it did not stand for:
    // "/te" is a word no card holds, "/text" keeps the text cards.
    f.store->setQuery(QStringLiteral("plan /te"));
    EXPECT_TRUE(f.matches.matchesOnThisCanvas().isEmpty());
    f.store->setQuery(QStringLiteral("plan /text"));
    EXPECT_EQ(f.titles(f.matches.matchesOnThisCanvas()), QStringList{QStringLiteral("plan")});
}

TEST(SearchMatches, LatinWordsFindChineseTextByItsPinyinHereAndElsewhere)
{
    SearchFixture f;
    VelmCard beijing = f.card(QStringLiteral("北京周末"), std::nullopt);
    VelmCard tagged = f.card(QStringLiteral("Trains"), std::nullopt);
    tagged.tags = {QStringLiteral("北京")};
    VelmCard early = f.card(QStringLiteral("Notes"), std::nullopt);
    early.body = QStringLiteral("去北京的车票");
    // Only the start of a note sounds: a word far down is not found by its pinyin.
    VelmCard late = f.card(QStringLiteral("Long notes"), std::nullopt);
    late.body = QString(130, QLatin1Char('x')) + QStringLiteral(" 北京");
    VelmCard link = f.card(QStringLiteral("北京地图"), std::nullopt);
    link.kind = CardKind::link;
    const VelmCard latin = f.card(QStringLiteral("Bjorn's notes"), std::nullopt);
    QList<VelmCard> here{beijing, tagged, early, late, link, latin};
    QList<VelmCard> cards = here;
    for (VelmCard card : here) {
        card.id = QUuid::createUuid();
        card.boardID = f.paris.id;
        cards << card;
    }
    f.store->setCards(cards);

    struct Case
    {
        QString text;
        QStringList found;  // best first
    };
    // Equal weights keep the order of the card list, since every card here is as old as the others.
    const QList<Case> cases{
        // The title's start, then how the title, the tags or the start of the note sound.
        {QStringLiteral("bj"), {QStringLiteral("Bjorn's notes"), QStringLiteral("北京周末"), QStringLiteral("Trains"),
                                QStringLiteral("Notes"), QStringLiteral("北京地图")}},
        {QStringLiteral("beijing"), {QStringLiteral("北京周末"), QStringLiteral("Trains"), QStringLiteral("Notes"),
                                     QStringLiteral("北京地图")}},
        {QStringLiteral("BeiJing zm"), {QStringLiteral("北京周末")}},
        {QStringLiteral("bj /link"), {QStringLiteral("北京地图")}},
        {QStringLiteral("b"), {QStringLiteral("Bjorn's notes")}},
        {QStringLiteral("bj1"), {}},
        {QStringLiteral("北京"), {QStringLiteral("北京周末"), QStringLiteral("北京地图"), QStringLiteral("Trains"),
                                 QStringLiteral("Notes"), QStringLiteral("Long notes")}},
    };
    for (const Case& c : cases) {
        f.store->setQuery(c.text);
        EXPECT_EQ(f.titles(f.matches.matchesOnThisCanvas()), c.found) << qPrintable(c.text);
        EXPECT_EQ(f.titles(f.matches.matchesOnOtherCanvases()), c.found) << qPrintable(c.text);
    }
}

TEST(SearchMatches, TypingOnNeverNarrowsAwayCardsTheLongerTextFinds)
{
    SearchFixture f;
    const VelmCard beijing = f.card(QStringLiteral("北京"), std::nullopt);
    const VelmCard report = f.card(QStringLiteral("report"), std::nullopt);
    const VelmCard reportAll = f.card(QStringLiteral("report /al"), std::nullopt);
    QList<VelmCard> cards{beijing, report, reportAll};
    for (VelmCard card : QList<VelmCard>{beijing, report, reportAll}) {
        card.id = QUuid::createUuid();
        card.boardID = f.paris.id;
        cards << card;
    }
    f.store->setCards(cards);
    struct Case
    {
        QString before;
        QString after;
        QStringList found;
    };
    const QList<Case> cases{
        // A single letter is not pinyin, two are: the longer text finds more.
        {QStringLiteral("b"), QStringLiteral("bj"), {QStringLiteral("北京")}},
        // A word that grows into a word the search drops.
        {QStringLiteral("report /al"), QStringLiteral("report /all"), {QStringLiteral("report"), QStringLiteral("report /al")}},
    };
    for (const Case& c : cases) {
        f.store->setQuery(c.before);
        f.matches.matchesOnThisCanvas();
        f.matches.matchesOnOtherCanvases();
        f.store->setQuery(c.after);
        QStringList here = f.titles(f.matches.matchesOnThisCanvas());
        QStringList elsewhere = f.titles(f.matches.matchesOnOtherCanvases());
        here.sort();
        elsewhere.sort();
        EXPECT_EQ(here, c.found) << qPrintable(c.after);
        EXPECT_EQ(elsewhere, c.found) << qPrintable(c.after);
    }
}

TEST(SearchMatches, AChangedOrRemovedCardIsFoundByItsTextAsItIsNow)
{
    // Enough cards that the changed ones sit among many whose text is kept from before.
    SearchFixture f;
    QList<VelmCard> cards;
    for (int i = 0; i < 1500; ++i)
        cards << f.card(QStringLiteral("filler %1").arg(i), i % 2 ? std::optional(f.paris.id) : std::nullopt);
    VelmCard here = f.card(QStringLiteral("quay here"), std::nullopt);
    VelmCard there = f.card(QStringLiteral("quay there"), f.paris.id);
    cards.insert(700, there);
    cards.insert(900, here);
    f.store->setCards(cards);
    const auto found = [&](const QString& text) {
        f.store->setQuery(text);
        QStringList titles = f.titles(f.matches.matchesOnThisCanvas()) + f.titles(f.matches.matchesOnOtherCanvases());
        titles.sort();
        return titles;
    };
    ASSERT_EQ(found(QStringLiteral("quay")), (QStringList{QStringLiteral("quay here"), QStringLiteral("quay there")}));

    struct Case
    {
        const char* what;
        std::function<void(VelmCard&)> change;
        QString word;  // held only after the change
    };
    const QList<Case> cases{
        {"title", [](VelmCard& c) { c.title.replace(QStringLiteral("quay"), QStringLiteral("pier")); }, QStringLiteral("pier")},
        {"body", [](VelmCard& c) { c.body = QStringLiteral("a 码头 at dusk"); }, QStringLiteral("码头")},
        {"tags", [](VelmCard& c) { c.tags = {QStringLiteral("harbourside")}; }, QStringLiteral("harbourside")},
        {"source", [](VelmCard& c) { c.source = QStringLiteral("jetty.example"); }, QStringLiteral("jetty")},
    };
    for (const Case& c : cases) {
        for (VelmCard* card : {&here, &there}) {
            c.change(*card);
            f.store->setCard(*card);
        }
        EXPECT_EQ(found(c.word), (QStringList{here.title, there.title})) << c.what;
        EXPECT_TRUE(found(QStringLiteral("quay")).isEmpty()) << c.what;
        EXPECT_EQ(found(QStringLiteral("filler 1499")), QStringList{QStringLiteral("filler 1499")}) << c.what;
        // Taken out again, the word finds nothing.
        for (VelmCard* card : {&here, &there}) {
            card->body.clear();
            card->tags.clear();
            card->source.clear();
            f.store->setCard(*card);
        }
        if (c.word != QStringLiteral("pier")) {
            EXPECT_TRUE(found(c.word).isEmpty()) << c.what;
        }
    }

    // A file's card whose body is not searched still sounds like the start of its note; a
    // changed note changes how the card sounds, though its searched text stays the same.
    f.store->preferences().setIndexFileContents(false);
    for (VelmCard* card : {&here, &there}) {
        card->filePath = QStringLiteral("/notes/%1.md").arg(card->title);
        card->body = QStringLiteral("北京");
        f.store->setCard(*card);
    }
    EXPECT_EQ(found(QStringLiteral("beijing")), (QStringList{here.title, there.title}));
    for (VelmCard* card : {&here, &there}) {
        card->body = QStringLiteral("上海");
        f.store->setCard(*card);
    }
    EXPECT_TRUE(found(QStringLiteral("beijing")).isEmpty());
    EXPECT_EQ(found(QStringLiteral("shanghai")), (QStringList{here.title, there.title}));

    // A card taken out of the list is found neither here nor elsewhere.
    QList<VelmCard> without = f.store->cards();
    without.removeIf([&](const VelmCard& c) { return c.id == here.id || c.id == there.id; });
    f.store->setCards(without);
    EXPECT_TRUE(found(QStringLiteral("pier")).isEmpty());
    EXPECT_EQ(found(QStringLiteral("filler 1498")), QStringList{QStringLiteral("filler 1498")});
}

}  // namespace
}  // namespace tivorel
