#include "canvas/cardview/logic/CardProvenance.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/ConflictMark.h"
#include "store/records/SyncClash.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

namespace tivorel {
namespace {

struct EnglishInThisTest
{
    ResolvedLanguage before = Localized::language();
    EnglishInThisTest() { Localized::setLanguage(ResolvedLanguage::english); }
    ~EnglishInThisTest() { Localized::setLanguage(before); }
};

VelmCard madeAt(double createdAt, std::optional<double> editedAt = std::nullopt)
{
    VelmCard c{.kind = CardKind::text, .body = QStringLiteral("words")};
    c.createdAt = createdAt;
    c.editedAt = editedAt;
    return c;
}

TEST(CardProvenance, TheFirstOriginThatHoldsIsTold)
{
    EnglishInThisTest english;
    const auto clash = QList<SyncClash>{SyncClash{1, QStringLiteral("here"), QStringLiteral("there"), false}};
    struct Case
    {
        const char* what;
        std::function<void(VelmCard&)> change;
        std::optional<QString> author;
        double width;
        std::optional<QString> expected;
    };
    const Case cases[] = {
        {"an ordinary note", [](VelmCard&) {}, std::nullopt, 240, std::nullopt},
        {"waiting from an agent that named nobody", [](VelmCard& c) { c.agentPending = true; }, std::nullopt, 240,
         QStringLiteral("Added by AI")},
        {"an agent named in the header", [](VelmCard&) {}, QStringLiteral("Scout"), 240, QStringLiteral("Added by Scout")},
        {"an agent's card that is also a copy",
         [](VelmCard& c) {
             c.agentPending = true;
             c.conflictOf = QUuid::createUuid();
         },
         std::nullopt, 240, QStringLiteral("Added by AI")},
        {"a conflict copy", [](VelmCard& c) { c.conflictOf = QUuid::createUuid(); }, std::nullopt, 200,
         ConflictMark::note(false)},
        {"a narrow conflict copy", [](VelmCard& c) { c.conflictOf = QUuid::createUuid(); }, std::nullopt, 199.9,
         ConflictMark::note(true)},
        {"lines edited on both devices", [&](VelmCard& c) { c.syncClashes = clash; }, std::nullopt, 240,
         ConflictMark::clashNote(false)},
        {"written by AI", [](VelmCard& c) { c.createdBy = CardAuthor::ai; }, std::nullopt, 240,
         QStringLiteral("Written by AI")},
        {"an empty author counts as none", [](VelmCard&) {}, QString(), 240, std::nullopt},
    };
    for (const Case& c : cases) {
        VelmCard card = madeAt(1000);
        c.change(card);
        EXPECT_EQ(CardProvenance::note(card, c.width, c.author), c.expected) << c.what;
    }
}

TEST(CardProvenance, AnAgentsCardTellsWhetherThePersonChangedIt)
{
    EnglishInThisTest english;
    const std::optional<QString> scout = QStringLiteral("Scout");
    EXPECT_EQ(CardProvenance::agentSourceHint(madeAt(1000), std::nullopt), std::nullopt) << "not an agent's card";
    EXPECT_EQ(CardProvenance::agentSourceHint(madeAt(1000), scout), QStringLiteral("Scout · right-click for source"));
    EXPECT_EQ(CardProvenance::agentSourceHint(madeAt(1000, 1002.0), scout),
              QStringLiteral("Scout · right-click for source"))
        << "two seconds after its making is still the agent's own";
    EXPECT_EQ(CardProvenance::agentSourceHint(madeAt(1000, 1002.1), scout), QStringLiteral("Scout · edited by you"));
    VelmCard pending = madeAt(1000, 5000);
    pending.agentPending = true;
    EXPECT_EQ(CardProvenance::agentSourceHint(pending, std::nullopt), QStringLiteral("AI · right-click for source"))
        << "a card still waiting to be kept is untouched";
}

TEST(ConflictMark, TheDotTellsACopyFromAClash)
{
    for (const bool narrow : {false, true}) {
        EXPECT_EQ(ConflictMark::dotOf(ConflictMark::note(narrow)), ConflictMark::Dot::copy);
        EXPECT_EQ(ConflictMark::dotOf(ConflictMark::clashNote(narrow)), ConflictMark::Dot::clash);
    }
    EXPECT_EQ(ConflictMark::dotOf(QStringLiteral("plain")), ConflictMark::Dot::none);
    EXPECT_EQ(ConflictMark::dotOf(QString()), ConflictMark::Dot::none);
}

}  // namespace
}  // namespace tivorel
