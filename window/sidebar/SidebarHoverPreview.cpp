#include "window/sidebar/SidebarHoverPreview.h"

#include "app/Localization.h"

#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTimer>

#include <algorithm>

namespace tivorel {

namespace {

constexpr int kPreviewWidth = 260;
constexpr int kPreviewHeight = 200;

}  // namespace

int hoverPreviewDelayMs(const std::optional<QUuid>& target)
{
    return target ? 400 : 120;
}

SidebarPreviewDebounce::SidebarPreviewDebounce(QObject* parent)
    : QObject(parent)
    , m_task(new QTimer(this))
{
    m_task->setSingleShot(true);
    connect(m_task, &QTimer::timeout, this, [this] { setPreviewBoard(m_pending); });
}

void SidebarPreviewDebounce::targetChanged(const std::optional<QUuid>& target)
{
    m_task->stop();
    if (target && m_previewBoard) {
        setPreviewBoard(target);
        return;
    }
    m_pending = target;
    m_task->start(hoverPreviewDelayMs(target));
}

void SidebarPreviewDebounce::setPreviewBoard(const std::optional<QUuid>& board)
{
    if (m_previewBoard == board)
        return;
    m_previewBoard = board;
    emit previewBoardChanged();
}

SidebarHoverPreview::SidebarHoverPreview(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("sidebarHoverPreview"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    resize(kPreviewWidth, kPreviewHeight);
}

void SidebarHoverPreview::show(const QUuid& board, const SidebarCanvasPreview& snapshot, const QRect& rowInParent)
{
    m_board = board;
    m_snapshot = snapshot;
    // Beside the row, kept inside the window.
    const QWidget* host = parentWidget();
    const int maxY = host ? std::max(0, host->height() - height() - 8) : rowInParent.top();
    move(rowInParent.right() + 12, std::clamp(rowInParent.center().y() - 40, 8, maxY));
    QWidget::show();
    raise();
    update();
}

void SidebarHoverPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath outline;
    outline.addRoundedRect(card, 12, 12);
    painter.fillPath(outline, palette().color(QPalette::Base));
    painter.setPen(QPen(palette().color(QPalette::Mid), 1));
    painter.drawPath(outline);

    const QColor text = palette().color(QPalette::Text);
    QFont titleFont = font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(text);
    const QRectF titleLine(card.left() + 12, card.top() + 8, card.width() - 24, 20);
    painter.drawText(titleLine, Qt::AlignLeft | Qt::AlignVCenter,
                     painter.fontMetrics().elidedText(m_snapshot.name, Qt::ElideRight, int(titleLine.width())));
    painter.setFont(font());
    QColor secondary = text;
    secondary.setAlphaF(0.55);
    painter.setPen(secondary);
    painter.drawText(titleLine, Qt::AlignRight | Qt::AlignVCenter, L(QStringLiteral("%d 张"), m_snapshot.cardCount));

    // The map: every card and group of the canvas, scaled together into the middle.
    const QRectF map(card.left() + 12, titleLine.bottom() + 6, card.width() - 24, 100);
    QRectF bounds;
    for (const QRectF& tile : std::as_const(m_snapshot.cards))
        bounds = bounds.united(tile);
    for (const QRectF& group : std::as_const(m_snapshot.groups))
        bounds = bounds.united(group);
    QColor paper = text;
    paper.setAlphaF(0.04);
    painter.fillRect(map, paper);
    if (bounds.width() > 0 && bounds.height() > 0) {
        const double scale = std::min(map.width() / bounds.width(), map.height() / bounds.height()) * 0.9;
        const QPointF offset = map.center() - bounds.center() * scale;
        const auto place = [&](const QRectF& r) { return QRectF(r.topLeft() * scale + offset, r.size() * scale); };
        QColor groupLine = palette().color(QPalette::Highlight);
        groupLine.setAlphaF(0.5);
        painter.setPen(QPen(groupLine, 1));
        painter.setBrush(Qt::NoBrush);
        for (const QRectF& group : std::as_const(m_snapshot.groups))
            painter.drawRoundedRect(place(group), 3, 3);
        QColor tileFill = text;
        tileFill.setAlphaF(0.18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(tileFill);
        for (const QRectF& tile : std::as_const(m_snapshot.cards))
            painter.drawRoundedRect(place(tile), 2, 2);
    }

    // The latest titles below the map.
    painter.setPen(secondary);
    double y = map.bottom() + 6;
    for (const QString& title : std::as_const(m_snapshot.recent)) {
        if (y + 18 > card.bottom() - 4)
            break;
        const QRectF line(card.left() + 12, y, card.width() - 24, 18);
        painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(title, Qt::ElideRight, int(line.width())));
        y += 18;
    }
}

}  // namespace tivorel
