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

}  // namespace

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
