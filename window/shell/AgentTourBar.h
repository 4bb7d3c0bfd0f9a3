#pragma once

#include "window/shell/FloatingSurface.h"

#include <functional>

class QPushButton;
class QToolButton;

namespace tivorel {

// The capsule at the bottom of the paper that walks the person through the cards an agent
// left for review, one at a time. While it shows, the left and right arrows step and Escape
// ends the tour, unless the keyboard is in something that takes text.
class AgentTourBar final : public FloatingPanel
{
    Q_OBJECT
public:
    explicit AgentTourBar(QWidget* parent = nullptr);
    ~AgentTourBar() override;

    // Moves the tour by one card, forwards (1) or back (-1).
    std::function<void(int step)> onStep;
    // Ends the tour.
    std::function<void()> onClose;

    // The position of the card on screen among `count`; hidden with no cards.
    void setTour(int index, int count);
    QString stepText() const;

    // Where a step leads: one card on, never past either end.
    static int steppedIndex(int index, int step, int count);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QPushButton* m_step = nullptr;
    QToolButton* m_close = nullptr;
};

}  // namespace tivorel
