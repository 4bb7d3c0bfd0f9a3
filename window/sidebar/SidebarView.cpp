#include "window/sidebar/SidebarView.h"

#include "app/Localization.h"
#include "window/sidebar/GroupFlight.h"
#include "window/sidebar/SidebarCanvasRow.h"
#include "window/sidebar/SidebarHoverPreview.h"
#include "window/sidebar/SidebarSectionHeader.h"

#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tivorel {

namespace {

// The emoji the icon picker offers; a canvas's icon marks its row and its folder.
const QStringList& pickableMarks()
{
    static const QStringList marks{
        QStringLiteral("📁"), QStringLiteral("⭐"), QStringLiteral("📌"), QStringLiteral("💡"), QStringLiteral("📚"),
        QStringLiteral("📝"), QStringLiteral("🎯"), QStringLiteral("🧪"), QStringLiteral("🎨"), QStringLiteral("🏠"),
        QStringLiteral("✈️"), QStringLiteral("💼"), QStringLiteral("❤️"), QStringLiteral("🌱"), QStringLiteral("🔖"),
    };
    return marks;
}

}  // namespace

SidebarView::SidebarView(SidebarActions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("sidebar"));
    m_flight = new GroupFlight(this);
    m_flight->rowFrame = [this](const QString& key) { return treeRowFrame(key); };
    connect(m_flight, &GroupFlight::highlightChanged, this, [this] {
        for (SidebarCanvasRow* row : findChildren<SidebarCanvasRow*>())
            row->update();
    });
    m_previewDebounce = new SidebarPreviewDebounce(this);
    connect(m_previewDebounce, &SidebarPreviewDebounce::previewBoardChanged, this, [this] { updateHoverPreview(); });
    setMinimumWidth(170);
    setMaximumWidth(170);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(8);

    // The strip at the top stays clear, level with the top strip beside it.
    column->addSpacing(38);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sidebarScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* listHolder = new QWidget(scroll);
    listHolder->setAutoFillBackground(false);
    m_list = new QVBoxLayout(listHolder);
    m_list->setContentsMargins(12, 0, 12, 0);
    m_list->setSpacing(2);
    scroll->setWidget(listHolder);
    scroll->viewport()->setAutoFillBackground(false);
    column->addWidget(scroll, 1);

    auto* foot = new QHBoxLayout;
    foot->setContentsMargins(12, 12, 12, 0);
    foot->addStretch(1);
    m_libraryMenuButton = new QToolButton(this);
    m_libraryMenuButton->setObjectName(QStringLiteral("libraryMenuButton"));
    m_libraryMenuButton->setText(QStringLiteral("…"));
    m_libraryMenuButton->setToolTip(L(QStringLiteral("资料库")));
    m_libraryMenuButton->setAutoRaise(true);
    m_libraryMenuButton->setPopupMode(QToolButton::InstantPopup);
    auto* libraryMenu = new QMenu(m_libraryMenuButton);
    libraryMenu->setObjectName(QStringLiteral("libraryMenu"));
    connect(libraryMenu, &QMenu::aboutToShow, this, [this, libraryMenu] {
        libraryMenu->clear();
        fillLibraryMenu(libraryMenu);
    });
    m_libraryMenuButton->setMenu(libraryMenu);
    foot->addWidget(m_libraryMenuButton);
    column->addLayout(foot);

    m_libraryLine = new QPushButton(this);
    m_libraryLine->setObjectName(QStringLiteral("libraryLine"));
    m_libraryLine->setFlat(true);
    m_libraryLine->setCursor(Qt::PointingHandCursor);
    QFont small = m_libraryLine->font();
    small.setPixelSize(11);
    m_libraryLine->setFont(small);
    connect(m_libraryLine, &QPushButton::clicked, this, [this] {
        if (!m_content.libraryPath) {
            if (m_actions.chooseLibraryFolder)
                m_actions.chooseLibraryFolder();
        } else if (m_actions.showFolder) {
            m_actions.showFolder(std::nullopt);
        }
    });
    column->addWidget(m_libraryLine);

    m_rows = sidebarRows(m_content, m_expansion);
    rebuild();
}

