#include "store/outsideedits/LineMerge.h"

#include <gtest/gtest.h>

using namespace tivorel;
using LineMerge::Clash;
using LineMerge::Hunk;

namespace {

QString lines(std::initializer_list<const char*> list)
{
    QStringList result;
    for (const char* line : list)
        result << QString::fromUtf8(line);
    return result.join(QLatin1Char('\n'));
}

}  // namespace

TEST(LineMerge, Hunks)
{
    EXPECT_EQ(LineMerge::hunks({QString()}, {QStringLiteral("p"), QStringLiteral("q")}),
              (QList<Hunk>{{0, 1, {QStringLiteral("p"), QStringLiteral("q")}}}));
    EXPECT_EQ(LineMerge::hunks({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")},
                               {QStringLiteral("a"), QStringLiteral("c"), QStringLiteral("d")}),
              (QList<Hunk>{{1, 2, {}}, {3, 3, {QStringLiteral("d")}}}));
    EXPECT_TRUE(LineMerge::hunks({}, {}).isEmpty());
}

TEST(LineMerge, Merges)
{
    struct Case
    {
        const char* name;
        std::optional<QString> base;
        QString mine;
        QString theirs;
        bool theirsWins;
        QString text;
        QList<Clash> clashes;
    };
    const QString abc = lines({"a", "b", "c"});
    const Case cases[] = {
        {"same on both sides", lines({"z"}), lines({"x"}), lines({"x"}), true, lines({"x"}), {}},
        {"no base", std::nullopt, lines({"m"}), lines({"t"}), true, lines({"t"}), {{lines({"t"}), lines({"m"})}}},
        {"no base, mine wins", std::nullopt, lines({"m"}), lines({"t"}), false, lines({"m"}), {{lines({"m"}), lines({"t"})}}},
        {"only theirs changed", abc, abc, lines({"a", "B", "c"}), false, lines({"a", "B", "c"}), {}},
        {"neighbouring lines", abc, lines({"a", "B", "c"}), lines({"a", "b", "C"}), true, lines({"a", "B", "C"}), {}},
        {"same line differently", abc, lines({"a", "M", "c"}), lines({"a", "T", "c"}), true, lines({"a", "T", "c"}),
         {{QStringLiteral("T"), QStringLiteral("M")}}},
        {"same change", abc, lines({"a", "X", "c", "d"}), lines({"a", "X", "c"}), true, lines({"a", "X", "c", "d"}), {}},
        {"inserts, mine first", lines({"a", "b"}), lines({"a", "x", "b"}), lines({"a", "y", "b"}), false,
         lines({"a", "x", "y", "b"}), {}},
        {"inserts, theirs first", lines({"a", "b"}), lines({"a", "x", "b"}), lines({"a", "y", "b"}), true,
         lines({"a", "y", "x", "b"}), {}},
        {"same insert once", lines({"a", "b"}), lines({"a", "x", "b"}), lines({"a", "x", "b"}), true, lines({"a", "x", "b"}), {}},
        {"same blank insert twice", lines({"a", "b"}), lines({"a", "", "k", "b"}), lines({"a", "", "b"}), true,
         lines({"a", "", "", "k", "b"}), {}},
        {"deleter wins", abc, lines({"a", "c"}), lines({"a", "B", "c"}), false, lines({"a", "c"}),
         {{QString(), QStringLiteral("B")}}},
        {"changer wins", abc, lines({"a", "c"}), lines({"a", "B", "c"}), true, lines({"a", "B", "c"}),
         {{QStringLiteral("B"), QString()}}},
        {"trailing line break", QStringLiteral("x"), QStringLiteral("x\n"), QStringLiteral("x"), true, QStringLiteral("x\n"), {}},
        {"canonical equivalence", QStringLiteral("e\u0301"), QStringLiteral("\u00e9"), QStringLiteral("e\u0301"), true,
         QStringLiteral("\u00e9"), {}},
    };
    for (const Case& c : cases) {
        const LineMerge::Outcome outcome = LineMerge::merge(c.base, c.mine, c.theirs, c.theirsWins);
        EXPECT_EQ(outcome.text, c.text) << c.name;
        EXPECT_EQ(outcome.clashes, c.clashes) << c.name;
    }
}

TEST(LineMerge, CarriageReturnsSurvive)
{
    const QString base = QStringLiteral("a\r\nb\r\nc");
    const auto outcome = LineMerge::merge(base, QStringLiteral("A\r\nb\r\nc"), QStringLiteral("a\r\nb\r\nC"), true);
    EXPECT_EQ(outcome.text, QStringLiteral("A\r\nb\r\nC"));
    EXPECT_TRUE(outcome.clashes.isEmpty());
}
