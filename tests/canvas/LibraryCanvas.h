#pragma once

#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/model/NativeCanvasStoreModel.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "store/records/VelmBoard.h"
#include "store/records/VelmCard.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace tivorel::test {

// A canvas over a real store on a temporary library, as the app shows one: the store is made
// the way the app makes it (with its services), emptied of first-run cards, every canvas
// folder in place, and shown by a real canvas through the real model.
struct LibraryCanvas
{
    TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), storage.libraryRoot(), false,
        std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    NativeCanvasStoreModel model{store.get()};
    NativeCanvas canvas;

    explicit LibraryCanvas(const QList<VelmCard>& cards = {}, const QList<VelmBoard>& boards = {})
    {
        store->library().useExplicitRoot(storage.libraryRoot());
        if (!boards.isEmpty())
            store->setBoards(store->boards() + boards);
        store->setCards(cards);
        store->library().canvasFolders().materializeAllBoardFoldersAndMigrate();
        store->undoManager().removeAllActions();
        canvas.resize(900, 700);
        canvas.show();
        canvas.setModel(&model);
    }

    NativeCanvasDocument* document() const { return canvas.document(); }

    // The card's view once the canvas has built it; null when it never comes.
    NativeCardView* viewOf(const QUuid& id)
    {
        if (!waitUntil([&] { return document()->cardViews().contains(id); }))
            return nullptr;
        return document()->cardViews().value(id);
    }

    VelmCard stored(const QUuid& id) const { return store->card(id).value_or(VelmCard{}); }
    QString folderOf(const std::optional<QUuid>& board) const
    {
        return store->library().canvasFolders().boardFolderURL(board).value_or(QString());
    }
    QString notice() const { return store->notice() ? store->notice()->message : QString(); }

    // The cards of the canvas on screen that were not among the ids given.
    QList<VelmCard> cardsAddedSince(const QSet<QUuid>& before) const
    {
        QList<VelmCard> added;
        for (const VelmCard& card : store->cards()) {
            if (!before.contains(card.id) && card.boardID == store->activeBoardID())
                added.append(card);
        }
        return added;
    }
    QSet<QUuid> cardIDs() const
    {
        QSet<QUuid> ids;
        for (const VelmCard& card : store->cards())
            ids.insert(card.id);
        return ids;
    }
};

}  // namespace tivorel::test
