#include "canvas/cardview/logic/CardFaceChoice.h"

#include <QFileInfo>

namespace tivorel {

bool isBlankLink(const VelmCard& card)
{
    return card.kind == CardKind::link && card.body.trimmed().isEmpty();
}

QString currentAddress(const VelmCard& card)
{
    if (card.lastPreviewURL && !card.lastPreviewURL->isEmpty())
        return *card.lastPreviewURL;
    return card.body;
}

bool isPDFCard(const VelmCard& card)
{
    return card.kind == CardKind::file && card.filePath &&
           QFileInfo(*card.filePath).suffix().toLower() == u"pdf";
}

bool isHTMLPage(const VelmCard& card)
{
    if (card.kind != CardKind::file || !card.filePath)
        return false;
    const QString suffix = QFileInfo(*card.filePath).suffix().toLower();
    return suffix == u"html" || suffix == u"htm";
}

bool cardFileIsMissing(const VelmCard& card)
{
    return card.fileIsMissing.value_or(false) || card.fileInCloud.value_or(false);
}

bool showsStaticTextFace(const VelmCard& card, const CardFaceState& s)
{
    return card.kind == CardKind::text && !cardFileIsMissing(card) && !s.isCapturingInline &&
           !s.pageEditorInCard && !s.isBrowsingInPlace;
}

bool showsStaticWebFace(const VelmCard& card, const CardFaceState& s)
{
    return card.kind == CardKind::link && (!s.hasLiveWebView || s.holdsFaceOverPage) &&
           !(s.frozenPreviewVisible && s.hasPausedPicture && !s.hasLiveWebView) &&
           !s.isExpanded && !s.isWindowHost && !card.fileIsMissing.value_or(false) && !card.pageContent &&
           !card.body.trimmed().isEmpty();
}

CardFace chooseCardFace(const VelmCard& card, const CardFaceState& s)
{
    if (card.kind != CardKind::link && cardFileIsMissing(card))
        return CardFace::failure;
    switch (card.kind) {
    case CardKind::text:
        if (showsStaticTextFace(card, s))
            return CardFace::textFace;
        if (s.pageEditorInCard)
            return CardFace::pageEditor;
        return CardFace::compactText;
    case CardKind::link:
        if (isBlankLink(card))
            return CardFace::startPage;
        if (showsStaticWebFace(card, s))
            return CardFace::staticWebFace;
        if (s.hasLiveWebView)
            return CardFace::livePage;
        if (s.frozenPreviewVisible)
            return CardFace::frozenPicture;
        if (s.hasLinkPreview && !card.previewIsOpen.value_or(false))
            return CardFace::linkPreview;
        return CardFace::addressOnly;
    case CardKind::image:
        return CardFace::image;
    case CardKind::file:
        if (!card.filePath || card.filePath->isEmpty())
            return CardFace::fileText;
        if (isHTMLPage(card) && !s.hasLivePdfView && !s.hasDocumentWords)
            return CardFace::htmlFace;
        if (isPDFCard(card) || !s.hasDocumentWords)
            return CardFace::fileFace;
        return CardFace::documentWords;
    }
    return CardFace::compactText;
}

QString debugName(CardFace face)
{
    switch (face) {
    case CardFace::failure: return QStringLiteral("failure");
    case CardFace::textFace: return QStringLiteral("textFace");
    case CardFace::pageEditor: return QStringLiteral("pageEditor");
    case CardFace::compactText: return QStringLiteral("compactText");
    case CardFace::startPage: return QStringLiteral("startPage");
    case CardFace::staticWebFace: return QStringLiteral("staticWebFace");
    case CardFace::livePage: return QStringLiteral("livePage");
    case CardFace::frozenPicture: return QStringLiteral("frozenPicture");
    case CardFace::linkPreview: return QStringLiteral("linkPreview");
    case CardFace::addressOnly: return QStringLiteral("addressOnly");
    case CardFace::image: return QStringLiteral("image");
    case CardFace::fileText: return QStringLiteral("fileText");
    case CardFace::htmlFace: return QStringLiteral("htmlFace");
    case CardFace::fileFace: return QStringLiteral("fileFace");
    case CardFace::documentWords: return QStringLiteral("documentWords");
    }
    return QStringLiteral("?");
}

}  // namespace tivorel
