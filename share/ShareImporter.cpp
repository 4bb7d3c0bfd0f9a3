#include "share/ShareImporter.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "store/core/GraphemeText.h"
#include "store/json/JsonEnum.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace tivorel {

QString ShareTemplate::resolve(const QString& text, const QDate& today)
{
    if (!text.contains(QLatin1String("{{date:")))
        return text;
    static const QRegularExpression pattern(QStringLiteral("\\{\\{date:([+-]?\\d+)\\}\\}"));
    QList<QRegularExpressionMatch> matches;
    for (auto it = pattern.globalMatch(text); it.hasNext();)
        matches << it.next();
    QString result = text;
    // From the last match to the first, so earlier positions stay valid.
    for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
        bool ok = false;
        const qint64 days = m->captured(1).remove(u'+').toLongLong(&ok);
        if (!ok)
            continue;
        if (const auto date = written(days, today))
            result.replace(m->capturedStart(), m->capturedLength(), *date);
    }
    return result;
}

std::optional<QString> ShareTemplate::written(qint64 offset, const QDate& today)
{
    // Far beyond any calendar a person uses; QDate would wrap or refuse anyway.
    if (offset > 3650000 || offset < -3650000)
        return std::nullopt;
    const QDate d = today.addDays(offset);
    if (!d.isValid())
        return std::nullopt;
    return QString::asprintf("%04d-%02d-%02d", d.year(), d.month(), d.day());
}

QString ShareTemplate::rebased(const QString& text, const QUuid& card, const QList<SharedRelativeDate>& dates,
                               const QDate& today)
{
    QList<SharedRelativeDate> mine;
    for (const SharedRelativeDate& d : dates) {
        if (d.card == card)
            mine << d;
    }
    if (mine.isEmpty())
        return text;
    QStringList lines = text.split(u'\n');
    for (qsizetype index = 0; index < lines.size(); ++index) {
        QString& line = lines[index];
        if (line.isEmpty())
            continue;
        struct Choice
        {
            qsizetype start;
            qsizetype length;
            QString text;
        };
        QList<Choice> chosen;
        for (const SharedRelativeDate& d : mine) {
            if (d.line != index || d.written.isEmpty())
                continue;
            const auto replacement = written(d.offset, today);
            if (!replacement)
                continue;
            // The first occurrence that no earlier entry of this line took.
            for (qsizetype at = line.indexOf(d.written); at >= 0;) {
                const qsizetype end = at + d.written.size();
                const bool overlaps = std::any_of(chosen.cbegin(), chosen.cend(), [&](const Choice& c) {
                    return at < c.start + c.length && c.start < end;
                });
                if (!overlaps) {
                    chosen << Choice{at, d.written.size(), *replacement};
                    break;
                }
                at = end < line.size() ? line.indexOf(d.written, end) : -1;
            }
        }
        if (chosen.isEmpty())
            continue;
        std::sort(chosen.begin(), chosen.end(), [](const Choice& a, const Choice& b) { return a.start < b.start; });
        QString rebuilt;
        qsizetype from = 0;
        for (const Choice& c : chosen) {
            rebuilt += QStringView(line).mid(from, c.start - from);
            rebuilt += c.text;
            from = c.start + c.length;
        }
        rebuilt += QStringView(line).mid(from);
        line = rebuilt;
    }
    return lines.join(u'\n');
}

Timestamp ShareTemplate::date(qint64 day, int order, const QDate& today)
{
    const QDateTime noon(today.addDays(day), QTime(12, 0));
    return fromDateTime(noon.addSecs(order));
}

QString ShareImporter::Failure::description() const
{
    return kind == Kind::unreadable ? L("这个分享文件要新版 Tivorel 才能打开，先更新一下。")
                                    : L("这不是 Tivorel 的分享文件");
}

std::optional<SharedCanvas> ShareImporter::read(const QString& bundle, Failure* failure)
{
    auto fail = [failure](Failure::Kind kind, const QString& format = {}) {
        if (failure)
            *failure = Failure{kind, format};
        return std::nullopt;
    };
    QFile file(bundle + QStringLiteral("/share.json"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxDocumentBytes)
        return fail(Failure::Kind::notABundle);
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll());
    if (!document.isObject())
        return fail(Failure::Kind::notABundle);
    const auto canvas = SharedCanvas::fromJson(document.object());
    if (!canvas)
        return fail(Failure::Kind::notABundle);
    if (canvas->format != QLatin1String(ShareFormat::currentFormat))
        return fail(Failure::Kind::unreadable, canvas->format);
    return canvas;
}

bool ShareImporter::isAssetFileInBundle(const QString& path, const QString& bundle, qint64 byteCount)
{
    // A bundle is a folder that unzip or tar recreated, links included: a link inside it could
    // pull any readable file of the person's into the library.
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() != byteCount)
        return false;
    const QString inside = QFileInfo(bundle).canonicalFilePath();
    const QString resolved = info.canonicalFilePath();
    return !inside.isEmpty() && resolved.startsWith(inside + u'/');
}

