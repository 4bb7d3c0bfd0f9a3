#include "canvas/cardview/logic/CardHeaderTitleSupport.h"

#include "app/Localization.h"

#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

namespace tivorel {
namespace {

// The lookup language is the whole process's; each test gets the one before back.
struct LanguageForOneTest
{
    ResolvedLanguage before = Localized::language();
    explicit LanguageForOneTest(ResolvedLanguage language) { Localized::setLanguage(language); }
    ~LanguageForOneTest() { Localized::setLanguage(before); }
};

struct EnglishForOneTest : LanguageForOneTest
{
    EnglishForOneTest() : LanguageForOneTest(ResolvedLanguage::english) {}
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

TEST(CardHeaderTitleSupport, EachKindIsNamedByTheFirstNameItHas)
{
    EnglishForOneTest english;
    const QString emoji = QStringLiteral("😀");
    struct Case
    {
        const char* what;
        VelmCard card;
        QString expected;
    };
    const Case cases[] = {
        {"note title is trimmed", VelmCard{.kind = CardKind::text, .title = QStringLiteral(" \n Plan \n")},
         QStringLiteral("Plan")},
        {"note named by its first line", VelmCard{.kind = CardKind::text, .body = QStringLiteral("# Trip\nmore")},
         QStringLiteral("Trip")},
        {"a long line of emoji is cut after 60 emoji, not 60 code units",
         VelmCard{.kind = CardKind::text, .body = emoji.repeated(70)}, emoji.repeated(60)},
        {"note filed under a stand-in name", VelmCard{.kind = CardKind::text, .filePath = QStringLiteral("/l/未命名文字 2.md")},
         QStringLiteral("New note")},
        {"note filed under the English stand-in name",
         VelmCard{.kind = CardKind::text, .filePath = QStringLiteral("/l/Untitled note 3.md")}, QStringLiteral("New note")},
        {"note filed under its own words", VelmCard{.kind = CardKind::text, .filePath = QStringLiteral("/l/Groceries.md")},
         QStringLiteral("Groceries")},
        {"link named by its file even when its page title changed",
         VelmCard{.kind = CardKind::link, .title = QStringLiteral("Mine"), .previewTitle = QStringLiteral("New page title"),
                  .filePath = QStringLiteral("/l/Old name.webloc")},
         QStringLiteral("Old name")},
        {"link page title comes before its own title",
         VelmCard{.kind = CardKind::link, .title = QStringLiteral("Mine"), .previewTitle = QStringLiteral("  Page  ")},
         QStringLiteral("Page")},
        {"link with a blank page title uses its title",
         VelmCard{.kind = CardKind::link, .title = QStringLiteral(" Mine "), .previewTitle = QStringLiteral("  ")},
         QStringLiteral("Mine")},
        {"link named by the host of the page it last showed",
         VelmCard{.kind = CardKind::link, .body = QStringLiteral("https://a.example/x"),
                  .lastPreviewURL = QStringLiteral("https://b.example/y")},
         QStringLiteral("b.example")},
        {"link whose address has no host", VelmCard{.kind = CardKind::link, .body = QStringLiteral("just words")},
         QStringLiteral("New Page")},
        {"empty link", VelmCard{.kind = CardKind::link}, QStringLiteral("New Page")},
        {"image named by its file with the extension",
         VelmCard{.kind = CardKind::image, .title = QStringLiteral("T"), .filePath = QStringLiteral("/l/cat.PNG")},
         QStringLiteral("cat.PNG")},
        {"image without a file named by the picture path in its body",
         VelmCard{.kind = CardKind::image, .body = QStringLiteral("/pics/dog.jpg")}, QStringLiteral("dog.jpg")},
        {"file card does not read its body as a path",
         VelmCard{.kind = CardKind::file, .title = QStringLiteral(" Report "), .body = QStringLiteral("/x/y.pdf")},
         QStringLiteral("Report")},
        {"file card with nothing", VelmCard{.kind = CardKind::file}, QStringLiteral("Untitled")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardHeaderTitleSupport::baseTitle(c.card), c.expected) << c.what;
}

TEST(CardHeaderTitleSupport, StandInStemsAreTheBareNameOrTheNameAndANumber)
{
    struct Case
    {
        const char* stem;
        bool inChinese;
        bool inEnglish;
    };
    const Case cases[] = {
        {"未命名文字", true, true},
        {"未命名文字 12", true, true},
        {"未命名文字\t3\t", true, true},
        {"未命名 ２", true, true},  // a full-width digit is a number too
        {"未命名文字abc", false, false},
        {"未命名文字 2b", false, false},
        {"未命名文字\n2", false, false},  // a line break does not part name and number
        {"Untitled note 2", false, true},
        {"Untitled 7", false, true},
        {"untitled note 2", false, false},
        {"Trip 2", false, false},
        {"", false, false},
    };
    for (const Case& c : cases) {
        const QString stem = QString::fromUtf8(c.stem);
        {
            LanguageForOneTest chinese(ResolvedLanguage::chinese);
            EXPECT_EQ(CardHeaderTitleSupport::isPlaceholderStem(stem), c.inChinese) << c.stem << " in Chinese";
        }
        EnglishForOneTest english;
        EXPECT_EQ(CardHeaderTitleSupport::isPlaceholderStem(stem), c.inEnglish) << c.stem << " in English";
    }
}

}  // namespace
}  // namespace tivorel
