// A card's ring and its grounds, copied from kept pictures, land on the same pixels as the
// shape stroked or clipped and filled where they are drawn: at the zooms a canvas is seen at,
// at places between pixels, and for a ground cut short of the card's foot.
#include "canvas/cardview/faces/CardEdgePictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTransform>

#include <functional>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

constexpr double kRadius = 12;
const QSizeF kCard(220, 140);
const QColor kInk(70, 90, 160, 200);

QImage painted(const QTransform& transform, const std::function<void(QPainter&)>& paint)
{
    QImage image(260, 180, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(transform);
    paint(p);
    return image;
}

const QTransform kTransforms[] = {QTransform(), QTransform::fromTranslate(7.3, 4.6),
                                  QTransform::fromTranslate(10.5, 20.25).scale(0.3, 0.3),
                                  QTransform::fromTranslate(3, 9).scale(0.52, 0.52)};

TEST(CardEdgePictures, TheRingIsTheShapeStroked)
{
    for (const QTransform& transform : kTransforms) {
        const QImage expected = painted(transform, [](QPainter& p) {
            p.setPen(QPen(kInk, 1));
            p.drawRoundedRect(QRectF(QPointF(0, 0), kCard).adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
        });
        // Twice: the first draws the picture, the second copies the kept one.
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(painted(transform, [](QPainter& p) { CardEdgePictures::drawRing(p, kCard, kRadius, kInk); }),
                      expected)
                << transform.m11() << " at " << transform.dx() << ", round " << round;
    }
}

TEST(CardEdgePictures, AGroundIsTheShapeFilledWithinItsClip)
{
    for (const double depth : {kCard.height(), 400.0, 42.0})
        for (const QTransform& transform : kTransforms) {
            const QImage expected = painted(transform, [depth](QPainter& p) {
                QPainterPath shape;
                shape.addRoundedRect(QRectF(QPointF(0, 0), kCard), kRadius, kRadius);
                p.setClipPath(shape);
                const QRectF band(0, 0, kCard.width(), std::min(depth, kCard.height()));
                if (depth < kCard.height())
                    p.setClipRect(band, Qt::IntersectClip);
                p.fillRect(band, kInk);
            });
            for (int round = 0; round < 2; ++round)
                EXPECT_EQ(painted(transform,
                                  [depth](QPainter& p) { CardEdgePictures::fillGround(p, kCard, kRadius, kInk, depth); }),
                          expected)
                    << "depth " << depth << ", " << transform.m11() << " at " << transform.dx() << ", round " << round;
        }
}

}  // namespace
}  // namespace tivorel
