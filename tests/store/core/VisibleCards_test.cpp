#include "ai/CardSearchQuery.h"
#include "relations/DuplicateFinder.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_VisibleCards.h"
#include "store/records/LinkVisit.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace tivorel {
namespace {

VelmCard textCard(const QString& body, const QString& title = {})
{
    return VelmCard{.kind = CardKind::text, .title = title, .body = body, .createdAt = 1, .width = 100, .height = 100};
}

VelmCard kindCard(CardKind kind, const QString& body)
{
    VelmCard card = textCard(body);
    card.kind = kind;
    return card;
}

TEST(CardSearchQuery, TokensBecomeFiltersOrWordsAsTyped)
{
    struct Case
    {
        QString text;
        std::set<CardKind> kinds;
        QStringList words;
        bool duplicatesOnly;
    };
    const QList<Case> cases{
        {QString(), {}, {}, false},
        {QStringLiteral("/LINK Paris"), {CardKind::link}, {QStringLiteral("Paris")}, false},
        {QStringLiteral("  /text \t /图片  "), {CardKind::text, CardKind::image}, {}, false},
        {QStringLiteral("/dupl /all /全部"), {}, {QStringLiteral("/dupl")}, false},
        {QStringLiteral("/重复 a b"), {}, {QStringLiteral("a"), QStringLiteral("b")}, true},
        {QStringLiteral("/Duplicates /文件"), {CardKind::file}, {}, true},
    };
    for (const Case& c : cases) {
        const CardSearchQuery query(c.text);
        EXPECT_EQ(query.kinds, c.kinds) << qPrintable(c.text);
        EXPECT_EQ(query.words, c.words) << qPrintable(c.text);
        EXPECT_EQ(query.duplicatesOnly, c.duplicatesOnly) << qPrintable(c.text);
    }
}

TEST(CardSearchQuery, WordsMatchCaseInsensitivelySqueezedOrBySound)
{
    const VelmCard card = textCard(QStringLiteral("body words"), QStringLiteral("Quiet Harbour"));
    const auto searchable = CardSearchQuery::searchable(card, true, std::nullopt);
    const CardPinyin::Sound sound{QStringLiteral("xwm"), QStringLiteral("xiaowuming")};
    struct Case
    {
        QString text;
        bool withSound;
        bool matches;
    };
    const QList<Case> cases{
        {QStringLiteral("quiet"), false, true},
        {QStringLiteral("HARBOUR body"), false, true},
        {QStringLiteral("quietharbour"), false, true},
        {QStringLiteral("quiet missing"), false, false},
        {QStringLiteral("xw"), true, true},
        {QStringLiteral("XWM"), true, true},
        {QStringLiteral("xw"), false, false},
        {QStringLiteral("x"), true, false},
        {QStringLiteral("x1"), true, false},
        {QStringLiteral("/link quiet"), false, false},
    };
    for (const Case& c : cases) {
        const CardSearchQuery query(c.text);
        EXPECT_EQ(query.matches(card, searchable, false, c.withSound ? std::optional(sound) : std::nullopt), c.matches)
            << qPrintable(c.text);
    }
}

TEST(CardSearchQuery, AFileCardsBodyIsSearchedOnlyWithFileContents)
{
    VelmCard card = textCard(QStringLiteral("inside the file"), QStringLiteral("Notes"));
    card.filePath = QStringLiteral("/library/Notes.md");
    card.tags = {QStringLiteral("tagged")};
    const CardSearchQuery inside(QStringLiteral("inside"));
    const CardSearchQuery tagged(QStringLiteral("tagged"));
    EXPECT_FALSE(inside.matches(card, CardSearchQuery::searchable(card, false, std::nullopt), false, std::nullopt));
    EXPECT_TRUE(tagged.matches(card, CardSearchQuery::searchable(card, false, std::nullopt), false, std::nullopt));
    EXPECT_TRUE(inside.matches(card, CardSearchQuery::searchable(card, true, std::nullopt), false, std::nullopt));
    const CardSearchQuery extracted(QStringLiteral("extracted"));
    EXPECT_TRUE(extracted.matches(card, CardSearchQuery::searchable(card, true, QStringLiteral("extracted words")), false,
                                  std::nullopt));
    EXPECT_FALSE(extracted.matches(card, CardSearchQuery::searchable(card, false, QStringLiteral("extracted words")),
                                   false, std::nullopt));
}

TEST(DuplicateFinder, LinksAreComparedWithoutTheirDecorations)
{
    const QList<std::pair<QString, QString>> cases{
        {QStringLiteral("https://WWW.Shop/a/?utm_source=x&b=2&fbclid=y&a=1#top"), QStringLiteral("shop/a?a=1&b=2")},
        {QStringLiteral("http://shop/"), QStringLiteral("shop")},
        {QStringLiteral("https://shop//"), QStringLiteral("shop")},
        {QStringLiteral("shop/a"), QStringLiteral("shop/a")},
        {QStringLiteral("https://shop/x?UTM_Medium=1&Ref=2"), QStringLiteral("shop/x")},
        {QStringLiteral("https://shop/x?reference=1&srcset=2"), QStringLiteral("shop/x?reference=1&srcset=2")},
        {QStringLiteral("https://shop/x?b=1&a=2&a=1"), QStringLiteral("shop/x?a=2&a=1&b=1")},
    };
    for (const auto& [link, expected] : cases)
        EXPECT_EQ(DuplicateFinder::normalizedLink(link), expected) << qPrintable(link);
}

TEST(DuplicateFinder, CardsWithTheSameTextLinkOrBytesAreGroupedInInputOrder)
{
    test::TempStorage storage;
    const auto write = [&](const QString& name, const QByteArray& bytes) {
        const QString path = storage.filePath(name);
        EXPECT_TRUE(test::writeFile(path, bytes));
        return path;
    };
    VelmCard fileA = kindCard(CardKind::file, QString());
    fileA.filePath = write(QStringLiteral("a.bin"), "same bytes");
    VelmCard textA = textCard(QStringLiteral("eight characters  here"));
    VelmCard fileB = kindCard(CardKind::image, write(QStringLiteral("b.bin"), "same bytes"));  // absolute body
    VelmCard textB = textCard(QStringLiteral("eight\ncharacters here"));
    VelmCard textCase = textCard(QStringLiteral("Eight characters here"));
    VelmCard shortA = textCard(QStringLiteral("1234567"));
    VelmCard shortB = textCard(QStringLiteral("1234567"));
    VelmCard otherSize = kindCard(CardKind::file, QString());
    otherSize.filePath = write(QStringLiteral("c.bin"), "other bytes!");
    VelmCard sameSizeOtherBytes = kindCard(CardKind::file, QString());
    sameSizeOtherBytes.filePath = write(QStringLiteral("d.bin"), "sama bytes");
    VelmCard missing = fileA;
    missing.id = QUuid::createUuid();
    missing.fileIsMissing = true;
    VelmCard linkA = kindCard(CardKind::link, QStringLiteral("eight characters here"));

    int hashed = 0;
    const auto size = [](const QString& path) -> std::optional<qint64> {
        QFileInfo info(path);
        return info.isFile() ? std::optional(info.size()) : std::nullopt;
    };
    const auto hash = [&hashed](const QString& path) {
        ++hashed;
        return DuplicateFinder::contentHash(path);
    };
    const QList<VelmCard> cards{fileA, textA, fileB, textB, textCase, shortA, shortB, otherSize, sameSizeOtherBytes,
                                missing, linkA};
    const auto groups = DuplicateFinder::duplicateGroups(cards, size, hash);
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups.at(0), (QList<QUuid>{fileA.id, fileB.id}));
    EXPECT_EQ(groups.at(1), (QList<QUuid>{textA.id, textB.id}));
    // Only files sharing a size are read; the one of a unique size never is.
    EXPECT_EQ(hashed, 3);
    EXPECT_EQ(DuplicateFinder::contentHash(storage.filePath(QStringLiteral("none"))), std::nullopt);
    EXPECT_EQ(DuplicateFinder::contentHash(write(QStringLiteral("empty"), QByteArray())),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    // A file that opens but cannot be read has no hash, not the hash of the bytes before the
    // failure (the kernel refuses reads of this one at its start).
    EXPECT_EQ(DuplicateFinder::contentHash(QStringLiteral("/proc/self/mem")), std::nullopt);
}

// A store with cards on the default canvas and on one other canvas.
struct VisibleFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), storage.libraryRoot(), false, std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    QUuid other = QUuid::createUuid();
};

