#pragma once

#include "window/sidebar/SidebarActions.h"
#include "window/sidebar/SidebarTree.h"

#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QWidget>

#include <optional>

class QLabel;
class QMenu;
class QMessageBox;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace tivorel {

class GroupFlight;
class SidebarCanvasRow;
class SidebarHoverPreview;
class SidebarPreviewDebounce;

// A canvas row under a point, for cards dragged off the canvas.
struct SidebarDropRow
{
    QString key;
    std::optional<QUuid> boardID;
    QRect globalRect;
};

// Where a dragged canvas would land: on which row's canvas, and how.
struct BoardDropMarker
{
    std::optional<QUuid> targetID;
    BoardDropPlacement placement = BoardDropPlacement::after;
    bool operator==(const BoardDropMarker&) const = default;
};

// The left column of the main window: the canvases as a shallow tree under the default
// canvas, in a Favourites and a Canvases section, with the library menu at its foot. It shows
// what it is given and asks for every change through its actions; the rows are made again
// only when the content or the expansion changes.
class SidebarView final : public QWidget
{
    Q_OBJECT
public:
    explicit SidebarView(SidebarActions actions, QWidget* parent = nullptr);

    void setContent(const SidebarContent& content);
    const SidebarContent& content() const { return m_content; }
    const QList<SidebarRow>& rows() const { return m_rows; }

    const SidebarExpansion& expansion() const { return m_expansion; }
    void setBoardExpanded(const QUuid& id, bool expanded);
    void setFavouritesExpanded(bool expanded);
    void setCanvasesExpanded(bool expanded);

    // Turns a row's name into a field: empty when `replacing`, else holding the name.
    void beginRename(const std::optional<QUuid>& id, bool replacing);
    // Takes the typed name of the row in rename mode; commitRenameOf only while that row is
    // still the one being renamed.
    void commitRename();
    void commitRenameOf(const QString& key);
    void cancelRename();
    std::optional<QString> editingKey() const { return m_editingKey; }

    // The row a card drag from the canvas is over, lit while it is there.
    void setCardDropHighlight(const std::optional<QString>& key);
    const std::optional<QString>& cardDropHighlight() const { return m_cardDropHighlight; }
    // The row under a point that takes cards: any canvas row but the one on screen.
    std::optional<SidebarDropRow> dropRowAt(QPoint globalPoint) const;

    const std::optional<BoardDropMarker>& dropMarker() const { return m_dropMarker; }
    void setDropMarker(const std::optional<BoardDropMarker>& marker);
    std::optional<QString> hoveredKey() const { return m_hoveredKey; }
    void setHoveredKey(const std::optional<QString>& key);

    // A canvas row dropped on another: moved before or after it, or nested under it.
    void performBoardDrop(const SidebarRow& target, const QUuid& dragged, BoardDropPlacement placement);
    // A canvas row dropped on a section header: pinned on Favourites, unpinned on Canvases.
    void performSectionDrop(SidebarRowPlace place, const QUuid& dragged);
    // The canvas menu of a row, as the row's context menu and its "…" button show it.
    void fillBoardMenu(QMenu* menu, const SidebarRow& row);
    void openRow(const SidebarRow& row);
    void askToDelete(const SidebarRow& row);
    void pickIcon(const SidebarRow& row, QPoint globalPoint);

    SidebarCanvasRow* rowWidget(const QString& key) const;
    // Cards sent to another canvas fly into its row here, which lights up meanwhile.
    GroupFlight& groupFlight() const { return *m_flight; }
    // The row of the canvas tree (never a favourite) with this key, in the window's
    // coordinates; none while it is not shown.
    std::optional<QRectF> treeRowFrame(const QString& key) const;
    // The miniature of the hovered row's canvas, once the pointer has rested on it.
    SidebarPreviewDebounce& previewDebounce() const { return *m_previewDebounce; }
    SidebarHoverPreview* hoverPreview() const { return m_hoverPreview; }
    const SidebarActions& actions() const { return m_actions; }

    static constexpr int kRowHeight = 30;

private:
    void rebuild();
    void refreshRows();
    void fillLibraryMenu(QMenu* menu);
    QWidget* makeHeader(SidebarRowPlace place);
    void updateHoverPreview();

    SidebarActions m_actions;
    SidebarContent m_content;
    SidebarExpansion m_expansion;
    QList<SidebarRow> m_rows;
    std::optional<QString> m_editingKey;
    QString m_nameDraftAtStart;
    bool m_replacing = false;
    std::optional<QString> m_hoveredKey;
    std::optional<QString> m_cardDropHighlight;
    std::optional<BoardDropMarker> m_dropMarker;
    std::optional<SidebarRowPlace> m_sectionDropHighlight;
    bool m_built = false;

    QVBoxLayout* m_list = nullptr;
    QToolButton* m_libraryMenuButton = nullptr;
    QPushButton* m_libraryLine = nullptr;
    QPointer<QMessageBox> m_pendingDeletion;
    GroupFlight* m_flight = nullptr;
    SidebarPreviewDebounce* m_previewDebounce = nullptr;
    QPointer<SidebarHoverPreview> m_hoverPreview;
};

}  // namespace tivorel
