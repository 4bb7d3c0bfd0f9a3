#pragma once

#include "store/records/AISuggestedCluster.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QMainWindow;

namespace tivorel {

class VelmStore;

// The question asked before a group of cards becomes a canvas with a folder of its own, whose
// files then move on disk. The store puts the group it waits to turn into a canvas in its
// pending value; the person answers here, and may stop being asked.
class ArchiveConfirmation final : public QObject
{
    Q_OBJECT
public:
    struct Alert
    {
        QString message;
        QString informativeText;
        QString acceptTitle;  // the first and default button
        QString cancelTitle;
        QString suppressionTitle;
    };

    // The group's cards that have a file still on disk: what would move. A relative path is
    // read against the library's folder.
    static int archivableFileCount(const AISuggestedCluster& group, const QList<VelmCard>& cards,
                                   const std::optional<QString>& libraryRoot);
    static Alert alertFor(const AISuggestedCluster& group, int fileCount);

    // Asks each time the store's pending group becomes another group (not for one already
    // pending when the window is made).
    ArchiveConfirmation(VelmStore& store, QMainWindow& window);

    // Makes the canvas and its folder and moves the group's cards in; without it the first
    // button is shown disabled.
    std::function<void(const AISuggestedCluster& group)> acceptCluster;

    void confirmArchive(const AISuggestedCluster& group);
    // The question on screen, or none.
    QMessageBox* alert() const { return m_alert; }

private:
    QPointer<VelmStore> m_store;
    QPointer<QMainWindow> m_window;
    QPointer<QMessageBox> m_alert;
};

}  // namespace tivorel
