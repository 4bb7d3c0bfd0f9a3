// The canvas's context menus: the multi-selection's, one card's, a binned card's and the empty
// canvas's, each built fresh from the store each time it is shown. Counts in titles are those
// of the moment the menu is built; each item acts on the store's state when it is chosen,
// except where it keeps the ids it was built with.
#include "canvas/document/NativeCanvasDocument.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/logic/CardHeaderTitleSupport.h"
#include "canvas/host/NativeCanvasGeometry.h"
#include "canvas/cardview/NativeCardView.h"

#include <QGraphicsView>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

namespace tivorel {

namespace {

// A card colour's dot for the colour menu; no colour is a struck-through white dot, as on the
// card's own palette.
QIcon cardColourDot(const std::optional<QColor>& colour)
{
    QPixmap dot(16, 16);
    dot.fill(Qt::transparent);
    QPainter p(&dot);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(CardTheme::cardBorder(), 1));
    p.setBrush(colour.value_or(CardTheme::cardSurface()));
    p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
    if (!colour) {
        p.setPen(QPen(CardTheme::tertiaryInk(), 1.2));
        p.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
    }
    return QIcon(dot);
}

// A menu item that shows the key that does the same outside the menu.
void showKeys(QAction* action, const QKeySequence& keys)
{
    action->setShortcut(keys);
    action->setShortcutVisibleInContextMenu(true);
}

}  // namespace

QMenu* NativeCanvasDocument::selectionMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("selectionMenu"));
    if (!m_model)
        return menu;
    QPointer<NativeCanvasModel> model(m_model);
    const QSet<QUuid> selection = m_model->multiSelection();
    const int n = int(selection.size());
    menu->setTitle(L("已选 %d 张", n));
    const auto add = [menu](const QString& title, const char* icon, std::function<void()> action) {
        QAction* a = menu->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), title);
        QObject::connect(a, &QAction::triggered, menu, std::move(action));
        return a;
    };

    if (m_model->isViewingRecentlyDeleted()) {
        add(L("还原这 %d 张", n), "edit-undo", [model] {
            if (model)
                model->restoreSelectedFromTrash();
        });
        add(L("移到废纸篓…"), "user-trash", [model] {
            if (model && model->moveToTrashAfterAsking(model->multiSelection()))
                model->clearMultiSelection();
        });
        menu->addSeparator();
        add(L("取消选择"), "edit-clear", [model] {
            if (model)
                model->clearMultiSelection();
        });
        return menu;
    }

    const std::optional<QUuid> board = m_model->activeBoardID();
    QList<QUuid> waiting;
    int onThisCanvas = 0;
    for (const QUuid& id : selection) {
        const std::optional<VelmCard> card = m_model->card(id);
        if (!card)
            continue;
        if (card->agentPending.value_or(false))
            waiting.append(id);
        if (card->boardID == board)
            ++onThisCanvas;
    }
    if (!waiting.isEmpty()) {
        add(L("保留这 %d 张", int(waiting.size())), "dialog-ok", [model, waiting] {
            if (model)
                model->keepAgentCards(waiting);
        });
        menu->addSeparator();
    }
    if (onThisCanvas >= 2) {
        add(L("编成一组"), "object-group", [model] {
            if (model && model->canGroupSelection())
                model->groupSelectedCards();
        });
    }
    if (!m_model->clustersTouchingSelection().isEmpty()) {
        add(L("取消编组"), "object-ungroup", [model] {
            if (!model)
                return;
            model->ungroupClusters(model->clustersTouchingSelection());
            model->clearMultiSelection();
        });
    }
    add(L("把这几张摆整齐"), "view-grid", [model] {
        if (model)
            model->tidySelectedCards();
    });
    if (m_model->canMoveSelectionIntoNewCanvas()) {
        add(L("放进新子画布"), "folder-new", [model] {
            if (model)
                model->moveSelectionIntoNewCanvas();
        });
    }
    menu->addSeparator();
    add(L("制作副本"), "edit-copy", [model] {
        if (model)
            model->duplicateSelectedCards();
    });
    const QList<CanvasDestination> destinations = m_model->boardsCardsCanMoveTo();
    if (!destinations.isEmpty()) {
        QMenu* moveTo = new QMenu(L("移到画布"), menu);
        moveTo->setObjectName(QStringLiteral("moveToCanvasMenu"));
        const QList<QUuid> ids = selection.values();
        for (const CanvasDestination& destination : destinations) {
            QAction* a = moveTo->addAction(destination.name);
            const std::optional<QUuid> target = destination.boardID;
            QObject::connect(a, &QAction::triggered, menu, [model, ids, target] {
                if (!model)
                    return;
                model->moveCardsKeepingMoves(ids, target);
                model->clearMultiSelection();
            });
        }
        QAction* item = menu->addMenu(moveTo);
        item->setText(L("把这 %d 张移到画布", n));
        item->setIcon(QIcon::fromTheme(QStringLiteral("go-next")));
    }
    add(L("删除这 %d 张", n), "edit-delete", [model] {
        if (model)
            model->deleteSelectedCards();
    });
    menu->addSeparator();
    add(L("取消选择"), "edit-clear", [model] {
        if (model)
            model->clearMultiSelection();
    });
    return menu;
}

