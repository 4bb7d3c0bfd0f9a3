// The still picture of an HTML card's page: a page that draws gives its picture; a page that
// draws nothing, or cannot be served, gives none.
#include "tests/support/WaitUntil.h"
#include "web/htmlcard/HTMLCardSandbox.h"
#include "web/views/HTMLCardSnapshot.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QWebEngineUrlScheme>

#include <optional>

namespace tivorel {
namespace {

void registerSchemeForSnapshots()
{
    if (QWebEngineUrlScheme::schemeByName(QByteArrayLiteral("tivorel-card")).name().isEmpty())
        HTMLCardSandbox::registerScheme();
}
Q_CONSTRUCTOR_FUNCTION(registerSchemeForSnapshots)

TEST(HTMLCardSnapshot, PicturesWhatThePageDraws)
{
    struct Case
    {
        const char* name;
        const char* html;  // null: no file at all
        bool picture;
    };
    const Case cases[] = {
        {"drawn page", "<html><body><h1>Tide table</h1><div style='background:#246;height:80px'></div></body></html>",
         true},
        {"empty page", "<html><body></body></html>", false},
        {"content only a script would build", "<html><body><script>document.body.innerHTML='<h1>late</h1>'</script></body></html>",
         false},
        {"no file", nullptr, false},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        const QString path = QDir(dir.path()).filePath(QString::fromLatin1(c.name).replace(QLatin1Char(' '), QLatin1Char('-')) +
                                                      QStringLiteral(".html"));
        if (c.html) {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.html);
        }
        QObject context;
        std::optional<QImage> answer;
        HTMLCardSnapshot::picture(path, QUuid::createUuid(), 6.0, &context, [&](const QImage& image) { answer = image; });
        ASSERT_TRUE(test::waitUntil([&] { return answer.has_value(); }, 30000)) << c.name;
        EXPECT_EQ(!answer->isNull(), c.picture) << c.name;
        if (c.picture) {
            EXPECT_GE(answer->width(), HTMLCardSnapshot::size.width()) << c.name;
        }
    }
}

TEST(HTMLCardSnapshot, NoAnswerOnceTheAskerIsGone)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("page.html"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<h1>gone</h1>");
    f.close();
    bool answered = false;
    auto* context = new QObject;
    HTMLCardSnapshot::picture(path, QUuid::createUuid(), 1.0, context, [&](const QImage&) { answered = true; });
    delete context;
    // A second asker that stays shows when the first one's time would have come.
    QObject stays;
    bool later = false;
    HTMLCardSnapshot::picture(path, QUuid::createUuid(), 1.0, &stays, [&](const QImage&) { later = true; });
    ASSERT_TRUE(test::waitUntil([&] { return later; }, 30000));
    test::waitUntil([&] { return answered; }, 500);
    EXPECT_FALSE(answered);
}

TEST(HTMLCardSnapshot, BlankMeansOneColour)
{
    QImage uniform(40, 30, QImage::Format_RGB32);
    uniform.fill(QColor(250, 250, 250));
    QImage nearlyUniform = uniform;
    nearlyUniform.setPixelColor(20, 15, QColor(247, 252, 250));
    QImage oneMark = uniform;
    oneMark.setPixelColor(39, 29, QColor(20, 20, 20));

    struct Case
    {
        const char* name;
        QImage image;
        bool blank;
    };
    const Case cases[] = {
        {"no picture", QImage(), true},
        {"one colour", uniform, true},
        {"a few levels of noise", nearlyUniform, true},
        {"one dark pixel in a corner", oneMark, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HTMLCardSnapshot::looksBlank(c.image), c.blank) << c.name;
}

}  // namespace
}  // namespace tivorel
