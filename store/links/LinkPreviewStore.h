#pragma once

#include "platform/Timestamp.h"
#include "store/persistence/DataFile.h"

#include <QHash>
#include <QJsonObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace tivorel {

class Debouncer;

// What a link card shows of the page it points to.
struct LinkPreview
{
    QString url;
    QString title;
    QString summary;
    QString siteName;
    std::optional<QString> imagePath;  // file name in the store's image folder
    Timestamp fetchedAt = 0;
    std::optional<QString> iconPath;
    std::optional<Timestamp> renderAttemptedAt;
    // After a fetch that brought nothing: how many such fetches in a row, and when the page
    // may be fetched again.
    std::optional<int> failedFetches;
    std::optional<Timestamp> retryFetchAt;

    bool isEmpty() const { return title.isEmpty() && summary.isEmpty() && !imagePath; }
    bool operator==(const LinkPreview&) const = default;

    QJsonObject toJson() const;
    static std::optional<LinkPreview> fromJson(const QJsonObject& object);
};

// The web address an address string names (https assumed when it names no scheme); nothing
// for text that is no http or https address.
std::optional<QUrl> webURL(const QString& address);

// The link previews by address key, kept in link-previews.json (written whole, 0.4 s after
// the last change) with their pictures in the image folder.
class LinkPreviewStore final
{
public:
    LinkPreviewStore(const QString& filePath, const QString& imageDirectory);
    ~LinkPreviewStore();

    // The cache key: the address trimmed and normalised as a link; empty for a blank one.
    static QString key(const QString& address);

    // Start-up: reads the file; an unreadable file is kept aside before the next write.
    void load();
    void flush();

    std::optional<LinkPreview> preview(const QString& address) const;
    // The folder the previews' picture and icon file names live in.
    const QString& imageDirectory() const { return m_imageDirectory; }
    // A fetch is due: not in flight, nothing usable stored, no failed fetch waiting for its
    // retry time, and the address is a web address.
    bool needsFetch(const QString& address) const;
    // How long a page waits after its nth fetch in a row that brought nothing: an hour,
    // doubling each time, at most a week.
    static double retryDelay(int failedFetches);
    // A page picture is due: a web address with no stored picture and no attempt within the
    // interval before now.
    bool needsRender(const QString& address, double retryAfter, Timestamp now) const;
    // The same for an address whose key is known.
    bool needsFetchOf(const QString& key, const QString& address) const;
    bool needsRenderOf(const QString& key, const QString& address, double retryAfter, Timestamp now) const;

    // Ends the fetch of the address; with a preview, stores it, and without one records the
    // failure with the time the page may be fetched again.
    void store(const std::optional<LinkPreview>& preview, const QString& address);
    // Sets a picture and/or an icon on the stored preview, making a bare one when needed.
    void attach(const QString& address, const std::optional<QString>& image, const std::optional<QString>& icon,
                Timestamp now);
    // Drops the stored preview and its picture file.
    void forget(const QString& address);
    void markRenderAttempted(const QString& address, Timestamp at);

    // Keys whose fetch is running; whoever starts a fetch inserts the key first.
    QSet<QString> inFlight;

private:
    void scheduleSave();
    void save();
    LinkPreview& entry(const QString& key, const QString& address, Timestamp now);

    GuardedDataFile m_file;
    QString m_imageDirectory;
    QHash<QString, LinkPreview> m_previews;
    std::unique_ptr<Debouncer> m_save;
};

}  // namespace tivorel
