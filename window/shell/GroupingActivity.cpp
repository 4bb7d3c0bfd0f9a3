#include "window/shell/GroupingActivity.h"

#include "window/shell/PieceAppearance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace tivorel {

ActivitySpinner::ActivitySpinner(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("activitySpinner"));
    setFixedSize(sizeHint());
    m_turn = new QTimer(this);
    m_turn->setInterval(50);
    connect(m_turn, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + 30) % 360;
        update();
    });
}

void ActivitySpinner::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor ink = palette().color(QPalette::WindowText);
    ink.setAlphaF(0.7f);
    p.setPen(QPen(ink, 2, Qt::SolidLine, Qt::RoundCap));
    const QRectF r = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.drawArc(r, -m_angle * 16, 270 * 16);
}

void ActivitySpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    m_turn->start();
}

void ActivitySpinner::hideEvent(QHideEvent* event)
{
    m_turn->stop();
    QWidget::hideEvent(event);
}

GroupingActivity::GroupingActivity(QWidget* parent)
    : FloatingPanel(16, parent)
{
    setObjectName(QStringLiteral("groupingActivity"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 9, 14, 9);
    row->setSpacing(8);
    row->addWidget(new ActivitySpinner(this), 0, Qt::AlignVCenter);
    m_text = new QLabel(this);
    m_text->setObjectName(QStringLiteral("groupingActivityText"));
    QFont font = m_text->font();
    font.setPointSizeF(9);
    m_text->setFont(font);
    row->addWidget(m_text, 0, Qt::AlignVCenter);
    hide();
    m_appearance = new PieceAppearance(this);
}

void GroupingActivity::setReducesMotion(bool reduces)
{
    m_appearance->setReducesMotion(reduces);
}

void GroupingActivity::setActivity(const std::optional<QString>& text)
{
    if (!text) {
        m_appearance->setShown(false);
        return;
    }
    m_text->setText(*text);
    setAccessibleName(*text);
    updateGeometry();
    adjustSize();
    m_appearance->setSlideFrom(sizeHint().height() + bottomGap);
    m_appearance->setShown(true);
}

QString GroupingActivity::text() const
{
    return m_appearance->shown() ? m_text->text() : QString();
}

}  // namespace tivorel
