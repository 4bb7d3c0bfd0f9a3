// The app as it ships: a note typed into where it lies shows a picture from the web once it
// has arrived, drawn over its picture line like a picture from the library.
#include "canvas/cardview/NativeCardViewTextEdit.h"
#include "store/content/CardContentHost.h"
#include "tests/app/ShippedAppTest.h"
#include "tests/support/ScriptedWebServer.h"

#include <QBuffer>
#include <QImage>

namespace tivorel {
namespace {

using WebPicturesApp = test::ShippedAppTest;

TEST_F(WebPicturesApp, ANoteTypedInPlaceShowsItsWebPictureOnceLoaded)
{
    QImage picture(120, 60, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 40));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    test::ScriptedWebServer web;
    web.serveWhole(QStringLiteral("/harbour.png"), png, "image/png");
    const QString line = QStringLiteral("![harbour](%1)").arg(web.url(QStringLiteral("/harbour.png")).toString());

    VelmStore& store = app->store();
    const QUuid id = static_cast<CardContentHost&>(store).appendTextCard(QStringLiteral("Harbour\n") + line + u"\nend",
                                                                        QPointF(100, 100), std::nullopt, std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return store.card(id) && store.card(id)->filePath; }));
    NativeCardView* view = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (view = document().cardViews().value(id)) != nullptr; }));
    store.setSelectedID(id);
    viewport()->setFocus();
    QTest::keyClick(viewport(), Qt::Key_Return);
    NativeCardViewTextEdit* editor = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        return (editor = view ? static_cast<NativeCardViewTextEdit*>(view->inPlaceEditor()) : nullptr) != nullptr;
    }));
    ASSERT_TRUE(test::waitUntil([&] { return editor->pictures().size() == 1; }, 20000));
    EXPECT_EQ(editor->pictures().first().line, 1);
    EXPECT_EQ(editor->pictures().first().size, QSizeF(120, 60));

    // What the person sees: the picture's colour over its line, not its Markdown.
    const QRectF at = editor->pictureRect(1);
    ASSERT_FALSE(at.isEmpty());
    const QImage shown = editor->viewport()->grab().toImage();
    const QPoint middle = (at.center() * shown.devicePixelRatio()).toPoint();
    ASSERT_TRUE(shown.rect().contains(middle));
    EXPECT_EQ(shown.pixelColor(middle).rgb(), QColor(200, 30, 40).rgb());
    EXPECT_TRUE(editor->toPlainText().contains(line)) << "the Markdown stays in the note";
}

}  // namespace
}  // namespace tivorel
