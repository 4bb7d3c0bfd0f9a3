#include "relations/DuplicateFinder.h"

#include "store/core/GraphemeText.h"

#include <QCryptographicHash>
#include <QFile>
#include <QHash>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <map>

namespace tivorel::DuplicateFinder {

namespace {

bool isTrackingParameter(const QString& name)
{
    static const QSet<QString> names{
        QStringLiteral("fbclid"),   QStringLiteral("gclid"),        QStringLiteral("igshid"), QStringLiteral("mc_cid"),
        QStringLiteral("mc_eid"),   QStringLiteral("msclkid"),      QStringLiteral("ref"),    QStringLiteral("ref_src"),
        QStringLiteral("referrer"), QStringLiteral("share_source"), QStringLiteral("spm"),    QStringLiteral("src"),
        QStringLiteral("yclid"),
    };
    const QString lower = name.toLower();
    return lower.startsWith(QLatin1String("utm_")) || names.contains(lower);
}

std::optional<QString> candidatePath(const VelmCard& card)
{
    if (card.kind != CardKind::image && card.kind != CardKind::file)
        return std::nullopt;
    if (card.fileIsMissing.value_or(false))
        return std::nullopt;
    if (card.filePath)
        return card.filePath;
    if (card.body.startsWith(QLatin1Char('/')))
        return card.body;
    return std::nullopt;
}

}  // namespace

QString normalizedLink(const QString& link)
{
    QUrl url(link, QUrl::StrictMode);
    if (!url.isValid())
        return link;
    url.setScheme(QString());
    url.setFragment(QString());
    QString host = url.host().toLower();
    if (host.startsWith(QLatin1String("www.")))
        host = host.mid(4);
    if (!url.host().isEmpty())
        url.setHost(host);
    QString path = url.path(QUrl::FullyEncoded);
    while (path.size() >= 2 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path == QLatin1String("/"))
        path.clear();
    url.setPath(path, QUrl::TolerantMode);
    if (url.hasQuery()) {
        const QUrlQuery query(url);
        QList<QPair<QString, QString>> items;
        for (const auto& item : query.queryItems(QUrl::FullyEncoded)) {
            if (!isTrackingParameter(item.first))
                items.append(item);
        }
        std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
            return a.first.normalized(QString::NormalizationForm_C) < b.first.normalized(QString::NormalizationForm_C);
        });
        if (items.isEmpty()) {
            // A null query removes the question mark too.
            url.setQuery(QString());
        } else {
            QUrlQuery kept;
            kept.setQueryItems(items);
            url.setQuery(kept.query(QUrl::FullyEncoded), QUrl::TolerantMode);
        }
    }
    QString text = url.toString(QUrl::FullyEncoded);
    if (text.isEmpty())
        text = link;
    if (text.startsWith(QLatin1String("//")))
        text = text.mid(2);
    return text;
}

std::optional<QString> linkKey(const VelmCard& card)
{
    QString address = card.body.trimmed();
    if (address.isEmpty())
        address = card.lastPreviewURL.value_or(QString());
    if (address.trimmed().isEmpty())
        return std::nullopt;
    return normalizedLink(address);
}

std::optional<QString> textKey(const VelmCard& card)
{
    QString squeezed;
    squeezed.reserve(card.body.size());
    for (const QChar c : card.body) {
        if (!c.isSpace())
            squeezed.append(c);
    }
    if (GraphemeText::count(squeezed) < 8)
        return std::nullopt;
    return squeezed;
}

QList<QList<QUuid>> duplicateGroups(const QList<VelmCard>& cards, const FileSize& fileSize, const FileHash& fileHash)
{
    QHash<QString, QList<QUuid>> byKey;
    QStringList keyOrder;
    const auto add = [&](const QString& key, const QUuid& id) {
        auto it = byKey.find(key);
        if (it == byKey.end()) {
            keyOrder.append(key);
            it = byKey.insert(key, {});
        }
        it->append(id);
    };

    std::map<qint64, QList<const VelmCard*>> bySize;
    for (const VelmCard& card : cards) {
        const auto path = candidatePath(card);
        if (!path)
            continue;
        if (const auto size = fileSize(*path))
            bySize[*size].append(&card);
    }
    for (const auto& [size, sameSize] : bySize) {
        if (sameSize.size() < 2)
            continue;
        for (const VelmCard* card : sameSize) {
            if (const auto hash = fileHash(*candidatePath(*card)))
                add(QStringLiteral("file:") + QString::number(size) + u':' + *hash, card->id);
        }
    }
    for (const VelmCard& card : cards) {
        if (card.kind == CardKind::text) {
            if (const auto key = textKey(card))
                add(QStringLiteral("text:") + *key, card.id);
        } else if (card.kind == CardKind::link) {
            if (const auto key = linkKey(card))
                add(QStringLiteral("link:") + *key, card.id);
        }
    }

    QHash<QUuid, qsizetype> position;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        if (!position.contains(cards.at(i).id))
            position.insert(cards.at(i).id, i);
    }
    QList<QList<QUuid>> groups;
    for (const QString& key : std::as_const(keyOrder)) {
        QList<QUuid> ids = byKey.value(key);
        if (ids.size() < 2)
            continue;
        std::stable_sort(ids.begin(), ids.end(),
                         [&](const QUuid& a, const QUuid& b) { return position.value(a) < position.value(b); });
        groups.append(ids);
    }
    std::stable_sort(groups.begin(), groups.end(), [&](const QList<QUuid>& a, const QList<QUuid>& b) {
        return position.value(a.first()) < position.value(b.first());
    });
    return groups;
}

QSet<QUuid> duplicateIDs(const QList<VelmCard>& cards, const FileSize& fileSize, const FileHash& fileHash)
{
    QSet<QUuid> ids;
    for (const QList<QUuid>& group : duplicateGroups(cards, fileSize, fileHash)) {
        for (const QUuid& id : group)
            ids.insert(id);
    }
    return ids;
}

std::optional<QString> contentHash(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash digest(QCryptographicHash::Sha256);
    constexpr qint64 chunk = 1024 * 1024;
    while (true) {
        const QByteArray bytes = file.read(chunk);
        if (bytes.isEmpty())
            break;
        digest.addData(bytes);
    }
    // A read that failed part way would give the hash of part of the file, which would match
    // nothing or, worse, the wrong file: no hash instead.
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return QString::fromLatin1(digest.result().toHex());
}

}  // namespace tivorel::DuplicateFinder
