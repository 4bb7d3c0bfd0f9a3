// A rounded shape copied from a kept picture lands where the painter would have stroked and
// filled it: at the zooms a canvas is seen at and at places between pixels, to within the
// eighth of a pixel the pictures are kept for; turned, it is the painter's own drawing.
#include "canvas/cardview/faces/RoundedRectPictures.h"

#include <QImage>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

QImage paintedShape(const QTransform& transform, const std::function<void(QPainter&)>& paint)
{
    QImage image(240, 160, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setTransform(transform);
    paint(p);
    return image;
}

// The largest difference in any channel of any pixel.
int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return largest;
}

struct ShapeCase
{
    const char* name;
    QRectF rect;
    double radius;
    QPen pen;
    QBrush brush;
};

TEST(RoundedRectPictures, AShapeIsDrawnWhereThePainterDrawsIt)
{
    const QColor ink(70, 90, 160, 200);
    const ShapeCase shapes[] = {
        {"open box", QRectF(10.75, 20.75, 16.5, 16.5), 4, QPen(ink, 1.5), Qt::NoBrush},
        {"ticked box", QRectF(40.75, 20.75, 16.5, 16.5), 4, QPen(ink, 1.5), QBrush(ink)},
        {"ground", QRectF(5, 50, 180, 60), 6, Qt::NoPen, QBrush(QColor(0, 0, 0, 18))},
        {"chip", QRectF(12.3, 120.6, 70, 18), 9, Qt::NoPen, QBrush(QColor(200, 80, 40))},
    };
    const QTransform transforms[] = {QTransform(), QTransform::fromTranslate(7.3, 4.6),
                                     QTransform::fromTranslate(10.55, 20.27).scale(0.3, 0.3),
                                     QTransform::fromTranslate(3, 9).scale(0.52, 0.52)};
    for (const ShapeCase& shape : shapes)
        for (const QTransform& transform : transforms) {
            const QImage expected = paintedShape(transform, [&](QPainter& p) {
                p.setPen(shape.pen);
                p.setBrush(shape.brush);
                p.drawRoundedRect(shape.rect, shape.radius, shape.radius);
            });
            // Twice: the first draws the picture, the second copies the kept one.
            for (int round = 0; round < 2; ++round) {
                const QImage drawn = paintedShape(transform, [&](QPainter& p) {
                    RoundedRectPictures::draw(p, shape.rect, shape.radius, shape.pen, shape.brush);
                });
                // A sixteenth of a pixel moves an edge's coverage by at most that much.
                EXPECT_LE(largestDifference(drawn, expected), 20)
                    << shape.name << " at " << transform.m11() << ", " << transform.dx() << ", round " << round;
            }
        }
}

TEST(RoundedRectPictures, TurnedOrPatternedShapesAreThePaintersOwn)
{
    const QPen pen(QColor(20, 120, 60), 1.5);
    const QTransform turned = QTransform::fromTranslate(120, 20).rotate(30);
    struct Case
    {
        const char* name;
        QTransform transform;
        QBrush brush;
    } cases[] = {{"turned", turned, QBrush(QColor(200, 80, 40))},
                 {"patterned", QTransform::fromTranslate(4.5, 3.25), QBrush(QColor(200, 80, 40), Qt::Dense4Pattern)}};
    for (const Case& c : cases) {
        const QRectF rect(10, 10, 90, 40);
        const QImage expected = paintedShape(c.transform, [&](QPainter& p) {
            p.setPen(pen);
            p.setBrush(c.brush);
            p.drawRoundedRect(rect, 6, 6);
        });
        EXPECT_EQ(paintedShape(c.transform, [&](QPainter& p) { RoundedRectPictures::draw(p, rect, 6, pen, c.brush); }),
                  expected)
            << c.name;
    }
}

TEST(RoundedRectPictures, ThePaintersPenAndBrushStay)
{
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setPen(QPen(Qt::red, 2));
    p.setBrush(Qt::blue);
    RoundedRectPictures::draw(p, QRectF(2, 2, 20, 20), 4, QPen(Qt::green, 1.5), QBrush(Qt::yellow));
    EXPECT_EQ(p.pen(), QPen(Qt::red, 2));
    EXPECT_EQ(p.brush(), QBrush(Qt::blue));
}

}  // namespace
}  // namespace tivorel
