#include "canvas/cardview/logic/CardHeaderTitleSupport.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/TextCardPreview.h"
#include "canvas/cardview/logic/ToDoLedNote.h"
#include "relations/CardProperties.h"

#include <QFileInfo>
#include <QUrl>

namespace tivorel::CardHeaderTitleSupport {

namespace {

QString fileStem(const VelmCard& card)
{
    if (!card.filePath || card.filePath->isEmpty())
        return {};
    return QFileInfo(*card.filePath).completeBaseName();
}

QString fileName(const VelmCard& card)
{
    if (!card.filePath || card.filePath->isEmpty())
        return {};
    return QFileInfo(*card.filePath).fileName();
}

// The note's first line as a person reads it: no property header, picture or table lines, and
// no Markdown marks.
QString firstLineWords(const QString& markdown)
{
    const TextCardPreview preview = TextCardPreview::make(markdown, 1, false);
    return preview.lines.isEmpty() ? QString() : preview.lines.first().text.left(60);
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
        if (QString stem = fileStem(card); !stem.isEmpty())
            return stem;
        return L(QStringLiteral("新笔记"));
    }
    case CardKind::link: {
        if (QString stem = fileStem(card); !stem.isEmpty())
            return stem;
        if (!title.isEmpty())
            return title;
        if (card.previewTitle && !card.previewTitle->trimmed().isEmpty())
            return card.previewTitle->trimmed();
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
