#pragma once

#include "store/VelmCard.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

namespace tivorel {

// A sidebar row under the pointer during a card drag that can take dropped cards.
struct CardDropRow
{
    QString key;
    QUuid boardID;
    QRectF globalRect;
};

// Everything a card view reports, and the few facts it asks for. The card view never holds
// the store: whoever builds it fills these closures (holding what they need weakly). An
// unset closure is skipped; an unset provider answers its empty value.
//
// Positions and sizes are in store coordinates.
struct NativeCardViewCallbacks
{
    // Placement, dragging and pointer.
    std::function<void(QUuid, double, double)> onMove;
    std::function<void(QUuid, double, double)> onDuplicateAt;
    std::function<void(QUuid, double, double, double, double)> onResize;
    std::function<void(QUuid, double, double)> onHandMoved;  // +inf, +inf when the drag ends
    std::function<void(QUuid)> onLanded;
    std::function<QList<class NativeCardView*>()> dragCompanionsProvider;
    std::function<std::optional<CardDropRow>(QPointF globalPoint)> dropRowAt;
    std::function<void(QUuid, std::optional<QUuid>)> onMoveToBoard;
    std::function<void(std::optional<QString>)> onSidebarHover;
    std::function<void(QUuid)> onRaise;
    std::function<void(QUuid, bool)> onPointerInside;
    std::function<void(QUuid, bool)> onGlanceHover;

    // Selection, activation and focus.
    std::function<void(QUuid)> onToggleSelection;
    std::function<void(QUuid)> onActivate;
    std::function<void(QUuid)> onEditingInPlaceEnded;
    std::function<void()> onFillingChanged;

    // Card actions.
    std::function<void(QUuid)> onDelete;
    std::function<void(QUuid, QString)> onRenameCard;
    std::function<void(QUuid, std::optional<int>)> onSetColor;

    // Text content and notes.
    std::function<void(const VelmCard&)> onTextChange;
    std::function<void(QUuid, QString, QString)> onTextEditCommit;
    std::function<QString(const VelmCard&)> displayBody;
    std::function<void(QUuid, int, bool)> onTickToDo;
    std::function<void(QUuid)> onOpenLinkedSource;
    std::function<QString()> instructionStatus;
    std::function<std::optional<QString>()> fallbackImageFolder;
    std::function<std::optional<QString>()> libraryRootProvider;
    std::function<std::optional<QString>(QUuid)> documentTextProvider;
    std::function<void(QString, bool, double, double)> onFollowCardLink;

    // Windows, pages and canvases.
    std::function<void(QUuid)> onToggleTextPageEditor;
    std::function<void(QUuid)> onToggleWorking;
    std::function<bool(QUuid)> onOpenInWindow;
    std::function<void(QUuid)> onEnterCanvas;
    std::function<void(QString)> windowTitleHandler;

    // Links and web pages.
    std::function<std::optional<QString>(QUuid, QString)> onLinkNavigate;
    std::function<void(QUuid, bool)> onPreviewOpenChange;
    std::function<std::optional<QString>(QString)> linkPreviewTitle;
    std::function<void(QString)> onOpenInSidePanel;
};

// Live pages and PDF views are not built per card: they are borrowed from their session
// managers when a card goes live and handed back when it rests.
struct CardLiveContentProvider
{
    std::function<QWidget*(QUuid cardID, const QUrl& url, double initialScrollY)> activateWebPage;
    std::function<bool(QUuid cardID)> hasWebSession;
    std::function<void(QUuid cardID, const QUrl& url)> navigateWebPage;
    std::function<void(QUuid cardID)> closeWebPage;
    std::function<void(QUuid cardID)> pauseWebPage;
    std::function<void(QUuid cardID)> pausePdf;
};

}  // namespace tivorel
