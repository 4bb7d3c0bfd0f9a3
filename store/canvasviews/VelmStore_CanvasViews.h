#pragma once

#include "store/canvasviews/CanvasViewSpec.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

namespace tivorel {

class GuardedDataFile;
class VelmStore_Boards;

// The alternative views of each canvas (task boards and panels), by board key, in strip
// order. Task boards live in canvas-views.json and panels in panel-views.json. An entry this
// version cannot read is kept byte for byte and written back after the readable ones, so a
// save never loses it; a file that could not be read at all is never written over before its
// bytes are kept aside (canvas-views.json) or, for the panel file, not written at all until
// the next start.
class VelmStore_CanvasViews final : public QObject
{
    Q_OBJECT

public:
    using ViewsByBoard = QMap<QString, QList<CanvasViewSpec>>;
    using RawEntries = QMap<QString, QList<QByteArray>>;

    explicit VelmStore_CanvasViews(VelmStore_Boards& boards, QObject* parent = nullptr);
    ~VelmStore_CanvasViews() override;

    const ViewsByBoard& canvasViewsByBoard() const { return m_views; }
    // Publishes the change; saving is left to the operation that changed it.
    void setCanvasViewsByBoard(const ViewsByBoard& views);

    QList<CanvasViewSpec> canvasViews(const std::optional<QUuid>& boardID) const;
    bool canAddCanvasView(CanvasViewKind kind, const std::optional<QUuid>& boardID) const;
    std::optional<CanvasViewSpec> addCanvasView(CanvasViewKind kind, const std::optional<QUuid>& boardID);
    // The operations on one view act on the canvas on screen.
    void removeCanvasView(const QUuid& viewID);
    void moveCanvasView(const QUuid& viewID, const std::optional<QUuid>& before);
    void renameCanvasView(const QUuid& viewID, const QString& name);
    std::optional<CanvasViewSpec> activeCanvasView() const;
    void mutateCanvasView(const QUuid& viewID, const std::function<void(CanvasViewSpec&)>& change);
    void updateBoard(const QUuid& viewID, const std::function<void(TaskBoardState&)>& change);
    // Drops every view of a canvas that is gone (and what was kept unread for it), then saves.
    void forgetBoard(const QUuid& boardID);

    void saveCanvasViews();
    void loadCanvasViews();

    QString panelViewsURL() const;
    bool panelViewsUnreadable() const { return m_panelViewsUnreadable; }
    const RawEntries& unreadCanvasViews() const { return m_unreadCanvasViews; }
    const RawEntries& unreadPanelViews() const { return m_unreadPanelViews; }

signals:
    void canvasViewsByBoardChanged();

private:
    void loadPanelViews();
    void savePanelViews(const ViewsByBoard& panels);
    bool templatePanelsEnabled() const;
    QString activeKey() const;

    VelmStore_Boards& m_boards;
    std::unique_ptr<GuardedDataFile> m_file;
    ViewsByBoard m_views;
    RawEntries m_unreadCanvasViews;
    RawEntries m_unreadPanelViews;
    bool m_panelViewsUnreadable = false;
};

}  // namespace tivorel
