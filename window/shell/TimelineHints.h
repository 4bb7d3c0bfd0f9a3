#pragma once

#include "store/records/CanvasTimeline.h"

#include <QAbstractButton>
#include <QList>

#include <functional>

namespace tivorel {

class PieceAppearance;

// A capsule at the middle of one edge of the paper saying how many cards of the pinned days
// lie beyond that edge ("3 to the left ←"); pressing it brings the nearest one into view. It
// fades in and out.
class TimelineOffscreenHint final : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TimelineOffscreenHint(TimelineOffscreen::Side side, QWidget* parent = nullptr);

    TimelineOffscreen::Side side() const { return m_side; }
    // None hides the hint.
    void present(const std::optional<TimelineOffscreen::Hint>& hint);
    const QUuid& nearest() const { return m_nearest; }
    // Whether it is coming or there, not fading away.
    bool presented() const;
    void setReducesMotion(bool reduces);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TimelineOffscreen::Side m_side;
    QUuid m_nearest;
    PieceAppearance* m_appearance = nullptr;
};

// The four hints, one per side; at most two show at once.
class TimelineHints final : public QObject
{
    Q_OBJECT
public:
    explicit TimelineHints(QObject* parent = nullptr);

    // Brings that card into view.
    std::function<void(const QUuid& card)> onReveal;

    void present(const QList<TimelineOffscreen::Hint>& hints);
    void setReducesMotion(bool reduces);
    // The hint of each side, left, right, up and down; the window places and owns them.
    const QList<TimelineOffscreenHint*>& hints() const { return m_hints; }

private:
    QList<TimelineOffscreenHint*> m_hints;
};

}  // namespace tivorel
