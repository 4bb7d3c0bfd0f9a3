#pragma once

#include "store/boards/VelmStore_Boards.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <memory>

namespace tivorel::test {

// A real store on a fresh temporary library, with the canvas operations on it. Undo steps
// are not grouped by event-loop turn, so each operation is one step; the system trash is
// replaced by a recording (or refusing) stand-in.
struct BoardTestStore
{
    TempStorage storage;
    VelmStore store{storage.path(),
                    std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini")))};
    VelmStore_Boards& boards = store.boardOps();
    QStringList trashed;
    bool trashRefuses = false;

    explicit BoardTestStore(bool withLibrary = true)
    {
        store.finishRestoringPersistence();
        store.undoManager().setGroupsByEvent(false);
        if (withLibrary)
            store.library().useExplicitRoot(storage.libraryRoot());
        boards.now = [] { return 800000000.0; };
        boards.moveToTrash = [this](const QString& path, QString* error) {
            if (trashRefuses) {
                *error = QStringLiteral("disk says no");
                return false;
            }
            trashed << path;
            return QDir(path).removeRecursively();
        };
    }

    QString root() const { return *store.library().libraryRoot(); }
    VelmBoard board(const QUuid& id) const { return *boards.board(id); }
    QString folder(const QUuid& id) const { return board(id).folderPath.value_or(QString()); }
    static bool exists(const QString& path) { return QFileInfo::exists(path); }
    static QString marker(const QString& folder)
    {
        QFile f(folder + QStringLiteral("/.kestrune-board"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
    static QString idText(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
    QString noticeText() const { return store.notice() ? store.notice()->message : QString(); }

    // Makes a canvas through the store and gives it a name; returns its id.
    QUuid make(const QString& name, std::optional<QUuid> parent = std::nullopt);
    // A text card with a file inside its canvas's folder.
    VelmCard addFileCard(const QUuid& boardID, const QString& fileName);
};

}  // namespace tivorel::test
