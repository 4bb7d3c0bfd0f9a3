#include "tests/store/layout/LayoutTestStore.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::LayoutTestStore;
using test::testID;

TEST(Selection, SomethingIsPickedBySelectionOrMultiSelection)
{
    LayoutTestStore store;
    EXPECT_FALSE(store.selection().hasSomethingPicked());
    store.selected = testID(1);
    EXPECT_TRUE(store.selection().hasSomethingPicked());
    store.selected.reset();
    store.selection().toggleMultiSelection(testID(2));
    EXPECT_TRUE(store.selection().hasSomethingPicked());
    store.selection().toggleMultiSelection(testID(2));
    EXPECT_TRUE(store.picked.isEmpty());
    EXPECT_FALSE(store.selection().hasSomethingPicked());
}

TEST(Selection, ChangingTheSelectionMarksCardsLookedAtAndEndsEditing)
{
    struct Case
    {
        const char* name;
        std::optional<QUuid> previous;
        std::optional<QUuid> current;
        std::optional<QUuid> editing;
        bool marked;
        std::optional<QUuid> editingAfter;
    };
    const std::vector<Case> cases = {
        {"a new card is looked at", testID(1), testID(2), std::nullopt, true, std::nullopt},
        {"the same card again is not looked at again but ends another card's editing", testID(1), testID(1), testID(3),
         false, std::nullopt},
        {"editing of the selected card goes on", std::nullopt, testID(1), testID(1), true, testID(1)},
        {"no selection marks nothing and ends any editing", testID(1), std::nullopt, testID(1), false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LayoutTestStore store;
        store.editingInPlace = c.editing;
        store.selected = c.current;
        store.selection().selectedIDChanged(c.previous, c.current);
        EXPECT_EQ(!store.lookedAt.isEmpty(), c.marked);
        if (c.marked) {
            EXPECT_EQ(store.lookedAt.first(), QList<QUuid>{*c.current});
        }
        EXPECT_EQ(store.editingInPlace, c.editingAfter);
    }

    LayoutTestStore store;
    store.selection().filledCardIDChanged(testID(1), testID(1));
    store.selection().filledCardIDChanged(std::nullopt, std::nullopt);
    EXPECT_TRUE(store.lookedAt.isEmpty());
    store.selection().filledCardIDChanged(testID(1), testID(2));
    EXPECT_EQ(store.lookedAt, QList<QList<QUuid>>{{testID(2)}});
}

}  // namespace
}  // namespace tivorel
