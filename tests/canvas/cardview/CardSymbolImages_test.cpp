// The chrome's symbols come from the shipped icon set through one table.
#include "canvas/cardview/faces/CardSymbolImages.h"

#include <QFile>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// Whether a picture has any pixel drawn.
bool hasInk(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0)
                return true;
    return false;
}

TEST(CardSymbolImages, EveryNameInTheTableDrawsItsSymbol)
{
    QFile table(QStringLiteral(":/symbols/symbols.tsv"));
    ASSERT_TRUE(table.open(QIODevice::ReadOnly));
    const QList<QByteArray> rows = table.readAll().trimmed().split('\n');
    ASSERT_GT(rows.size(), 1);
    for (qsizetype i = 1; i < rows.size(); ++i) {
        const QString symbol = QString::fromUtf8(rows[i].split('\t').value(0));
        const std::optional<QImage> image = CardSymbolImages::named(symbol);
        ASSERT_TRUE(image) << symbol.toStdString();
        EXPECT_TRUE(hasInk(*image)) << symbol.toStdString();
        // Drawn at twice its size at least, whatever the screens say.
        EXPECT_GE(image->width(), 26) << symbol.toStdString();
        EXPECT_EQ(image->text(QStringLiteral("symbol")), symbol);
    }
}

TEST(CardSymbolImages, VariantsAreKeptApartAndUnknownNamesGiveNothing)
{
    EXPECT_FALSE(CardSymbolImages::named(QStringLiteral("no.such.symbol")));
    EXPECT_FALSE(CardSymbolImages::quiet(QStringLiteral("no.such.symbol")));
    EXPECT_FALSE(CardSymbolImages::tool(QStringLiteral("no.such.symbol"), 11.5));

    const QImage small = *CardSymbolImages::tool(QStringLiteral("trash"), 11);
    const QImage larger = *CardSymbolImages::tool(QStringLiteral("trash"), 11.5);
    EXPECT_LT(small.width(), larger.width());
    EXPECT_NE(CardSymbolImages::quiet(QStringLiteral("trash"))->width(), CardSymbolImages::named(QStringLiteral("trash"))->width());
    // The same variant is the same picture, drawn once.
    EXPECT_EQ(CardSymbolImages::named(QStringLiteral("trash"))->cacheKey(), CardSymbolImages::named(QStringLiteral("trash"))->cacheKey());
}

TEST(CardSymbolImages, TintingKeepsTheShape)
{
    const QImage glyph = *CardSymbolImages::named(QStringLiteral("xmark"));
    const QImage red = CardSymbolImages::tinted(glyph, Qt::red);
    for (int y = 0; y < glyph.height(); ++y)
        for (int x = 0; x < glyph.width(); ++x) {
            ASSERT_EQ(qAlpha(red.pixel(x, y)), qAlpha(glyph.pixel(x, y)));
            if (qAlpha(red.pixel(x, y)) == 255)
                ASSERT_EQ(QColor(red.pixel(x, y)), QColor(Qt::red));
        }
}

}  // namespace
}  // namespace tivorel
