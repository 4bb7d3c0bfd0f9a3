// The markers beside the lines of a note edited in place: where they stand, how they look,
// and ticking a to-do by clicking its box.
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/NativeCardViewTextEdit.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "tests/canvas/CanvasTestCards.h"

#include <QImage>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct EditedNote
{
    explicit EditedNote(const QString& body) : view(test::cardOf(CardKind::text, body))
    {
        view.callbacks.onTextChange = [this](const VelmCard& changed) { published.append(changed.body); };
        view.beginEditingInPlace();
        editor = static_cast<NativeCardViewTextEdit*>(view.inPlaceEditor());
        editor->resize(320, 300);
    }

    const CompactBlockMarker& marker(int line) const
    {
        for (const CompactBlockMarker& m : editor->markersForTesting())
            if (m.lineIndex == line)
                return m;
        throw std::runtime_error("no marker on that line");
    }

    // A click where a person would click, on whichever part of the editor lies there.
    void clickAt(QPointF point)
    {
        QWidget* target = editor->childAt(point.toPoint());
        ASSERT_NE(target, nullptr);
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(editor, point.toPoint()));
    }

    NativeCardView view;
    NativeCardViewTextEdit* editor = nullptr;
    QStringList published;
};

TEST(CompactMarkers, ClickingABoxTicksItsToDoAsOneUndoStep)
{
    EditedNote note(QStringLiteral("Plan\n- [ ] milk\n  - [x] eggs\n- bread"));
    ASSERT_NE(note.editor, nullptr);
    QTextCursor caret = note.editor->textCursor();
    caret.setPosition(2);
    note.editor->setTextCursor(caret);

    // Depth 0: the box stands in the gutter.
    note.clickAt(note.editor->todoBoxRect(note.marker(1)).center());
    EXPECT_EQ(note.view.card().body, QStringLiteral("Plan\n- [x] milk\n  - [x] eggs\n- bread"));
    EXPECT_EQ(note.published.last(), note.view.card().body);
    EXPECT_EQ(note.marker(1).kind, WritingBlockKind::todo(true));
    EXPECT_EQ(note.editor->textCursor().position(), 2) << "the caret stays in the text where it was";

    // Depth 1: the box stands 16 further right, over the text's indentation, and is hit at
    // the edge of its grown area too.
    const QRectF nested = note.editor->todoBoxRect(note.marker(2));
    EXPECT_DOUBLE_EQ(nested.left() - note.editor->todoBoxRect(note.marker(1)).left(), 16);
    note.clickAt(nested.bottomRight() + QPointF(3, 3));
    EXPECT_EQ(note.view.card().body, QStringLiteral("Plan\n- [x] milk\n  - [ ] eggs\n- bread"));

    note.editor->undo();
    EXPECT_EQ(note.view.card().body, QStringLiteral("Plan\n- [x] milk\n  - [x] eggs\n- bread"));
    EXPECT_EQ(note.marker(2).kind, WritingBlockKind::todo(true));
    note.editor->undo();
    EXPECT_EQ(note.view.card().body, QStringLiteral("Plan\n- [ ] milk\n  - [x] eggs\n- bread"));
    EXPECT_EQ(note.editor->toPlainText(), QStringLiteral("Plan\nmilk\n  eggs\nbread")) << "the text never changed";
}

TEST(CompactMarkers, ClicksOffTheBoxesChangeNothing)
{
    EditedNote note(QStringLiteral("- [ ] milk\n- bread\n1. first"));
    ASSERT_NE(note.editor, nullptr);
    const QString body = note.view.card().body;
    const QRectF box = note.editor->todoBoxRect(note.marker(0));
    const QRectF bullet = note.editor->markerRect(note.marker(1));
    const QRectF number = note.editor->markerRect(note.marker(2));
    for (const QPointF point : {box.topRight() + QPointF(40, 0), QPointF(bullet.left() + 10, bullet.center().y()),
                                QPointF(number.left() + 12, number.center().y())})
        note.clickAt(point);
    EXPECT_EQ(note.view.card().body, body);
    EXPECT_EQ(note.marker(0).kind, WritingBlockKind::todo(false));
}

TEST(CompactMarkers, ConsecutiveQuoteLinesShareOneBar)
{
    EditedNote note(QStringLiteral("> one\n> two\n> three\n\nafter\n> alone"));
    ASSERT_NE(note.editor, nullptr);
    const QImage image = note.editor->grab().toImage();
    const auto inked = [&image](double x, double y) {
        return image.pixelColor(int(x), int(y)) != image.pixelColor(int(x) + 60, int(y));
    };
    const QRectF one = note.editor->markerRect(note.marker(0));
    const QRectF three = note.editor->markerRect(note.marker(2));
    const double barX = one.left() + 3;
    // Down the joined bar, across the seams between its lines, with no gap.
    for (double y = one.top() + 1; y < three.bottom() - 1; y += 1)
        ASSERT_TRUE(inked(barX, y)) << "gap at " << y;
    // The blank line and the paragraph between the two quotes carry no bar.
    const QRectF alone = note.editor->markerRect(note.marker(5));
    const double between = (three.bottom() + alone.top()) / 2;
    EXPECT_FALSE(inked(barX, between));
    EXPECT_TRUE(inked(barX, alone.center().y()));
}

}  // namespace
}  // namespace tivorel
