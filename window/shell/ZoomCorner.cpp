#include "window/shell/ZoomCorner.h"

#include "app/Localization.h"
#include "window/shell/ShellGeometry.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>

#include <cmath>

namespace tivorel {

namespace {

// A folded map: three panels side by side, drawn so it follows the palette.
QIcon mapIcon(const QColor& colour)
{
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colour, 2.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath outline;
    outline.moveTo(4, 8);
    outline.lineTo(12, 5);
    outline.lineTo(20, 8);
    outline.lineTo(28, 5);
    outline.lineTo(28, 24);
    outline.lineTo(20, 27);
    outline.lineTo(12, 24);
    outline.lineTo(4, 27);
    outline.closeSubpath();
    p.drawPath(outline);
    p.drawLine(QPointF(12, 5), QPointF(12, 24));
    p.drawLine(QPointF(20, 8), QPointF(20, 27));
    return QIcon(pixmap);
}

QToolButton* quietButton(QWidget* parent, const QString& objectName)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedHeight(int(ShellMetrics::topRowControlHeight) - 4);
    return button;
}

QFrame* divider(QWidget* parent)
{
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Plain);
    line->setFixedHeight(14);
    line->setEnabled(false);
    return line;
}

}  // namespace

ZoomCorner::ZoomCorner(QWidget* parent)
    : FloatingPanel(8, parent)
    , m_opacity(new QGraphicsOpacityEffect(this))
    , m_rest(new QTimer(this))
{
    setObjectName(QStringLiteral("zoomCorner"));
    setFixedHeight(int(ShellMetrics::topRowControlHeight));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(6);

    m_map = quietButton(this, QStringLiteral("zoomCornerMap"));
    m_map->setIcon(mapIcon(palette().color(QPalette::WindowText)));
    m_map->setAccessibleName(L(QStringLiteral("小地图")));
    connect(m_map, &QToolButton::clicked, this, [this] {
        if (onToggleMap)
            onToggleMap();
    });
    row->addWidget(m_map);
    row->addWidget(divider(this));

    auto* out = quietButton(this, QStringLiteral("zoomCornerOut"));
    out->setText(QStringLiteral("−"));
    out->setToolTip(L(QStringLiteral("缩小")));
    out->setAccessibleName(L(QStringLiteral("缩小")));
    connect(out, &QToolButton::clicked, this, [this] {
        if (onZoomOut)
            onZoomOut();
    });
    row->addWidget(out);

    m_level = quietButton(this, QStringLiteral("zoomCornerLevel"));
    m_level->setPopupMode(QToolButton::InstantPopup);
    m_level->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_level->setToolTip(L(QStringLiteral("缩放比例")));
    // One width for every level, so the corner keeps its size as the number changes.
    m_level->setFixedWidth(48);
    m_level->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0; }"));
    auto* menu = new QMenu(m_level);
    menu->setObjectName(QStringLiteral("zoomCornerMenu"));
    // The titles follow the language each time the menu opens.
    connect(menu, &QMenu::aboutToShow, menu, [this, menu] {
        menu->clear();
        menu->addAction(L(QStringLiteral("实际大小")), this, [this] {
            if (onActualSize)
                onActualSize();
        })->setObjectName(QStringLiteral("zoomCornerActualSize"));
        menu->addAction(L(QStringLiteral("显示全部卡片")), this, [this] {
            if (onShowEverything)
                onShowEverything();
        })->setObjectName(QStringLiteral("zoomCornerShowAll"));
    });
    m_level->setMenu(menu);
    m_level->setText(zoomText(m_zoom));
    row->addWidget(m_level);

    auto* in = quietButton(this, QStringLiteral("zoomCornerIn"));
    in->setText(QStringLiteral("+"));
    in->setToolTip(L(QStringLiteral("放大")));
    in->setAccessibleName(L(QStringLiteral("放大")));
    connect(in, &QToolButton::clicked, this, [this] {
        if (onZoomIn)
            onZoomIn();
    });
    row->addWidget(in);

    setGraphicsEffect(m_opacity);
    m_rest->setSingleShot(true);
    m_rest->setInterval(restMs);
    connect(m_rest, &QTimer::timeout, this, [this] {
        if (underMouse())
            return;
        m_resting = true;
        applyOpacity();
    });
    setMapShown(false);
    wake();
}

QString ZoomCorner::zoomText(double zoom)
{
    // A hair over, so a zoom of 0.29 kept as 0.28999… still reads 29 %.
    return QString::number(qint64(std::trunc(zoom * 100 + 1e-6))) + QLatin1Char('%');
}

void ZoomCorner::setZoom(double zoom)
{
    if (!std::isfinite(zoom))
        return;
    const bool changed = zoom != m_zoom;
    m_zoom = zoom;
    m_level->setText(zoomText(zoom));
    if (changed)
        wake();
}

void ZoomCorner::setMapShown(bool shown)
{
    m_mapShown = shown;
    const QString tip = shown ? L(QStringLiteral("收起画布地图")) : L(QStringLiteral("展开画布地图"));
    m_map->setToolTip(tip);
    m_map->setIcon(mapIcon(shown ? palette().color(QPalette::Highlight) : palette().color(QPalette::WindowText)));
    applyOpacity();
}

void ZoomCorner::enterEvent(QEnterEvent*)
{
    wake();
}

void ZoomCorner::leaveEvent(QEvent*)
{
    wake();
}

void ZoomCorner::wake()
{
    m_resting = false;
    applyOpacity();
    m_rest->start();
}

void ZoomCorner::applyOpacity()
{
    m_opacity->setOpacity(m_resting && !m_mapShown ? restingOpacity : 1.0);
}

}  // namespace tivorel
