#pragma once

#include "window/topstrip/SearchBox.h"
#include "window/topstrip/TopActionsFit.h"

#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QToolButton;

namespace tivorel {

// What the strip's action buttons do; whoever builds the strip connects each to the store.
struct TopStripActions
{
    SearchActions search;
    // Fills the new menu each time it opens, from the state of the moment.
    std::function<void(QMenu*)> fillNew;
    // Fills the canvas menu each time it opens; its first items stand in for the buttons
    // the strip has no room for.
    std::function<void(QMenu*, const TopActionsFit& fit)> fillOverflow;
    // Empty while grouping with AI is not available: the button is shown disabled.
    std::function<void()> requestGroup;
    // Tidies the canvas, or puts the cards back where they were when it is tidied.
    std::function<void()> tidyOrScatter;
};

// The row of controls over the canvas: the name of the canvas on screen, the search box and,
// at the trailing end, the action buttons (new, AI group, tidy) that the strip's width leaves
// room for, then the canvas menu.
class TopStrip final : public QWidget
{
    Q_OBJECT
public:
    explicit TopStrip(TopStripActions actions, QWidget* parent = nullptr);

    void setCanvasName(const QString& name);
    // The tidy button reads "Undo Tidy" while the canvas is tidied.
    void setTidied(bool tidied);
    SearchBox* searchBox() const { return m_search; }
    QToolButton* overflowButton() const { return m_overflow; }
    QToolButton* newButton() const { return m_new; }
    QToolButton* groupButton() const { return m_group; }
    QToolButton* tidyButton() const { return m_tidy; }
    TopActionsFit fit() const { return m_fit; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void measure();

    TopStripActions m_actions;
    QLabel* m_name = nullptr;
    SearchBox* m_search = nullptr;
    QToolButton* m_new = nullptr;
    QToolButton* m_group = nullptr;
    QToolButton* m_tidy = nullptr;
    QToolButton* m_overflow = nullptr;
    // Every button shows until the strip is first measured.
    TopActionsFit m_fit;
};

}  // namespace tivorel
