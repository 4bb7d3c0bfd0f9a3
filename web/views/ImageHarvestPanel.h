#pragma once

#include "store/capture/PageImageHarvest.h"

#include <QByteArray>
#include <QFrame>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QNetworkAccessManager;
class QPushButton;
class QStackedWidget;

namespace tivorel {

// Fetches a page's pictures as a stranger would: the page as referrer, no cookies, four at a
// time, each at most 32 MB, and each kept in memory once fetched so a picture shown as a tile
// is not fetched again when it is kept.
class WebImageFetcher final : public QObject
{
    Q_OBJECT
public:
    static constexpr int concurrentFetches = 4;
    static constexpr qint64 pictureByteLimit = 32 * 1024 * 1024;

    explicit WebImageFetcher(const QUrl& referrer, QObject* parent = nullptr);

    // The picture's bytes, or empty ones when it could not be fetched. An inline "data:" picture
    // is read from its address.
    void picture(const QString& address, const std::function<void(const QByteArray&)>& done);

private:
    void startNext();

    QUrl m_referrer;
    QNetworkAccessManager* m_network = nullptr;
    QHash<QString, QByteArray> m_fetched;
    QHash<QString, QList<std::function<void(const QByteArray&)>>> m_waiting;
    QStringList m_queue;
    int m_running = 0;
};

// The picker of a page's pictures: a grid of tiles that load their pictures, picked with a
// click, handed over in the order picked. Pictures too small once loaded, or that could not be
// fetched, leave the grid.
class ImageHarvestPanel final : public QFrame
{
    Q_OBJECT
public:
    static constexpr int panelWidth = 460;
    static constexpr int panelHeight = 520;
    // Below this many pixels on its longer side a loaded picture is not offered.
    static constexpr int smallestPictureSide = 160;

    ImageHarvestPanel(const QList<HarvestedImage>& images, WebImageFetcher* fetcher, QWidget* parent = nullptr);

    // The picked pictures, fetched, in the order picked; called once, then `onClose`.
    std::function<void(const QList<HarvestedImageData>&)> onAdd;
    std::function<void()> onClose;

    const QStringList& picked() const { return m_picked; }
    QStringList visibleAddresses() const;
    void togglePicked(const QString& address);
    void selectAllOrNone();
    void addPicked();
    bool isAdding() const { return m_adding; }

private:
    void pictureArrived(const QString& address, const QByteArray& bytes);
    void refresh();

    QList<HarvestedImage> m_images;
    WebImageFetcher* m_fetcher = nullptr;
    QStringList m_picked;
    QSet<QString> m_tooSmall;
    QSet<QString> m_unavailable;
    bool m_adding = false;
    QHash<QString, QListWidgetItem*> m_tiles;
    QLabel* m_count = nullptr;
    QPushButton* m_selectAll = nullptr;
    QStackedWidget* m_body = nullptr;
    QListWidget* m_grid = nullptr;
    QLabel* m_emptyText = nullptr;
    QPushButton* m_add = nullptr;
};

}  // namespace tivorel
