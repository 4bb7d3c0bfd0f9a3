#include "store/links/LinkPreviewStore.h"

#include "platform/Clock.h"
#include "store/links/LinkAddressSupport.h"
#include "store/persistence/Debouncer.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace {

std::optional<QString> optionalString(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}

}  // namespace

QJsonObject LinkPreview::toJson() const
{
    QJsonObject object{{QStringLiteral("url"), url},
                       {QStringLiteral("title"), title},
                       {QStringLiteral("summary"), summary},
                       {QStringLiteral("siteName"), siteName},
                       {QStringLiteral("fetchedAt"), fetchedAt}};
    if (imagePath)
        object.insert(QStringLiteral("imagePath"), *imagePath);
    if (iconPath)
        object.insert(QStringLiteral("iconPath"), *iconPath);
    if (renderAttemptedAt)
        object.insert(QStringLiteral("renderAttemptedAt"), *renderAttemptedAt);
    if (failedFetches)
        object.insert(QStringLiteral("failedFetches"), *failedFetches);
    if (retryFetchAt)
        object.insert(QStringLiteral("retryFetchAt"), *retryFetchAt);
    return object;
}

std::optional<LinkPreview> LinkPreview::fromJson(const QJsonObject& object)
{
    if (!object.value(QStringLiteral("url")).isString())
        return std::nullopt;
    LinkPreview preview;
    preview.url = object.value(QStringLiteral("url")).toString();
    preview.title = object.value(QStringLiteral("title")).toString();
    preview.summary = object.value(QStringLiteral("summary")).toString();
    preview.siteName = object.value(QStringLiteral("siteName")).toString();
    preview.fetchedAt = object.value(QStringLiteral("fetchedAt")).toDouble();
    // Picture names are file names inside the image folder, never paths.
    const auto fileName = [](std::optional<QString> name) -> std::optional<QString> {
        if (!name || name->isEmpty() || name->contains(u'/') || name->startsWith(u'.'))
            return std::nullopt;
        return name;
    };
    preview.imagePath = fileName(optionalString(object, "imagePath"));
    preview.iconPath = fileName(optionalString(object, "iconPath"));
    if (object.value(QStringLiteral("renderAttemptedAt")).isDouble())
        preview.renderAttemptedAt = object.value(QStringLiteral("renderAttemptedAt")).toDouble();
    if (object.value(QStringLiteral("failedFetches")).isDouble())
        preview.failedFetches = object.value(QStringLiteral("failedFetches")).toInt();
    if (object.value(QStringLiteral("retryFetchAt")).isDouble())
        preview.retryFetchAt = object.value(QStringLiteral("retryFetchAt")).toDouble();
    return preview;
}

std::optional<QUrl> webURL(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty() || trimmed.contains(u' '))
        return std::nullopt;
    const QUrl url(trimmed.contains(QStringLiteral("://")) ? trimmed : QStringLiteral("https://") + trimmed,
                   QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) || url.host().isEmpty())
        return std::nullopt;
    return url;
}

LinkPreviewStore::LinkPreviewStore(const QString& filePath, const QString& imageDirectory)
    : m_file(filePath)
    , m_imageDirectory(imageDirectory)
    , m_save(std::make_unique<Debouncer>(debounce::smallStoreSave, [this] { save(); }))
{
}

LinkPreviewStore::~LinkPreviewStore() = default;

QString LinkPreviewStore::key(const QString& address)
{
    const QString trimmed = address.trimmed();
    if (trimmed.isEmpty())
        return {};
    return LinkAddressSupport::normalizedAddress(trimmed).value_or(QString());
}

void LinkPreviewStore::load()
{
    const DataFile::ReadResult read = m_file.read();
    if (read.status == DataFile::ReadStatus::missing)
        return;
    const QJsonDocument document = QJsonDocument::fromJson(read.bytes);
    if (read.status != DataFile::ReadStatus::ok || !document.isObject()) {
        m_file.markUnreadable();
        return;
    }
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (std::optional<LinkPreview> preview = LinkPreview::fromJson(it.value().toObject()))
            m_previews.insert(it.key(), *preview);
    }
}

void LinkPreviewStore::flush()
{
    if (m_save->isPending())
        m_save->flush();
}

