// A face's line drawn from its kept layout looks exactly as the painter's own drawText draws it,
// in every alignment, at the magnifications a canvas is seen at, and when cut by its box.
#include "canvas/cardview/faces/FaceTextLine.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using Drawing = void (*)(QPainter&, const QRectF&, int, const QString&);

QImage drawn(Drawing drawing, const QTransform& transform, const QFont& font, const QRectF& box, int flags,
             const QString& text)
{
    QImage image(260, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setTransform(transform);
    p.setFont(font);
    p.setPen(QColor(40, 60, 200));
    drawing(p, box, flags, text);
    return image;
}

void painterDraws(QPainter& p, const QRectF& box, int flags, const QString& text) { p.drawText(box, flags, text); }

QFont pixelFont(int pixels, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

QFont pointFont(double points)
{
    QFont font;
    font.setPointSizeF(points);
    return font;
}

TEST(FaceTextLine, DrawsTheSamePixelsAsThePainter)
{
    struct Case
    {
        const char* name;
        QString text;
        QFont font;
        QRectF box;
        int flags;
    };
    const QRectF box(12.25, 10.5, 150, 22);
    const Case cases[] = {
        {"left and centred", QStringLiteral("Weekend plans"), pixelFont(13), box, Qt::AlignLeft | Qt::AlignVCenter},
        {"centred chip", QStringLiteral("#travel"), pixelFont(11, QFont::DemiBold), QRectF(20, 30, 56, 18),
         Qt::AlignCenter},
        {"right, point size", QStringLiteral("5 Mar 2024"), pointFont(10), box, Qt::AlignRight | Qt::AlignVCenter},
        {"top and bottom", QStringLiteral("site.example.org"), pixelFont(12), box, Qt::AlignLeft | Qt::AlignTop},
        {"bottom", QStringLiteral("Yg"), pixelFont(15), box, Qt::AlignHCenter | Qt::AlignBottom},
        {"trailing spaces", QStringLiteral("ends in spaces   "), pixelFont(12), box, Qt::AlignRight | Qt::AlignVCenter},
        {"cut by its box", QStringLiteral("A title far too long for the narrow box it is given"), pixelFont(13),
         QRectF(10, 10, 80, 12), Qt::AlignLeft | Qt::AlignVCenter},
        {"not cut", QStringLiteral("A title far too long for the narrow box it is given"), pixelFont(13),
         QRectF(10, 10, 80, 12), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine},
        {"Chinese", QStringLiteral("同步冲突 · 点一下查看"), pixelFont(12), box, Qt::AlignLeft | Qt::AlignVCenter},
        {"wrapped the ordinary way", QStringLiteral("Words that wrap onto a second line here"), pixelFont(12),
         QRectF(10, 10, 90, 60), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap},
        {"two lines the ordinary way", QStringLiteral("one\ntwo"), pixelFont(12), QRectF(10, 10, 90, 60),
         Qt::AlignLeft | Qt::AlignTop},
    };
    const QTransform transforms[] = {QTransform(), QTransform::fromScale(0.3, 0.3).translate(3.4, 7.7),
                                     QTransform::fromScale(2, 2), QTransform::fromScale(0.52, 0.52)};
    for (const Case& c : cases)
        for (const QTransform& transform : transforms) {
            const QImage expected = drawn(&painterDraws, transform, c.font, c.box, c.flags, c.text);
            // The first draw lays the line out; the second draws it from what was kept.
            for (int round = 0; round < 2; ++round)
                EXPECT_EQ(drawn(&FaceTextLine::draw, transform, c.font, c.box, c.flags, c.text), expected)
                    << c.name << " at " << transform.m11() << ", round " << round;
        }
}

}  // namespace
}  // namespace tivorel
