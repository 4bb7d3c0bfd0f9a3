#include "store/content/VelmStore_CardCopying.h"

#include "app/Localization.h"
#include "store/content/CardContentHost.h"
#include "store/content/ImagePasteData.h"
#include "store/content/VelmStore_CanvasTodos.h"
#include "store/records/StoreRecords.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

namespace tivorel {

VelmStore_CardCopying::VelmStore_CardCopying(CardContentHost& store)
    : m_store(store)
{
    writeClipboard = [](QMimeData* data) {
        if (qGuiApp)
            QGuiApplication::clipboard()->setMimeData(data);
        else
            delete data;
    };
}

QString VelmStore_CardCopying::baseTitle(const VelmCard& card)
{
    const QString title = card.title.trimmed();
    const QString fileName = card.filePath && !card.filePath->isEmpty() ? QFileInfo(*card.filePath).fileName() : QString();
    switch (card.kind) {
    case CardKind::text:
        return VelmStore_CanvasTodos::displayTitle(card);
    case CardKind::link: {
        if (!fileName.isEmpty())
            return QFileInfo(fileName).completeBaseName();
        if (!title.isEmpty())
            return title;
        if (card.previewTitle && !card.previewTitle->trimmed().isEmpty())
            return card.previewTitle->trimmed();
        const QString host = QUrl(card.lastPreviewURL.value_or(card.body).trimmed()).host();
        return host.isEmpty() ? L("新网页") : host;
    }
    case CardKind::image:
    case CardKind::file:
        if (!fileName.isEmpty())
            return fileName;
        return title.isEmpty() ? L("未命名") : title;
    }
    return title;
}

QMimeData* VelmStore_CardCopying::cardContent(const VelmCard& card)
{
    JsonError error;
    const QJsonObject json = card.toJson(&error);
    if (error.isSet())
        return nullptr;
    QMimeData* data = nullptr;
    if (card.kind == CardKind::image && !card.body.isEmpty() && QFileInfo(card.body).isFile()) {
        data = new ImagePasteData(card.body);
    } else {
        data = new QMimeData;
        if (card.kind == CardKind::file && card.filePath)
            data->setUrls({QUrl::fromLocalFile(*card.filePath)});
        else
            data->setText(card.body);
    }
    data->setData(cardMimeType, QJsonDocument(json).toJson(QJsonDocument::Compact));
    return data;
}

void VelmStore_CardCopying::copyCardContent(const QUuid& id)
{
    const qsizetype index = indexOfCard(m_store.cards(), id);
    if (index < 0)
        return;
    const VelmCard& card = m_store.cards().at(index);
    QMimeData* data = cardContent(card);
    if (!data)
        return;
    if (writeClipboard)
        writeClipboard(data);
    else
        delete data;
    Toast toast;
    toast.text = L("已复制「%@」", baseTitle(card));
    m_store.setToast(toast);
}

void VelmStore_CardCopying::rewritePassage(const QString& passage, AIRewriteStyle style, const QString& context,
                                           RewriteDone done)
{
    const QString trimmed = passage.trimmed();
    if (trimmed.isEmpty() || !rewriter.isReadyOrNotify || !rewriter.rewrite || !rewriter.isReadyOrNotify()) {
        done(std::nullopt);
        return;
    }
    const auto reportFailure = rewriter.reportFailure;
    rewriter.rewrite(trimmed, style, context,
                     [done, style, reportFailure](const std::optional<QString>& text, const QString& error) {
                         if (!text && reportFailure)
                             reportFailure(error, label(style));
                         done(text);
                     });
}

}  // namespace tivorel
