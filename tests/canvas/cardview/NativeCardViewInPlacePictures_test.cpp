// A note's picture lines while the note is edited in place: the picture shows over its line,
// the Markdown stays in the note, typing goes around the picture, and only pictures inside the
// library, or from the web through the capped download, are shown.
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/NativeCardViewTextEdit.h"
#include "canvas/cardview/logic/CompactWebPictures.h"
#include "tests/canvas/CanvasTestCards.h"
#include "tests/support/ScriptedWebServer.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QMouseEvent>
#include <QImage>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

class InPlacePictures : public ::testing::Test
{
protected:
    void SetUp() override
    {
        canvas = storage.libraryRoot() + u"/Canvas";
        ASSERT_TRUE(QDir().mkpath(canvas + u"/pics"));
        ASSERT_TRUE(QImage(400, 200, QImage::Format_RGB32).save(canvas + u"/pics/wide.png"));
        ASSERT_TRUE(QDir().mkpath(storage.path() + u"/Outside"));
        outside = storage.path() + u"/Outside/secret.png";
        ASSERT_TRUE(QImage(40, 40, QImage::Format_RGB32).save(outside));
    }

    std::unique_ptr<NativeCardView> editing(const QString& body)
    {
        VelmCard card = test::cardOf(CardKind::text, body);
        card.filePath = canvas + u"/note.md";
        auto view = std::make_unique<NativeCardView>(card);
        const QString root = storage.libraryRoot();
        view->callbacks.libraryRootProvider = [root] { return std::optional(root); };
        view->beginEditingInPlace();
        return view;
    }

    static NativeCardViewTextEdit* editorOf(const NativeCardView& view)
    {
        return static_cast<NativeCardViewTextEdit*>(view.inPlaceEditor());
    }

    test::TempStorage storage;
    test::ScriptedWebServer web;
    QString canvas;
    QString outside;
};

TEST_F(InPlacePictures, PictureLineIsAsTallAsItsPictureAndKeepsItsMarkdown)
{
    const QString body = QStringLiteral("Name\n![wide](pics/wide.png)\nafter");
    auto view = editing(body);
    NativeCardViewTextEdit* editor = editorOf(*view);
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->pictures().size(), 1);
    const NativeCardViewTextEdit::Picture& picture = editor->pictures().first();
    EXPECT_EQ(picture.line, 1);
    const double widest = std::max(editor->availablePictureWidth() - 10, 60.0);
    EXPECT_DOUBLE_EQ(picture.size.width(), std::min(400.0, widest));
    EXPECT_DOUBLE_EQ(picture.size.height(), picture.size.width() / 2);
    // The line makes room for the picture and its margin, give or take the font's rounding.
    const QTextBlock line = editor->document()->findBlockByNumber(1);
    const double lineHeight = editor->document()->documentLayout()->blockBoundingRect(line).height();
    EXPECT_GE(lineHeight, picture.size.height() + 6);
    EXPECT_LE(lineHeight, picture.size.height() + 12 + 1);
    EXPECT_FALSE(editor->pictureRect(1).isEmpty());
    EXPECT_EQ(editor->toPlainText(), body);
    EXPECT_EQ(view->card().body, body);
}

TEST_F(InPlacePictures, OnlyPicturesInsideTheLibraryShow)
{
    auto view = editing(QStringLiteral("Name\n![web](") + web.url(QStringLiteral("/missing.png")).toString() + QStringLiteral(")\n![out](") + outside +
                        QStringLiteral(")\n![up](../../Outside/secret.png)\n![in](pics/wide.png)"));
    const QList<NativeCardViewTextEdit::Picture>& pictures = editorOf(*view)->pictures();
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures.first().line, 4);
}

