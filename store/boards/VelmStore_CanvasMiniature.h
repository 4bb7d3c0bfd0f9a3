#pragma once

#include "platform/Timestamp.h"
#include "store/records/AISuggestedCluster.h"
#include "store/records/BoardAppearance.h"
#include "store/records/CardKind.h"

#include <QHash>
#include <QList>
#include <QRectF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore_Boards;
struct VelmCard;

// What a canvas card draws of the canvas it opens: where its cards and groups lie, how many
// there are, when it was last touched, its latest titles and what its research run is doing.
// Compared whole, so the face redraws only when something shown changed.
struct CanvasPortalSnapshot
{
    struct Tile
    {
        QRectF rect;
        CardKind kind = CardKind::text;
        std::optional<qint64> colorIndex;
        bool operator==(const Tile&) const = default;
    };
    struct Steps
    {
        int taken = 0;
        int limit = 0;
        bool operator==(const Steps&) const = default;
    };

    QString name;
    bool isAI = false;
    QList<Tile> tiles;
    QList<QRectF> groups;
    int cardCount = 0;
    std::optional<Timestamp> updated;
    std::optional<QString> activity;
    std::optional<Steps> steps;
    std::optional<int> findings;
    QStringList recent;
    BoardAppearance appearance = BoardAppearance::paper;

    bool operator==(const CanvasPortalSnapshot&) const = default;
};

class VelmStore_CanvasMiniature final
{
public:
    // The part that depends only on the cards and groups, kept per canvas.
    struct PortalPicture
    {
        int cardsRevision = 0;
        QList<AISuggestedCluster> clusters;
        QList<CanvasPortalSnapshot::Tile> tiles;
        QList<QRectF> groups;
        int cardCount = 0;
        std::optional<Timestamp> updated;
        QStringList recent;
    };
    // A research run as the miniature shows it.
    struct RunLine
    {
        QString currentAction;
        int stepCount = 0;
        int stepLimit = 0;
    };

    explicit VelmStore_CanvasMiniature(VelmStore_Boards& boards);

    // None for an unknown canvas.
    std::optional<CanvasPortalSnapshot> canvasPortalSnapshot(const QUuid& canvasID);

    // The running research run of a canvas, and the number of findings of its last completed
    // run; wired to the agent runs when they exist.
    std::function<std::optional<RunLine>(const QUuid& canvasID)> liveRun;
    std::function<std::optional<int>(const QUuid& canvasID)> lastCompletedFindings;
    // The title AI lists use for a card.
    std::function<QString(const VelmCard&)> aiTitle;

    void forget(const QUuid& canvasID) { m_cache.remove(canvasID); }

private:
    const PortalPicture& portalPicture(const QUuid& canvasID);

    VelmStore_Boards& m_boards;
    QHash<QUuid, PortalPicture> m_cache;
};

}  // namespace tivorel
