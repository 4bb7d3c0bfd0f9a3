#include "canvas/cardview/logic/CardHeaderTitleSupport.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/TextCardPreview.h"
#include "canvas/cardview/logic/ToDoLedNote.h"
#include "relations/CardProperties.h"

#include <QFileInfo>
#include <QStringView>
#include <QTextBoundaryFinder>
#include <QUrl>

#include <algorithm>

namespace tivorel::CardHeaderTitleSupport {

namespace {

QString fileStem(const VelmCard& card)
{
    if (!card.filePath || card.filePath->isEmpty())
        return {};
    return QFileInfo(*card.filePath).completeBaseName();
}

// An image card made from a dropped picture may keep its picture's path in its body until the
// library gives it a file of its own.
QString fileName(const VelmCard& card)
{
    const QString path = card.filePath ? *card.filePath : card.kind == CardKind::image ? card.body : QString();
    if (path.isEmpty())
        return {};
    return QFileInfo(path).fileName();
}

// The first `count` characters as a person counts them, so an emoji or an accented letter is
// never split in half.
QString leftGraphemes(const QString& text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    int taken = 0;
    while (taken < count && finder.toNextBoundary() != -1)
        ++taken;
    return taken < count ? text : text.left(finder.position());
}

// The note's first line as a person reads it: no property header, picture or table lines, and
// no Markdown marks.
QString firstLineWords(const QString& markdown)
{
    const TextCardPreview preview = TextCardPreview::make(markdown, 1, false);
    return preview.lines.isEmpty() ? QString() : leftGraphemes(preview.lines.first().text, 60);
}

}  // namespace

QString baseTitle(const VelmCard& card)
{
    const QString title = card.title.trimmed();
    switch (card.kind) {
    case CardKind::text: {
        if (!title.isEmpty())
            return title;
        if (std::optional<QString> named = ToDoLedNote::name(CardProperties::split(card.body).words))
            return *named;
        if (QString words = firstLineWords(card.body); !words.isEmpty())
            return words;
        // A note with nothing to name it after was filed under a stand-in name; showing that
        // name would read as if the person had chosen it.
        if (QString stem = fileStem(card); !stem.isEmpty() && !isPlaceholderStem(stem))
            return stem;
        return L(QStringLiteral("新笔记"));
    }
    case CardKind::link: {
        if (QString stem = fileStem(card); !stem.isEmpty())
            return stem;
        if (card.previewTitle && !card.previewTitle->trimmed().isEmpty())
            return card.previewTitle->trimmed();
        if (!title.isEmpty())
            return title;
        const QString address = card.lastPreviewURL.value_or(card.body).trimmed();
        const QString host = QUrl(address).host();
        if (!host.isEmpty())
            return host;
        return L(QStringLiteral("新网页"));
    }
    case CardKind::image:
    case CardKind::file:
        if (QString name = fileName(card); !name.isEmpty())
            return name;
        if (!title.isEmpty())
            return title;
        return L(QStringLiteral("未命名"));
    }
    return title;
}

bool isPlaceholderStem(const QString& stem)
{
    const QString prefixes[] = {QStringLiteral("未命名文字"), L(QStringLiteral("未命名文字")), QStringLiteral("未命名"),
                                L(QStringLiteral("未命名"))};
    for (const QString& prefix : prefixes) {
        if (!stem.startsWith(prefix))
            continue;
        // Only spaces and tabs part the name from its number; a line break is no separator.
        QStringView rest = QStringView(stem).mid(prefix.size());
        while (!rest.isEmpty() && (rest.front() == u' ' || rest.front() == u'\t'))
            rest = rest.mid(1);
        while (!rest.isEmpty() && (rest.back() == u' ' || rest.back() == u'\t'))
            rest.chop(1);
        const bool allNumbers = std::all_of(rest.begin(), rest.end(), [](QChar c) { return c.isNumber(); });
        if (allNumbers)
            return true;
    }
    return false;
}

QString titleWithState(const VelmCard& card, bool pausedPagePictureShown)
{
    const QString base = baseTitle(card);
    if (card.linkedSourceIsMissing.value_or(false))
        return L("%@ · 原内容已删除", base);
    if (card.linkedSourceCardID)
        return L("%@ · 跟着原卡", base);
    if (card.fileIsMissing.value_or(false))
        return L("%@ · 文件不见了", base);
    if (card.kind == CardKind::link && pausedPagePictureShown)
        return L("%@ · 已暂停", base);
    if (card.isUnplacedFile.value_or(false))
        return L("%@ · 等你摆放", base);
    if (card.isExternalFileReference.value_or(false))
        return L("%@ · 链接到原文件", base);
    return base;
}

}  // namespace tivorel::CardHeaderTitleSupport
