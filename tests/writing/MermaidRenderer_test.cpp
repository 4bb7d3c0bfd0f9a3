#include "tests/writing/WritingPrinters.h"
#include "writing/diagrams/MermaidRenderer.h"
#include "writing/diagrams/MermaidSource.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(MermaidSource, RecognisesDiagrams)
{
    const QList<std::pair<QString, bool>> cases = {
        {u"graph TD\nA-->B"_qs, true},
        {u"pie"_qs, true},
        {u"gantt\ttitle x"_qs, true},
        {u"stateDiagram-v2\n  [*] --> A"_qs, true},
        {u"\n   \n  flowchart LR"_qs, true},
        {u"Graph TD"_qs, false},
        {u"flowchart-elk TD"_qs, false},
        {u"graphTD"_qs, false},
        {u"%%{init: {}}%%\ngraph TD"_qs, false},
        {u"---\ntitle: x\n---\ngraph TD"_qs, false},
        {u"  \n\t"_qs, false},
        {u""_qs, false},
    };
    for (const auto& [code, diagram] : cases)
        EXPECT_EQ(MermaidSource::isDiagram(code), diagram) << code.toStdString();
}

TEST(MermaidSource, CacheKeys)
{
    EXPECT_EQ(MermaidSource::cacheKey(u"abc"_qs, false, 1), u"ba7816bf8f01cfea414140de5dae2223-light-100-v3"_qs);
    EXPECT_EQ(MermaidSource::cacheKey(u"abc"_qs, true, 2), u"ba7816bf8f01cfea414140de5dae2223-dark-200-v3"_qs);
    EXPECT_TRUE(MermaidSource::cacheKey(u"abc"_qs, false, 0.125).endsWith(u"-13-v3"_qs));
}

// Runs the event loop (which the web page needs) until `done` holds or time runs out.
bool spinUntil(const std::function<bool()>& done, int milliseconds = 60000)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(20);
    return done();
}

struct Answer {
    bool answered = false;
    std::optional<QImage> image;
};

std::shared_ptr<Answer> ask(const QString& code, bool dark = false, double scale = 1)
{
    auto answer = std::make_shared<Answer>();
    MermaidRenderer::shared().image(code, dark, scale, [answer](std::optional<QImage> image) {
        answer->answered = true;
        answer->image = std::move(image);
    });
    return answer;
}

TEST(MermaidRenderer, AnswersAPictureFromDiskWithoutDrawing)
{
    const QString code = u"graph TD\n  Disk --> Only"_qs;
    const double scale = 3.7;
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::red);
    ASSERT_TRUE(picture.save(MermaidRenderer::cacheDirectory() + u'/' + MermaidSource::cacheKey(code, false, scale) + u".png"_qs, "PNG"));

    const int drawings = MermaidRenderer::shared().drawingsStarted();
    const auto answer = ask(code, false, scale);
    ASSERT_TRUE(answer->answered);
    ASSERT_TRUE(answer->image);
    EXPECT_EQ(answer->image->size(), QSize(20, 10));
    EXPECT_EQ(MermaidRenderer::shared().drawingsStarted(), drawings);
    // The light picture is not the dark one.
    EXPECT_FALSE(MermaidRenderer::shared().cached(code, true, scale));
}

TEST(MermaidRenderer, DrawsOnceForRequestsOfTheSameKeyAndFailsThemTogether)
{
    ASSERT_FALSE(MermaidRenderer::libraryPath().isEmpty());
    MermaidRenderer& renderer = MermaidRenderer::shared();
    const QString code = u"flowchart LR\n  A[Start] --> B{Decide}\n  B -->|Yes| C[Do this]"_qs;
    const int drawings = renderer.drawingsStarted();
    const auto first = ask(code);
    const auto second = ask(code);
    ASSERT_TRUE(spinUntil([&] { return first->answered && second->answered; }));
    ASSERT_TRUE(first->image);
    ASSERT_TRUE(second->image);
    EXPECT_EQ(first->image->size(), second->image->size());
    EXPECT_GE(first->image->width(), 64);
    EXPECT_LE(first->image->width(), 2400);
    EXPECT_EQ(renderer.drawingsStarted(), drawings + 1);
    EXPECT_TRUE(QFile::exists(MermaidRenderer::cacheDirectory() + u'/' + MermaidSource::cacheKey(code, false, 1) + u".png"_qs));
    EXPECT_TRUE(QFile::exists(MermaidRenderer::cacheDirectory() + u"/renderer/mermaid.min.js"_qs));

    // Text the script rejects: every waiter hears of the failure, and nothing is cached.
    const QString broken = u"flowchart LR\n  A --> ((("_qs;
    const auto failed = ask(broken);
    const auto alsoFailed = ask(broken);
    ASSERT_TRUE(spinUntil([&] { return failed->answered && alsoFailed->answered; }));
    EXPECT_FALSE(failed->image);
    EXPECT_FALSE(alsoFailed->image);
    EXPECT_EQ(renderer.drawingsStarted(), drawings + 2);
    EXPECT_FALSE(renderer.cached(broken, false, 1));
}

TEST(MermaidRenderer, ADrawingThatTimesOutLeavesTheRendererUsable)
{
    MermaidRenderer& renderer = MermaidRenderer::shared();
    renderer.setTimeouts(30000, 1);
    const auto late = ask(u"pie title Late\n  \"a\" : 1"_qs);
    ASSERT_TRUE(spinUntil([&] { return late->answered; }));
    EXPECT_FALSE(late->image);

    renderer.setTimeouts(30000, 20000);
    const auto next = ask(u"pie title Next\n  \"a\" : 1"_qs, true, 2);
    ASSERT_TRUE(spinUntil([&] { return next->answered; }));
    EXPECT_TRUE(next->image);
}

}  // namespace
}  // namespace tivorel
