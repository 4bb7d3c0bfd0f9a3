#include "window/shell/TimelineCorner.h"

#include "app/Localization.h"
#include "window/shell/RecentlyDeletedHeader.h"

#include <QHBoxLayout>
#include <QLabel>

namespace tivorel {

TimelineCorner::TimelineCorner(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("timelineCorner"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    m_readout = new QLabel(this);
    m_readout->setObjectName(QStringLiteral("cardCount"));
    QFont font = m_readout->font();
    font.setPointSizeF(8.5);
    m_readout->setFont(font);
    QPalette p = m_readout->palette();
    QColor c = p.color(QPalette::WindowText);
    c.setAlphaF(0.5);
    p.setColor(QPalette::WindowText, c);
    m_readout->setPalette(p);
    m_readout->hide();
    m_line = new MovedToBinLine(this);
    row->addWidget(m_readout);
    row->addWidget(m_line);
    row->addStretch(1);
}

QString TimelineCorner::readoutText(int shown, int whole)
{
    if (whole < 1)
        return {};
    return shown < whole ? L(QStringLiteral("%d / %d 张"), shown, whole) : L(QStringLiteral("%d 张"), shown);
}

void TimelineCorner::setCounts(int shown, int whole)
{
    const QString text = readoutText(shown, whole);
    m_readout->setText(text);
    m_readout->setVisible(!text.isEmpty());
    updateGeometry();
}

QString TimelineCorner::readout() const
{
    return m_readout->isHidden() ? QString() : m_readout->text();
}

}  // namespace tivorel
