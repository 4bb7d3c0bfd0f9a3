#include "canvas/cardview/logic/ToDoLedNote.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/CardHeaderTitleSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tivorel {

TEST(ToDoLedNote, NamesANoteByItsItems)
{
    const ResolvedLanguage before = Localized::language();
    Localized::setLanguage(ResolvedLanguage::chinese);
    struct Case {
        std::string what;
        QString body;
        std::optional<QString> name;
    };
    const std::vector<Case> cases = {
        {"one open item", u"- [ ] Buy milk"_qs, u"Buy milk"_qs},
        {"several open: the first open one and their count",
         u"- [x] Done already\n- [ ] Call the plumber about the kitchen sink\n- [ ] Pay rent\n- [ ] Water"_qs,
         u"Call the plumber … 等 3 项"_qs},
        {"all done, one", u"- [x] Buy milk"_qs, u"Buy milk（已完成）"_qs},
        {"all done, several, first blank", u"- [x] \n- [X] Pay rent"_qs, u"待办 等 2 项（已完成）"_qs},
        {"all done, several", u"- [x] Buy milk\n- [X] Pay rent"_qs, u"Buy milk 等 2 项（已完成）"_qs},
        {"plain first line, to-dos after", u"Shopping\n- [ ] Buy milk"_qs, std::nullopt},
        {"a bullet first", u"- Buy milk\n- [ ] Pay rent"_qs, std::nullopt},
        {"items inside a fence do not count", u"- [ ] Pack\n```\n- [ ] not an item\n```"_qs, u"Pack"_qs},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ToDoLedNote::name(c.body), c.name);
    }
    Localized::setLanguage(before);
}

TEST(ToDoLedNote, ItemsKeepTheirIndentAndTicks)
{
    const QList<ToDoLedNote::Item> items = ToDoLedNote::items(u"- [ ] top\n  - [x] inner\n\t- [ ] tabbed\nplain"_qs);
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items.at(0), (ToDoLedNote::Item{u"top"_qs, false, 0}));
    EXPECT_EQ(items.at(1), (ToDoLedNote::Item{u"inner"_qs, true, 2}));
    EXPECT_EQ(items.at(2), (ToDoLedNote::Item{u"tabbed"_qs, false, 4}));
}

TEST(ToDoLedNote, AnUntitledToDoNoteIsTitledByItsItems)
{
    const ResolvedLanguage before = Localized::language();
    Localized::setLanguage(ResolvedLanguage::english);
    VelmCard note{.kind = CardKind::text, .body = u"---\ntimes: {}\n---\n- [ ] Buy milk\n- [ ] Pay rent"_qs};
    EXPECT_EQ(CardHeaderTitleSupport::baseTitle(note), u"Buy milk (2 items)"_qs);
    note.title = u"Errands"_qs;
    EXPECT_EQ(CardHeaderTitleSupport::baseTitle(note), u"Errands"_qs);
    Localized::setLanguage(before);
}

}  // namespace tivorel
