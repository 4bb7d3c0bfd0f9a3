#include "window/sidebar/SidebarTree.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// A row as "kind:name:depth:place", readable when a list differs.
QStringList shown(const QList<SidebarRow>& rows)
{
    QStringList lines;
    for (const SidebarRow& row : rows) {
        switch (row.kind) {
        case SidebarRow::Kind::favouritesHeader:
            lines << QStringLiteral("[Favourites]");
            break;
        case SidebarRow::Kind::canvasesHeader:
            lines << QStringLiteral("[Canvases]");
            break;
        case SidebarRow::Kind::newCanvas:
            lines << QStringLiteral("[New]");
            break;
        case SidebarRow::Kind::canvas:
            lines << QStringLiteral("%1:%2%3%4")
                         .arg(row.name)
                         .arg(row.depth)
                         .arg(row.place == SidebarRowPlace::favourite ? QStringLiteral("f") : QStringLiteral("l"))
                         .arg(row.hasChildren ? QStringLiteral("+") : QString());
            break;
        }
    }
    return lines;
}

TEST(SidebarTree, RowsFollowTheSectionsAndWhatIsExpanded)
{
    const SidebarCanvas child{QUuid::createUuid(), QStringLiteral("Child")};
    const SidebarCanvas trip{QUuid::createUuid(), QStringLiteral("Trip"), {}, false, {child}};
    const SidebarCanvas work{QUuid::createUuid(), QStringLiteral("Work")};
    const SidebarCanvas starred{QUuid::createUuid(), QStringLiteral("Starred"), {}, false, {child}};

    SidebarContent plain{QStringLiteral("Inbox")};
    plain.roots = {trip, work};
    SidebarContent withFavourite = plain;
    withFavourite.pinned = {starred};

    struct Case
    {
        const char* name;
        SidebarContent content;
        SidebarExpansion expansion;
        QStringList rows;
    };
    const QList<Case> cases{
        {"no favourites: no Favourites header", plain, {},
         {QStringLiteral("Inbox:0l"), QStringLiteral("[Canvases]"), QStringLiteral("Trip:0l+"), QStringLiteral("Work:0l"),
          QStringLiteral("[New]")}},
        {"an expanded canvas shows its children one level down", plain, {{trip.id}},
         {QStringLiteral("Inbox:0l"), QStringLiteral("[Canvases]"), QStringLiteral("Trip:0l+"), QStringLiteral("Child:1l"),
          QStringLiteral("Work:0l"), QStringLiteral("[New]")}},
        {"favourites first; the expansion is shared by both sections", withFavourite, {{trip.id, starred.id}},
         {QStringLiteral("Inbox:0l"), QStringLiteral("[Favourites]"), QStringLiteral("Starred:0f+"),
          QStringLiteral("Child:1f"), QStringLiteral("[Canvases]"), QStringLiteral("Trip:0l+"), QStringLiteral("Child:1l"),
          QStringLiteral("Work:0l"), QStringLiteral("[New]")}},
        {"folded sections keep their headers", withFavourite, {{trip.id}, false, false},
         {QStringLiteral("Inbox:0l"), QStringLiteral("[Favourites]"), QStringLiteral("[Canvases]")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shown(sidebarRows(c.content, c.expansion)), c.rows) << c.name;
}

TEST(SidebarTree, RowKeysNameCanvasesOrTheDefaultOne)
{
    const QUuid id = QUuid::fromString(QStringLiteral("{3f2504e0-4f89-11d3-9a0c-0305e82c3301}"));
    EXPECT_EQ(sidebarRowKey(id), QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301"));
    EXPECT_EQ(sidebarRowKey(std::nullopt), QStringLiteral("default"));
    EXPECT_EQ(canvasIDFromRowKey(QStringLiteral("3F2504E0-4F89-11D3-9A0C-0305E82C3301")), id);
    EXPECT_EQ(canvasIDFromRowKey(QStringLiteral("3f2504e0-4f89-11d3-9a0c-0305e82c3301")), id);
    for (const QString& text : {QStringLiteral("default"), QStringLiteral("hello"), QString(),
                                QStringLiteral("00000000-0000-0000-0000-000000000000")})
        EXPECT_EQ(canvasIDFromRowKey(text), std::nullopt) << qPrintable(text);
}

TEST(SidebarTree, ADraggedCanvasLandsByThePointersHeight)
{
    struct Case
    {
        double y;
        bool canNest;
        BoardDropPlacement placement;
    };
    const QList<Case> cases{
        {5, true, BoardDropPlacement::before},   {9.9, false, BoardDropPlacement::before},
        {10, true, BoardDropPlacement::nest},    {24, true, BoardDropPlacement::nest},
        {10, false, BoardDropPlacement::after},  {24, false, BoardDropPlacement::after},
        {24.5, true, BoardDropPlacement::after}, {30, true, BoardDropPlacement::after},
    };
    for (const Case& c : cases)
        EXPECT_EQ(boardDropPlacement(c.y, c.canNest), c.placement) << c.y << " " << c.canNest;
}

}  // namespace
}  // namespace tivorel
