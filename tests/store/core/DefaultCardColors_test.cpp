#include "store/records/CardColorKind.h"
#include "store/core/DefaultCardColors.h"
#include "store/records/VelmCard.h"
#include "tests/support/TestEnvironment.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace tivorel::test {
namespace {

VelmCard textCard(const QString& body, std::optional<QString> face = std::nullopt)
{
    VelmCard card;
    card.kind = CardKind::text;
    card.body = body;
    card.face = std::move(face);
    return card;
}

VelmCard fileCard(std::optional<QString> path)
{
    VelmCard card;
    card.kind = CardKind::file;
    card.filePath = std::move(path);
    return card;
}

TEST(CardColorKind, KindFollowsFaceBodyAndFileName)
{
    VelmCard link;
    link.kind = CardKind::link;
    VelmCard picture;
    picture.kind = CardKind::image;
    struct Case
    {
        const char* name;
        VelmCard card;
        CardColorKind expected;
    };
    const QList<Case> cases{
        {"to-do face wins over a table",
         textCard(QStringLiteral("| a | b |\n| --- | --- |"), QStringLiteral("todo")), CardColorKind::todo},
        {"fence after blank lines", textCard(QStringLiteral("\n \n\t~~~\ncode")), CardColorKind::code},
        {"backquote fence", textCard(QStringLiteral("```swift\nlet a")), CardColorKind::code},
        {"table then paragraph", textCard(QStringLiteral("| a | b |\n| --- | --- |\n\nafter")), CardColorKind::table},
        {"table after a blank line is a note", textCard(QStringLiteral("\n| a | b |\n| --- | --- |")),
         CardColorKind::note},
        {"plain note", textCard(QStringLiteral("hello")), CardColorKind::note},
        {"link", link, CardColorKind::web},
        {"image", picture, CardColorKind::image},
        {"upper-case HTM", fileCard(QStringLiteral("/x/report.HTM")), CardColorKind::html},
        {"html", fileCard(QStringLiteral("/x/page.html")), CardColorKind::html},
        {"PDF", fileCard(QStringLiteral("/x/a.PDF")), CardColorKind::pdf},
        {"no extension", fileCard(QStringLiteral("/x/README")), CardColorKind::file},
        {"no path", fileCard(std::nullopt), CardColorKind::file},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardColorKinds::of(c.card), c.expected) << c.name;
    for (CardColorKind kind : CardColorKinds::all())
        EXPECT_EQ(CardColorKinds::fromName(CardColorKinds::name(kind)), kind);
}

TEST(DefaultCardColors, StoredChoicesAndBuiltInDefaults)
{
    TempStorage storage;
    QSettings settings(storage.filePath(QStringLiteral("colors.ini")), QSettings::IniFormat);
    EXPECT_EQ(DefaultCardColors::index(CardColorKind::todo, settings), 2);
    EXPECT_EQ(DefaultCardColors::index(CardColorKind::note, settings), std::nullopt);

    struct Case
    {
        const char* stored;
        std::optional<int> todo;
        std::optional<int> note;
    };
    const QList<Case> cases{
        {"white", std::nullopt, std::nullopt},
        {"5", 5, 5},
        {"+3", 3, 3},
        {"0", 0, 0},
        {"8", 2, std::nullopt},
        {"-1", 2, std::nullopt},
        {"abc", 2, std::nullopt},
        {" 3", 2, std::nullopt},
    };
    for (const Case& c : cases) {
        settings.setValue(DefaultCardColors::key(CardColorKind::todo), QString::fromUtf8(c.stored));
        settings.setValue(DefaultCardColors::key(CardColorKind::note), QString::fromUtf8(c.stored));
        EXPECT_EQ(DefaultCardColors::index(CardColorKind::todo, settings), c.todo) << c.stored;
        EXPECT_EQ(DefaultCardColors::index(CardColorKind::note, settings), c.note) << c.stored;
    }
    EXPECT_EQ(DefaultCardColors::key(CardColorKind::todo), QStringLiteral("cardDefaultColor.todo"));

    // Choosing the built-in default or no colour where none is built in leaves no key behind.
    DefaultCardColors::set(2, CardColorKind::todo, settings);
    EXPECT_FALSE(settings.contains(DefaultCardColors::key(CardColorKind::todo)));
    DefaultCardColors::set(std::nullopt, CardColorKind::todo, settings);
    EXPECT_EQ(settings.value(DefaultCardColors::key(CardColorKind::todo)).toString(), QStringLiteral("white"));
    DefaultCardColors::set(std::nullopt, CardColorKind::note, settings);
    EXPECT_FALSE(settings.contains(DefaultCardColors::key(CardColorKind::note)));
    DefaultCardColors::reset(settings);
    EXPECT_EQ(DefaultCardColors::index(CardColorKind::todo, settings), 2);
}

}  // namespace
}  // namespace tivorel::test
