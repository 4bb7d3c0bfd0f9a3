#include "canvas/cardview/LinkAddressButton.h"

#include "canvas/cardview/faces/CardTheme.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleHints>
#include <QTimer>

namespace tivorel {

namespace {

// A little past the double-click interval, so a slow second click still cancels the first.
constexpr int kSingleClickGraceMs = 40;

}  // namespace

LinkAddressButton::LinkAddressButton(QWidget* parent) : QAbstractButton(parent)
{
    setObjectName(QStringLiteral("addressButton"));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    QFont font = this->font();
    font.setPixelSize(12);
    font.setWeight(QFont::Normal);
    setFont(font);
    m_pendingSingleClick = new QTimer(this);
    m_pendingSingleClick->setSingleShot(true);
    connect(m_pendingSingleClick, &QTimer::timeout, this, [this] {
        if (onSingleClick)
            onSingleClick();
    });
}

bool LinkAddressButton::hasPendingSingleClick() const
{
    return m_pendingSingleClick->isActive();
}

QSize LinkAddressButton::sizeHint() const
{
    return {fontMetrics().horizontalAdvance(text()), fontMetrics().height()};
}

void LinkAddressButton::mousePressEvent(QMouseEvent* event)
{
    // The platform's button handling is never used: its click would fire for both presses.
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_pendingSingleClick->start(QApplication::styleHints()->mouseDoubleClickInterval() + kSingleClickGraceMs);
}

void LinkAddressButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

void LinkAddressButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    event->accept();
    m_pendingSingleClick->stop();
    if (onDoubleClick)
        onDoubleClick();
}

void LinkAddressButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(CardTheme::accent());
    // A long address keeps its start and its end, where two pages of one site differ.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, width());
    p.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter, shown);
}

}  // namespace tivorel
