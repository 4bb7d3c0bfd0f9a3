// One card's context menu, built fresh from the card record and the card's view each time it is
// asked for. Items whose feature the app does not have yet are shown disabled.
#include "canvas/document/NativeCanvasDocument.h"

#include "app/Localization.h"
#include "app/WaitingHooks.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/logic/CardFaceChoice.h"
#include "canvas/cardview/logic/CardHeaderTitleSupport.h"
#include "store/files/DocumentTextExtractor.h"
#include "platform/Timestamp.h"
#include "store/records/CardKind.h"
#include "store/records/InstructionState.h"
#include "canvas/live/LiveWebPage.h"

#include <QDateTime>
#include <QIcon>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QUrl>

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

// Whether the card has something to show larger than itself, in a window or filling the canvas.
bool cardHasAWindow(const VelmCard& card)
{
    if (cardFileIsMissing(card))
        return false;
    switch (card.kind) {
    case CardKind::text:
        return true;
    case CardKind::link:
        return !card.body.trimmed().isEmpty();
    case CardKind::image:
        return !card.body.isEmpty() || (card.filePath && !card.filePath->isEmpty());
    case CardKind::file:
        return card.filePath && (isPDFCard(card) || DocumentTextExtractor::canExtract(*card.filePath));
    }
    return false;
}

// Whether a card menu item's feature is still waiting to be built; such an item shows disabled.
bool cardMenuItemAwaits(std::string_view hook) { return !featureAwaitedBy(hook).empty(); }

