#include "canvas/cardview/logic/CardHeaderTitleSupport.h"

#include "app/Localization.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

namespace tivorel {
namespace {

// The lookup language is the whole process's; each test gets the one before back.
struct EnglishForOneTest
{
    ResolvedLanguage before = Localized::language();
    EnglishForOneTest() { Localized::setLanguage(ResolvedLanguage::english); }
    ~EnglishForOneTest() { Localized::setLanguage(before); }
};

TEST(CardHeaderTitleSupport, OnlyTheFirstStateThatHoldsFollowsTheTitle)
{
    EnglishForOneTest english;
    const auto note = [](const std::function<void(VelmCard&)>& change) {
        VelmCard c{.kind = CardKind::text, .title = QStringLiteral("Plan")};
        change(c);
        return c;
    };
    const auto followsASource = [](VelmCard& c) { c.linkedSourceCardID = QUuid::createUuid(); };
    const auto fileGone = [](VelmCard& c) { c.fileIsMissing = true; };
    struct Case
    {
        const char* what;
        VelmCard card;
        bool pausedPicture;
        QString expected;
    };
    const Case cases[] = {
        {"nothing to tell", note([](VelmCard&) {}), false, QStringLiteral("Plan")},
        {"states that say no", note([](VelmCard& c) {
             c.fileIsMissing = false;
             c.isUnplacedFile = false;
             c.linkedSourceIsMissing = false;
         }),
         false, QStringLiteral("Plan")},
        {"source deleted outranks following it", note([&](VelmCard& c) {
             followsASource(c);
             c.linkedSourceIsMissing = true;
         }),
         false, QStringLiteral("Plan · original deleted")},
        {"following outranks a missing file", note([&](VelmCard& c) {
             followsASource(c);
             fileGone(c);
         }),
         false, QStringLiteral("Plan · follows the original")},
        {"missing file outranks waiting to be placed", note([&](VelmCard& c) {
             fileGone(c);
             c.isUnplacedFile = true;
         }),
         false, QStringLiteral("Plan · file missing")},
        {"waiting to be placed outranks an outside file", note([](VelmCard& c) {
             c.isUnplacedFile = true;
             c.isExternalFileReference = true;
         }),
         false, QStringLiteral("Plan · waiting to be placed")},
        {"outside file", note([](VelmCard& c) { c.isExternalFileReference = true; }), false,
         QStringLiteral("Plan · linked to the original file")},
        // Only a web card has a page picture to pause on.
        {"note with the picture flag", note([](VelmCard&) {}), true, QStringLiteral("Plan")},
        {"web card showing its paused picture",
         VelmCard{.kind = CardKind::link, .title = QStringLiteral("Site"), .body = QStringLiteral("https://a.example")},
         true, QStringLiteral("Site · paused")},
        {"paused web card waiting to be placed",
         VelmCard{.kind = CardKind::link, .title = QStringLiteral("Site"), .isUnplacedFile = true}, true,
         QStringLiteral("Site · paused")},
        {"web card showing its live page",
         VelmCard{.kind = CardKind::link, .title = QStringLiteral("Site"), .body = QStringLiteral("https://a.example")},
         false, QStringLiteral("Site")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardHeaderTitleSupport::titleWithState(c.card, c.pausedPicture), c.expected) << c.what;
}

}  // namespace
}  // namespace tivorel
