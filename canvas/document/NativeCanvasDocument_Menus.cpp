// The canvas's context menus that belong to no one else: a binned card's, and showing a
// card's menu where it was asked for. One card's own menu is in _CardMenus; the
// multi-selection's and the empty canvas's are in _CanvasMenus.
#include "canvas/document/NativeCanvasDocument.h"

#include "app/Localization.h"

#include <QGraphicsView>
#include <QIcon>
#include <QMenu>

namespace tivorel {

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


void NativeCanvasDocument::showCardMenu(const QUuid& id, const QPoint& screenPoint)
{
    const QList<QGraphicsView*> shownIn = views();
    popUpUnlessEmpty(cardMenu(id, shownIn.isEmpty() ? nullptr : shownIn.first()), screenPoint);
}

void NativeCanvasDocument::popUpUnlessEmpty(QMenu* menu, const QPoint& screenPoint)
{
    if (menu->actions().isEmpty()) {
        delete menu;
        return;
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(screenPoint);
}

}  // namespace tivorel
