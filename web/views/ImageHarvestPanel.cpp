#include "web/views/ImageHarvestPanel.h"

#include "app/Localization.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPixmap>
#include <QPolygonF>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace tivorel {

namespace {

constexpr int kTileSide = 118;
constexpr int kFetchTimeoutMs = 60 * 1000;

bool isWebAddressText(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// The tile's picture: cropped to fill the square, with its pick mark in the top right corner.
QIcon tileIcon(const QImage& picture, bool picked, const QString& badge)
{
    QPixmap tile(kTileSide, kTileSide);
    tile.fill(Qt::transparent);
    QPainter painter(&tile);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!picture.isNull()) {
        const QImage filled = picture.scaled(kTileSide, kTileSide, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        painter.drawImage(QPoint((kTileSide - filled.width()) / 2, (kTileSide - filled.height()) / 2), filled);
    }
    if (!badge.isEmpty()) {
        // The picture's size, at the bottom left.
        QFont font = painter.font();
        font.setPixelSize(10);
        painter.setFont(font);
        const QRectF text = QFontMetricsF(font).boundingRect(badge).adjusted(-4, -1, 4, 1);
        const QRectF plate(5, kTileSide - 5 - text.height(), text.width(), text.height());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, 115));
        painter.drawRoundedRect(plate, 3, 3);
        painter.setPen(Qt::white);
        painter.drawText(plate, Qt::AlignCenter, badge);
    }
    const QRectF mark(kTileSide - 26, 6, 20, 20);
    painter.setPen(QPen(Qt::white, 2));
    painter.setBrush(picked ? QColor(40, 120, 240) : QColor(0, 0, 0, 90));
    painter.drawEllipse(mark);
    if (picked) {
        painter.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPolyline(QPolygonF{mark.topLeft() + QPointF(5, 10.5), mark.topLeft() + QPointF(8.5, 14),
                                            mark.topLeft() + QPointF(15, 6.5)});
    }
    return QIcon(tile);
}

}  // namespace

WebImageFetcher::WebImageFetcher(const QUrl& referrer, QObject* parent)
    : QObject(parent)
    , m_referrer(referrer)
    , m_network(new QNetworkAccessManager(this))
{
}

void WebImageFetcher::picture(const QString& address, const std::function<void(const QByteArray&)>& done)
{
    if (const auto it = m_fetched.constFind(address); it != m_fetched.cend()) {
        done(*it);
        return;
    }
    if (address.startsWith(QLatin1String("data:"), Qt::CaseInsensitive)) {
        const qsizetype comma = address.indexOf(u',');
        const QByteArray bytes = comma < 0 ? QByteArray()
                                           : QByteArray::fromBase64(address.mid(comma + 1).toLatin1(),
                                                                    QByteArray::AbortOnBase64DecodingErrors);
        m_fetched.insert(address, bytes);
        done(bytes);
        return;
    }
    if (!isWebAddressText(QUrl(address))) {
        done({});
        return;
    }
    const bool queued = m_waiting.contains(address);
    m_waiting[address].append(done);
    if (!queued) {
        m_queue.append(address);
        startNext();
    }
}

void WebImageFetcher::startNext()
{
    while (m_running < concurrentFetches && !m_queue.isEmpty()) {
        const QString address = m_queue.takeFirst();
        QNetworkRequest request{QUrl(address)};
        request.setTransferTimeout(kFetchTimeoutMs);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        if (isWebAddressText(m_referrer))
            request.setRawHeader("Referer", m_referrer.toEncoded());
        QNetworkReply* reply = m_network->get(request);
        ++m_running;
        connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64 total) {
            if (received > pictureByteLimit || total > pictureByteLimit)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, address] {
            reply->deleteLater();
            --m_running;
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            QByteArray bytes = reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299
                                   ? reply->read(pictureByteLimit + 1)
                                   : QByteArray();
            if (bytes.size() > pictureByteLimit)
                bytes.clear();
            m_fetched.insert(address, bytes);
            const QList<std::function<void(const QByteArray&)>> waiting = m_waiting.take(address);
            QPointer<WebImageFetcher> self(this);
            for (const auto& done : waiting)
                done(bytes);
            if (self)
                startNext();
        });
    }
}

