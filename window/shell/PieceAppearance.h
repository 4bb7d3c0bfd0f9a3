#pragma once

#include <QGraphicsEffect>
#include <QObject>

class QVariantAnimation;
class QWidget;

namespace tivorel {

// Draws a piece faded and shifted down by some points, so it can come in from below without
// its place in the window's layout changing.
class FadeAndShiftEffect final : public QGraphicsEffect
{
    Q_OBJECT
public:
    explicit FadeAndShiftEffect(QObject* parent = nullptr);

    void setState(double opacity, double shift);
    double opacity() const { return m_opacity; }
    double shift() const { return m_shift; }

    QRectF boundingRectFor(const QRectF& rect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    double m_opacity = 1;
    double m_shift = 0;
};

// Shows and hides one piece over the paper by fading it, and, when given a distance, sliding
// it in from that far below. Hiding lets the piece finish fading before it is hidden; showing
// again on the way out turns back from where it is. With less motion asked for, the piece
// shows and hides at once.
class PieceAppearance final : public QObject
{
    Q_OBJECT
public:
    explicit PieceAppearance(QWidget* piece, double slideFrom = 0);

    void setReducesMotion(bool reduces) { m_reducesMotion = reduces; }
    void setSlideFrom(double distance) { m_slideFrom = distance; }
    void setShown(bool shown);
    bool shown() const { return m_shown; }
    // How far in the piece is, 0 (gone) to 1 (fully there).
    double presence() const { return m_presence; }

private:
    void apply(double presence);

    QWidget* m_piece = nullptr;
    FadeAndShiftEffect* m_effect = nullptr;
    QVariantAnimation* m_animation = nullptr;
    double m_slideFrom = 0;
    double m_presence = 0;
    bool m_shown = false;
    bool m_reducesMotion = false;
};

}  // namespace tivorel
