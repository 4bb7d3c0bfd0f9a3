#include "window/sidebar/SidebarCanvasRow.h"

#include "app/Localization.h"
#include "window/shell/TivorelMark.h"
#include "window/sidebar/GroupFlight.h"
#include "window/sidebar/SidebarView.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QToolButton>

namespace tivorel {

namespace {

constexpr int kIndent = 16;
constexpr int kPadding = 9;

QToolButton* quietButton(const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    button->setFixedSize(18, 18);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

}  // namespace

SidebarCanvasRow::SidebarCanvasRow(const SidebarRow& row, SidebarView* sidebar, QWidget* parent)
    : QWidget(parent)
    , m_row(row)
    , m_sidebar(sidebar)
{
    setObjectName(QStringLiteral("sidebarRow:") + row.key());
    setFixedHeight(SidebarView::kRowHeight);
    setAcceptDrops(true);
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    setAccessibleName(L(QStringLiteral("打开画布 %@"), row.name));

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kIndent * row.depth + kPadding, 0, kPadding, 0);
    layout->setSpacing(5);

    m_chevron = new QToolButton(this);
    m_chevron->setObjectName(QStringLiteral("disclosure"));
    m_chevron->setAutoRaise(true);
    m_chevron->setFixedSize(12, SidebarView::kRowHeight);
    m_chevron->setFocusPolicy(Qt::NoFocus);
    // A row without a chevron keeps its slot, so the marks of all rows line up.
    QSizePolicy keepsItsSlot = m_chevron->sizePolicy();
    keepsItsSlot.setRetainSizeWhenHidden(true);
    m_chevron->setSizePolicy(keepsItsSlot);
    connect(m_chevron, &QToolButton::clicked, this, [this] {
        if (m_row.id)
            m_sidebar->setBoardExpanded(*m_row.id, !m_sidebar->expansion().boards.contains(*m_row.id));
    });
    layout->addWidget(m_chevron);

    m_mark = new QLabel(this);
    m_mark->setObjectName(QStringLiteral("rowMark"));
    m_mark->setFixedWidth(14);
    m_mark->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_mark);

    m_name = new QLabel(row.name, this);
    m_name->setObjectName(QStringLiteral("rowName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setMinimumWidth(0);
    m_name->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_name->installEventFilter(this);
    layout->addWidget(m_name, 1);

    if (row.id && row.onPhone) {
        m_phone = new QLabel(QStringLiteral("📱"), this);
        m_phone->setObjectName(QStringLiteral("phoneMark"));
        QFont small = m_phone->font();
        small.setPixelSize(9);
        m_phone->setFont(small);
        m_phone->setFixedWidth(11);
        m_phone->setForegroundRole(QPalette::PlaceholderText);
        m_phone->setToolTip(L(QStringLiteral("在手机上也能看")));
        layout->addWidget(m_phone);
    }

    m_plus = quietButton(QStringLiteral("+"), L(QStringLiteral("在这个画布里新建一个")), this);
    m_plus->setObjectName(QStringLiteral("addChild"));
    connect(m_plus, &QToolButton::clicked, this, [this] {
        if (m_row.id && m_sidebar->actions().addBoard) {
            m_sidebar->setBoardExpanded(*m_row.id, true);
            m_sidebar->actions().addBoard(m_row.id);
        }
    });
    layout->addWidget(m_plus);

    m_more = quietButton(QStringLiteral("…"), QString(), this);
    m_more->setObjectName(QStringLiteral("boardMenuButton"));
    m_more->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_more);
    menu->setObjectName(QStringLiteral("boardMenu"));
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        m_sidebar->fillBoardMenu(menu, m_row);
    });
    m_more->setMenu(menu);
    layout->addWidget(m_more);

    refresh();
}

bool SidebarCanvasRow::canNest() const { return m_row.id && m_row.depth == 0; }

bool SidebarCanvasRow::isOnScreen() const { return m_row.id == m_sidebar->content().activeBoardID; }

