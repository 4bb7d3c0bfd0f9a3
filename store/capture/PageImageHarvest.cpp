#include "store/capture/PageImageHarvest.h"

#include "app/Localization.h"
#include "store/library/FileWorkspaceSupport.h"

#include <QFileInfo>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QUrlQuery>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tivorel::PageImageHarvest {

namespace {

bool readsAsName(const QString& candidate)
{
    static const QRegularExpression onlyHash(QStringLiteral("^[0-9A-Fa-f_-]+$"));
    return !candidate.isEmpty() && candidate.size() <= 60 && !onlyHash.match(candidate).hasMatch();
}

}  // namespace

std::optional<QString> extensionOf(const QByteArray& data)
{
    if (data.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral("jpg");
    if (data.startsWith("\x89PNG"))
        return QStringLiteral("png");
    if (data.startsWith("GIF8"))
        return QStringLiteral("gif");
    if (data.startsWith("RIFF") && data.mid(8, 4) == "WEBP")
        return QStringLiteral("webp");
    const QByteArray brand = data.mid(4, 8);
    if (brand == "ftypheic" || brand == "ftypheix" || brand == "ftypmif1" || brand == "ftypmsf1")
        return QStringLiteral("heic");
    return std::nullopt;
}

QString filename(const HarvestedImageData& image, const std::optional<QString>& pageTitle)
{
    const QStringList candidates = {
        image.alt.trimmed(),
        // An inline picture's address is the picture itself, never a name.
        image.imageURL.startsWith(QLatin1String("data:")) ? QString()
                                                          : QFileInfo(QUrl(image.imageURL).path()).completeBaseName().trimmed(),
        pageTitle.value_or(QString()).trimmed(),
    };
    QString stem;
    for (const QString& candidate : candidates) {
        if (readsAsName(candidate)) {
            stem = candidate;
            break;
        }
    }
    return FileWorkspaceSupport::safeFilename(stem, L("网页图片")) + u'.'
           + extensionOf(image.data).value_or(QStringLiteral("png"));
}

QString unwrapped(const QString& address)
{
    const QUrl proxy(address);
    if (!proxy.isValid() || !proxy.hasQuery())
        return address;
    const QList<std::pair<QString, QString>> items = QUrlQuery(proxy).queryItems(QUrl::FullyDecoded);
    const auto it = std::find_if(items.cbegin(), items.cend(), [](const auto& item) { return item.first == u"url"; });
    if (it == items.cend() || it->second.isEmpty())
        return address;
    const QUrl target = proxy.resolved(QUrl(it->second));
    const QString scheme = target.scheme().toLower();
    if (!target.isValid() || (scheme != u"http" && scheme != u"https"))
        return address;
    return target.toString(QUrl::FullyEncoded);
}

bool isWorthOffering(const HarvestedImage& image)
{
    const QString address = image.url.toLower();
    if (address.startsWith(QLatin1String("data:"))) {
        // Tiny inline placeholders and drawings are not pictures worth a card.
        return address.startsWith(QLatin1String("data:image/")) && !address.mid(11).startsWith(QLatin1String("svg")) &&
               address.size() > 4000;
    }
    if (!address.startsWith(QLatin1String("http://")) && !address.startsWith(QLatin1String("https://")))
        return false;
    const QUrl url(address);
    const QString path = url.isValid() ? url.path().toLower() : address;
    if (path.endsWith(QLatin1String(".svg")) || path.endsWith(QLatin1String(".ico")))
        return false;
    if (image.width > 0 && image.height > 0 && std::max(image.width, image.height) < 160)
        return false;
    if (image.shownWidth > 0 && image.shownHeight > 0 && std::max(image.shownWidth, image.shownHeight) < 48)
        return false;
    return true;
}

QString pictureKey(const QString& address)
{
    static const QSet<QString> sizingParameters = {
        QStringLiteral("w"),      QStringLiteral("h"),    QStringLiteral("width"),   QStringLiteral("height"),
        QStringLiteral("q"),      QStringLiteral("quality"), QStringLiteral("fit"),  QStringLiteral("auto"),
        QStringLiteral("fm"),     QStringLiteral("format"), QStringLiteral("dpr"),   QStringLiteral("resize"),
        QStringLiteral("size"),   QStringLiteral("crop"), QStringLiteral("s"),       QStringLiteral("sz"),
        QStringLiteral("imwidth"), QStringLiteral("im")};
    QUrl url(address);
    if (!url.isValid())
        return address;
    QList<std::pair<QString, QString>> items = QUrlQuery(url).queryItems(QUrl::FullyEncoded);
    items.removeIf([](const auto& item) { return sizingParameters.contains(item.first.toLower()); });
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    if (items.isEmpty()) {
        // No question mark left behind.
        url.setQuery(QString());
    } else {
        QUrlQuery query;
        query.setQueryItems(items);
        url.setQuery(query);
    }
    url.setFragment(QString());
    const QString key = url.toString(QUrl::FullyEncoded);
    return key.isEmpty() ? address : key;
}

QList<HarvestedImage> candidates(const QByteArray& json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isArray())
        return {};
    const auto whole = [](const QJsonValue& value) {
        const double number = value.toDouble(-1);
        return value.isDouble() && number >= 0 && number == std::floor(number) ? int(number) : 0;
    };
    QList<HarvestedImage> kept;
    QHash<QString, qsizetype> keptAt;  // picture key to its place in `kept`
    for (const QJsonValue& entry : document.array()) {
        if (kept.size() >= maximumCandidates)
            break;
        const QJsonObject object = entry.toObject();
        if (!object.value(QStringLiteral("url")).isString())
            continue;
        HarvestedImage image{.url = unwrapped(object.value(QStringLiteral("url")).toString()),
                             .width = whole(object.value(QStringLiteral("w"))),
                             .height = whole(object.value(QStringLiteral("h"))),
                             .alt = object.value(QStringLiteral("alt")).toString(),
                             .shownWidth = whole(object.value(QStringLiteral("rw"))),
                             .shownHeight = whole(object.value(QStringLiteral("rh")))};
        if (!isWorthOffering(image))
            continue;
        const QString key = pictureKey(image.url);
        if (const auto at = keptAt.constFind(key); at != keptAt.cend()) {
            if (image.width > kept.at(*at).width)
                kept[*at] = image;
            continue;
        }
        keptAt.insert(key, kept.size());
        kept.append(image);
    }
    return kept;
}

}  // namespace tivorel::PageImageHarvest
