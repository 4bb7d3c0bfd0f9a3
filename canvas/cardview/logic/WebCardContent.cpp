#include "canvas/cardview/logic/WebCardContent.h"

#include "app/Localization.h"
#include "canvas/cardview/logic/CardLinks.h"
#include "writing/document/WritingText.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace tivorel {

WebCardContent::Line WebCardContent::line() const
{
    if (!note.isEmpty())
        return {LineKind::note, note};
    if (!quote.isEmpty())
        return {LineKind::quote, quote};
    if (!summary.isEmpty())
        return {LineKind::summary, summary};
    return {};
}

QString WebCardContent::hostOf(const QString& address)
{
    const QString trimmed = address.trimmed();
    const QUrl url(trimmed.contains(QStringLiteral("://")) ? trimmed : QStringLiteral("https://") + trimmed);
    QString host = url.isValid() && !url.host().isEmpty() ? url.host() : trimmed;
    if (host.startsWith(QStringLiteral("www.")))
        host.remove(0, 4);
    return host;
}

QString WebCardContent::noteIn(const QString& body)
{
    // Made once: a link face is drawn often, and compiling the expression cost more than the split.
    static const QRegularExpression lineBreaks(QStringLiteral("\r\n|\n|\r"));
    const QStringList pieces = body.split(lineBreaks);
    if (pieces.size() < 2)
        return {};
    QStringList kept;
    for (qsizetype i = 1; i < pieces.size(); ++i) {
        const QString piece = WritingText::trimmedSpacesAndTabs(pieces[i]).toString();
        if (!piece.isEmpty() && !piece.startsWith(QStringLiteral("http")))
            kept.append(piece);
    }
    return kept.join(u' ');
}

WebCardContent WebCardContent::make(const VelmCard& card, const std::optional<LinkPreview>& preview, const QString& quote,
                                    Timestamp now)
{
    WebCardContent content;
    // The body's first line is the address; the lines after it are the person's note.
    const QString home = card.body.section(u'\n', 0, 0);
    const bool hasLastPage = card.lastPreviewURL && !WritingText::trimmedSpacesAndTabs(*card.lastPreviewURL).isEmpty();
    const QString address = hasLastPage ? *card.lastPreviewURL : home;
    content.host = hostOf(address);

    const std::optional<LinkPreview> usable = preview && !preview->isEmpty() ? preview : std::nullopt;
    std::optional<QString> snapshot;
    if (card.previewSnapshotPath && QFileInfo::exists(*card.previewSnapshotPath))
        snapshot = card.previewSnapshotPath;
    const bool movedOn = card.previewIsOpen.value_or(false)
        && ((card.previewScrollY && *card.previewScrollY > 40)
            || (card.lastPreviewURL && CardLinks::comparisonKey(*card.lastPreviewURL) != CardLinks::comparisonKey(home)));
    const std::optional<QString> previewImage = usable ? usable->imagePath : std::nullopt;
    if (movedOn)
        content.imagePath = snapshot ? snapshot : previewImage;
    else
        content.imagePath = previewImage ? previewImage : snapshot;

    QString candidate;
    if (usable && !usable->title.isEmpty())
        candidate = usable->title;
    else if (card.previewTitle && !card.previewTitle->isEmpty())
        candidate = *card.previewTitle;
    else if (!card.title.isEmpty() && card.title != content.host && card.title != QStringLiteral("新链接")
             && card.title != L(QStringLiteral("新链接")))
        candidate = card.title;
    const bool somethingToShow = usable || snapshot || !candidate.isEmpty();
    const double age = now - card.createdAt;
    content.isLoading = !somethingToShow && age < loadingWindow;
    content.isUnavailable = !somethingToShow && age >= loadingWindow;
    content.title = candidate.isEmpty() ? content.host : candidate;
    content.summary = usable ? usable->summary : QString();
    content.iconPath = preview ? preview->iconPath : std::nullopt;
    content.note = noteIn(card.body);
    content.quote = quote.trimmed();
    if (card.previewReadFraction && *card.previewReadFraction > 0.01 && *card.previewReadFraction < 0.98)
        content.readFraction = card.previewReadFraction;
    return content;
}

}  // namespace tivorel