ImageHarvestPanel::ImageHarvestPanel(const QList<HarvestedImage>& images, WebImageFetcher* fetcher, QWidget* parent)
    : QFrame(parent)
    , m_images(images)
    , m_fetcher(fetcher)
{
    setObjectName(QStringLiteral("imageHarvestPanel"));
    setFrameShape(QFrame::StyledPanel);
    setFixedSize(panelWidth, panelHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QHBoxLayout;
    header->setContentsMargins(14, 10, 14, 10);
    auto* title = new QLabel(L(QStringLiteral("这页的图片")), this);
    QFont titleFont = title->font();
    titleFont.setBold(true);
    title->setFont(titleFont);
    m_count = new QLabel(this);
    m_count->setObjectName(QStringLiteral("harvestCount"));
    m_selectAll = new QPushButton(this);
    m_selectAll->setObjectName(QStringLiteral("harvestSelectAll"));
    m_selectAll->setFlat(true);
    connect(m_selectAll, &QPushButton::clicked, this, &ImageHarvestPanel::selectAllOrNone);
    header->setSpacing(8);
    header->addWidget(title);
    header->addWidget(m_count);
    header->addStretch(1);
    header->addWidget(m_selectAll);
    column->addLayout(header);

    m_body = new QStackedWidget(this);
    m_grid = new QListWidget(m_body);
    m_grid->setObjectName(QStringLiteral("harvestGrid"));
    m_grid->setViewMode(QListView::IconMode);
    m_grid->setResizeMode(QListView::Adjust);
    m_grid->setMovement(QListView::Static);
    m_grid->setIconSize(QSize(kTileSide, kTileSide));
    m_grid->setGridSize(QSize(kTileSide + 8, kTileSide + 8));
    m_grid->setSpacing(0);
    m_grid->setSelectionMode(QAbstractItemView::NoSelection);
    connect(m_grid, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { togglePicked(item->data(Qt::UserRole).toString()); });
    m_emptyText = new QLabel(m_body);
    m_emptyText->setObjectName(QStringLiteral("harvestEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    m_body->addWidget(m_grid);
    m_body->addWidget(m_emptyText);
    column->addWidget(m_body, 1);

    auto* footer = new QHBoxLayout;
    footer->setContentsMargins(14, 10, 14, 10);
    auto* note = new QLabel(L(QStringLiteral("会放在这张网页卡旁边，每张都记得出处。")), this);
    QFont noteFont = note->font();
    if (noteFont.pointSizeF() > 0)
        noteFont.setPointSizeF(noteFont.pointSizeF() * 0.85);
    else if (noteFont.pixelSize() > 0)
        noteFont.setPixelSize(std::max(1, qRound(noteFont.pixelSize() * 0.85)));
    note->setFont(noteFont);
    note->setWordWrap(true);
    m_add = new QPushButton(this);
    m_add->setObjectName(QStringLiteral("harvestAdd"));
    m_add->setDefault(true);
    connect(m_add, &QPushButton::clicked, this, &ImageHarvestPanel::addPicked);
    footer->addWidget(note, 1);
    footer->addWidget(m_add);
    column->addLayout(footer);

    for (const HarvestedImage& image : std::as_const(m_images)) {
        if (m_tiles.contains(image.url))
            continue;
        auto* item = new QListWidgetItem(tileIcon(QImage(), false, QString()), QString(), m_grid);
        item->setData(Qt::UserRole, image.url);
        item->setToolTip(image.alt.isEmpty() ? image.url : image.alt);
        item->setSizeHint(QSize(kTileSide + 8, kTileSide + 8));
        m_tiles.insert(image.url, item);
        QPointer<ImageHarvestPanel> self(this);
        const QString address = image.url;
        if (m_fetcher) {
            m_fetcher->picture(address, [self, address](const QByteArray& bytes) {
                if (self)
                    self->pictureArrived(address, bytes);
            });
        }
    }
    refresh();
}

void ImageHarvestPanel::pictureArrived(const QString& address, const QByteArray& bytes)
{
    QImage picture;
    if (!bytes.isEmpty())
        picture.loadFromData(bytes);
    // Two-colour and palette pictures are drawn as they look, not as their indices.
    if (!picture.isNull())
        picture = picture.convertToFormat(QImage::Format_ARGB32);
    if (picture.isNull())
        m_unavailable.insert(address);
    else if (std::max(picture.width(), picture.height()) < smallestPictureSide)
        m_tooSmall.insert(address);
    if (QListWidgetItem* item = m_tiles.value(address); item && !picture.isNull()) {
        // Previews are decoded small; the tile only needs its square.
        const QImage preview = picture.scaled(300, 300, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        item->setData(Qt::UserRole + 1, preview);
        item->setData(Qt::UserRole + 2, QStringLiteral("%1×%2").arg(picture.width()).arg(picture.height()));
    }
    refresh();
}

QStringList ImageHarvestPanel::visibleAddresses() const
{
    QStringList addresses;
    for (const HarvestedImage& image : m_images) {
        if (!m_tooSmall.contains(image.url) && !m_unavailable.contains(image.url) && !addresses.contains(image.url))
            addresses << image.url;
    }
    return addresses;
}

void ImageHarvestPanel::togglePicked(const QString& address)
{
    if (m_picked.contains(address))
        m_picked.removeAll(address);
    else
        m_picked.append(address);
    refresh();
}

void ImageHarvestPanel::selectAllOrNone()
{
    const QStringList visible = visibleAddresses();
    m_picked = m_picked.size() == visible.size() ? QStringList() : visible;
    refresh();
}

void ImageHarvestPanel::addPicked()
{
    if (m_adding || m_picked.isEmpty())
        return;
    m_adding = true;
    refresh();
    QList<HarvestedImage> chosen;
    for (const QString& address : std::as_const(m_picked)) {
        const auto it = std::find_if(m_images.cbegin(), m_images.cend(),
                                     [&](const HarvestedImage& image) { return image.url == address; });
        if (it != m_images.cend())
            chosen << *it;
    }
    // One picture after another, mostly from the fetcher's memory; one that fails is left out.
    // The hand-over does not wait for the panel: closed meanwhile, the pictures still go.
    auto collected = std::make_shared<QList<HarvestedImageData>>();
    auto next = std::make_shared<std::function<void(qsizetype)>>();
    QPointer<ImageHarvestPanel> self(this);
    QPointer<WebImageFetcher> fetcher(m_fetcher);
    const auto add = onAdd;
    const auto close = onClose;
    // The step holds itself only weakly; a pending fetch holds it until it answers.
    std::weak_ptr<std::function<void(qsizetype)>> weakNext = next;
    *next = [self, fetcher, chosen, collected, weakNext, add, close](qsizetype index) {
        if (index >= chosen.size() || !fetcher) {
            if (self)
                self->m_adding = false;
            if (add)
                add(*collected);
            if (close)
                close();
            return;
        }
        const HarvestedImage image = chosen.at(index);
        auto step = weakNext.lock();
        fetcher->picture(image.url, [collected, step, image, index](const QByteArray& bytes) {
            if (!bytes.isEmpty())
                collected->append(HarvestedImageData{.data = bytes, .imageURL = image.url, .alt = image.alt});
            if (step && *step)
                (*step)(index + 1);
        });
    };
    (*next)(0);
}

void ImageHarvestPanel::refresh()
{
    const QStringList visible = visibleAddresses();
    m_count->setText(QString::number(visible.size()));
    m_selectAll->setVisible(!visible.isEmpty());
    m_selectAll->setText(m_picked.size() == visible.size() ? L(QStringLiteral("全不选")) : L(QStringLiteral("全选")));
    for (auto it = m_tiles.cbegin(); it != m_tiles.cend(); ++it) {
        QListWidgetItem* item = it.value();
        item->setHidden(!visible.contains(it.key()));
        item->setIcon(tileIcon(item->data(Qt::UserRole + 1).value<QImage>(), m_picked.contains(it.key()),
                               item->data(Qt::UserRole + 2).toString()));
    }
    if (visible.isEmpty()) {
        m_emptyText->setText(m_images.isEmpty() ? L(QStringLiteral("这页上没找到像样的图片。"))
                                                : L(QStringLiteral("这页的图片都太小或拿不到。")));
        m_body->setCurrentWidget(m_emptyText);
    } else {
        m_body->setCurrentWidget(m_grid);
    }
    m_add->setText(m_picked.isEmpty() ? L(QStringLiteral("选几张")) : L("添加 %d 张到画布", int(m_picked.size())));
    m_add->setEnabled(!m_picked.isEmpty() && !m_adding);
}

}  // namespace tivorel
