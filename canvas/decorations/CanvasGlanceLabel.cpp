#include "canvas/decorations/CanvasGlanceLabel.h"

#include "app/Localization.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

namespace tivorel {

CanvasGlanceLabel::CanvasGlanceLabel(QWidget* parent)
    : QFrame(parent)
    , m_title(new QLabel(this))
    , m_detail(new QLabel(this))
    , m_meta(new QLabel(this))
    , m_open(new QToolButton(this))
    , m_zoom(new QToolButton(this))
    , m_menu(new QToolButton(this))
{
    setObjectName(QStringLiteral("canvasGlanceLabel"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    QFont bold = m_title->font();
    bold.setBold(true);
    m_title->setFont(bold);
    m_title->setMaximumWidth(280);
    m_detail->setMaximumWidth(280);
    m_detail->setWordWrap(true);
    m_meta->setEnabled(false);
    m_open->setText(L("打开"));
    m_open->setObjectName(QStringLiteral("glanceOpen"));
    m_zoom->setText(L("放大到这里"));
    m_zoom->setObjectName(QStringLiteral("glanceZoom"));
    connect(m_open, &QToolButton::clicked, this, [this] {
        if (onOpen)
            onOpen();
    });
    connect(m_zoom, &QToolButton::clicked, this, [this] {
        if (onZoom)
            onZoom();
    });
    m_menu->setText(QStringLiteral("\u22EF"));
    m_menu->setToolTip(L("更多"));
    m_menu->setObjectName(QStringLiteral("glanceMenu"));
    connect(m_menu, &QToolButton::clicked, this, [this] {
        if (onMenu)
            onMenu(m_menu);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_open);
    buttons->addWidget(m_zoom);
    buttons->addWidget(m_menu);
    buttons->addStretch();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(3);
    column->addWidget(m_title);
    column->addWidget(m_detail);
    column->addWidget(m_meta);
    column->addLayout(buttons);
    auto* effect = new QGraphicsOpacityEffect(this);
    effect->setOpacity(0);
    setGraphicsEffect(effect);
}

void CanvasGlanceLabel::show(const QString& title, const QString& detail, const QString& meta)
{
    m_title->setText(title);
    m_detail->setText(detail);
    m_detail->setVisible(!detail.isEmpty());
    m_meta->setText(meta);
    m_meta->setVisible(!meta.isEmpty());
    adjustSize();
    QFrame::show();
}

QString CanvasGlanceLabel::title() const { return m_title->text(); }
QString CanvasGlanceLabel::detail() const { return m_detail->text(); }
QString CanvasGlanceLabel::meta() const { return m_meta->text(); }

double CanvasGlanceLabel::alpha() const { return m_alpha; }

void CanvasGlanceLabel::setAlpha(double alpha)
{
    m_alpha = alpha;
    if (auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect()))
        effect->setOpacity(alpha);
}

void CanvasGlanceLabel::fadeTo(double alpha, int milliseconds, std::function<void()> done)
{
    m_alpha = alpha;
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(graphicsEffect());
    auto* fade = new QPropertyAnimation(effect, "opacity", this);
    fade->setDuration(milliseconds);
    fade->setEndValue(alpha);
    if (done)
        connect(fade, &QAbstractAnimation::finished, this, std::move(done));
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

void CanvasGlanceLabel::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    if (onHover)
        onHover(true);
}

void CanvasGlanceLabel::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    if (onHover)
        onHover(false);
}

}  // namespace tivorel
