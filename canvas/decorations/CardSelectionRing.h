#pragma once

#include <QColor>
#include <QGraphicsItem>
#include <QPixmap>
#include <QSizeF>

namespace tivorel {

// The accent outline around a selected or active card, drawn just behind the card as an item of
// its own. Picking or dropping a card shows or hides only this thin ring, so a sweep over
// thousands of cards never redraws their cached faces. Rings of one device size share one
// picture, drawn once.
class CardSelectionRing final : public QGraphicsItem
{
public:
    explicit CardSelectionRing(QGraphicsItem* card);

    // The card's size and the outline's width and corner radius, in the card's coordinates.
    void place(QSizeF cardSize, double outline, double cornerRadius);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The ring's picture for a card of `size` device pixels, with `outline` and `radius` in
    // device pixels and the painter's device pixel ratio; a null picture when it is too large to
    // keep (the ring is then stroked directly).
    static QPixmap picture(QSize size, double outline, double radius, double devicePixelRatio, QColor color);

private:
    QSizeF m_cardSize;
    double m_outline = 0;
    double m_radius = 0;
};

}  // namespace tivorel
