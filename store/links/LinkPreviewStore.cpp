#include "store/links/LinkPreviewStore.h"

#include "platform/Clock.h"
#include "store/links/LinkAddressSupport.h"
#include "store/persistence/Debouncer.h"

#include <QDateTime>
#include <QFile>
#include <QJsonDocument>
#include <QJsonValue>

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
    const QString k = key(address);
    if (k.isEmpty() || inFlight.contains(k))
        return false;
    const auto stored = m_previews.constFind(k);
    if (stored != m_previews.cend() && !(stored->isEmpty() && !stored->iconPath))
        return false;
    return webURL(address).has_value();
}

bool LinkPreviewStore::needsRender(const QString& address, double retryAfter, Timestamp now) const
{
    const QString k = key(address);
    if (k.isEmpty() || !webURL(address))
        return false;
    const auto stored = m_previews.constFind(k);
    if (stored == m_previews.cend())
        return true;
    if (stored->imagePath)
        return false;
    return !stored->renderAttemptedAt || now - *stored->renderAttemptedAt > retryAfter;
}

void LinkPreviewStore::store(const std::optional<LinkPreview>& preview, const QString& address)
{
    const QString k = key(address);
    inFlight.remove(k);
    if (!preview || k.isEmpty())
        return;
    m_previews.insert(k, *preview);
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
