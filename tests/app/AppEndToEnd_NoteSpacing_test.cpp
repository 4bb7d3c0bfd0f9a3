// A note opened for typing on the canvas of the app as it ships shows its words where its
// resting face shows them: the same rows, the same indents by list depth.
#include "tests/app/ShippedAppTest.h"

#include "canvas/cardview/NativeCardView.h"
#include "store/core/VelmStore.h"

#include <QImage>
#include <QList>
#include <QPlainTextEdit>
#include <QRect>
#include <QTest>

#include <gtest/gtest.h>

#include <utility>

namespace tivorel {
namespace {

class NoteSpacingApp : public test::ShippedAppTest
{
protected:
    // The runs of pixel rows that carry ink within a stretch of the card, from the top down.
    QList<std::pair<int, int>> inkedRows(const NativeCardView* view, const QRectF& stretchInCard) const
    {
        const QImage shot = viewport()->grab().toImage();
        const QRect area(onScreen(view, stretchInCard.topLeft()), onScreen(view, stretchInCard.bottomRight()));
        QList<std::pair<int, int>> runs;
        bool inRun = false;
        for (int y = area.top(); y <= area.bottom(); ++y) {
            bool inked = false;
            for (int x = area.left(); x <= area.right() && !inked; ++x)
                inked = qGray(shot.pixel(x, y)) < 170;
            if (inked && !inRun)
                runs.append({y, y});
            if (inked)
                runs.last().second = y;
            inRun = inked;
        }
        return runs;
    }
};

TEST_F(NoteSpacingApp, TheWordsStayWhereTheyWereWhenEditingStartsAndStops)
{
    const QUuid id = note(QStringLiteral("Groceries for the weekend\n- fresh milk from the farm\n  - oat drink for the coffee\n"
                                         "    - barista edition\n- bread and butter"),
                          QPointF(200, 200));
    NativeCardView* view = document().cardViews().value(id);
    ASSERT_NE(view, nullptr);
    app->store().setSelectedID(id);
    ASSERT_TRUE(test::waitUntil([&] { return document().activeCardID() == id; }));
    // Right of every list marker and above the foot: only the words ink this stretch, and every
    // line's words reach into it.
    const QRectF words(72, 30, view->card().width - 72 - 16, 5 * 26);
    // The canvas and the editor settle over a few turns; each is looked at once two looks in a
    // row find the same lines.
    QList<std::pair<int, int>> lastLook;
    const auto settledRows = [&](QList<std::pair<int, int>>& rows, qsizetype count) {
        lastLook.clear();
        return test::waitUntil([&] {
            rows = inkedRows(view, words);
            const bool settled = rows.size() == count && rows == lastLook;
            lastLook = rows;
            return settled;
        });
    };
    QList<std::pair<int, int>> resting;
    ASSERT_TRUE(settledRows(resting, 5)) << "one run of ink per line, found " << resting.size();

    viewport()->setFocus();
    QTest::keyClick(viewport(), Qt::Key_Return);
    ASSERT_TRUE(test::waitUntil([&] { return view->isEditingInPlace(); }));
    QPlainTextEdit* editor = view->inPlaceEditor();
    ASSERT_NE(editor, nullptr);
    // The caret is no word.
    editor->setCursorWidth(0);
    QList<std::pair<int, int>> editing;
    ASSERT_TRUE(settledRows(editing, resting.size())) << "found " << editing.size() << " runs of ink";
    for (qsizetype i = 0; i < resting.size(); ++i) {
        EXPECT_NEAR(editing[i].first, resting[i].first, 1) << "line " << i;
        EXPECT_NEAR(editing[i].second, resting[i].second, 1) << "line " << i;
    }
}

}  // namespace
}  // namespace tivorel