void SidebarCanvasRow::refresh()
{
    const QString key = m_row.key();
    const bool renaming = m_sidebar->editingKey() == key;
    const bool hovered = m_sidebar->hoveredKey() == key;

    m_chevron->setVisible(m_row.id && m_row.hasChildren && !renaming);
    const bool expanded = m_row.id && m_sidebar->expansion().boards.contains(*m_row.id);
    m_chevron->setText(expanded ? QStringLiteral("▾") : QStringLiteral("▸"));
    m_chevron->setAccessibleName(expanded ? L(QStringLiteral("收起")) : L(QStringLiteral("展开")));

    // The default canvas without an icon of its own is where captures land: it wears the inbox's sign.
    if (m_row.mark.isEmpty() && !m_row.id) {
        m_mark->setPixmap(TivorelInboxMark::pixmap(devicePixelRatioF()));
    } else {
        m_mark->setText(m_row.mark.isEmpty() ? QStringLiteral("•") : m_row.mark);
    }

    QFont font = m_name->font();
    font.setWeight(isOnScreen() ? QFont::DemiBold : (m_row.depth == 0 ? QFont::Medium : QFont::Normal));
    m_name->setFont(font);
    m_name->setVisible(!renaming);

    if (renaming && !m_renameField) {
        m_renameField = new QLineEdit(this);
        m_renameField->setObjectName(QStringLiteral("renameField"));
        m_renameField->setPlaceholderText(L(QStringLiteral("画布名称")));
        m_renameField->setFrame(false);
        m_renameField->installEventFilter(this);
        static_cast<QHBoxLayout*>(layout())->insertWidget(3, m_renameField, 1);
        connect(m_renameField, &QLineEdit::returnPressed, m_sidebar, [this] { m_sidebar->commitRenameOf(m_row.key()); });
    } else if (!renaming && m_renameField) {
        m_renameField->removeEventFilter(this);
        m_renameField->deleteLater();
        m_renameField = nullptr;
    }

    m_plus->setVisible(hovered && !renaming && canNest());
    m_more->setVisible(hovered && !renaming);
    update();
}

void SidebarCanvasRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString key = m_row.key();
    const QColor accent = palette().color(QPalette::Highlight);
    const std::optional<BoardDropMarker>& marker = m_sidebar->dropMarker();
    const bool markedHere = marker && marker->targetID == m_row.id;
    QColor fill = Qt::transparent;
    if (m_sidebar->cardDropHighlight() == key) {
        fill = accent;
        fill.setAlphaF(0.22);
    } else if (markedHere && marker->placement == BoardDropPlacement::nest) {
        fill = accent;
        fill.setAlphaF(0.14);
    } else if (isOnScreen()) {
        fill = palette().color(QPalette::Base);
    } else if (m_sidebar->hoveredKey() == key) {
        fill = palette().color(QPalette::Text);
        fill.setAlphaF(0.06);
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    painter.fillPath(path, fill);
    // Cards sent to this canvas light its row in the tree; favourites never light up.
    const GroupFlight& flight = m_sidebar->groupFlight();
    if (m_row.place == SidebarRowPlace::list && flight.highlighted() == key && flight.highlightLevel() > 0) {
        QColor arrival = accent;
        arrival.setAlphaF(0.16 * flight.highlightLevel());
        QPainterPath lit;
        lit.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        painter.fillPath(lit, arrival);
    }
    if (markedHere && marker->placement != BoardDropPlacement::nest) {
        const int y = marker->placement == BoardDropPlacement::before ? 0 : height() - 2;
        painter.fillRect(QRect(5, y, width() - 10, 2), accent);
    }
}

void SidebarCanvasRow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || m_sidebar->editingKey() == m_row.key()) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Another row's name being typed is taken before anything else happens.
    if (m_sidebar->editingKey())
        m_sidebar->commitRename();
    m_pressAt = event->position().toPoint();
    m_pressed = true;
    // The canvas opens as the button goes down, not when it comes up.
    m_sidebar->openRow(m_row);
}

void SidebarCanvasRow::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    if ((event->position().toPoint() - m_pressAt).manhattanLength() < QApplication::startDragDistance())
        return;
    m_pressed = false;
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setText(m_row.key());
    drag->setMimeData(mime);
    drag->setPixmap(grab());
    drag->setHotSpot(m_pressAt);
    drag->exec(Qt::MoveAction);
}

void SidebarCanvasRow::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_name->geometry().contains(event->position().toPoint()))
        m_sidebar->beginRename(m_row.id, false);
    else
        QWidget::mouseDoubleClickEvent(event);
}

