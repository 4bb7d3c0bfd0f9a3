#include "tests/store/content/ContentTestStore.h"
#include "app/Localization.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct LinkStartPageTest : ::testing::Test
{
    LinkStartPageTest() { Localized::setLanguage(ResolvedLanguage::chinese); }

    test::TempStorage storage;
    test::ContentTestStore store{storage.path()};
    const QUuid board = QUuid::createUuid();

    QUuid link(const QString& address, std::optional<QUuid> on, Timestamp created,
                   const QList<std::pair<QString, Timestamp>>& visits = {})
    {
        VelmCard card{.kind = CardKind::link, .body = address, .createdAt = created, .boardID = on};
        QList<LinkVisit> history;
        for (const auto& [url, at] : visits)
            history << LinkVisit{.url = url, .visitedAt = at};
        if (!visits.isEmpty())
            card.linkHistory = history;
        return store.add(card);
    }
    static QStringList hosts(const QList<LinkStartData::Site>& sites)
    {
        QStringList names;
        for (const LinkStartData::Site& site : sites)
            names << site.host + u'=' + site.name;
        return names;
    }
    static QStringList addresses(const QList<LinkStartData::Page>& pages)
    {
        QStringList list;
        for (const LinkStartData::Page& page : pages)
            list << page.address;
        return list;
    }
};

TEST_F(LinkStartPageTest, NothingToSuggestWithoutLinks)
{
    EXPECT_EQ(store.linkStartPage().linkStartData(std::nullopt), LinkStartData{});
    link(QStringLiteral("  "), std::nullopt, 1, {{QStringLiteral("https://x.example"), 5}});
    EXPECT_EQ(store.linkStartPage().linkStartData(std::nullopt), LinkStartData{});
}

TEST_F(LinkStartPageTest, FrequentSitesCountEveryAddressButNeverSearches)
{
    link(QStringLiteral("https://www.github.com/a"), board, 1,
         {{QStringLiteral("https://github.com/b"), 2}, {QStringLiteral("https://www.google.com/search?q=x"), 3}});
    link(QStringLiteral("https://gist.github.com"), std::nullopt, 2);
    link(QStringLiteral("https://zeta.example"), std::nullopt, 3);
    link(QStringLiteral("https://alpha.example"), std::nullopt, 4);
    for (int i = 0; i < 5; ++i)
        link(QStringLiteral("https://h%1.example").arg(i), std::nullopt, 10 + i);

    const LinkStartData data = store.linkStartPage().linkStartData(board);
    EXPECT_EQ(hosts(data.frequent),
              (QStringList{QStringLiteral("github.com=GitHub"), QStringLiteral("alpha.example=alpha.example"),
                           QStringLiteral("gist.github.com=gist.github.com"), QStringLiteral("h0.example=h0.example"),
                           QStringLiteral("h1.example=h1.example"), QStringLiteral("h2.example=h2.example"),
                           QStringLiteral("h3.example=h3.example")}));
    // The search itself is a visited page.
    EXPECT_TRUE(addresses(data.visited).contains(QStringLiteral("https://www.google.com/search?q=x")));
}

TEST_F(LinkStartPageTest, PagesOnThisCanvasAndVisitedPages)
{
    link(QStringLiteral("https://old.example"), board, 1, {{QStringLiteral("https://Same.example/"), 5}});
    const QUuid newer = link(QStringLiteral("https://new.example"), board, 2,
                           {{QStringLiteral("https://same.example"), 9}, {QStringLiteral("https://b.example"), 7}});
    link(QStringLiteral("https://elsewhere.example"), std::nullopt, 3);
    QList<VelmCard> cards = store.cards();
    cards[1].lastPreviewURL = QStringLiteral("https://new.example/shown");
    store.setCards(cards);

    const LinkStartData data = store.linkStartPage().linkStartData(board);
    EXPECT_EQ(addresses(data.onCanvas),
              (QStringList{QStringLiteral("https://new.example/shown"), QStringLiteral("https://old.example")}));
    EXPECT_EQ(data.onCanvas[0].host, QStringLiteral("new.example"));
    EXPECT_EQ(data.onCanvas[0].title, QStringLiteral("new.example"));
    EXPECT_EQ(addresses(data.visited), (QStringList{QStringLiteral("https://same.example"), QStringLiteral("https://b.example")}));
    EXPECT_EQ(data.visited[0].cardID, newer);
    EXPECT_EQ(data.visited[0].when, 9);
}

TEST_F(LinkStartPageTest, TheQuoteComesFromTheNewestNoteTakenFromThePage)
{
    const QUuid pageID = link(QStringLiteral("https://a.example"), std::nullopt, 1);
    EXPECT_FALSE(store.linkStartPage().quoteTaken(pageID));

    struct Case
    {
        const char* name;
        QString body;
        std::optional<QString> quote;
    };
    const std::vector<Case> cases{
        {"quoted passage", QStringLiteral("\n  > A fine line  \n"), QStringLiteral("“A fine line”")},
        {"links, attributions and addresses are skipped",
         QStringLiteral("> [source](https://a.example)\n— someone\nhttps://a.example"), std::nullopt},
        {"only the first marker run goes", QStringLiteral("> > nested"), QStringLiteral("“> nested”")},
    };
    Timestamp created = 10;
    for (const Case& c : cases) {
        VelmCard note{.kind = CardKind::text, .body = c.body, .createdAt = created++};
        note.capturedFromCardID = pageID;
        store.add(note);
        EXPECT_EQ(store.linkStartPage().quoteTaken(pageID), c.quote) << c.name;
    }
}

}  // namespace
}  // namespace tivorel