QMenu* NativeCanvasDocument::cardMenu(const QUuid& id, QWidget* parent)
{
    if (m_model && m_model->multiSelection().size() >= 2 && m_model->multiSelection().contains(id))
        return selectionMenu(parent);

    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("cardMenu"));
    if (!m_model || !m_model->card(id))
        return menu;
    QPointer<NativeCanvasModel> model(m_model);
    const VelmCard card = *m_model->card(id);
    const auto add = [menu](const QString& title, const char* icon, std::function<void()> action) {
        QAction* a = menu->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), title);
        QObject::connect(a, &QAction::triggered, menu, std::move(action));
        return a;
    };

    if (m_model->isViewingRecentlyDeleted()) {
        delete menu;
        return binMenu(id, parent);
    }
    if (card.agentPending.value_or(false)) {
        add(L("保留"), "dialog-ok", [model, id] {
            if (model)
                model->keepAgentCards({id});
        });
        menu->addSeparator();
    }
    // The card's name and colour. A canvas card takes its canvas's name, and a file not yet
    // placed has no name of its own to change.
    if (askForCardName && !card.canvasPortalID && !card.isUnplacedFile.value_or(false)) {
        QPointer<NativeCanvasDocument> doc(this);
        add(L("重命名…"), "edit-rename", [doc, model, id] {
            if (!doc || !model || !doc->askForCardName)
                return;
            const std::optional<VelmCard> current = model->card(id);
            if (!current)
                return;
            const QString present = CardHeaderTitleSupport::baseTitle(*current);
            const std::optional<QString> typed = doc->askForCardName(present);
            // The question may have outlived the store.
            if (!typed || !model)
                return;
            const QString name = typed->trimmed();
            if (!name.isEmpty() && name != present)
                model->renameCard(id, name);
        });
    }
    QMenu* colours = menu->addMenu(QIcon::fromTheme(QStringLiteral("color-management")), L("卡片颜色"));
    colours->setObjectName(QStringLiteral("cardColourMenu"));
    const std::optional<QColor> currentColour = CardTheme::paletteColor(card.colorIndex);
    for (int index = 0;; ++index) {
        const std::optional<QColor> colour = index == 0 ? std::nullopt : CardTheme::paletteColor(index);
        if (index > 0 && !colour)
            break;
        QAction* a = colours->addAction(cardColourDot(colour), index == 0 ? L("无颜色") : L("颜色 %d", index));
        a->setCheckable(true);
        a->setChecked(index == 0 ? !currentColour : card.colorIndex == index);
        const std::optional<int> chosen = index == 0 ? std::nullopt : std::optional<int>(index);
        QObject::connect(a, &QAction::triggered, menu, [model, id, chosen] {
            if (model)
                model->setCardColor(id, chosen);
        });
    }
    if (exportCardAsPDF && card.kind == CardKind::text && !card.fileIsMissing.value_or(false)) {
        QPointer<NativeCanvasDocument> doc(this);
        add(L("导出为 PDF…"), "document-export", [doc, id] {
            if (doc && doc->exportCardAsPDF)
                doc->exportCardAsPDF(id);
        });
    }
    // A picture card takes its picture's proportions; a note turns into a to-do card and back.
    if (card.kind == CardKind::image && !card.fileIsMissing.value_or(false)) {
        add(L("按图片比例"), "zoom-fit-best", [model, id] {
            if (model)
                model->fitCardToImage(id);
        });
    }
    if (const std::optional<bool> todo = m_model->todoFaceChoice(id)) {
        const bool turnsIntoToDo = *todo;
        add(turnsIntoToDo ? L("转成待办卡") : L("转成文字卡"), turnsIntoToDo ? "checkbox" : "text-x-generic",
            [model, id, turnsIntoToDo] {
                if (model)
                    model->setTodoFace(id, turnsIntoToDo);
            });
    }
    menu->addSeparator();
    // An agent's card says where it came from: who put it there and what it proposed.
    if (card.agentPending.value_or(false) || card.createdBy == CardAuthor::ai) {
        QPointer<NativeCanvasDocument> self(this);
        add(L("来源…"), "dialog-information", [self, id] {
            if (!self)
                return;
            const NativeCardView* view = self->m_cardViews.value(id);
            self->showAgentSource(id, view ? view->sceneBoundingRect() : QRectF());
        });
        menu->addSeparator();
    }
    add(L("制作副本"), "edit-copy", [model, id] {
        if (model)
            model->duplicateCard(id, std::nullopt);
    });
    add(L("复制内容"), "edit-copy", [model, id] {
        if (model)
            model->copyCardContent(id);
    });
    // A card taken from another one can lead back to it, or stop following it.
    if (m_model->linkedSource(id)) {
        QPointer<NativeCanvasDocument> self(this);
        add(L("去看原来那张卡"), "go-previous", [self, id] {
            if (self)
                self->openLinkedSource(id);
        });
        add(L("不再跟着原卡片"), "edit-delete-shred", [model, id] {
            if (model)
                model->detachLinkedCard(id);
        });
    }
    const QList<CanvasDestination> destinations = m_model->boardsCardsCanMoveTo();
    if (!destinations.isEmpty()) {
        QMenu* moveTo = new QMenu(L("移到画布"), menu);
        moveTo->setObjectName(QStringLiteral("moveToCanvasMenu"));
        moveTo->setIcon(QIcon::fromTheme(QStringLiteral("go-next")));
        for (const CanvasDestination& destination : destinations) {
            // The card's own canvas is no destination.
            if (destination.boardID == card.boardID)
                continue;
            QAction* a = moveTo->addAction(destination.name);
            const std::optional<QUuid> target = destination.boardID;
            QObject::connect(a, &QAction::triggered, menu, [model, id, target] {
                if (model)
                    model->moveCardsKeepingMoves({id}, target);
            });
        }
        if (moveTo->actions().isEmpty())
            delete moveTo;
        else
            menu->addMenu(moveTo);
    }
    add(L("删除"), "edit-delete", [model, id] {
        if (model)
            model->deleteCard(id);
    });
    return menu;
}