void SidebarView::setContent(const SidebarContent& content)
{
    if (m_built && content == m_content)
        return;
    const bool sameRows = m_built && sidebarRows(content, m_expansion) == m_rows
                          && content.libraryPath == m_content.libraryPath
                          && content.saysWhereTheLibraryIs == m_content.saysWhereTheLibraryIs;
    m_content = content;
    // Another canvas on screen changes only how rows look; the rows stay, so a row pressed to
    // open its canvas can still be dragged.
    if (sameRows)
        refreshRows();
    else
        rebuild();
}

void SidebarView::setBoardExpanded(const QUuid& id, bool expanded)
{
    if (m_expansion.boards.contains(id) == expanded)
        return;
    if (expanded)
        m_expansion.boards.insert(id);
    else
        m_expansion.boards.remove(id);
    rebuild();
}

void SidebarView::setFavouritesExpanded(bool expanded)
{
    if (m_expansion.favourites == expanded)
        return;
    m_expansion.favourites = expanded;
    rebuild();
}

void SidebarView::setCanvasesExpanded(bool expanded)
{
    if (m_expansion.canvases == expanded)
        return;
    m_expansion.canvases = expanded;
    rebuild();
}

void SidebarView::rebuild()
{
    m_built = true;
    m_rows = sidebarRows(m_content, m_expansion);
    // A row being renamed that is gone (deleted, or folded away) ends its renaming.
    if (m_editingKey
        && std::none_of(m_rows.cbegin(), m_rows.cend(), [&](const SidebarRow& r) { return r.kind == SidebarRow::Kind::canvas && r.key() == *m_editingKey; }))
        m_editingKey.reset();
    QString draft;
    if (m_editingKey) {
        if (SidebarCanvasRow* row = rowWidget(*m_editingKey); row && row->renameField())
            draft = row->renameField()->text();
    }

    while (QLayoutItem* item = m_list->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        delete item;
    }
    QWidget* holder = m_list->parentWidget();
    for (const SidebarRow& row : std::as_const(m_rows)) {
        switch (row.kind) {
        case SidebarRow::Kind::canvas:
            m_list->addWidget(new SidebarCanvasRow(row, this, holder));
            if (!row.id)
                m_list->addSpacing(12);
            break;
        case SidebarRow::Kind::favouritesHeader:
            m_list->addWidget(new SidebarSectionHeader(SidebarRowPlace::favourite, m_expansion.favourites, this, holder));
            break;
        case SidebarRow::Kind::canvasesHeader:
            m_list->addSpacing(12);
            m_list->addWidget(new SidebarSectionHeader(SidebarRowPlace::list, m_expansion.canvases, this, holder));
            break;
        case SidebarRow::Kind::newCanvas: {
            auto* button = new QPushButton(QStringLiteral("+  ") + L(QStringLiteral("新建画布")), holder);
            button->setObjectName(QStringLiteral("newCanvasRow"));
            button->setToolTip(L(QStringLiteral("新建画布")));
            button->setFlat(true);
            button->setFixedHeight(kRowHeight);
            button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 9px;"));
            connect(button, &QPushButton::clicked, this, [this] {
                if (m_actions.addBoard)
                    m_actions.addBoard(std::nullopt);
            });
            m_list->addWidget(button);
            break;
        }
        }
    }
    m_list->addStretch(1);

    if (m_editingKey) {
        if (SidebarCanvasRow* row = rowWidget(*m_editingKey); row && row->renameField()) {
            row->renameField()->setText(draft);
            row->renameField()->setFocus();
        }
    }

    if (!m_content.libraryPath) {
        m_libraryLine->setText(L(QStringLiteral("选一个文件夹，卡片就是里面的真文件")));
        m_libraryLine->setToolTip(QString());
        m_libraryLine->show();
    } else if (m_content.saysWhereTheLibraryIs) {
        m_libraryLine->setText(L(QStringLiteral("存在「文稿」里的 Tivorel 文件夹")));
        m_libraryLine->setToolTip(L(QStringLiteral("在 Finder 中打开")));
        m_libraryLine->show();
    } else {
        m_libraryLine->hide();
    }
}

void SidebarView::refreshRows()
{
    for (SidebarCanvasRow* row : findChildren<SidebarCanvasRow*>())
        row->refresh();
}

SidebarCanvasRow* SidebarView::rowWidget(const QString& key) const
{
    for (SidebarCanvasRow* row : findChildren<SidebarCanvasRow*>()) {
        // Rows being replaced wait for deletion; only the rows of the current list count.
        if (row->row().key() == key && m_list->indexOf(row) >= 0)
            return row;
    }
    return nullptr;
}