TEST_F(InPlacePictures, AWebPictureShowsOnceItArrivesAndOnceASession)
{
    QImage picture(120, 60, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    web.serveWhole(QStringLiteral("/harbour.png"), png, "image/png");
    web.serveWhole(QStringLiteral("/page.png"), "<html>not a picture</html>", "text/html");
    const QUrl shown = web.url(QStringLiteral("/harbour.png"));
    const QUrl missing = web.url(QStringLiteral("/missing.png"));
    const QUrl unreadable = web.url(QStringLiteral("/page.png"));
    const QString body = QStringLiteral("Name\n![harbour](%1)\n![gone](%2)\n![page](%3)\nend")
                             .arg(shown.toString(), missing.toString(), unreadable.toString());

    auto view = editing(body);
    NativeCardViewTextEdit* editor = editorOf(*view);
    EXPECT_TRUE(editor->pictures().isEmpty()) << "the lines stay text while the pictures load";
    ASSERT_TRUE(test::waitUntil([&] { return editor->pictures().size() == 1; }, 20000));
    EXPECT_EQ(editor->pictures().first().line, 1);
    EXPECT_EQ(editor->pictures().first().size, QSizeF(120, 60));
    EXPECT_EQ(editor->toPlainText(), body) << "the Markdown stays in the note";
    ASSERT_TRUE(test::waitUntil([&] {
        return !CompactWebPictures::shared().isLoading(missing) && !CompactWebPictures::shared().isLoading(unreadable);
    }, 20000));
    editor->setPlainText(body);
    ASSERT_EQ(editor->pictures().size(), 1) << "a picture that failed leaves its line as text";

    // Another note with the same picture shows it at once, without asking the web again.
    const qsizetype asked = web.heads.size();
    auto other = editing(QStringLiteral("Other\n![harbour](%1)").arg(shown.toString()));
    ASSERT_EQ(editorOf(*other)->pictures().size(), 1);
    EXPECT_EQ(editorOf(*other)->pictures().first().line, 1);
    EXPECT_EQ(web.heads.size(), asked);
}

TEST_F(InPlacePictures, CardWithoutFileOrFallbackFolderShowsNoPictures)
{
    VelmCard card = test::cardOf(CardKind::text, QStringLiteral("Name\n![in](") + canvas + u"/pics/wide.png)");
    NativeCardView view(card);
    const QString root = storage.libraryRoot();
    view.callbacks.libraryRootProvider = [root] { return std::optional(root); };
    view.beginEditingInPlace();
    EXPECT_TRUE(editorOf(view)->pictures().isEmpty());
}

TEST_F(InPlacePictures, TypingGoesAroundThePictureAndTheCaretStaysOutOfIt)
{
    auto view = editing(QStringLiteral("Name\n![wide](pics/wide.png)\nafter"));
    NativeCardViewTextEdit* editor = editorOf(*view);
    ASSERT_EQ(editor->pictures().size(), 1);
    const auto caretAt = [editor](int position) {
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(position);
        editor->setTextCursor(cursor);
        return editor->textCursor().position();
    };
    const int start = editor->document()->findBlockByNumber(1).position();
    const int end = start + int(QStringLiteral("![wide](pics/wide.png)").size());

    // A click into the hidden text puts the caret at the line's end.
    EXPECT_EQ(caretAt(start + 3), end);

    caretAt(start);
    QTest::keyClick(editor, Qt::Key_X);
    EXPECT_EQ(view->card().body, QStringLiteral("Name\nx\n![wide](pics/wide.png)\nafter"));
    EXPECT_EQ(editor->pictures().first().line, 2);

    caretAt(end + 2);
    QTest::keyClick(editor, Qt::Key_Y);
    EXPECT_EQ(view->card().body, QStringLiteral("Name\nx\n![wide](pics/wide.png)\ny\nafter"));

    // Selecting exactly the picture's text picks the picture.
    QTextCursor whole = editor->textCursor();
    whole.setPosition(start + 2);
    whole.setPosition(end + 2, QTextCursor::KeepAnchor);
    editor->setTextCursor(whole);
    EXPECT_EQ(editor->selectedPictureLine(), 2);

    // Backspace right after the picture takes the whole picture line, not its last character.
    caretAt(end + 2);
    QTest::keyClick(editor, Qt::Key_Backspace);
    EXPECT_EQ(view->card().body, QStringLiteral("Name\nx\n\ny\nafter"));
    EXPECT_TRUE(editor->pictures().isEmpty());
}

TEST_F(InPlacePictures, DraggingAPictureMovesItsLine)
{
    auto view = editing(QStringLiteral("Name\n![wide](pics/wide.png)\nfirst\nsecond"));
    NativeCardViewTextEdit* editor = editorOf(*view);
    editor->resize(300, 600);
    ASSERT_EQ(editor->pictures().size(), 1);
    const QPointF from = editor->pictureRect(1).center();
    // Far below the short note's last line.
    const QPointF to(from.x(), editor->viewport()->height() - 5);
    const auto send = [editor](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, editor->viewport()->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(editor->viewport(), &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    EXPECT_EQ(editor->selectedPictureLine(), 1) << "pressing a picture picks it";
    send(QEvent::MouseMove, to, Qt::LeftButton);
    EXPECT_EQ(editor->shownLanding(), 4);
    send(QEvent::MouseButtonRelease, to, Qt::NoButton);
    EXPECT_EQ(view->card().body, QStringLiteral("Name\nfirst\nsecond\n![wide](pics/wide.png)"));
    EXPECT_EQ(editor->pictures().first().line, 3);
    EXPECT_FALSE(editor->shownLanding());
}

}  // namespace
}  // namespace tivorel
