#pragma once

#include "window/shell/FloatingSurface.h"

#include <optional>

class QLabel;
class QTimer;

namespace tivorel {

class PieceAppearance;

// A small turning mark drawn in code, for as long as it is on screen.
class ActivitySpinner final : public QWidget
{
    Q_OBJECT
public:
    explicit ActivitySpinner(QWidget* parent = nullptr);
    QSize sizeHint() const override { return QSize(14, 14); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* m_turn = nullptr;
    int m_angle = 0;
};

// The capsule at the bottom of the window while AI grouping of the canvas runs: a spinner and
// what the grouping is doing ("AI is reading 12 cards…"). It has no buttons and never takes
// the pointer. It slides up from the window's bottom edge as it fades in, and back down as it
// goes.
class GroupingActivity final : public FloatingPanel
{
    Q_OBJECT
public:
    explicit GroupingActivity(QWidget* parent = nullptr);

    // None hides the capsule.
    void setActivity(const std::optional<QString>& text);
    QString text() const;
    void setReducesMotion(bool reduces);
    // It comes in from the bottom edge of the window, this far below where it stands.
    static constexpr int bottomGap = 18;

private:
    QLabel* m_text = nullptr;
    PieceAppearance* m_appearance = nullptr;
};

}  // namespace tivorel