void SidebarView::beginRename(const std::optional<QUuid>& id, bool replacing)
{
    const QString key = sidebarRowKey(id);
    if (m_editingKey && *m_editingKey != key)
        commitRenameOf(*m_editingKey);
    if (m_actions.open)
        m_actions.open(id);
    QString name = m_content.defaultBoardName;
    for (const SidebarRow& row : std::as_const(m_rows)) {
        if (row.kind == SidebarRow::Kind::canvas && row.key() == key)
            name = row.name;
    }
    m_editingKey = key;
    refreshRows();
    updateHoverPreview();
    SidebarCanvasRow* row = rowWidget(key);
    if (!row || !row->renameField()) {
        m_editingKey.reset();
        return;
    }
    row->renameField()->setText(replacing ? QString() : name);
    row->renameField()->selectAll();
    // The field takes the focus on the next turn, once it is laid out.
    QTimer::singleShot(0, this, [this, key] {
        if (m_editingKey != key)
            return;
        if (SidebarCanvasRow* r = rowWidget(key); r && r->renameField())
            r->renameField()->setFocus(Qt::OtherFocusReason);
    });
}

void SidebarView::commitRename()
{
    if (m_editingKey)
        commitRenameOf(*m_editingKey);
}

void SidebarView::commitRenameOf(const QString& key)
{
    if (m_editingKey != key)
        return;
    SidebarCanvasRow* row = rowWidget(key);
    const QString draft = row && row->renameField() ? row->renameField()->text() : QString();
    // The key goes first, so the focus loss this causes does not take the name again.
    m_editingKey.reset();
    refreshRows();
    if (m_actions.rename)
        m_actions.rename(canvasIDFromRowKey(key), draft);
}

void SidebarView::cancelRename()
{
    if (!m_editingKey)
        return;
    m_editingKey.reset();
    refreshRows();
}

void SidebarView::setCardDropHighlight(const std::optional<QString>& key)
{
    if (m_cardDropHighlight == key)
        return;
    m_cardDropHighlight = key;
    refreshRows();
    updateHoverPreview();
}

std::optional<SidebarDropRow> SidebarView::dropRowAt(QPoint globalPoint) const
{
    if (!isVisible())
        return std::nullopt;
    for (SidebarCanvasRow* row : findChildren<SidebarCanvasRow*>()) {
        if (!row->isVisible() || m_list->indexOf(row) < 0 || row->row().id == m_content.activeBoardID)
            continue;
        const QRect global(row->mapToGlobal(QPoint(0, 0)), row->size());
        if (global.contains(globalPoint))
            return SidebarDropRow{row->row().key(), row->row().id, global};
    }
    return std::nullopt;
}

void SidebarView::setDropMarker(const std::optional<BoardDropMarker>& marker)
{
    if (m_dropMarker == marker)
        return;
    m_dropMarker = marker;
    refreshRows();
}

void SidebarView::setHoveredKey(const std::optional<QString>& key)
{
    if (m_hoveredKey == key)
        return;
    m_hoveredKey = key;
    refreshRows();
    // Only named canvases have a preview; the default canvas's row never opens one.
    m_previewDebounce->targetChanged(key ? canvasIDFromRowKey(*key) : std::nullopt);
    updateHoverPreview();
}

void SidebarView::updateHoverPreview()
{
    // Shown only while its row is still hovered, no name is being typed and nothing is being
    // dragged over the rows, so it never stands in the way of what the person is doing.
    const std::optional<QUuid> hovered = m_hoveredKey ? canvasIDFromRowKey(*m_hoveredKey) : std::nullopt;
    const std::optional<QUuid>& board = m_previewDebounce->previewBoard();
    SidebarCanvasRow* row = m_hoveredKey ? rowWidget(*m_hoveredKey) : nullptr;
    std::optional<SidebarCanvasPreview> preview;
    if (hovered && board == hovered && !m_editingKey && !m_cardDropHighlight && row && window() != this
        && m_actions.canvasPreview)
        preview = m_actions.canvasPreview(*hovered);
    if (!preview) {
        if (m_hoverPreview)
            m_hoverPreview->hide();
        return;
    }
    if (!m_hoverPreview)
        m_hoverPreview = new SidebarHoverPreview(window());
    m_hoverPreview->show(*hovered, *preview, QRect(row->mapTo(window(), QPoint(0, 0)), row->size()));
}

