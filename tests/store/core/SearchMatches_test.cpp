#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_SearchMatches.h"
#include "store/core/VelmStore_VisibleCards.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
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
    // Every match, best first.
    QList<CardMatch> here() { return all(matches.matchesOnThisCanvas(std::numeric_limits<qsizetype>::max())); }
    QList<CardMatch> elsewhere() { return all(matches.matchesOnOtherCanvases(std::numeric_limits<qsizetype>::max())); }
    static QList<CardMatch> all(const CardMatches& found)
    {
        EXPECT_EQ(found.count, found.first.size());
        return found.first;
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
    EXPECT_EQ(f.titles(f.here()),
              (QStringList{QStringLiteral("Harbour walk"), QStringLiteral("Old harbour"), QStringLiteral("More notes"),
                           QStringLiteral("Notes"), QStringLiteral("Boats")}));
    // A word that is not pinyin counts tags before bodies.
    f.store->setQuery(QStringLiteral("harbour1"));
    bodyOld.body = QStringLiteral("we walked to harbour1");
    tagged.tags = {QStringLiteral("harbour1")};
    f.store->setCards({bodyOld, tagged, inside, titled, bodyNew, onParis, binned, unrelated});
    EXPECT_EQ(f.titles(f.here()), (QStringList{QStringLiteral("Boats"), QStringLiteral("Notes")}));
    f.store->setQuery(QStringLiteral("harbour"));
    const QList<CardMatch> other = f.elsewhere();
    ASSERT_EQ(other.size(), 1);
    EXPECT_EQ(other.first().id, onParis.id);
    EXPECT_EQ(other.first().boardName, f.paris.name);

    // From Paris, the default canvas's cards are the other ones, under its name.
    f.store->setActiveBoardID(f.paris.id);
    EXPECT_EQ(f.titles(f.here()), QStringList{QStringLiteral("Harbour in Paris?")});
    const QList<CardMatch> fromParis = f.elsewhere();
    ASSERT_EQ(fromParis.size(), 5);
    EXPECT_EQ(fromParis.first().boardID, std::nullopt);
    EXPECT_EQ(fromParis.first().boardName, f.store->boardOps().creation().defaultBoardName());

    // Filter words alone, or blank text, list nothing.
    for (const QString& text : {QStringLiteral("/text"), QStringLiteral("   "), QString()}) {
        f.store->setQuery(text);
        EXPECT_TRUE(f.here().isEmpty()) << qPrintable(text);
        EXPECT_TRUE(f.elsewhere().isEmpty()) << qPrintable(text);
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
    EXPECT_EQ(f.here().size(), 2);
    EXPECT_EQ(f.elsewhere().size(), 1);
    f.store->setQuery(QStringLiteral("plane"));
    EXPECT_EQ(f.titles(f.here()), QStringList{QStringLiteral("planet")});
    f.store->setQuery(QStringLiteral("plan"));
    EXPECT_EQ(f.here().size(), 2) << "a shorter text starts from every card again";

    // A card changed under the same text is found again, not taken from the earlier result.
    f.store->setQuery(QStringLiteral("plane"));
    EXPECT_EQ(f.here().size(), 1);
    planet.title = QStringLiteral("moon");
    f.store->setCard(planet);
    EXPECT_TRUE(f.here().isEmpty());
    EXPECT_EQ(f.titles(f.elsewhere()), QStringList{QStringLiteral("planet far")});

    // A word that grows into a filter does not narrow from a result it did not stand for:
    // "/te" is a word no card holds, "/text" keeps the text cards.
    f.store->setQuery(QStringLiteral("plan /te"));
    EXPECT_TRUE(f.here().isEmpty());
    f.store->setQuery(QStringLiteral("plan /text"));
    EXPECT_EQ(f.titles(f.here()), QStringList{QStringLiteral("plan")});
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
        EXPECT_EQ(f.titles(f.here()), c.found) << qPrintable(c.text);
        EXPECT_EQ(f.titles(f.elsewhere()), c.found) << qPrintable(c.text);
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
        f.here();
        f.elsewhere();
        f.store->setQuery(c.after);
        QStringList here = f.titles(f.here());
        QStringList elsewhere = f.titles(f.elsewhere());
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
        QStringList titles = f.titles(f.here()) + f.titles(f.elsewhere());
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

// The search reads an index and puts only the shown cards in order; whatever it finds has to
// be exactly what looking at every card one by one finds, in the same order, however the text
// was typed.
TEST(SearchMatches, FindsWhatLookingAtEveryCardFindsInTheSameOrder)
{
    SearchFixture f;
    const QStringList titles{QStringLiteral("Harbour walk"), QStringLiteral("城市规划"), QStringLiteral("OLD HARBOUR"),
                             QStringLiteral("garden draft"), QStringLiteral("稍后再读"), QString(),
                             QStringLiteral("Ärger im Garten"), QStringLiteral("ΟΔΟΣ Σοφίας")};
    const QStringList bodies{QStringLiteral("周末要读的 harbour notes"), QStringLiteral("a garden by the 码头"),
                             QStringLiteral("规划 of the city"), QString(), QStringLiteral("Draft reply")};
    const QList<std::optional<QUuid>> boards{std::nullopt, f.paris.id, f.planning.id, f.bin.id};
    QList<VelmCard> cards;
    // More cards than one block of the index holds, so blocks meet inside the results.
    for (int i = 0; i < 1300; ++i) {
        VelmCard card = f.card(titles[i % titles.size()] + (i % 3 ? QString() : QStringLiteral(" %1").arg(i)),
                               boards[i % boards.size()], 100 + i % 17);
        card.body = bodies[i % bodies.size()];
        card.kind = i % 5 == 0 ? CardKind::link : CardKind::text;
        if (i % 7 == 0)
            card.tags = {QStringLiteral("规划"), QStringLiteral("Reading")};
        if (i % 11 == 0)
            card.source = QStringLiteral("https://harbour.example/garden");
        cards << card;
    }
    f.store->setCards(cards);

    VelmStore_VisibleCards& visible = f.store->visibleCardFeature();
    // Every card looked at on its own, weighed, and put in order as a whole.
    const auto lookedAtOneByOne = [&](bool here) {
        const CardSearchQuery query(f.store->query());
        QList<const VelmCard*> kept;
        if (query.words.isEmpty())
            return QList<QUuid>();
        for (const VelmCard& card : f.store->cards()) {
            const bool onScreen = card.boardID == f.store->activeBoardID();
            if (here != onScreen || (!here && card.boardID == f.bin.id))
                continue;
            if (query.matches(card, visible.searchableText(card), false, visible.soundOf(card)))
                kept << &card;
        }
        std::stable_sort(kept.begin(), kept.end(), [&](const VelmCard* a, const VelmCard* b) {
            const int wa = VelmStore_SearchMatches::cardWeight(*a, query.words, &visible.soundOf(*a));
            const int wb = VelmStore_SearchMatches::cardWeight(*b, query.words, &visible.soundOf(*b));
            return wa != wb ? wa > wb : a->createdAt > b->createdAt;
        });
        QList<QUuid> ids;
        for (const VelmCard* card : kept)
            ids << card->id;
        return ids;
    };
    const auto ids = [](const QList<CardMatch>& matches) {
        QList<QUuid> result;
        for (const CardMatch& m : matches)
            result << m.id;
        return result;
    };

    // Each row is typed a letter at a time, so later texts may narrow the earlier results.
    const QStringList typed{
        QStringLiteral("harbour"),   QStringLiteral("HARB"),       QStringLiteral("规划"),
        QStringLiteral("guihua"),    QStringLiteral("zmyd"),       QStringLiteral("shao"),
        QStringLiteral("garden /link"), QStringLiteral("/text gar"), QStringLiteral("harbour garden"),
        QStringLiteral("walk1"),     QStringLiteral("ärger"),      QStringLiteral("reading 码头"),
        QStringLiteral("σοφ"),       QStringLiteral("οδοσ"),       QStringLiteral("nothing like it"),
    };
    const auto sameAsOneByOne = [&](const QString& text, bool whole, const char* after) {
        f.store->setQuery(text);
        const QString what = f.store->query() + QLatin1Char(' ') + QLatin1String(after);
        const QList<QUuid> here = lookedAtOneByOne(true);
        const QList<QUuid> elsewhere = lookedAtOneByOne(false);
        const CardMatches shownHere = f.matches.matchesOnThisCanvas(6);
        const CardMatches shownElsewhere = f.matches.matchesOnOtherCanvases(6);
        EXPECT_EQ(shownHere.count, here.size()) << qPrintable(what);
        EXPECT_EQ(ids(shownHere.first), here.mid(0, 6)) << qPrintable(what);
        EXPECT_EQ(shownElsewhere.count, elsewhere.size()) << qPrintable(what);
        EXPECT_EQ(ids(shownElsewhere.first), elsewhere.mid(0, 6)) << qPrintable(what);
        if (whole) {
            EXPECT_EQ(ids(f.here()), here) << qPrintable(what);
            EXPECT_EQ(ids(f.elsewhere()), elsewhere) << qPrintable(what);
        }
    };
    for (const std::optional<QUuid>& screen : {std::optional<QUuid>(), std::optional<QUuid>(f.paris.id)}) {
        f.store->setActiveBoardID(screen);
        for (const QString& text : typed) {
            for (qsizetype length = 1; length <= text.size(); ++length)
                sameAsOneByOne(text.left(length), length == text.size(), "");
        }
    }

    // Cards edited, added and taken out between searches: the kept index is remade only where
    // cards changed, and still finds what looking at every card finds. Each change is searched
    // for by the words it brings and the words it takes away.
    f.store->setActiveBoardID(std::nullopt);
    const QStringList searched{QStringLiteral("harbour"), QStringLiteral("guihua"), QStringLiteral("码头"),
                               QStringLiteral("jetty"),   QStringLiteral("garden"), QStringLiteral("beijing")};
    const auto edited = [&](qsizetype place, const std::function<void(VelmCard&)>& change) {
        VelmCard card = f.store->cards()[place];
        change(card);
        f.store->setCard(card);
    };
    struct Change
    {
        const char* what;
        std::function<void()> make;
    };
    const QList<Change> changes{
        {"title edited", [&] { edited(3, [](VelmCard& c) { c.title = QStringLiteral("北京 jetty"); }); }},
        {"body edited in place", [&] { edited(700, [](VelmCard& c) { c.body += QStringLiteral(" 码头"); }); }},
        {"tag edited", [&] { edited(1299, [](VelmCard& c) { c.tags = {QStringLiteral("Harbour")}; }); }},
        {"source edited", [&] { edited(520, [](VelmCard& c) { c.source = QStringLiteral("jetty.example"); }); }},
        {"kind changed", [&] { edited(6, [](VelmCard& c) { c.kind = CardKind::link; }); }},
        {"card moved to another canvas", [&] { edited(8, [&](VelmCard& c) { c.boardID = f.paris.id; }); }},
        {"card added at the end",
         [&] {
             QList<VelmCard> cards = f.store->cards();
             cards.append(f.card(QStringLiteral("规划 harbour jetty"), std::nullopt, 50));
             f.store->setCards(cards);
         }},
        {"card added at the start",
         [&] {
             QList<VelmCard> cards = f.store->cards();
             cards.prepend(f.card(QStringLiteral("garden 北京"), std::nullopt, 60));
             f.store->setCards(cards);
         }},
        {"card added in the middle",
         [&] {
             QList<VelmCard> cards = f.store->cards();
             cards.insert(650, f.card(QStringLiteral("jetty 城市规划"), f.paris.id, 70));
             f.store->setCards(cards);
         }},
        {"another card added beside it",
         [&] {
             QList<VelmCard> cards = f.store->cards();
             cards.insert(651, f.card(QStringLiteral("harbour 码头"), std::nullopt, 71));
             f.store->setCards(cards);
         }},
        {"card moved to the front of the list",
         [&] {
             QList<VelmCard> cards = f.store->cards();
             cards.prepend(cards.takeAt(1000));
             f.store->setCards(cards);
         }},
        {"cards taken out",
         [&] {
             QList<VelmCard> cards = f.store->cards();
             cards.remove(600, 3);
             cards.removeLast();
             f.store->setCards(cards);
         }},
        {"file contents no longer searched", [&] { f.store->preferences().setIndexFileContents(false); }},
    };
    for (const Change& change : changes) {
        change.make();
        for (const QString& text : searched)
            sameAsOneByOne(text, true, change.what);
    }
}

}  // namespace
}  // namespace tivorel
