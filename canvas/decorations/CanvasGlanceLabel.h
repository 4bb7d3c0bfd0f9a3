#pragma once

#include <QFrame>

#include <functional>

class QLabel;
class QToolButton;

namespace tivorel {

// The small panel beside a card too small to read at the current zoom: its title, a detail
// line and a meta line, and buttons to open the card or zoom to it. It lives over the canvas
// view rather than in the scene, so it keeps its size at any zoom.
class CanvasGlanceLabel final : public QFrame
{
    Q_OBJECT

public:
    explicit CanvasGlanceLabel(QWidget* parent = nullptr);

    // Sets the three lines and sizes the label to them.
    void show(const QString& title, const QString& detail, const QString& meta);
    QString title() const;
    QString detail() const;
    QString meta() const;

    std::function<void(bool)> onHover;
    std::function<void()> onOpen;
    std::function<void()> onZoom;
    // The card's menu, anchored on the button that asks for it.
    std::function<void(QWidget* anchor)> onMenu;

    double alpha() const;
    void setAlpha(double alpha);
    void fadeTo(double alpha, int milliseconds, std::function<void()> done = {});

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QLabel* m_title;
    QLabel* m_detail;
    QLabel* m_meta;
    QToolButton* m_open;
    QToolButton* m_zoom;
    QToolButton* m_menu;
    double m_alpha = 0;
};

}  // namespace tivorel