std::optional<QRectF> SidebarView::treeRowFrame(const QString& key) const
{
    if (!isVisible())
        return std::nullopt;
    for (SidebarCanvasRow* row : findChildren<SidebarCanvasRow*>()) {
        if (row->row().key() != key || row->row().place != SidebarRowPlace::list || m_list->indexOf(row) < 0
            || !row->isVisible())
            continue;
        return QRectF(QRect(row->mapTo(window(), QPoint(0, 0)), row->size()));
    }
    return std::nullopt;
}

void SidebarView::openRow(const SidebarRow& row)
{
    if (m_actions.open)
        m_actions.open(row.id);
    // Opening never folds a row; a canvas with children opens expanded.
    if (row.id && row.hasChildren)
        setBoardExpanded(*row.id, true);
}

void SidebarView::performBoardDrop(const SidebarRow& target, const QUuid& dragged, BoardDropPlacement placement)
{
    if (target.id == dragged)
        return;
    if (!target.id) {
        // The default canvas's row takes a canvas back to the top level.
        if (m_actions.moveBoard)
            m_actions.moveBoard(dragged, std::nullopt);
        if (m_actions.setPinned)
            m_actions.setPinned(dragged, false);
        return;
    }
    if (placement == BoardDropPlacement::nest) {
        if (m_actions.moveBoard)
            m_actions.moveBoard(dragged, target.id);
        setBoardExpanded(*target.id, true);
        return;
    }
    if (m_actions.reorderBoard)
        m_actions.reorderBoard(dragged, *target.id, placement == BoardDropPlacement::after);
    // Among the top-level favourites a canvas is pinned; anywhere else it is not.
    if (m_actions.setPinned)
        m_actions.setPinned(dragged, target.depth == 0 && target.place == SidebarRowPlace::favourite);
}

void SidebarView::performSectionDrop(SidebarRowPlace place, const QUuid& dragged)
{
    if (place == SidebarRowPlace::favourite) {
        if (m_actions.moveBoard)
            m_actions.moveBoard(dragged, std::nullopt);
        if (m_actions.setPinned)
            m_actions.setPinned(dragged, true);
    } else if (m_actions.setPinned) {
        m_actions.setPinned(dragged, false);
    }
}

void SidebarView::fillBoardMenu(QMenu* menu, const SidebarRow& row)
{
    const auto add = [menu](const QString& text, const QString& objectName, auto action) {
        QAction* item = menu->addAction(text);
        item->setObjectName(objectName);
        QObject::connect(item, &QAction::triggered, menu, action);
        return item;
    };
    QPointer<SidebarView> self(this);
    const std::optional<QUuid> id = row.id;
    add(L(QStringLiteral("在 Finder 中打开")), QStringLiteral("showFolder"), [self, id] {
        if (self && self->m_actions.showFolder)
            self->m_actions.showFolder(id);
    });
    add(L(QStringLiteral("重命名")), QStringLiteral("rename"), [self, id] {
        if (self)
            self->beginRename(id, false);
    });
    QAction* icon = add(L(QStringLiteral("更换图标")), QStringLiteral("changeIcon"), [] {});
    QObject::connect(icon, &QAction::triggered, this, [self, row] {
        if (!self)
            return;
        SidebarCanvasRow* widget = self->rowWidget(row.key());
        const QPoint at = widget ? widget->mapToGlobal(QPoint(widget->width(), 0)) : QCursor::pos();
        // Opened after the canvas menu has closed.
        QTimer::singleShot(0, self, [self, row, at] {
            if (self)
                self->pickIcon(row, at);
        });
    });
    if (!id)
        return;
    const QUuid canvas = *id;
    if (row.depth == 0) {
        const bool pinned = row.place == SidebarRowPlace::favourite;
        add(L(pinned ? QStringLiteral("移出收藏") : QStringLiteral("加入收藏")), QStringLiteral("togglePinned"),
            [self, canvas, pinned] {
                if (self && self->m_actions.setPinned)
                    self->m_actions.setPinned(canvas, !pinned);
            });
    }
    menu->addSeparator();
    if (row.depth == 0) {
        QAction* child = add(L(QStringLiteral("在里面新建子画布")), QStringLiteral("addChildBoard"), [self, canvas] {
            if (!self)
                return;
            self->setBoardExpanded(canvas, true);
            if (self->m_actions.addBoard)
                self->m_actions.addBoard(canvas);
        });
        child->setToolTip(L(QStringLiteral("子画布：画布里的画布")));
    } else {
        add(L(row.hasCanvasCard ? QStringLiteral("在上一级画布上找到它") : QStringLiteral("在上一级画布上显示")),
            QStringLiteral("showOnCanvasAbove"), [self, canvas] {
                if (self && self->m_actions.showOnCanvasAbove)
                    self->m_actions.showOnCanvasAbove(canvas);
            });
        add(L(QStringLiteral("移到最外层")), QStringLiteral("moveToTopLevel"), [self, canvas] {
            if (self && self->m_actions.moveBoard)
                self->m_actions.moveBoard(canvas, std::nullopt);
        });
    }
    menu->addSeparator();
    add(L(QStringLiteral("删除画布")), QStringLiteral("deleteBoard"), [self, row] {
        if (self)
            self->askToDelete(row);
    });
}