QMenu* NativeCanvasDocument::binMenu(const QUuid& id, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("binMenu"));
    if (!m_model)
        return menu;
    menu->setTitle(m_model->recentlyDeletedName());
    QPointer<NativeCanvasModel> model(m_model);
    QAction* restore = menu->addAction(QIcon::fromTheme(QStringLiteral("edit-undo")), L("还原到原来的画布"));
    QObject::connect(restore, &QAction::triggered, menu, [model, id] {
        if (model)
            model->restoreFromTrash(id);
    });
    menu->addSeparator();
    QAction* trash = menu->addAction(QIcon::fromTheme(QStringLiteral("user-trash")), L("移到废纸篓…"));
    QObject::connect(trash, &QAction::triggered, menu, [model, id] {
        if (model)
            model->moveToTrashAfterAsking({id});
    });
    return menu;
}

QMenu* NativeCanvasDocument::canvasMenu(QPointF documentPoint, QWidget* parent)
{
    if (m_model && !m_model->multiSelection().isEmpty())
        return selectionMenu(parent);
    auto* menu = new QMenu(parent);
    menu->setObjectName(QStringLiteral("canvasMenu"));
    if (!m_model)
        return menu;
    activateCard(std::nullopt);
    QPointer<NativeCanvasModel> model(m_model);
    QPointer<NativeCanvasDocument> doc(this);
    const QPointF at = NativeCanvasGeometry::toCanvas(documentPoint);
    const auto add = [menu](const QString& title, const char* icon, std::function<void()> action) {
        QAction* a = menu->addAction(QIcon::fromTheme(QString::fromLatin1(icon)), title);
        QObject::connect(a, &QAction::triggered, menu, std::move(action));
        return a;
    };

    if (m_model->isViewingRecentlyDeleted()) {
        menu->setTitle(m_model->recentlyDeletedName());
        add(L("全部还原"), "edit-undo", [model] {
            if (!model)
                return;
            for (const VelmCard& card : model->visibleCards())
                model->restoreFromTrash(card.id);
        });
        add(L("清空…"), "user-trash", [model] {
            if (!model)
                return;
            QSet<QUuid> ids;
            for (const VelmCard& card : model->visibleCards())
                ids.insert(card.id);
            if (!ids.isEmpty() && model->moveToTrashAfterAsking(ids))
                model->clearMultiSelection();
        });
    } else {
        menu->setTitle(L("画布"));
        showKeys(add(L("新建文本"), "document-new", [model, at] {
                     if (model)
                         model->addText(at);
                 }),
                 QKeySequence(Qt::CTRL | Qt::Key_N));
        menu->addSeparator();
        // Files from elsewhere come in where the menu was opened; a folder has its own item, as
        // one panel cannot offer files and folders together here.
        add(L("添加文件…"), "document-open", [model, at] {
            if (model)
                model->chooseFiles(at);
        });
        add(L("添加文件夹…"), "folder-open", [model, at] {
            if (model)
                model->chooseFolder(at);
        });
        if (paste && canPaste && canPaste()) {
            showKeys(add(L("粘贴"), "edit-paste", [doc, at] {
                         if (doc && doc->paste)
                             doc->paste(at);
                     }),
                     QKeySequence(Qt::CTRL | Qt::Key_V));
        }
    }
    // Moving about the canvas, and off it.
    const bool offersShowAll = showAllCards && !m_model->visibleCards().isEmpty();
    const bool offersBackUp = m_model->canBackUpALevel();
    if (offersShowAll || offersBackUp)
        menu->addSeparator();
    if (offersShowAll) {
        add(L("显示全部卡片"), "zoom-fit-best", [doc] {
            if (doc && doc->showAllCards)
                doc->showAllCards();
        });
    }
    if (offersBackUp) {
        showKeys(add(L("回到上一级画布"), "go-up", [model] {
                     if (model)
                         model->backUpALevel();
                 }),
                 QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    }
    return menu;
}

void NativeCanvasDocument::showCanvasMenu(QPointF documentPoint, const QPoint& screenPoint)
{
    const QList<QGraphicsView*> shownIn = views();
    QMenu* menu = canvasMenu(documentPoint, shownIn.isEmpty() ? nullptr : shownIn.first());
    if (menu->actions().isEmpty()) {
        delete menu;
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(screenPoint);
}

void NativeCanvasDocument::showCardMenu(const QUuid& id, const QPoint& screenPoint)
{
    const QList<QGraphicsView*> shownIn = views();
    QMenu* menu = cardMenu(id, shownIn.isEmpty() ? nullptr : shownIn.first());
    if (menu->actions().isEmpty()) {
        delete menu;
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(screenPoint);
}

}  // namespace tivorel