// The address of a link card's page, as a web address pictures can be picked from.
bool pageHasWebAddress(const VelmCard& card)
{
    const QUrl url(card.lastPreviewURL.value_or(card.body).trimmed());
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == u"http" || scheme == u"https");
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
    QPointer<NativeCanvasDocument> self(this);
    const QPointer<NativeCardView> view(m_cardViews.value(id));
    const auto anchorOf = [self, id] {
        const NativeCardView* shown = self ? self->m_cardViews.value(id) : nullptr;
        return shown ? shown->sceneBoundingRect() : QRectF();
    };
    // A canvas card stands for its sub-canvas: going in, its folder, and taking the card away
    // while the sub-canvas stays.
    if (card.canvasPortalID) {
        menu->setTitle(card.title);
        add(L("进入子画布"), "go-next", [self, id] {
            if (self)
                self->enterCanvas(id);
        });
        const QUuid portal = *card.canvasPortalID;
        add(L("在访达中显示"), "folder-open", [model, portal] {
            if (model)
                model->openBoardFolder(portal);
        });
        menu->addSeparator();
        add(L("从画布移除（子画布保留）"), "list-remove", [model, id] {
            if (model)
                model->deleteCard(id);
        });
        return menu;
    }
    menu->setTitle(card.title.isEmpty() ? displayName(card.kind) : card.title);

    // The card's own state first: waiting to be kept, or changed elsewhere as well.
    if (card.agentPending.value_or(false)) {
        add(L("保留"), "dialog-ok", [model, id] {
            if (model)
                model->keepAgentCards({id});
        });
        menu->addSeparator();
    }
    if (card.syncClashes) {
        add(L("另一台设备也改过…"), "dialog-information", [self, id, anchorOf] {
            if (self)
                self->showConflict(id, anchorOf());
        });
        menu->addSeparator();
    }
    if (card.conflictOf) {
        add(L("来源…"), "dialog-information", [self, id, anchorOf] {
            if (self)
                self->showConflict(id, anchorOf());
        });
        menu->addSeparator();
    }
    // A link card without an address starts by asking for one: an address, or words to search.
    if (card.kind == CardKind::link && card.body.trimmed().isEmpty()) {
        QAction* type = add(L("输入网址或搜索"), "edit-find", [self, id, view] {
            if (!self || !self->askForAddress)
                return;
            self->activateCard(id);
            const std::optional<QString> typed = self->askForAddress();
            // The question may have outlived the card.
            if (typed && !typed->trimmed().isEmpty() && view)
                view->navigateLink(typed->trimmed());
        });
        type->setEnabled(bool(askForAddress));
    }
    // What the card stands for, opened with the system: the page of a link, the file of a card.
    const bool linkWithAddress = card.kind == CardKind::link && !card.body.trimmed().isEmpty();
    if (linkWithAddress || card.kind == CardKind::file || card.filePath) {
        QAction* open = add(card.kind == CardKind::link ? L("打开链接") : L("打开文件"), "document-open", [view] {
            if (view)
                view->openResource();
        });
        open->setEnabled(view && (linkWithAddress || !cardFileIsMissing(card)));
    }
    // The card's name and colour. A canvas card takes its canvas's name, and a file not yet
    // placed has no name of its own to change.
    if ((view || askForCardName) && !card.canvasPortalID && !card.isUnplacedFile.value_or(false)) {
        if (menu->actions().size() > 0 && !menu->actions().constLast()->isSeparator())
            menu->addSeparator();
        QPointer<NativeCanvasDocument> doc(this);
        add(L("重命名…"), "edit-rename", [doc, model, id, view] {
            // The name is typed where it stands on the card; a card without a view is asked about.
            if (view) {
                view->beginRenaming();
                return;
            }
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
    // Picking pictures of the page for the canvas, and grouping the picked cards.
    // The pictures are listed from the live page; a card resting on its face has none to list
    // until it is opened.
    if (card.kind == CardKind::link && pageHasWebAddress(card)) {
        auto* livePage = view ? qobject_cast<LiveWebPage*>(view->liveWidget()) : nullptr;
        QPointer<LiveWebPage> page(livePage);
        add(L("挑图片放到画布"), "insert-image", [page] {
            if (page)
                page->showImageHarvest();
        })->setEnabled(livePage && view->callbacks.onSaveHarvestedImages);
    }
    if (m_model->canGroupSelection()) {
        add(L("把选中的卡片编成一组"), "object-group", [model] {
            if (model && model->canGroupSelection())
                model->groupSelectedCards();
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
        add(L("来源…"), "dialog-information", [self, id, anchorOf] {
            if (self)
                self->showAgentSource(id, anchorOf());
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
    // One export item, enabled where the host can write the PDF.
    if (card.kind == CardKind::text && !card.fileIsMissing.value_or(false)) {
        QPointer<NativeCanvasDocument> doc(this);
        add(L("导出为 PDF…"), "document-export", [doc, id] {
            if (doc && doc->exportCardAsPDF)
                doc->exportCardAsPDF(id);
        })->setEnabled(bool(exportCardAsPDF));
    }
    // A card taken from another one can lead back to it, or stop following it.
    if (m_model->linkedSource(id)) {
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
            QObject::connect(a, &QAction::triggered, menu, [self, id, target] {
                if (self)
                    self->sendAway({id}, target);
            });
        }
        if (moveTo->actions().isEmpty())
            delete moveTo;
        else
            menu->addMenu(moveTo);
    }
    // Panels on canvases are not in the app yet: the way there is shown, but closed.
    if (cardMenuItemAwaits("NativeCardViewCallbacks::onSendToPanel")) {
        QMenu* sendTo = menu->addMenu(QIcon::fromTheme(QStringLiteral("view-grid")), L("送到"));
        sendTo->setObjectName(QStringLiteral("sendToMenu"));
        sendTo->setEnabled(false);
    }
    // The notes this one reads from and the notes that cite it; choosing one goes to it.
    const auto addCitations = [&](const QString& title, const char* icon, const QList<QPair<QString, QUuid>>& entries) {
        if (entries.isEmpty())
            return;
        QMenu* sub = menu->addMenu(QIcon::fromTheme(QString::fromLatin1(icon)), title);
        for (const auto& [name, target] : entries) {
            QAction* a = sub->addAction(name);
            QObject::connect(a, &QAction::triggered, menu, [model, target] {
                if (model)
                    model->revealCard(target);
            });
        }
    };
    addCitations(L("来源"), "format-quote-open", m_model->citedCards(id));
    addCitations(L("被引用"), "format-quote-close", m_model->citingCards(id));
    menu->addSeparator();

    // Handing the note to AI, and opening the card larger.
    if (card.kind == CardKind::text &&
        (!card.instructionState || *card.instructionState == InstructionState::pending))
        add(L("交给 AI"), "system-run", [] {})->setEnabled(false);  // agent runs wait
    if (card.kind == CardKind::text) {
        add(L("专注写作"), "view-fullscreen", [self, id] {
            if (self)
                self->toggleTextPageEditor(id);
        })->setEnabled(!cardFileIsMissing(card));
    } else if (view && view->isExpanded()) {
        add(L("恢复卡片大小"), "view-restore", [view] {
            if (view && view->isExpanded())
                view->toggleExpanded();
        });
    } else {
        add(L("在窗口中打开"), "window-new", [self, view, id] {
            if (self && self->openInWindow(id))
                return;
            if (view && !view->isExpanded())
                view->toggleExpanded();
        })->setEnabled(view && cardHasAWindow(card));
    }
    // The text size of the note's open page.
    if (view && view->textPageEditor()) {
        menu->addSeparator();
        add(L("放大文字"), "zoom-in", [self, id] {
            if (self)
                self->adjustReadingZoom(0.1, id);
        });
        // One step down undoes one step up: 1.1 × 10/11 is 1.
        add(L("缩小文字"), "zoom-out", [self, id] {
            if (self)
                self->adjustReadingZoom(-1.0 / 11.0, id);
        });
        add(L("文字大小复原"), "zoom-original", [self, id] {
            if (self)
                self->resetReadingZoom(id);
        });
    }
    menu->addSeparator();
    // Bringing to front can act only when another card lies over this one.
    bool covered = false;
    if (view) {
        for (const NativeCardView* other : std::as_const(m_cardViews))
            covered = covered || (other != view && other->isVisible() && other->zValue() > view->zValue() &&
                                  other->frame().intersects(view->frame()));
    }
    add(L("置于顶层"), "go-top", [self, id] {
        if (self)
            self->raiseCard(id);
    })->setEnabled(covered);
    menu->addSeparator();
    add(L("删除卡片"), "edit-delete", [model, id] {
        if (model)
            model->deleteCard(id);
    });
    if (card.kind == CardKind::image) {
        menu->addSeparator();
        const QDateTime at = toDateTime(card.createdAt).toLocalTime();
        const QString added = QLocale().toString(at.date(), QLocale::LongFormat) + u' ' +
                              QLocale().toString(at.time(), QLocale::ShortFormat);
        menu->addAction(L("加入于 %@", added))->setEnabled(false);
    }
    return menu;
}

}  // namespace tivorel
