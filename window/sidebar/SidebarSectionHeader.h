#pragma once

#include "window/sidebar/SidebarTree.h"

#include <QWidget>

class QToolButton;

namespace tivorel {

class SidebarView;

// The header of the Favourites or the Canvases section: it folds its section, and a canvas
// row dropped on it is pinned (Favourites) or unpinned (Canvases). The Canvases header's
// menu chooses how canvases are ordered.
class SidebarSectionHeader final : public QWidget
{
    Q_OBJECT
public:
    SidebarSectionHeader(SidebarRowPlace place, bool expanded, SidebarView* sidebar, QWidget* parent = nullptr);

    QToolButton* toggle() const { return m_toggle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    SidebarRowPlace m_place;
    SidebarView* m_sidebar;
    QToolButton* m_toggle = nullptr;
    bool m_highlighted = false;
};

}  // namespace tivorel
