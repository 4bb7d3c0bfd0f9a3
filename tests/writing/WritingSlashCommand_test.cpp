#include "tests/writing/WritingPrinters.h"
#include "app/Localization.h"
#include "writing/markdown/MarkdownTable.h"
#include "writing/markdown/MarkdownWritingSupport.h"
#include "writing/markdown/WritingSlashCommand.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using Query = std::optional<WritingQuery>;

QStringList menuIds(const QString& query)
{
    QStringList ids;
    for (const auto& command : WritingSlashCommand::all()) {
        if (command.matches(query) && !WritingSlashCommand::keptOffTheMenu().contains(command.id))
            ids.append(command.id);
    }
    return ids;
}

TEST(WritingSlashCommand, QueryAtTheCaret)
{
    const QList<std::tuple<QString, qsizetype, Query>> cases = {
        {u"/"_qs, 1, WritingQuery{{0, 1}, u""_qs}},
        {u"x\n  /h"_qs, 6, WritingQuery{{4, 2}, u"h"_qs}},
        {u"a /h"_qs, 4, std::nullopt},
        {u"/h x"_qs, 4, std::nullopt},
        {u"/h\u00A0"_qs, 3, std::nullopt},
        {u"/table"_qs, 3, WritingQuery{{0, 3}, u"ta"_qs}},
        {u"\u3000/x"_qs, 3, std::nullopt},
        {u"/x"_qs, -4, std::nullopt},
    };
    for (const auto& [text, caret, query] : cases)
        EXPECT_EQ(MarkdownWritingSupport::slashQuery(text, caret), query) << text.toStdString();
}

TEST(WritingSlashCommand, MenuMatching)
{
    EXPECT_EQ(WritingSlashCommand::all().size(), 19);
    EXPECT_EQ(menuIds(QString()).size(), 16);
    EXPECT_EQ(menuIds(u"   "_qs).size(), 16);
    EXPECT_EQ(menuIds(u"H1"_qs), QStringList{u"h1"_qs});
    EXPECT_EQ(menuIds(u"list"_qs), (QStringList{u"bullet"_qs, u"number"_qs}));
    EXPECT_TRUE(menuIds(u"mermaid"_qs).isEmpty());
    const auto flowchart = std::find_if(WritingSlashCommand::all().begin(), WritingSlashCommand::all().end(),
                                        [](const auto& c) { return c.id == u"flowchart"; });
    EXPECT_TRUE(flowchart->matches(u"mermaid"_qs));
    if (Localized::language() == ResolvedLanguage::chinese) {
        EXPECT_EQ(menuIds(u"标题"_qs), (QStringList{u"h1"_qs, u"h2"_qs, u"h3"_qs, u"toc"_qs}));
    }
}

TEST(WritingSlashCommand, InsertionsAndTemplates)
{
    QHash<QString, std::optional<WritingSlashCommand::Insertion>> insertions;
    for (const auto& command : WritingSlashCommand::all())
        insertions.insert(command.id, command.insertion());
    EXPECT_EQ(insertions[u"code"_qs], std::nullopt);
    EXPECT_EQ(insertions[u"text"_qs], std::nullopt);
    EXPECT_EQ(insertions[u"image"_qs]->kind, WritingSlashCommand::Insertion::Kind::image);
    EXPECT_EQ(insertions[u"toc"_qs]->markdown, u"[TOC]"_qs);
    EXPECT_EQ(insertions[u"flowchart"_qs]->markdown, WritingSlashCommand::flowchartMarkdown());

    const auto table = MarkdownTable::parse(WritingSlashCommand::tableMarkdown().split(u'\n'));
    ASSERT_TRUE(table);
    EXPECT_EQ(table->headers.size(), 3);
    EXPECT_EQ(table->rows, (QList<QStringList>{{u""_qs, u""_qs, u""_qs}, {u""_qs, u""_qs, u""_qs}}));
    for (const QString* chart : {&WritingSlashCommand::barChartMarkdown(), &WritingSlashCommand::pieChartMarkdown(), &WritingSlashCommand::flowchartMarkdown()}) {
        EXPECT_TRUE(chart->startsWith(u"```mermaid\n"_qs));
        EXPECT_TRUE(chart->endsWith(u"\n```"_qs));
    }
    const auto code = std::find_if(WritingSlashCommand::all().begin(), WritingSlashCommand::all().end(), [](const auto& c) { return c.id == u"code"; });
    EXPECT_EQ(code->replacement, u"```\n\n```"_qs);
    EXPECT_EQ(code->caretOffset, 4);
}

}  // namespace
}  // namespace tivorel
