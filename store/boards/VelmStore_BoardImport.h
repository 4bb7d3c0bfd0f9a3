#pragma once

#include "store/records/AISuggestedCluster.h"
#include "store/records/VelmCard.h"

#include <QDate>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore_Boards;
struct SharedPanel;

// A shared bundle waiting to be asked about, or being taken in.
struct SharedImport
{
    enum class Stage { asking, failed, downloading, ready, importing };
    QString location;  // the bundle folder or the link it came from
    Stage stage = Stage::asking;
    bool operator==(const SharedImport&) const = default;
};

// Taking a shared canvas or template into the library as a new canvas: new ids, its files
// copied into the new folder, groups, relations, a first view fitted to the content and one
// undo step when it opens. Imports that arrive from outside wait in a queue, one asked at a
// time.
class VelmStore_BoardImport final
{
public:
    explicit VelmStore_BoardImport(VelmStore_Boards& boards);

    // The new canvas's id, or none with `error` set to what the person should read when the
    // bundle cannot be taken in (nothing has changed then).
    std::optional<QUuid> importSharedCanvas(const QString& bundle, const std::optional<QUuid>& parent, bool opens,
                                            QString* error = nullptr);
    // Asks for a bundle (an index.html inside it counts as the bundle) and imports it, opening
    // the new canvas; a failure becomes a notice.
    void chooseSharedCanvasToImport();

    // The shift that puts the content's top-left corner, group boxes included, at (64, 56).
    static QPointF importShift(const QList<VelmCard>& cards, const QSet<QUuid>& grouped);
    // The rectangle a canvas's first screen should show: the guide cards and the first group
    // without a guide; none when no card qualifies.
    static std::optional<QRectF> firstScreenFocus(const QList<VelmCard>& cards,
                                                  const QList<AISuggestedCluster>& groups, const QSet<QUuid>& guides);

    const std::optional<SharedImport>& pendingSharedImport() const { return m_pending; }
    void setPendingSharedImport(const std::optional<SharedImport>& import);
    const QList<SharedImport>& waitingSharedImports() const { return m_waiting; }
    // An arriving import: asked at once when none is pending, else it waits its turn.
    void offerSharedImport(const SharedImport& import);

    // The open panel (a folder or a file), none when cancelled.
    std::function<std::optional<QString>()> chooseBundle;
    // Records cards as looked at, so they do not count as newly arrived.
    std::function<void(const QList<QUuid>&)> markLookedAt;
    // Adds the bundle's panel as a canvas view of the new canvas; answers the new view's id.
    std::function<std::optional<QUuid>(const SharedPanel&, const QUuid& boardID)> addPanel;
    // Today's date for date placeholders; tests fix it.
    std::function<QDate()> today;
    // Called when the pending import changes.
    std::function<void()> onPendingChanged;

private:
    void showNextSharedImport();

    VelmStore_Boards& m_boards;
    std::optional<SharedImport> m_pending;
    QList<SharedImport> m_waiting;
};

}  // namespace tivorel
