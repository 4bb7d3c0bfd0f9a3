#include "share/ShareExporter.h"

#include "app/Localization.h"
#include "store/core/GraphemeText.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace tivorel {

namespace {

using Finding = SharePreflight::Finding;

Finding fileFinding(Finding::Kind kind, Finding::Severity severity, const VelmCard& card, const QString& name,
                    const QString& detail)
{
    Finding f;
    f.kind = kind;
    f.severity = severity;
    f.cardID = card.id;
    f.cardTitle = name;
    f.detail = detail;
    return f;
}

SharedAttachment attachmentWithoutFile(const QString& filename)
{
    return SharedAttachment{std::nullopt, filename, 0, ShareMedia::mediaType(filename)};
}

}  // namespace

std::optional<ShareExporter::PendingAsset> ShareExporter::asset(const QString& path, const ShareSources& sources)
{
    const auto prepared = sources.prepare ? sources.prepare(path) : ShareMedia::asIs(path);
    if (!prepared)
        return std::nullopt;
    const QString id =
        QString::fromLatin1(QCryptographicHash::hash(prepared->data, QCryptographicHash::Sha256).toHex());
    return PendingAsset{SharedAsset{id, prepared->filename, prepared->data.size(), prepared->mediaType},
                        prepared->data};
}

QString ShareExporter::displayTitle(const VelmCard& card)
{
    if (!card.title.isEmpty())
        return card.title;
    const QString firstLine = card.body.section(u'\n', 0, 0);
    if (!firstLine.isEmpty())
        return GraphemeText::prefix(firstLine, 24);
    return displayName(card.kind);
}

QList<SharePreflight::Finding> ShareExporter::privacyFindings(const VelmCard& card, const QString& name)
{
    if (card.kind != CardKind::text)
        return {};
    const QString text = card.title + u'\n' + card.body + u'\n' + card.source;
    return SharePrivacyScan::findings(text, card.id, name);
}