TEST(VelmStoreVisibleCards, TheCanvasOnScreenAndTheFiltersDecideWordsDoNot)
{
    VisibleFixture f;
    const VelmCard note = textCard(QStringLiteral("a note about harbours"));
    const VelmCard link = kindCard(CardKind::link, QStringLiteral("https://example.org/harbour"));
    const VelmCard linkTwice = kindCard(CardKind::link, QStringLiteral("http://www.example.org/harbour/"));
    VelmCard elsewhere = kindCard(CardKind::link, QStringLiteral("https://elsewhere.org"));
    elsewhere.boardID = f.other;
    f.store->setCards({note, link, linkTwice, elsewhere});

    const auto ids = [&] {
        QList<QUuid> result;
        for (const VelmCard& card : f.store->visibleCards())
            result.append(card.id);
        return result;
    };
    EXPECT_EQ(ids(), (QList<QUuid>{note.id, link.id, linkTwice.id}));
    f.store->setQuery(QStringLiteral("/link nothing-matches"));
    EXPECT_EQ(ids(), (QList<QUuid>{link.id, linkTwice.id}));
    f.store->setQuery(QStringLiteral("/duplicate"));
    EXPECT_EQ(ids(), (QList<QUuid>{link.id, linkTwice.id}));
    f.store->setActiveBoardID(f.other);
    EXPECT_TRUE(ids().isEmpty());
    f.store->setQuery(QString());
    EXPECT_EQ(ids(), QList<QUuid>{elsewhere.id});

    // Reading twice without a change gives the same list; a change of the cards refreshes it.
    const QList<VelmCard>* first = &f.store->visibleCards();
    EXPECT_EQ(first, &f.store->visibleCards());
    VelmCard moved = note;
    moved.boardID = f.other;
    f.store->setCard(moved);
    EXPECT_EQ(ids(), (QList<QUuid>{note.id, elsewhere.id}));
}