void SidebarView::askToDelete(const SidebarRow& row)
{
    if (!row.id || m_pendingDeletion)
        return;
    auto* box = new QMessageBox(QMessageBox::Warning, L(QStringLiteral("删除画布？")),
                                L(QStringLiteral("画布文件夹、其中的文件和子画布会一起移到废纸篓，可以在 Finder 中恢复。")),
                                QMessageBox::NoButton, this);
    box->setObjectName(QStringLiteral("boardDeletion"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton* remove = box->addButton(L(QStringLiteral("删除“%@”"), row.name), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("confirmDeletion"));
    QPushButton* cancel = box->addButton(L(QStringLiteral("取消")), QMessageBox::RejectRole);
    cancel->setObjectName(QStringLiteral("cancelDeletion"));
    box->setDefaultButton(cancel);
    const QUuid id = *row.id;
    connect(box, &QMessageBox::buttonClicked, this, [this, remove, id](QAbstractButton* button) {
        if (button == remove && m_actions.deleteBoard)
            m_actions.deleteBoard(id);
    });
    m_pendingDeletion = box;
    box->open();
}

void SidebarView::pickIcon(const SidebarRow& row, QPoint globalPoint)
{
    auto* picker = new QMenu(this);
    picker->setObjectName(QStringLiteral("iconPicker"));
    picker->setAttribute(Qt::WA_DeleteOnClose);
    picker->setTitle(L(QStringLiteral("图标")));
    QPointer<SidebarView> self(this);
    const std::optional<QUuid> id = row.id;
    for (const QString& mark : pickableMarks()) {
        QAction* item = picker->addAction(mark);
        item->setObjectName(QStringLiteral("mark:") + mark);
        item->setCheckable(true);
        item->setChecked(mark == row.mark);
        connect(item, &QAction::triggered, this, [self, id, mark] {
            if (self && self->m_actions.setMark)
                self->m_actions.setMark(id, mark);
        });
    }
    picker->addSeparator();
    QAction* none = picker->addAction(L(QStringLiteral("不用图标")));
    none->setObjectName(QStringLiteral("noMark"));
    connect(none, &QAction::triggered, this, [self, id] {
        if (self && self->m_actions.setMark)
            self->m_actions.setMark(id, std::nullopt);
    });
    picker->popup(globalPoint);
}

void SidebarView::fillLibraryMenu(QMenu* menu)
{
    QAction* path = menu->addAction(m_content.libraryPath.value_or(L(QStringLiteral("还没选"))));
    path->setObjectName(QStringLiteral("libraryPath"));
    path->setEnabled(false);
    menu->addSeparator();
    QAction* show = menu->addAction(L(QStringLiteral("在 Finder 中打开")));
    show->setObjectName(QStringLiteral("showLibrary"));
    show->setEnabled(m_content.libraryPath.has_value());
    connect(show, &QAction::triggered, this, [this] {
        if (m_actions.showFolder)
            m_actions.showFolder(std::nullopt);
    });
    QAction* choose = menu->addAction(L(m_content.libraryPath ? QStringLiteral("换一个文件夹…") : QStringLiteral("选个文件夹…")));
    choose->setObjectName(QStringLiteral("chooseLibrary"));
    connect(choose, &QAction::triggered, this, [this] {
        if (m_actions.chooseLibraryFolder)
            m_actions.chooseLibraryFolder();
    });
}

}  // namespace tivorel