ShareExporter::Result ShareExporter::build(const ShareRequest& request, const ShareSources& sources)
{
    QList<VelmCard> selected;
    QSet<QUuid> selectedIDs;
    for (const VelmCard& card : request.cards) {
        if (request.excludedCardIDs.contains(card.id))
            continue;
        selected << card;
        selectedIDs.insert(card.id);
    }
    QMap<QString, PendingAsset> assetTable;  // keyed by id, so it iterates in id order
    QList<Finding> findings;
    SharedCanvas canvas;

    for (const VelmCard& card : selected) {
        const QString name = displayTitle(card);
        findings << privacyFindings(card, name);
        SharedCard shared;
        shared.id = card.id;
        shared.kind = card.kind;
        shared.title = card.title;
        shared.source = card.source;
        shared.tags = card.tags;
        shared.createdAt = card.createdAt;
        shared.frame = SharedFrame{card.x, card.y, card.width, card.height};
        // A canvas card stands for a canvas the receiver will not have; its own text stays home.
        if (card.canvasPortalID)
            shared.text = L("子画布：%@", card.title);
        else if (card.kind == CardKind::text)
            shared.text = card.body;
        for (const AISuggestedCluster& group : request.groups) {
            if (group.cardIDs.contains(card.id)) {
                shared.groupID = group.id;
                break;
            }
        }
        if (card.kind == CardKind::link) {
            SharedLink link{card.body, card.title, {}, {}, std::nullopt};
            if (const auto preview = sources.link ? sources.link(card.body) : std::nullopt) {
                if (!preview->title.isEmpty())
                    link.title = preview->title;
                link.summary = preview->summary;
                link.siteName = preview->siteName;
                if (preview->imagePath) {
                    if (const auto thumbnail = asset(*preview->imagePath, sources)) {
                        assetTable.insert(thumbnail->asset.id, *thumbnail);
                        link.thumbnailAssetID = thumbnail->asset.id;
                    }
                }
            }
            shared.link = link;
        }
        if (card.kind == CardKind::image || card.kind == CardKind::file) {
            if (const auto file = sources.fileURL ? sources.fileURL(card) : std::nullopt) {
                const QString filename = QFileInfo(*file).fileName();
                const bool external = card.isExternalFileReference.value_or(false)
                    && !request.allowedExternalCardIDs.contains(card.id);
                const bool withheld = request.withheldFileCardIDs.contains(card.id);
                if (external || withheld) {
                    shared.attachment = attachmentWithoutFile(filename);
                    findings << (external ? fileFinding(Finding::Kind::externalFile, Finding::Severity::warning, card,
                                                        name, filename)
                                          : fileFinding(Finding::Kind::fileNotSent, Finding::Severity::note, card,
                                                        name, filename));
                } else if (const auto pending = asset(*file, sources)) {
                    assetTable.insert(pending->asset.id, *pending);
                    const SharedAsset& a = pending->asset;
                    shared.attachment = SharedAttachment{a.id, a.filename, a.byteCount, a.mediaType};
                    if (a.byteCount > largeFileBytes)
                        findings << fileFinding(Finding::Kind::largeFile, Finding::Severity::warning, card, name,
                                                filename);
                } else {
                    shared.attachment = attachmentWithoutFile(filename);
                }
            }
            if (card.imageScale || card.imageOffsetX || card.imageOffsetY)
                shared.imageFit = SharedImageFit{card.imageScale.value_or(1), card.imageOffsetX.value_or(0),
                                                 card.imageOffsetY.value_or(0)};
        }
        canvas.cards << shared;
    }

    for (const AISuggestedCluster& group : request.groups) {
        QList<QUuid> kept;
        for (const QUuid& id : group.cardIDs) {
            if (selectedIDs.contains(id))
                kept << id;
        }
        if (!kept.isEmpty())
            canvas.groups << SharedGroup{group.id, group.name, kept, group.colorIndex};
    }

    QList<SharedConnection> connections;
    for (const CardRelation& r : request.relations) {
        const QUuid from = r.source.cardID;
        const QUuid to = r.target.cardID;
        if (r.status != RelationStatus::confirmed || from == to || !selectedIDs.contains(from)
            || !selectedIDs.contains(to))
            continue;
        SharedConnection c;
        c.id = r.id;
        c.from = from;
        c.to = to;
        if (r.label)
            c.label = QString(kRelationLabelValues.raw(*r.label));
        if (r.note && !r.note->isEmpty() && *r.note != QLatin1String("same-thing")
            && *r.note != QLatin1String("summarized-from"))
            c.note = r.note;
        connections << c;
    }
    auto idText = [](const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); };
    std::sort(connections.begin(), connections.end(),
              [&](const SharedConnection& a, const SharedConnection& b) { return idText(a.id) < idText(b.id); });
    for (const SharedConnection& c : connections) {
        if (!c.note)
            continue;
        QString name;
        for (const VelmCard& card : selected) {
            if (card.id == c.from) {
                name = displayTitle(card);
                break;
            }
        }
        findings << SharePrivacyScan::findings(*c.note, c.from, name);
    }

    Result result;
    qint64 bytes = 0;
    for (const PendingAsset& pending : std::as_const(assetTable)) {
        result.assets << pending;
        canvas.assets << pending.asset;
        bytes += pending.asset.byteCount;
    }
    SharePreflight::sortFindings(findings);

    canvas.format = QString::fromLatin1(ShareFormat::currentFormat);
    canvas.publishedAt = request.publishedAt;
    canvas.title = request.title;
    canvas.note = request.note;
    canvas.settings = request.settings;
    if (!connections.isEmpty())
        canvas.connections = connections;
    result.canvas = canvas;
    result.preflight = SharePreflight{canvas.cards.size(), canvas.groups.size(), result.assets.size(), bytes,
                                      findings};
    return result;
}

}  // namespace tivorel
