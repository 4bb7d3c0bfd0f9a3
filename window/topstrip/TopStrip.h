#pragma once

#include "window/topstrip/SearchBox.h"

#include <QWidget>

#include <functional>

class QLabel;
class QMenu;
class QToolButton;

namespace tivorel {

// The row of controls over the canvas: the name of the canvas on screen, the search box and,
// at the trailing end, the canvas menu (whose items whoever builds the strip fills in each
// time it opens, from the state of the moment).
class TopStrip final : public QWidget
{
    Q_OBJECT
public:
    TopStrip(SearchActions search, std::function<void(QMenu*)> fillOverflow, QWidget* parent = nullptr);

    void setCanvasName(const QString& name);
    SearchBox* searchBox() const { return m_search; }
    QToolButton* overflowButton() const { return m_overflow; }

private:
    QLabel* m_name = nullptr;
    SearchBox* m_search = nullptr;
    QToolButton* m_overflow = nullptr;
};

}  // namespace tivorel
