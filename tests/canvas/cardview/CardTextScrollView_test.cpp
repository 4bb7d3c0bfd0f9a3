// How a note typed into on its card scrolls: the indicator that comes only with the person's
// own scrolling, the fade where the text is cut off, and the words that stay put when the card
// is resized.
#include "canvas/cardview/CardTextScrollView.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/NativeCardViewTextEdit.h"

#include "tests/canvas/CanvasTestCards.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QTest>
#include <QTextBlock>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

QString linesOf(int count)
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(u'\n');
}

// A card on a shown canvas, typed into.
struct EditedCard
{
    explicit EditedCard(const QString& body, double height = 200)
    {
        VelmCard card = test::cardOf(CardKind::text, body);
        card.height = height;
        view = new NativeCardView(card);
        scene.addItem(view);
        canvas.resize(900, 700);
        canvas.show();
        view->beginEditingInPlace();
        editor = static_cast<NativeCardViewTextEdit*>(view->inPlaceEditor());
    }
    CardTextScrollView* scroll() const { return editor->scrollView(); }
    int firstShownLine() const { return editor->cursorForPosition(QPoint(4, 2)).block().blockNumber(); }
    void wheel(int steps)
    {
        const QPoint at(40, 40);
        QWheelEvent event(at, editor->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120 * steps), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(editor->viewport(), &event);
    }

    QGraphicsScene scene;
    QGraphicsView canvas{&scene};
    NativeCardView* view = nullptr;
    NativeCardViewTextEdit* editor = nullptr;
};

TEST(CardTextScrollView, TheBottomFadesOnlyWhileTextIsCutOffThere)
{
    struct Case
    {
        const char* name;
        int lines;
        double cardHeight;
        bool scrolledToEnd;
        bool fades;
    };
    const Case cases[] = {
        {"a note that fits", 3, 200, false, false},
        {"a long note, read from the top", 60, 200, false, true},
        {"a long note scrolled to its end", 60, 200, true, false},
    };
    for (const Case& c : cases) {
        EditedCard card(linesOf(c.lines), c.cardHeight);
        ASSERT_TRUE(card.editor) << c.name;
        QScrollBar* bar = card.editor->verticalScrollBar();
        bar->setValue(c.scrolledToEnd ? bar->maximum() : 0);
        EXPECT_EQ(card.scroll()->fadeShown(), c.fades) << c.name << " viewport " << card.editor->viewport()->height() << " below " << card.editor->textBelowView();
        EXPECT_FALSE(card.editor->verticalScrollBar()->isVisible()) << c.name << ": no scroll bar at rest";
    }

    // Typing past the bottom keeps the caret in sight, at the end: nothing is cut off below.
    // Scrolled back up, the end is cut off and fades; with the words gone the fade goes too.
    EditedCard card(linesOf(3));
    for (int i = 0; i < 20; ++i)
        QTest::keyClick(card.editor, Qt::Key_Return);
    EXPECT_FALSE(card.scroll()->fadeShown()) << card.editor->textBelowView() << " value " << card.editor->verticalScrollBar()->value() << "/" << card.editor->verticalScrollBar()->maximum();
    card.editor->verticalScrollBar()->setValue(0);
    EXPECT_TRUE(card.scroll()->fadeShown());
    card.editor->selectAll();
    QTest::keyClick(card.editor, Qt::Key_Backspace);
    EXPECT_FALSE(card.scroll()->fadeShown()) << card.editor->toPlainText().toStdString() << " below " << card.editor->textBelowView();
}

TEST(CardTextScrollView, TheIndicatorComesWithThePersonsScrollingOnly)
{
    EditedCard card(linesOf(60));
    QScrollBar* bar = card.editor->verticalScrollBar();
    // Moving the text from the program (revealing the caret, a reading place) shows nothing.
    bar->setValue(0);
    bar->setValue(bar->maximum() / 2);
    EXPECT_FALSE(card.scroll()->indicatorShown());

    card.wheel(1);
    EXPECT_TRUE(card.scroll()->isAnnouncing());
    EXPECT_TRUE(card.scroll()->indicatorShown());
    const QRect indicator = card.scroll()->indicator()->geometry();
    EXPECT_LE(indicator.width(), CardTextScrollView::indicatorWidth);
    EXPECT_GT(indicator.top(), card.editor->viewport()->geometry().top()) << "it tells the place is past the top";
    EXPECT_LE(indicator.right(), card.editor->viewport()->geometry().right());

    // Scrolling on keeps it, and it follows the place.
    card.wheel(3);
    EXPECT_TRUE(card.scroll()->indicatorShown());
    EXPECT_GE(card.scroll()->indicator()->geometry().top(), indicator.top());

    // A moment after the last scroll it fades away.
    QTRY_VERIFY_WITH_TIMEOUT(!card.scroll()->indicatorShown(), 10000);
    EXPECT_FALSE(card.scroll()->isAnnouncing());

    // A note that fits has nothing to tell.
    EditedCard shortCard(linesOf(2));
    shortCard.wheel(1);
    EXPECT_FALSE(shortCard.scroll()->indicatorShown());
}

TEST(CardTextScrollView, ResizingTheCardKeepsTheWordsAndTheSelectionInPlace)
{
    struct Case
    {
        const char* name;
        double width;
        double height;
    };
    const Case cases[] = {
        {"taller", 300, 320},
        {"narrower", 220, 200},
        {"wider and shorter", 420, 160},
    };
    for (const Case& c : cases) {
        EditedCard card(linesOf(80));
        // The caret stays at the end while the reader scrolls up to read.
        QScrollBar* bar = card.editor->verticalScrollBar();
        bar->setValue(20);
        const int shown = card.firstShownLine();
        ASSERT_GT(shown, 0) << c.name;
        VelmCard resized = card.view->card();
        resized.width = c.width;
        resized.height = c.height;
        card.view->sync(resized);
        EXPECT_EQ(card.firstShownLine(), shown) << c.name;
        EXPECT_EQ(card.editor->textCursor().position(), card.editor->document()->characterCount() - 1) << c.name;
    }

    // A selection made by the keys, with nothing typed since, survives the resize.
    EditedCard card(linesOf(5));
    QTextCursor cursor = card.editor->textCursor();
    cursor.setPosition(2);
    cursor.setPosition(9, QTextCursor::KeepAnchor);
    card.editor->setTextCursor(cursor);
    VelmCard resized = card.view->card();
    resized.width = 360;
    card.view->sync(resized);
    EXPECT_EQ(card.editor->textCursor().selectionStart(), 2);
    EXPECT_EQ(card.editor->textCursor().selectionEnd(), 9);
}

}  // namespace
}  // namespace tivorel
