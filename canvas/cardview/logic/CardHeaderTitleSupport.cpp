#include "canvas/cardview/logic/CardHeaderTitleSupport.h"

#include "app/Localization.h"
#include "writing/document/WritingDocument.h"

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

QString firstLineWords(const QString& markdown)
{
    const WritingDocument document = WritingDocument::decode(markdown);
    const QStringList lines = document.lines();
    for (const QString& line : lines) {
        const QString words = line.trimmed();
        if (!words.isEmpty())
            return words.left(60);
    }
    return {};
}

}  // namespace

QString baseTitle(const VelmCard& card)
{
    const QString title = card.title.trimmed();
    switch (card.kind) {
    case CardKind::text: {
        if (!title.isEmpty())
            return title;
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

}  // namespace tivorel::CardHeaderTitleSupport
