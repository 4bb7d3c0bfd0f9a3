#pragma once

#include <QWidget>

#include <functional>

class QTimer;

namespace tivorel {

// The thin strip at a window edge while its column is hidden (the sidebar at the left, the
// side panel at the right): resting the pointer on it lets the column peek in, a click shows
// it for good.
class SidebarGrip final : public QWidget
{
    Q_OBJECT
public:
    explicit SidebarGrip(QWidget* parent = nullptr);

    std::function<void()> onPeek;
    std::function<void()> onOpen;

    static constexpr int restMs = 120;

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QTimer* m_rest = nullptr;
};

// The strip between a column and the paper: dragging it sets the column's width within the
// range it is given, a double click puts the width back to its default. The side panel's
// column lies at the right and grows as the handle moves left.
class SidebarEdgeHandle final : public QWidget
{
    Q_OBJECT
public:
    explicit SidebarEdgeHandle(QWidget* parent = nullptr);

    double columnWidth = 0;
    double lowest = 0;
    double highest = 0;
    bool growsLeftwards = false;
    std::function<void(double)> onWidth;
    std::function<void()> onReset;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_dragging = false;
    double m_pressX = 0;
    double m_widthAtPress = 0;
};

}  // namespace tivorel
