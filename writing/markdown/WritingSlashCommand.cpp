#include "writing/markdown/WritingSlashCommand.h"

#include "app/Localization.h"

namespace tivorel {

namespace {

using K = WritingBlockKind;

QString lines(std::initializer_list<QString> parts)
{
    return QStringList(parts).join(u'\n');
}

}  // namespace

bool WritingSlashCommand::matches(const QString& query) const
{
    const QString trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return true;
    const auto holds = [&](const QString& text) { return text.contains(trimmed, Qt::CaseInsensitive); };
    if (holds(title) || holds(detail) || holds(id))
        return true;
    for (const QString& keyword : keywords) {
        if (holds(keyword))
            return true;
    }
    return false;
}

std::optional<WritingSlashCommand::Insertion> WritingSlashCommand::insertion() const
{
    using Kind = Insertion::Kind;
    if (id == u"image")
        return Insertion{Kind::image, {}};
    if (id == u"file")
        return Insertion{Kind::file, {}};
    if (id == u"bookmark")
        return Insertion{Kind::bookmark, {}};
    if (id == u"table")
        return Insertion{Kind::markdown, tableMarkdown()};
    if (id == u"toc")
        return Insertion{Kind::markdown, QStringLiteral("[TOC]")};
    if (id == u"bar-chart")
        return Insertion{Kind::markdown, barChartMarkdown()};
    if (id == u"pie-chart")
        return Insertion{Kind::markdown, pieChartMarkdown()};
    if (id == u"flowchart")
        return Insertion{Kind::markdown, flowchartMarkdown()};
    return std::nullopt;
}

const QList<WritingSlashCommand>& WritingSlashCommand::all()
{
    static const QList<WritingSlashCommand> commands = [] {
        const auto command = [](const char16_t* id, const char16_t* title, const char16_t* detail, const char16_t* symbol, QStringList keywords,
                                QString replacement, WritingBlockKind kind, std::optional<int> caretOffset = std::nullopt) {
            return WritingSlashCommand{QString::fromUtf16(id), L(QString::fromUtf16(title)), L(QString::fromUtf16(detail)), QString::fromUtf16(symbol),
                                       std::move(keywords), std::move(replacement), caretOffset, std::move(kind)};
        };
        const auto l = [](const char16_t* text) { return L(QString::fromUtf16(text)); };
        const QString fence = QStringLiteral("```");
        return QList<WritingSlashCommand>{
            command(u"text", u"文本", u"普通段落", u"text.alignleft", {u"text"_qs, u"paragraph"_qs, u"p"_qs, l(u"文本"), l(u"段落")}, {}, K::paragraph()),
            command(u"h1", u"标题 1", u"大标题", u"textformat.size.larger", {u"h1"_qs, u"heading"_qs, u"title"_qs, l(u"标题")}, u"# "_qs, K::heading(1)),
            command(u"h2", u"标题 2", u"中标题", u"textformat.size", {u"h2"_qs, u"heading"_qs, l(u"标题")}, u"## "_qs, K::heading(2)),
            command(u"h3", u"标题 3", u"小标题", u"textformat", {u"h3"_qs, u"heading"_qs, l(u"标题")}, u"### "_qs, K::heading(3)),
            command(u"bullet", u"项目符号列表", u"无序列表", u"list.bullet", {u"bullet"_qs, u"list"_qs, u"ul"_qs, l(u"列表"), l(u"项目")}, u"- "_qs,
                    K::bulletedList()),
            command(u"number", u"编号列表", u"有序列表", u"list.number", {u"number"_qs, u"list"_qs, u"ol"_qs, l(u"编号"), l(u"列表")}, u"1. "_qs,
                    K::numberedList()),
            command(u"todo", u"待办事项", u"可勾选任务", u"checkmark.square", {u"todo"_qs, u"task"_qs, u"checkbox"_qs, l(u"待办"), l(u"任务")}, u"- [ ] "_qs,
                    K::todo(false)),
            command(u"quote", u"引用", u"突出一段话", u"quote.opening", {u"quote"_qs, l(u"引用")}, u"> "_qs, K::quote()),
            command(u"callout", u"提示", u"提示或重点", u"lightbulb", {u"callout"_qs, u"tip"_qs, l(u"提示"), l(u"重点")}, u"> \U0001F4A1 "_qs, K::callout()),
            command(u"image", u"图片", u"从电脑里选一张图", u"photo", {u"image"_qs, u"picture"_qs, u"photo"_qs, u"img"_qs, l(u"图片"), l(u"照片")}, {},
                    K::paragraph()),
            command(u"table", u"表格", u"三列两行，可以再加", u"tablecells", {u"table"_qs, u"grid"_qs, l(u"表格")}, {}, K::paragraph()),
            command(u"bookmark", u"网页书签", u"用复制的网址做一张网页卡片", u"bookmark",
                    {u"bookmark"_qs, u"web"_qs, u"link"_qs, u"url"_qs, l(u"书签"), l(u"网页"), l(u"链接")}, {}, K::paragraph()),
            command(u"toc", u"目录", u"列出这篇的标题", u"list.bullet.indent", {u"toc"_qs, u"contents"_qs, u"outline"_qs, l(u"目录"), l(u"大纲")}, {},
                    K::paragraph()),
            command(u"divider", u"分割线", u"分隔内容", u"minus", {u"divider"_qs, u"line"_qs, u"hr"_qs, l(u"分割"), l(u"分隔")}, u"---\n"_qs, K::divider()),
            command(u"code", u"代码块", u"代码", u"chevron.left.forwardslash.chevron.right", {u"code"_qs, l(u"代码")}, lines({fence, {}, fence}), K::code(), 4),
            command(u"bar-chart", u"柱状图", u"改里面的数字就是你的图", u"chart.bar",
                    {u"chart"_qs, u"bar"_qs, u"graph"_qs, l(u"图表"), l(u"柱状图"), l(u"统计")}, {}, K::paragraph()),
            command(u"pie-chart", u"饼图", u"各部分占多少", u"chart.pie", {u"chart"_qs, u"pie"_qs, l(u"图表"), l(u"饼图"), l(u"占比")}, {}, K::paragraph()),
            command(u"flowchart", u"流程图", u"一步接一步", u"point.3.connected.trianglepath.dotted",
                    {u"flow"_qs, u"flowchart"_qs, u"diagram"_qs, u"mermaid"_qs, l(u"流程"), l(u"流程图")}, {}, K::paragraph()),
            command(u"file", u"文件", u"链接到电脑里的文件", u"paperclip", {u"file"_qs, u"attachment"_qs, u"pdf"_qs, l(u"文件"), l(u"附件")}, {},
                    K::paragraph()),
        };
    }();
    return commands;
}

const QSet<QString>& WritingSlashCommand::keptOffTheMenu()
{
    static const QSet<QString> ids{u"bar-chart"_qs, u"pie-chart"_qs, u"flowchart"_qs};
    return ids;
}

const QString& WritingSlashCommand::tableMarkdown()
{
    static const QString markdown = lines({
        u"| "_qs + L(u"列 1"_qs) + u" | "_qs + L(u"列 2"_qs) + u" | "_qs + L(u"列 3"_qs) + u" |"_qs,
        u"| --- | --- | --- |"_qs,
        u"|  |  |  |"_qs,
        u"|  |  |  |"_qs,
    });
    return markdown;
}

const QString& WritingSlashCommand::barChartMarkdown()
{
    static const QString markdown = lines({
        u"```mermaid"_qs,
        u"xychart-beta"_qs,
        u"    title \""_qs + L(u"每月数量"_qs) + u'"',
        u"    x-axis [\""_qs + L(u"一月"_qs) + u"\", \""_qs + L(u"二月"_qs) + u"\", \""_qs + L(u"三月"_qs) + u"\", \""_qs + L(u"四月"_qs) + u"\"]"_qs,
        u"    y-axis \""_qs + L(u"数量"_qs) + u"\" 0 --> 100"_qs,
        u"    bar [30, 55, 42, 80]"_qs,
        u"```"_qs,
    });
    return markdown;
}

const QString& WritingSlashCommand::pieChartMarkdown()
{
    static const QString markdown = lines({
        u"```mermaid"_qs,
        u"pie title "_qs + L(u"占比"_qs),
        u"    \""_qs + L(u"甲"_qs) + u"\" : 45"_qs,
        u"    \""_qs + L(u"乙"_qs) + u"\" : 30"_qs,
        u"    \""_qs + L(u"丙"_qs) + u"\" : 25"_qs,
        u"```"_qs,
    });
    return markdown;
}

const QString& WritingSlashCommand::flowchartMarkdown()
{
    static const QString markdown = lines({
        u"```mermaid"_qs,
        u"flowchart LR"_qs,
        u"    A["_qs + L(u"开始"_qs) + u"] --> B{"_qs + L(u"判断"_qs) + u'}',
        u"    B -->|"_qs + L(u"是"_qs) + u"| C["_qs + L(u"做这件事"_qs) + u']',
        u"    B -->|"_qs + L(u"否"_qs) + u"| D["_qs + L(u"换个方法"_qs) + u']',
        u"```"_qs,
    });
    return markdown;
}

}  // namespace tivorel
