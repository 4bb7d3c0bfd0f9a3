#include "store/records/CardColorKind.h"

#include "app/Localization.h"
#include "writing/markdown/MarkdownTable.h"

#include <QFileInfo>

namespace tivorel {

namespace {

QString trimmedOfBlanks(const QString& line)
{
    qsizetype from = 0;
    qsizetype to = line.size();
    auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
    while (from < to && blank(line[from]))
        ++from;
    while (to > from && blank(line[to - 1]))
        --to;
    return line.mid(from, to - from);
}

CardColorKind ofText(const VelmCard& card)
{
    if (card.face == QLatin1String("todo"))
        return CardColorKind::todo;
    const QStringList lines = card.body.split(u'\n');
    QString first;
    for (const QString& line : lines) {
        first = trimmedOfBlanks(line);
        if (!first.isEmpty())
            break;
    }
    if (first.startsWith(QLatin1String("```")) || first.startsWith(QLatin1String("~~~")))
        return CardColorKind::code;
    if (MarkdownTable::parse(lines))
        return CardColorKind::table;
    return CardColorKind::note;
}

CardColorKind ofFile(const VelmCard& card)
{
    if (!card.filePath)
        return CardColorKind::file;
    const QString extension = QFileInfo(*card.filePath).suffix().toLower();
    if (extension == QLatin1String("html") || extension == QLatin1String("htm"))
        return CardColorKind::html;
    if (extension == QLatin1String("pdf"))
        return CardColorKind::pdf;
    return CardColorKind::file;
}

struct KindEntry
{
    CardColorKind kind;
    const char* name;
    CardColorKinds::Group group;
};

constexpr KindEntry kKinds[] = {
    {CardColorKind::note, "note", CardColorKinds::Group::text},
    {CardColorKind::todo, "todo", CardColorKinds::Group::text},
    {CardColorKind::table, "table", CardColorKinds::Group::text},
    {CardColorKind::code, "code", CardColorKinds::Group::text},
    {CardColorKind::web, "web", CardColorKinds::Group::web},
    {CardColorKind::html, "html", CardColorKinds::Group::web},
    {CardColorKind::pdf, "pdf", CardColorKinds::Group::file},
    {CardColorKind::image, "image", CardColorKinds::Group::file},
    {CardColorKind::file, "file", CardColorKinds::Group::file},
};

const KindEntry& entry(CardColorKind kind)
{
    for (const KindEntry& e : kKinds) {
        if (e.kind == kind)
            return e;
    }
    return kKinds[0];
}

}  // namespace

QList<CardColorKind> CardColorKinds::all()
{
    QList<CardColorKind> kinds;
    for (const KindEntry& e : kKinds)
        kinds << e.kind;
    return kinds;
}

QString CardColorKinds::name(CardColorKind kind)
{
    return QString::fromLatin1(entry(kind).name);
}

std::optional<CardColorKind> CardColorKinds::fromName(const QString& name)
{
    for (const KindEntry& e : kKinds) {
        if (name == QLatin1String(e.name))
            return e.kind;
    }
    return std::nullopt;
}

QString CardColorKinds::displayName(CardColorKind kind)
{
    switch (kind) {
    case CardColorKind::note:
        return L("笔记");
    case CardColorKind::todo:
        return L("待办");
    case CardColorKind::table:
        return L("表格");
    case CardColorKind::code:
        return L("代码");
    case CardColorKind::web:
        return L("网页");
    case CardColorKind::html:
        return L("HTML 卡");
    case CardColorKind::pdf:
        return L("PDF");
    case CardColorKind::image:
        return L("图片");
    case CardColorKind::file:
        return L("其他文件");
    }
    return QString();
}

CardColorKinds::Group CardColorKinds::group(CardColorKind kind)
{
    return entry(kind).group;
}

QString CardColorKinds::title(Group group)
{
    switch (group) {
    case Group::text:
        return L("文字");
    case Group::web:
        return L("网页");
    case Group::file:
        return L("文件");
    }
    return QString();
}

CardColorKind CardColorKinds::of(const VelmCard& card)
{
    switch (card.kind) {
    case CardKind::text:
        return ofText(card);
    case CardKind::link:
        return CardColorKind::web;
    case CardKind::image:
        return CardColorKind::image;
    case CardKind::file:
        return ofFile(card);
    }
    return CardColorKind::note;
}

}  // namespace tivorel