// The shown list is mended from the cards each change replaced or added; after every change
// of a table of them, read at once or a few together, it holds what picking again from every
// card gives: the same cards, in the card list's order, none twice.
TEST(VelmStoreVisibleCards, AMendedListIsWhatPickingAgainGivesAfterEveryChange)
{
    VisibleFixture f;
    VelmStore& store = *f.store;
    QList<VelmCard> cards;
    for (int i = 0; i < 8; ++i) {
        VelmCard card = kindCard(i % 3 == 2 ? CardKind::link : CardKind::text, QStringLiteral("card %1").arg(i));
        card.id = QUuid::createUuid();
        if (i % 2 == 1)
            card.boardID = f.other;
        cards << card;
    }
    store.setCards(cards);
    const auto at = [&](qsizetype i) { return store.cards().at(i); };
    const auto edited = [&](qsizetype i, const std::function<void(VelmCard&)>& edit) {
        VelmCard card = at(i);
        edit(card);
        return card;
    };
    const auto fresh = [&](CardKind kind, const std::optional<QUuid>& board) {
        VelmCard card = kindCard(kind, QStringLiteral("new"));
        card.id = QUuid::createUuid();
        card.boardID = board;
        return card;
    };
    struct Step
    {
        const char* name;
        std::function<void()> change;
        bool readAfter = true;
    };
    const QList<Step> steps{
        {"a shown card edited", [&] { store.setCard(edited(0, [](VelmCard& c) { c.body = QStringLiteral("edited"); })); }},
        {"a shown card moved away", [&] { store.setCard(edited(2, [&](VelmCard& c) { c.boardID = f.other; })); }},
        {"a card moved in between shown ones", [&] { store.setCard(edited(3, [](VelmCard& c) { c.boardID.reset(); })); }},
        {"a hidden card edited", [&] { store.setCard(edited(5, [](VelmCard& c) { c.title = QStringLiteral("t"); })); }},
        {"cards added on both canvases",
         [&] { store.appendCards({fresh(CardKind::text, std::nullopt), fresh(CardKind::link, f.other),
                                  fresh(CardKind::image, std::nullopt)}); }},
        {"several changed and added at once", [&] {
             LibraryHost::CardChanges changes;
             changes.changed.emplace_back(6, edited(6, [](VelmCard& c) { c.body = QStringLiteral("six"); }));
             changes.changed.emplace_back(1, edited(1, [](VelmCard& c) { c.boardID.reset(); }));
             changes.changed.emplace_back(4, edited(4, [&](VelmCard& c) { c.boardID = f.other; }));
             changes.added << fresh(CardKind::text, std::nullopt);
             store.changeCards(std::move(changes));
         }},
        {"two changes read together, first", [&] { store.setCard(edited(7, [](VelmCard& c) { c.boardID.reset(); })); }, false},
        {"two changes read together, second: the same card again",
         [&] { store.setCard(edited(7, [&](VelmCard& c) { c.boardID = f.other; c.body = QStringLiteral("back"); })); }},
        {"a card removed", [&] {
             QList<VelmCard> fewer = store.cards();
             fewer.removeAt(1);
             store.setCards(fewer);
         }},
        {"a search for links, then a note becomes a link", [&] {
             store.setQuery(QStringLiteral("/link"));
             (void)store.visibleCards();
             store.setCard(edited(0, [](VelmCard& c) { c.kind = CardKind::link; }));
         }},
        {"a link becomes a note while the search stands", [&] {
             for (qsizetype i = 0; i < store.cards().size(); ++i) {
                 if (at(i).kind == CardKind::link && !at(i).boardID) {
                     store.setCard(edited(i, [](VelmCard& c) { c.kind = CardKind::text; }));
                     return;
                 }
             }
         }},
        {"more changes than are kept, read together", [&] {
             store.setQuery(QString());
             (void)store.visibleCards();
             for (int round = 0; round < 20; ++round)
                 store.setCard(edited(round % store.cards().size(), [round](VelmCard& c) {
                     c.body = QStringLiteral("round %1").arg(round);
                     c.boardID = round % 3 == 0 ? std::nullopt : std::optional<QUuid>(c.boardID);
                 }));
         }},
        {"the duplicates filter, then a card changed", [&] {
             store.setQuery(QStringLiteral("/duplicate"));
             (void)store.visibleCards();
             store.setCard(edited(0, [&](VelmCard& c) { c.body = at(2).body; c.kind = at(2).kind; }));
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        if (!step.readAfter)
            continue;
        const QList<VelmCard> shown = store.visibleCards();
        VelmStore_VisibleCards again(store);
        EXPECT_EQ(shown, again.visibleCards());
        QSet<QUuid> once;
        for (const VelmCard& card : shown)
            EXPECT_TRUE(!once.contains(card.id) && (once.insert(card.id), true)) << "shown twice";
    }
}

// Another program rewrites a file and no card changes: the next look through the duplicates
// filter measures the file as it is now.
TEST(VelmStoreVisibleCards, AFileChangedOutsideIsMeasuredAnewWithoutAnyCardChange)
{
    VisibleFixture f;
    VelmStore_VisibleCards& visible = f.store->visibleCardFeature();
    const QString later = f.storage.filePath(QStringLiteral("later.bin"));
    EXPECT_EQ(visible.fileSize(later), std::nullopt);
    ASSERT_TRUE(test::writeFile(later, "1234"));
    EXPECT_EQ(visible.fileSize(later), std::optional<qint64>(4));

    VelmCard a = kindCard(CardKind::file, QString());
    a.filePath = f.storage.filePath(QStringLiteral("a.pdf"));
    VelmCard b = kindCard(CardKind::file, QString());
    b.filePath = f.storage.filePath(QStringLiteral("b.pdf"));
    ASSERT_TRUE(test::writeFile(*a.filePath, "the same report"));
    ASSERT_TRUE(test::writeFile(*b.filePath, "a draft"));
    f.store->setCards({a, b});
    f.store->setQuery(QStringLiteral("/duplicate"));
    EXPECT_TRUE(f.store->visibleCards().isEmpty());

    ASSERT_TRUE(test::writeFile(*b.filePath, "the same report"));
    // The person clears the filter and types it again; the canvas reads the list each time.
    f.store->setQuery(QString());
    EXPECT_EQ(f.store->visibleCards().size(), 2);
    f.store->setQuery(QStringLiteral("/duplicate"));
    EXPECT_EQ(f.store->visibleCards().size(), 2);
    EXPECT_EQ(f.store->visibleCardFeature().duplicateCardIDs(), (QSet<QUuid>{a.id, b.id}));
}

TEST(VelmStoreVisibleCards, DuplicateFilesAreFoundAndEditedOnesDropOut)
{
    VisibleFixture f;
    VelmCard a = kindCard(CardKind::file, QString());
    a.filePath = f.storage.filePath(QStringLiteral("a.pdf"));
    VelmCard b = kindCard(CardKind::file, QString());
    b.filePath = f.storage.filePath(QStringLiteral("b.pdf"));
    ASSERT_TRUE(test::writeFile(*a.filePath, "pdf bytes"));
    ASSERT_TRUE(test::writeFile(*b.filePath, "pdf bytes"));
    f.store->setCards({a, b});
    EXPECT_EQ(f.store->visibleCardFeature().duplicateCardIDs(), (QSet<QUuid>{a.id, b.id}));

    // Same size, other bytes, a moment later so the file's time differs too.
    QThread::msleep(20);
    ASSERT_TRUE(test::writeFile(*b.filePath, "pdf bytez"));
    f.store->setCards({a, b});
    EXPECT_TRUE(f.store->visibleCardFeature().duplicateCardIDs().isEmpty());
}

// The card last used is the visible one whose latest page visit, edit or (never edited)
// creation is latest; the first in order wins a tie.
TEST(VelmStoreLastUsedCard, TheLatestVisitEditOrCreationAmongTheVisibleCardsWins)
{
    constexpr Timestamp day = 86400;
    constexpr Timestamp today = 800000000;
    const auto visitedAt = [](Timestamp when) {
        return std::optional(QList<LinkVisit>{LinkVisit{.visitedAt = when - 5 * 86400}, LinkVisit{.visitedAt = when}});
    };
    VelmCard visitedYesterday = kindCard(CardKind::link, QStringLiteral("https://example.org"));
    visitedYesterday.createdAt = today - 30 * day;
    visitedYesterday.linkHistory = visitedAt(today - day);
    VelmCard editedTheDayBefore = textCard(QStringLiteral("a note"));
    editedTheDayBefore.createdAt = today - 30 * day;
    editedTheDayBefore.editedAt = today - 2 * day;
    VelmCard madeToday = textCard(QStringLiteral("made today, never edited"));
    madeToday.createdAt = today;
    VelmCard alsoMadeToday = madeToday;
    alsoMadeToday.id = QUuid::createUuid();
    VelmCard editedLaterElsewhere = editedTheDayBefore;
    editedLaterElsewhere.id = QUuid::createUuid();
    editedLaterElsewhere.editedAt = today + day;

    struct Case
    {
        const char* name;
        QList<VelmCard> cards;
        std::optional<QUuid> expected;
    };
    const QUuid other = QUuid::createUuid();
    editedLaterElsewhere.boardID = other;
    const QList<Case> cases{
        {"a page visited yesterday beats a note edited the day before",
         {editedTheDayBefore, visitedYesterday}, visitedYesterday.id},
        {"a card never edited counts from its creation", {visitedYesterday, madeToday}, madeToday.id},
        {"the first in order wins a tie", {madeToday, alsoMadeToday}, madeToday.id},
        {"cards of another canvas do not count", {editedTheDayBefore, editedLaterElsewhere}, editedTheDayBefore.id},
        {"an empty canvas has none", {editedLaterElsewhere}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VisibleFixture f;
        f.store->setCards(c.cards);
        EXPECT_EQ(f.store->lastUsedCard(), c.expected);
    }

    // A search that hides every card leaves nothing to go back to.
    VisibleFixture f;
    f.store->setCards({editedTheDayBefore, visitedYesterday});
    f.store->setQuery(QStringLiteral("/file"));
    EXPECT_EQ(f.store->lastUsedCard(), std::nullopt);
}

}  // namespace
}  // namespace tivorel
