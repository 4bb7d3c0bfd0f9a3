#include "window/sidebar/SidebarSectionHeader.h"

#include "app/Localization.h"
#include "window/sidebar/SidebarView.h"

#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>

namespace tivorel {

SidebarSectionHeader::SidebarSectionHeader(SidebarRowPlace place, bool expanded, SidebarView* sidebar, QWidget* parent)
    : QWidget(parent)
    , m_place(place)
    , m_sidebar(sidebar)
{
    const bool favourites = place == SidebarRowPlace::favourite;
    setObjectName(favourites ? QStringLiteral("favouritesHeader") : QStringLiteral("canvasesHeader"));
    setFixedHeight(26);
    setAcceptDrops(true);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(9, 0, 9, 0);
    m_toggle = new QToolButton(this);
    m_toggle->setObjectName(QStringLiteral("sectionToggle"));
    m_toggle->setAutoRaise(true);
    m_toggle->setFocusPolicy(Qt::NoFocus);
    m_toggle->setText(L(favourites ? QStringLiteral("收藏") : QStringLiteral("画布")) + (expanded ? QStringLiteral(" ▾") : QStringLiteral(" ▸")));
    QFont font = m_toggle->font();
    font.setPixelSize(11);
    font.setWeight(QFont::DemiBold);
    m_toggle->setFont(font);
    connect(m_toggle, &QToolButton::clicked, this, [this, favourites, expanded] {
        if (favourites)
            m_sidebar->setFavouritesExpanded(!expanded);
        else
            m_sidebar->setCanvasesExpanded(!expanded);
    });
    layout->addWidget(m_toggle);
    layout->addStretch(1);
}

void SidebarSectionHeader::paintEvent(QPaintEvent*)
{
    if (!m_highlighted)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = palette().color(QPalette::Highlight);
    fill.setAlphaF(0.22);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 8, 8);
    painter.fillPath(path, fill);
}

void SidebarSectionHeader::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_place != SidebarRowPlace::list)
        return;
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("sortMenu"));
    const SidebarActions& actions = m_sidebar->actions();
    QAction* recent = menu.addAction(L(QStringLiteral("按最近编辑排序")));
    recent->setObjectName(QStringLiteral("sortByRecent"));
    connect(recent, &QAction::triggered, this, [sort = actions.sortByRecent] {
        if (sort)
            sort();
    });
    QAction* newest = menu.addAction(L(QStringLiteral("按新建时间排序")));
    newest->setObjectName(QStringLiteral("sortByNewest"));
    connect(newest, &QAction::triggered, this, [sort = actions.sortByNewest] {
        if (sort)
            sort();
    });
    menu.exec(event->globalPos());
}

void SidebarSectionHeader::dragEnterEvent(QDragEnterEvent* event)
{
    const QMimeData* mime = event->mimeData();
    if (!mime || mime->hasUrls() || !mime->hasText() || !canvasIDFromRowKey(mime->text())) {
        event->ignore();
        return;
    }
    m_highlighted = true;
    update();
    event->setDropAction(Qt::MoveAction);
    event->accept();
}

void SidebarSectionHeader::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_highlighted = false;
    update();
    QWidget::dragLeaveEvent(event);
}

void SidebarSectionHeader::dropEvent(QDropEvent* event)
{
    m_highlighted = false;
    update();
    const QMimeData* mime = event->mimeData();
    const std::optional<QUuid> id = mime && mime->hasText() ? canvasIDFromRowKey(mime->text()) : std::nullopt;
    if (!id) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    QMetaObject::invokeMethod(
        m_sidebar,
        [sidebar = QPointer<SidebarView>(m_sidebar), place = m_place, id = *id] {
            if (sidebar)
                sidebar->performSectionDrop(place, id);
        },
        Qt::QueuedConnection);
}

}  // namespace tivorel
