#pragma once

#include "store/records/VelmBoard.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace tivorel {

class TrashStore;
class VelmStore_Library;

// The Recently Deleted canvas: one canvas with its own folder where deleted cards and their
// files wait until they are put back or emptied into the system trash. Finds and makes it,
// lays out its cards when they pile up, keeps the trash entries that say where each card came
// from, and repairs a library in which another canvas shares its folder.
class VelmStore_RecentlyDeleted final
{
public:
    // The grid deleted cards are laid out on.
    static constexpr double cellWidth = 300;
    static constexpr double cellHeight = 240;
    static constexpr int columns = 4;
    static constexpr int rows = 512;

    explicit VelmStore_RecentlyDeleted(VelmStore_Library& library);
    ~VelmStore_RecentlyDeleted();

    TrashStore& trash() const { return *m_trash; }

    // Its name, looked up once per run.
    static QString recentlyDeletedName();
    std::optional<VelmBoard> recentlyDeletedBoard() const;
    // The canvas, made with its folder when missing; none without a library or a folder.
    std::optional<VelmBoard> ensureRecentlyDeletedBoard();
    // Lays the canvas's cards out on the grid, oldest deletion first, when any two overlap.
    void tidyRecentlyDeletedIfPiled();
    int recentlyDeletedCount() const;
    // When a card was deleted: its trash entry's time, else its creation time.
    Timestamp deletionTime(const VelmCard& card) const;
    // Start-up: folds canvases sharing the Recently Deleted folder into it, keeps one card per
    // file and drops trash entries of cards that no longer exist.
    void repairRecentlyDeletedSharingItsFolder();

    // The first free cell for a width x height card among `others`, else below the lowest.
    static QPointF gridPlace(double width, double height, const QList<QRectF>& others);

private:
    VelmStore_Library& m_library;
    std::unique_ptr<TrashStore> m_trash;
};

}  // namespace tivorel
