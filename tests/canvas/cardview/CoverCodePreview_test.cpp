#include "canvas/cardview/faces/CoverCodePreview.h"

#include "app/Localization.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(CoverCodePreview, TheCaptionNamesTheLanguageWhenThereIsOne)
{
    const ResolvedLanguage before = Localized::language();
    Localized::setLanguage(ResolvedLanguage::english);
    EXPECT_EQ(CoverCodePreview::source(std::nullopt), QStringLiteral("Code"));
    EXPECT_EQ(CoverCodePreview::source(QStringLiteral("  ")), QStringLiteral("Code"));
    EXPECT_EQ(CoverCodePreview::source(QStringLiteral("\tjson ")), QStringLiteral("Code · json"));
    Localized::setLanguage(ResolvedLanguage::chinese);
    EXPECT_EQ(CoverCodePreview::source(QString()), QStringLiteral("代码"));
    Localized::setLanguage(before);
}

TEST(CoverCodePreview, TheBoxNeedsRoomForText)
{
    const QStringList lines = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
    auto drawn = [&](double width) {
        QImage image(60, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        CoverCodePreview::draw(p, lines, QPointF(0, 0), width, Qt::black);
        p.end();
        return image;
    };
    const QImage tooNarrow = drawn(24);
    EXPECT_EQ(tooNarrow.pixelColor(12, 40).alpha(), 0);
    const QImage box = drawn(25);
    EXPECT_GT(box.pixelColor(12, 83).alpha(), 0) << "three lines make a box 84 points high";
    EXPECT_EQ(box.pixelColor(12, 85).alpha(), 0);
}

}  // namespace
}  // namespace tivorel