void SidebarCanvasRow::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_sidebar->editingKey() && m_sidebar->editingKey() != m_row.key())
        m_sidebar->commitRename();
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("boardMenu"));
    m_sidebar->fillBoardMenu(&menu, m_row);
    menu.exec(event->globalPos());
}

void SidebarCanvasRow::enterEvent(QEnterEvent* event)
{
    m_sidebar->setHoveredKey(m_row.key());
    QWidget::enterEvent(event);
}

void SidebarCanvasRow::leaveEvent(QEvent* event)
{
    if (m_sidebar->hoveredKey() == m_row.key())
        m_sidebar->setHoveredKey(std::nullopt);
    QWidget::leaveEvent(event);
}

SidebarCanvasRow::Carried SidebarCanvasRow::carried(const QMimeData* mime) const
{
    if (!mime)
        return Carried::nothing;
    if (mime->hasUrls() || mime->hasImage())
        return Carried::files;
    // Text that names no canvas is refused here, before the drop, rather than taken and lost.
    if (mime->hasText() && canvasIDFromRowKey(mime->text()))
        return Carried::canvas;
    return Carried::nothing;
}

void SidebarCanvasRow::dragEnterEvent(QDragEnterEvent* event)
{
    if (carried(event->mimeData()) == Carried::nothing) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void SidebarCanvasRow::dragMoveEvent(QDragMoveEvent* event)
{
    const Carried what = carried(event->mimeData());
    if (what == Carried::nothing) {
        event->ignore();
        return;
    }
    if (what == Carried::files) {
        m_sidebar->setDropMarker(BoardDropMarker{m_row.id, BoardDropPlacement::nest});
        event->setDropAction(Qt::CopyAction);
    } else {
        m_sidebar->setDropMarker(BoardDropMarker{m_row.id, boardDropPlacement(event->position().y(), canNest())});
        event->setDropAction(Qt::MoveAction);
    }
    event->accept();
}

void SidebarCanvasRow::dragLeaveEvent(QDragLeaveEvent* event)
{
    m_sidebar->setDropMarker(std::nullopt);
    QWidget::dragLeaveEvent(event);
}

void SidebarCanvasRow::dropEvent(QDropEvent* event)
{
    const BoardDropPlacement placement = boardDropPlacement(event->position().y(), canNest());
    m_sidebar->setDropMarker(std::nullopt);
    const QMimeData* mime = event->mimeData();
    switch (carried(mime)) {
    case Carried::nothing:
        event->ignore();
        return;
    case Carried::files: {
        const bool taken = m_sidebar->actions().dropFiles && m_sidebar->actions().dropFiles(m_row.id, mime->urls());
        if (taken)
            event->acceptProposedAction();
        else
            event->ignore();
        return;
    }
    case Carried::canvas:
        event->acceptProposedAction();
        // After the drag has finished, so the row that started it is not rebuilt under it.
        QMetaObject::invokeMethod(
            m_sidebar,
            [sidebar = QPointer<SidebarView>(m_sidebar), row = m_row, id = *canvasIDFromRowKey(mime->text()), placement] {
                if (sidebar)
                    sidebar->performBoardDrop(row, id, placement);
            },
            Qt::QueuedConnection);
        return;
    }
}

bool SidebarCanvasRow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_name && event->type() == QEvent::ToolTip) {
        const auto& tooltip = m_sidebar->actions().rowTooltip;
        m_name->setToolTip(tooltip ? tooltip(m_row.id, m_row.name) : m_row.name);
        return false;
    }
    if (watched == m_renameField) {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            m_sidebar->cancelRename();
            return true;
        }
        // A row being replaced by a rebuild of the list hands its field's focus to its successor;
        // that focus loss is not the person leaving the field, so it must not take the name.
        if (event->type() == QEvent::FocusOut && m_sidebar->editingKey() == m_row.key()
            && m_sidebar->rowWidget(m_row.key()) == this) {
            // Losing the focus takes the name, as Return does; the key is cleared first, so
            // the focus loss that follows a Return does not take it twice.
            QMetaObject::invokeMethod(
                m_sidebar,
                [sidebar = QPointer<SidebarView>(m_sidebar), key = m_row.key()] {
                    if (sidebar)
                        sidebar->commitRenameOf(key);
                },
                Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace tivorel