void LinkPreviewStore::scheduleSave()
{
    m_save->schedule();
}

void LinkPreviewStore::save()
{
    QJsonObject object;
    for (auto it = m_previews.cbegin(); it != m_previews.cend(); ++it)
        object.insert(it.key(), it.value().toJson());
    m_file.write(QJsonDocument(object).toJson(QJsonDocument::Compact), QDateTime::currentDateTimeUtc());
}

std::optional<LinkPreview> LinkPreviewStore::preview(const QString& address) const
{
    const QString k = key(address);
    if (k.isEmpty() || !m_previews.contains(k))
        return std::nullopt;
    return m_previews.value(k);
}

bool LinkPreviewStore::needsFetch(const QString& address) const
{
    return needsFetchOf(key(address), address);
}

bool LinkPreviewStore::needsFetchOf(const QString& k, const QString& address) const
{
    if (k.isEmpty() || inFlight.contains(k))
        return false;
    const auto stored = m_previews.constFind(k);
    if (stored != m_previews.cend() && !(stored->isEmpty() && !stored->iconPath))
        return false;
    if (stored != m_previews.cend() && stored->retryFetchAt && Clock::now() < *stored->retryFetchAt)
        return false;
    return webURL(address).has_value();
}

double LinkPreviewStore::retryDelay(int failedFetches)
{
    constexpr double hour = 3600;
    constexpr double week = 7 * 24 * hour;
    return std::min(week, hour * std::pow(2.0, std::clamp(failedFetches, 1, 16) - 1));
}

bool LinkPreviewStore::needsRender(const QString& address, double retryAfter, Timestamp now) const
{
    return needsRenderOf(key(address), address, retryAfter, now);
}

bool LinkPreviewStore::needsRenderOf(const QString& k, const QString& address, double retryAfter, Timestamp now) const
{
    if (k.isEmpty())
        return false;
    // The address is parsed last: most links have a picture or a recent attempt.
    const auto stored = m_previews.constFind(k);
    if (stored != m_previews.cend()
        && (stored->imagePath || (stored->renderAttemptedAt && now - *stored->renderAttemptedAt <= retryAfter)))
        return false;
    return webURL(address).has_value();
}

void LinkPreviewStore::store(const std::optional<LinkPreview>& preview, const QString& address)
{
    const QString k = key(address);
    inFlight.remove(k);
    if (k.isEmpty())
        return;
    if (preview) {
        m_previews.insert(k, *preview);
    } else {
        // Kept with its retry time, so the page is not fetched again at every start (an
        // offline start would otherwise ask for every link again).
        const Timestamp now = Clock::now();
        LinkPreview& failed = entry(k, address, now);
        failed.failedFetches = failed.failedFetches.value_or(0) + 1;
        failed.retryFetchAt = now + retryDelay(*failed.failedFetches);
    }
    scheduleSave();
}

LinkPreview& LinkPreviewStore::entry(const QString& key, const QString& address, Timestamp now)
{
    auto it = m_previews.find(key);
    if (it == m_previews.end()) {
        LinkPreview bare;
        bare.url = address;
        bare.fetchedAt = now;
        it = m_previews.insert(key, bare);
    }
    return *it;
}

void LinkPreviewStore::attach(const QString& address, const std::optional<QString>& image,
                              const std::optional<QString>& icon, Timestamp now)
{
    const QString k = key(address);
    if (k.isEmpty())
        return;
    LinkPreview& preview = entry(k, address, now);
    if (image)
        preview.imagePath = image;
    if (icon)
        preview.iconPath = icon;
    scheduleSave();
}

void LinkPreviewStore::forget(const QString& address)
{
    const QString k = key(address);
    const auto it = m_previews.constFind(k);
    if (it == m_previews.cend())
        return;
    if (it->imagePath)
        QFile::remove(m_imageDirectory + u'/' + *it->imagePath);
    m_previews.remove(k);
    scheduleSave();
}

void LinkPreviewStore::markRenderAttempted(const QString& address, Timestamp at)
{
    const QString k = key(address);
    if (k.isEmpty())
        return;
    entry(k, address, at).renderAttemptedAt = at;
    scheduleSave();
}

}  // namespace tivorel
