#include "app/FontWarmUp.h"

#include <QFont>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QList>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct ResolvedFont {
    QString family;
    qreal width = 0;
    bool operator==(const ResolvedFont&) const = default;
};

QList<ResolvedFont> resolveFaceFonts()
{
    QList<ResolvedFont> resolved;
    for (const int pixels : {11, 13, 17, 21}) {
        for (const QFont::Weight weight : {QFont::Normal, QFont::DemiBold}) {
            QFont font;
            font.setPixelSize(pixels);
            font.setWeight(weight);
            resolved.append({QFontInfo(font).family(), QFontMetricsF(font).horizontalAdvance(QStringLiteral("Ag 会议记录"))});
        }
    }
    return resolved;
}

// The main thread goes on resolving fonts while the warm-up reads the same lists: it gets what
// it gets once the warm-up is over, and quitting while it runs waits for it.
TEST(FontWarmUp, FontsResolvedWhileItRunsAreTheSameAsAfter)
{
    QList<ResolvedFont> during;
    {
        FontWarmUp warmUp;
        during = resolveFaceFonts();
    }
    FontWarmUp again;
    again.wait();
    EXPECT_EQ(during, resolveFaceFonts());
}

}  // namespace
}  // namespace tivorel