ShareImporter::Prepared ShareImporter::prepare(const SharedCanvas& canvas, const QString& bundle,
                                               const std::optional<QUuid>& boardID, const QDate& today,
                                               const std::function<QUuid()>& makeID)
{
    Prepared prepared;
    QHash<QString, SharedAsset> assets;
    for (const SharedAsset& asset : canvas.assets) {
        if (!assets.contains(asset.id))
            assets.insert(asset.id, asset);  // a repeated id: the first entry serves
    }
    qint64 assetBytes = 0;  // of the files taken in so far
    const QList<SharedRelativeDate> relativeDates = canvas.relativeDates.value_or(QList<SharedRelativeDate>{});
    QHash<QUuid, QUuid> identities;
    for (int order = 0; order < canvas.cards.size(); ++order) {
        const SharedCard& shared = canvas.cards[order];
        VelmCard card;
        card.id = makeID();
        identities.insert(shared.id, card.id);
        card.kind = shared.kind;
        card.title = ShareTemplate::resolve(shared.title, today);
        QString body;
        if (shared.kind == CardKind::text)
            body = shared.text;
        else if (shared.kind == CardKind::link && shared.link)
            body = shared.link->url;
        card.body = ShareTemplate::resolve(ShareTemplate::rebased(body, shared.id, relativeDates, today), today);
        card.source = ShareTemplate::resolve(shared.source, today);
        card.tags = shared.tags;
        card.createdAt = shared.day ? ShareTemplate::date(*shared.day, order, today)
            : shared.createdAt      ? *shared.createdAt
                                    : ShareTemplate::date(0, order, today);
        card.x = shared.frame.x;
        card.y = shared.frame.y;
        card.width = shared.frame.width;
        card.height = shared.frame.height;
        card.boardID = boardID;
        if (shared.imageFit) {
            card.imageScale = shared.imageFit->scale;
            card.imageOffsetX = shared.imageFit->offsetX;
            card.imageOffsetY = shared.imageFit->offsetY;
        }
        if (shared.attachment) {
            const SharedAttachment& a = *shared.attachment;
            const auto asset = a.assetID ? assets.constFind(*a.assetID) : assets.constEnd();
            const QString path = asset != assets.constEnd() ? bundle + u'/' + asset->path() : QString();
            if (asset != assets.constEnd() && ShareFormat::isSafeAssetPath(asset->path())
                && asset->byteCount <= maxAssetBytes && asset->byteCount <= maxBundleAssetBytes - assetBytes
                && isAssetFileInBundle(path, bundle, asset->byteCount)) {
                assetBytes += asset->byteCount;
                prepared.files.insert(card.id, path);
                prepared.filenames.insert(card.id, a.filename);
            } else {
                if (card.title.isEmpty())
                    card.title = a.filename;
                if (card.source.isEmpty())
                    card.source = L("分享里没有带上这个文件：%@", a.filename);
                card.kind = CardKind::text;
                if (card.body.isEmpty())
                    card.body = a.filename;
            }
        }
        prepared.cards << card;
    }
    for (const SharedGroup& shared : canvas.groups) {
        AISuggestedCluster group;
        for (const QUuid& id : shared.cardIDs) {
            if (const auto it = identities.constFind(id); it != identities.constEnd())
                group.cardIDs << *it;
        }
        if (group.cardIDs.isEmpty())
            continue;
        group.id = makeID();
        group.name = ShareTemplate::resolve(shared.name, today);
        group.colorIndex = shared.colorIndex;
        prepared.groups << group;
    }
    prepared.relations = lines(canvas.connections.value_or(QList<SharedConnection>{}), identities,
                               static_cast<int>(prepared.cards.size()), makeID);
    if (canvas.panel) {
        SharedPanel panel = *canvas.panel;
        panel.name = ShareTemplate::resolve(panel.name, today);
        if (panel.spec.value(QLatin1String("title")).isString())
            panel.spec.insert(QStringLiteral("title"),
                              ShareTemplate::resolve(panel.spec.value(QLatin1String("title")).toString(), today));
        prepared.panel = panel;
    }
    prepared.boardName = ShareTemplate::resolve(canvas.title, today);
    if (canvas.note)
        prepared.note = ShareTemplate::resolve(*canvas.note, today);
    prepared.publishedAt = canvas.publishedAt;
    return prepared;
}

namespace {

// Keeps line feeds and every character that is not a control or format character, then the
// first 500 characters as people count them.
std::optional<QString> cleanedNote(const QString& note)
{
    QString kept;
    for (const uint scalar : note.toUcs4()) {
        const QChar::Category category = QChar::category(char32_t(scalar));
        if (scalar == '\n' || (category != QChar::Other_Control && category != QChar::Other_Format))
            kept.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&scalar), 1));
    }
    kept = GraphemeText::prefix(kept, 500);
    if (kept.trimmed().isEmpty())
        return std::nullopt;
    return kept;
}

}  // namespace

QList<CardRelation> ShareImporter::lines(const QList<SharedConnection>& connections,
                                         const QHash<QUuid, QUuid>& identities, int cardCount,
                                         const std::function<QUuid()>& makeID)
{
    const int limit = 4 * cardCount;
    QList<CardRelation> result;
    QSet<QPair<QUuid, QUuid>> pairs;
    for (const SharedConnection& c : connections) {
        if (result.size() >= limit)
            break;
        const auto from = identities.constFind(c.from);
        const auto to = identities.constFind(c.to);
        if (from == identities.constEnd() || to == identities.constEnd() || *from == *to)
            continue;
        if (pairs.contains({*from, *to}) || pairs.contains({*to, *from}))
            continue;
        pairs.insert({*from, *to});
        CardRelation relation;
        relation.id = makeID();
        relation.source.cardID = *from;
        relation.target.cardID = *to;
        relation.origin = RelationOrigin::user;
        relation.status = RelationStatus::confirmed;
        if (c.label)
            relation.label = fromRawValue<RelationLabel>(*c.label);
        if (c.note)
            relation.note = cleanedNote(*c.note);
        relation.createdAt = Clock::now();
        result << relation;
    }
    return result;
}

}  // namespace tivorel
