#include "canvas/cardview/logic/CompactLineMarkers.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(CompactLineMarkers, EachKindShowsItsMarkerAndNumbersCountPerList)
{
    using K = WritingBlockKind;
    const QList<K> kinds{K::title(),        K::numberedList(), K::numberedList(), K::paragraph(),
                         K::numberedList(), K::bulletedList(), K::todo(false),    K::todo(true),
                         K::quote(),        K::heading(2),     K::code()};
    const QStringList expected{QString(), QStringLiteral("1."), QStringLiteral("2."), QString(),
                               QStringLiteral("1."), QStringLiteral("•"), QStringLiteral("☐"), QStringLiteral("☑"),
                               QStringLiteral("▍"), QStringLiteral("H2"), QStringLiteral("‹›")};
    EXPECT_EQ(compactLineMarkers(kinds), expected);
}

}  // namespace
}  // namespace tivorel
