#include "relations/CardBirth.h"

#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDateTime>
#include <QFile>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

Timestamp bornLocal(int y, int mo, int d, int h = 0, int mi = 0)
{
    return fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::systemTimeZone()));
}

Timestamp bornUtc(int y, int mo, int d, int h, int mi)
{
    return fromDateTime(QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc()));
}

TEST(CardBirth, TheCreatedLineOfTheHeaderInEveryForm)
{
    const struct
    {
        const char* name;
        QString text;
        std::optional<Timestamp> expected;
    } cases[] = {
        {"any case and quotes", QStringLiteral("---\nCreated: '2023-04-05'\n---\nwords"), bornLocal(2023, 4, 5)},
        {"date and minutes", QStringLiteral("---\ncreated: 2023-04-05 14:30\n---\n"), bornLocal(2023, 4, 5, 14, 30)},
        {"seconds", QStringLiteral("---\ncreated: \"2023-04-05 14:30:00\"\n---\n"), bornLocal(2023, 4, 5, 14, 30)},
        {"T without zone", QStringLiteral("---\ncreated: 2023-04-05T14:30\n---\n"), bornLocal(2023, 4, 5, 14, 30)},
        {"ISO in UTC", QStringLiteral("---\ncreated: 2023-04-05T14:30:00Z\n---\n"), bornUtc(2023, 4, 5, 14, 30)},
        {"ISO with offset", QStringLiteral("---\ncreated: 2023-04-05T22:30:00+08:00\n---\n"), bornUtc(2023, 4, 5, 14, 30)},
        {"first unreadable, second read", QStringLiteral("---\ncreated: soon\ncreated: 2023-04-05\n---\n"),
         bornLocal(2023, 4, 5)},
        {"outside the header", QStringLiteral("---\ntitle: x\n---\ncreated: 2023-04-05\n"), std::nullopt},
        {"no header", QStringLiteral("created: 2023-04-05\n"), std::nullopt},
        {"nothing readable", QStringLiteral("---\ncreated: 5 April\n---\n"), std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CardBirth::createdInBlock(c.text), c.expected) << c.name;
}

TEST(CardBirth, TheFileGivesItsEarlierDateUnlessTheTextNamesOne)
{
    test::TempStorage storage;
    const QString path = storage.filePath(QStringLiteral("note.md"));
    test::put(path, "words");
    // Copied files can carry a modification date long before the file appeared here.
    const QDateTime changed(QDate(2020, 1, 2), QTime(3, 4), QTimeZone::utc());
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    }
    EXPECT_EQ(CardBirth::of(path, std::nullopt), fromDateTime(changed));
    EXPECT_EQ(CardBirth::of(path, QStringLiteral("no header")), fromDateTime(changed));
    EXPECT_EQ(CardBirth::of(path, QStringLiteral("---\ncreated: 2023-04-05\n---\n")), bornLocal(2023, 4, 5));
    EXPECT_EQ(CardBirth::of(storage.filePath(QStringLiteral("gone.md")), std::nullopt), std::nullopt);
}

}  // namespace
}  // namespace tivorel
