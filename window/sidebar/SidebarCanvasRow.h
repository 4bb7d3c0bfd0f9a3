#pragma once

#include "window/sidebar/SidebarTree.h"

#include <QPoint>
#include <QWidget>

class QLabel;
class QLineEdit;
class QMimeData;
class QToolButton;

namespace tivorel {

class SidebarView;

// One canvas row: its mark and name, the chevron of a canvas with children, and while
// hovered a "+" for a sub-canvas and the "…" menu. Pressing it opens its canvas at once,
// dragging it carries its row key as text, and it takes canvas rows and files dropped on it.
class SidebarCanvasRow final : public QWidget
{
    Q_OBJECT
public:
    SidebarCanvasRow(const SidebarRow& row, SidebarView* sidebar, QWidget* parent = nullptr);

    const SidebarRow& row() const { return m_row; }
    // The name field while the row is being renamed, else none.
    QLineEdit* renameField() const { return m_renameField; }
    // Follows the sidebar's state: selection, hover, drop marker, rename.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool canNest() const;
    bool isOnScreen() const;
    // A drag this row understands: files and pictures go into its canvas, a canvas row moves.
    enum class Carried { nothing, files, canvas };
    Carried carried(const QMimeData* mime) const;

    SidebarRow m_row;
    SidebarView* m_sidebar;
    QToolButton* m_chevron = nullptr;
    QLabel* m_mark = nullptr;
    QLabel* m_name = nullptr;
    QLabel* m_phone = nullptr;
    QLineEdit* m_renameField = nullptr;
    QToolButton* m_plus = nullptr;
    QToolButton* m_more = nullptr;
    QPoint m_pressAt;
    bool m_pressed = false;
};

}  // namespace tivorel
