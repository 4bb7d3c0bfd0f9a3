#include "store/outsideedits/OutsideEditMarks.h"

#include <gtest/gtest.h>

using namespace tivorel;
namespace marks = tivorel::OutsideEditMarks;

namespace {

ExternalFileChange change(const QUuid& card, ExternalFileChange::Kind kind, std::optional<QString> before = {})
{
    ExternalFileChange record;
    record.card = card;
    record.path = QStringLiteral("/lib/c.md");
    record.kind = kind;
    record.at = 1000;
    record.before = std::move(before);
    return record;
}

marks::WordsReader words(std::optional<QString> text)
{
    return [text](const ExternalFileChange&) { return text; };
}

}  // namespace

TEST(OutsideEditMarks, EditorNameFromTheHeader)
{
    const std::pair<const char*, std::optional<QString>> cases[] = {
        {"---\nEDITED-BY: \"Claude Code\"\n---\nwords", QStringLiteral("Claude Code")},
        {"---\ntivorel: ai\n  edited-by: 'codex'  \n---", QStringLiteral("codex")},
        {"---\n---\nedited-by: late", std::nullopt},
        {"words\nedited-by: x", std::nullopt},
        {"---\nedited-by:   \n---", std::nullopt},
        {"---\nedited-by: never closed", std::nullopt},
    };
    for (const auto& [text, name] : cases)
        EXPECT_EQ(ExternalFileChange::editor(QString::fromUtf8(text)), name) << text;
    const QString longName = QString(50, QLatin1Char('n'));
    EXPECT_EQ(ExternalFileChange::editor(QStringLiteral("---\nedited-by: ") + longName + QStringLiteral("\n---")),
              QString(40, QLatin1Char('n')));
}

TEST(OutsideEditMarks, TagsOnlyForPendingTextChanges)
{
    const QUuid card = QUuid::createUuid();
    const QList<ExternalFileChange> removed{change(card, ExternalFileChange::Kind::removed),
                                            change(card, ExternalFileChange::Kind::removedFile)};
    EXPECT_FALSE(marks::label(removed, card, words(QStringLiteral("x"))).has_value());

    const QList<ExternalFileChange> changed{change(card, ExternalFileChange::Kind::changed, QStringLiteral("before"))};
    const auto named = marks::label(changed, card, words(QStringLiteral("---\nedited-by: Claude\n---\nnow")));
    ASSERT_TRUE(named.has_value());
    EXPECT_TRUE(named->text.contains(QStringLiteral("Claude")));
    EXPECT_EQ(named->app, ExternalAIOpener::claude);

    const auto unknownApp = marks::label(changed, card, words(QStringLiteral("---\nedited-by: Zed\n---\nnow")));
    EXPECT_FALSE(unknownApp->app.has_value());
    const auto anonymous = marks::label(changed, card, words(QStringLiteral("now")));
    const auto unreadable = marks::label(changed, card, words(std::nullopt));
    EXPECT_EQ(anonymous, unreadable);
    EXPECT_FALSE(anonymous->app.has_value());
    EXPECT_FALSE(marks::label(changed, QUuid::createUuid(), words(QStringLiteral("x"))).has_value());
}

TEST(OutsideEditMarks, ComparisonShowsWordsWithoutHeaders)
{
    const QUuid card = QUuid::createUuid();
    const QList<ExternalFileChange> changes{
        change(card, ExternalFileChange::Kind::changed, QStringLiteral("---\ntivorel: ai\n---\nold words"))};
    const auto comparison = marks::comparison(changes, card, words(QStringLiteral("---\nedited-by: Codex\n---\nnew words")));
    ASSERT_TRUE(comparison.has_value());
    EXPECT_EQ(comparison->before, QStringLiteral("old words"));
    EXPECT_EQ(comparison->now, QStringLiteral("new words"));
    EXPECT_EQ(comparison->who, QStringLiteral("Codex"));
    EXPECT_EQ(comparison->at, 1000);

    EXPECT_FALSE(marks::comparison(changes, card, words(std::nullopt)).has_value());
    const QList<ExternalFileChange> withoutBefore{change(card, ExternalFileChange::Kind::changed)};
    EXPECT_FALSE(marks::comparison(withoutBefore, card, words(QStringLiteral("x"))).has_value());
}

TEST(OutsideEditMarks, ChangedLines)
{
    struct Case
    {
        const char* name;
        const char* before;
        const char* now;
        QStringList removed;
        QStringList added;
    };
    const Case cases[] = {
        {"one line replaced", "a\nb\nc", "a\nB\nc", {QStringLiteral("b")}, {QStringLiteral("B")}},
        {"two out, five in", "keep\nx\ny", "keep\n1\n2\n3\n4\n5", {QStringLiteral("x"), QStringLiteral("y")},
         {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5")}},
        {"blank lines only", "a\nb", "a\n\n  \nb", {}, {}},
        {"untouched", "same", "same", {}, {}},
    };
    for (const Case& c : cases) {
        const marks::ChangedLines lines = marks::changed(QString::fromUtf8(c.before), QString::fromUtf8(c.now));
        EXPECT_EQ(lines.removed, c.removed) << c.name;
        EXPECT_EQ(lines.added, c.added) << c.name;
    }
    const marks::ChangedLines five = marks::changed(QStringLiteral("keep\nx\ny"), QStringLiteral("keep\n1\n2\n3\n4\n5"));
    EXPECT_TRUE(marks::header(five, QStringLiteral("Claude"), QStringLiteral("now")).contains(QLatin1Char('5')));
}

TEST(OutsideEditMarks, WordsAfterHeader)
{
    EXPECT_EQ(marks::wordsAfterHeader(QStringLiteral("---\na: b\n---\nbody\nmore")), QStringLiteral("body\nmore"));
    EXPECT_EQ(marks::wordsAfterHeader(QStringLiteral("\uFEFF---\n---\nbody")), QStringLiteral("body"));
    EXPECT_EQ(marks::wordsAfterHeader(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(marks::wordsAfterHeader(QStringLiteral("---\nopen")), QStringLiteral("---\nopen"));
}
