#include "tests/writing/WritingPrinters.h"
#include "writing/document/WritingFolds.h"
#include "writing/markdown/WritingImageScan.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::K;
using Range = std::optional<std::pair<int, int>>;

TEST(WritingFolds, HeadingsFoldToTheNextHeadingOfTheirLevel)
{
    const QList<WritingBlockKind> kinds = {K::heading(1), K::paragraph(), K::heading(2), K::paragraph(), K::heading(1)};
    const QList<int> depths(5, 0);
    EXPECT_EQ(WritingFolds::children(0, kinds, depths), (Range{{1, 3}}));
    EXPECT_EQ(WritingFolds::children(2, kinds, depths), (Range{{3, 3}}));
    EXPECT_EQ(WritingFolds::children(4, kinds, depths), std::nullopt);
    EXPECT_EQ(WritingFolds::children(1, kinds, depths), std::nullopt);
    EXPECT_EQ(WritingFolds::children(9, kinds, depths), std::nullopt);
    EXPECT_EQ(WritingFolds::hiddenLines({0, 2}, kinds, depths), (QSet<int>{1, 2, 3}));
}

TEST(WritingFolds, ListItemsFoldDeeperItems)
{
    const QList<WritingBlockKind> kinds = {K::bulletedList(), K::bulletedList(), K::todo(true), K::paragraph(), K::bulletedList()};
    const QList<int> depths = {0, 1, 2, 1, 1};
    EXPECT_EQ(WritingFolds::children(0, kinds, depths), (Range{{1, 2}}));
    EXPECT_EQ(WritingFolds::children(0, kinds, {0, 1}), (Range{{1, 1}}));
    EXPECT_EQ(WritingFolds::children(3, kinds, depths), std::nullopt);
    EXPECT_EQ(WritingFolds::children(0, {K::quote(), K::quote()}, {0, 1}), std::nullopt);
}

TEST(WritingTableOfContents, Markers)
{
    for (const QString& marker : {u"  [TOC] "_qs, u"[[_TOC_]]"_qs, u"[[toc]]"_qs})
        EXPECT_TRUE(WritingTableOfContents::isMarker(marker)) << marker.toStdString();
    EXPECT_FALSE(WritingTableOfContents::isMarker(u"[toc] x"_qs));
    EXPECT_EQ(WritingTableOfContents::none().rowHeight, 26);
}

TEST(WritingNameLine, SkipsBlankAndImageLines)
{
    const QStringList lines = {u""_qs, u"![p](a.png)"_qs, u"Title"_qs, u"text"_qs};
    EXPECT_EQ(WritingNameLine::index(lines), 2);
    EXPECT_EQ(WritingNameLine::index({u" "_qs, u"![p](a.png)"_qs}), 0);
    EXPECT_EQ(WritingNameLine::index({}), 0);
    EXPECT_EQ(WritingNameLine::highestLanding(1, 1, lines), 0);
    EXPECT_EQ(WritingNameLine::highestLanding(3, 3, lines), 3);
    EXPECT_EQ(WritingNameLine::highestLanding(1, 2, lines), 3);
    EXPECT_EQ(WritingNameLine::highestLanding(7, 7, lines), 3);
}

TEST(WritingImageScan, FindsImageLines)
{
    const QStringList lines = {u"![alt](pics/a.png)"_qs, u"  ![](b.jpg)  "_qs, u"![a](with space.png)"_qs, u"text ![a](c.png)"_qs, u"![x](d.png)"_qs};
    const auto blocks = WritingImageScan::blocks(lines, QList<WritingBlockKind>{K::paragraph(), K::paragraph(), K::paragraph(), K::paragraph(), K::code()});
    ASSERT_EQ(blocks.size(), 1);
    EXPECT_EQ(blocks[0], (WritingImageScan::Block{0, u"alt"_qs, u"pics/a.png"_qs}));
    // An indented image line does not begin with "![" and is not one.
    EXPECT_EQ(WritingImageScan::blocks({u"![](b.jpg)"_qs}).size(), 1);
}

}  // namespace
}  // namespace tivorel
