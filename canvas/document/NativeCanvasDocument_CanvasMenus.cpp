// The menus of the empty canvas: the multi-selection's, the canvas's own and Recently
// Deleted's, each built fresh from the store each time it is shown. Counts in titles are those
// of the moment the menu is built; each item acts on the store's state when it is chosen,
// except where it keeps the ids it was built with. An item whose work the app cannot do yet is
// shown disabled.
#include "canvas/document/NativeCanvasDocument.h"

#include "app/Localization.h"
#include "app/WaitingHooks.h"
#include "canvas/host/NativeCanvasGeometry.h"

#include <QAction>
#include <QGraphicsView>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>

#include <string_view>

namespace tivorel {

namespace {

// A menu item that shows the key that does the same outside the menu.
void showKeysOf(QAction* action, const QKeySequence& keys)
{
    action->setShortcut(keys);
    action->setShortcutVisibleInContextMenu(true);
}

// Whether the model operation behind an item is still waiting for its feature.
bool awaits(std::string_view operation) { return !featureAwaitedBy(operation).empty(); }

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
    const QList<QUuid> waiting = m_model->waitingAgentCardsOfSelection();
    int onThisCanvas = 0;
    for (const QUuid& id : selection) {
        const std::optional<VelmCard> card = m_model->card(id);
        if (card && card->boardID == board)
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
            QObject::connect(a, &QAction::triggered, menu, [self = QPointer<NativeCanvasDocument>(this), model, ids, target] {
                if (!self || !model)
                    return;
                self->sendAway(ids, target);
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
    // An item whose store operation is not built yet stays in its place, disabled.
    const auto addWaiting = [&add](const QString& title, const char* icon, std::string_view operation,
                                   std::function<void()> action) {
        QAction* a = add(title, icon, std::move(action));
        a->setEnabled(!awaits(operation));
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
        // Emptying is for good, so the store asks first and does nothing without an answer.
        add(L("清空…"), "user-trash", [model] {
            if (model)
                model->emptyRecentlyDeletedAfterAsking();
        });
        if (m_model->recentlyDeletedNoteDismissed()) {
            menu->addSeparator();
            add(L("这里是怎么回事"), "help-about", [model] {
                if (model)
                    model->showRecentlyDeletedNote();
            });
        }
    } else {
        menu->setTitle(L("画布"));
        showKeysOf(add(L("新建文本"), "document-new",
                       [model, at] {
                           if (model)
                               model->addText(at);
                       }),
                   QKeySequence(Qt::CTRL | Qt::Key_N));
        add(L("新建待办"), "checkbox", [model, at] {
            if (model)
                model->addTodoCard(at);
        });
        add(L("新建链接"), "insert-link", [model, at] {
            if (model)
                model->addLink(at);
        });
        menu->addSeparator();
        add(L("添加图片…"), "insert-image", [model, at] {
            if (model)
                model->chooseImages(at);
        });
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
        QAction* pasteItem = add(L("粘贴"), "edit-paste", [doc, at] {
            if (doc && doc->paste)
                doc->paste(at);
        });
        showKeysOf(pasteItem, QKeySequence(Qt::CTRL | Qt::Key_V));
        pasteItem->setEnabled(paste && canPaste && canPaste());
        menu->addSeparator();
        addWaiting(L("AI 分组"), "view-group", "NativeCanvasModel::requestAIOrganize", [model] {
            if (model)
                model->requestAIOrganize();
        });
        add(L("排齐"), "view-grid", [model] {
            if (model)
                model->tidyCanvas();
        });
        if (m_model->isTidied()) {
            add(L("取消分组"), "object-ungroup", [model] {
                if (model)
                    model->scatter();
            });
        }
        if (m_model->hasGroups()) {
            add(L("清除全部分组"), "edit-clear-all", [model] {
                if (model)
                    model->clearGroups();
            });
        }
        menu->addSeparator();
        add(L("在 Finder 中打开画布文件夹"), "folder", [model] {
            if (model)
                model->openCanvasFolder();
        });
        showKeysOf(addWaiting(L("分享这块画布…"), "document-share", "NativeCanvasModel::openSharePanel",
                              [model] {
                                  if (model)
                                      model->openSharePanel();
                              }),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E));
        if (const int binned = m_model->recentlyDeletedCount(); binned > 0) {
            add(L("最近删除（%d）", binned), "user-trash-full", [model] {
                if (model)
                    model->showRecentlyDeleted();
            });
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
        showKeysOf(add(L("回到上一级画布"), "go-up",
                       [model] {
                           if (model)
                               model->backUpALevel();
                       }),
                   QKeySequence(Qt::CTRL | Qt::Key_BracketLeft));
    }
    return menu;
}

void NativeCanvasDocument::showCanvasMenu(QPointF documentPoint, const QPoint& screenPoint)
{
    // A card filling the canvas hides the canvas behind its backdrop, which has no menu.
    if (cardFillingCanvas())
        return;
    const QList<QGraphicsView*> shownIn = views();
    popUpUnlessEmpty(canvasMenu(documentPoint, shownIn.isEmpty() ? nullptr : shownIn.first()), screenPoint);
}

}  // namespace tivorel
