#include "canvas/cardview/NativeCardView.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/faces/TextCardFaceStyle.h"
#include "platform/Clock.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTemporaryDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

QImage drawTextCard(NativeCardView& view)
{
    view.scaleProvider = [] { return 1.0; };
    QImage image(view.frame().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    view.paint(&painter, &option, nullptr);
    return image;
}

VelmCard textCard(const QString& body, QSizeF size, const QString& face = QString())
{
    VelmCard card{.kind = CardKind::text, .title = QStringLiteral("Plans"), .body = body};
    card.width = size.width();
    card.height = size.height();
    if (!face.isEmpty())
        card.face = face;
    return card;
}

class NativeCardViewTextFoot : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QDateTime now(QDate(2027, 3, 10), QTime(9, 0), QTimeZone::systemTimeZone());
        Clock::setOverride([now] { return fromDateTime(now); });
    }
    void TearDown() override
    {
        Clock::setOverride({});
        CardTheme::setDark(false);
    }
};

TEST_F(NativeCardViewTextFoot, ToDoListThatDoesNotFitCountsTheRowsLeftOut)
{
    QString body = QStringLiteral("Errands");
    for (int i = 0; i < 12; ++i)
        body += QStringLiteral("\n- [ ] item %1").arg(i);
    NativeCardView view(textCard(body, {260, 240}, QStringLiteral("todo")));
    drawTextCard(view);
    const qsizetype shown = view.todoBoxRects().size();
    ASSERT_GT(shown, 0);
    ASSERT_LT(shown, 12);
    ASSERT_TRUE(view.lastFootForTesting());
    EXPECT_EQ(view.lastFootForTesting()->right, L(QStringLiteral("还有 %d 项"), int(12 - shown)));

    // Under a resting pointer the add row takes the foot's left part; the count stays.
    view.pointerEntered();
    ASSERT_GE(view.addRowRect().center().y(), view.textFaceFootRect().top());
    drawTextCard(view);
    ASSERT_TRUE(view.lastFootForTesting());
    EXPECT_EQ(view.lastFootForTesting()->right, L(QStringLiteral("还有 %d 项"), int(12 - shown)));
    EXPECT_EQ(view.lastFootForTesting()->chips, 0);
    EXPECT_FALSE(view.lastTimeLabelForTesting());
    view.pointerLeft();

    // Tall enough for every row: the date again.
    VelmCard tall = view.card();
    tall.height = 900;
    view.sync(tall);
    drawTextCard(view);
    EXPECT_EQ(view.todoBoxRects().size(), 12);
    ASSERT_TRUE(view.lastFootForTesting());
    const QString date = view.lastFootForTesting()->right;
    EXPECT_FALSE(date.isEmpty()) << "the date";

    // A plain note with the same lines is no to-do list: nothing is counted.
    VelmCard plain = view.card();
    plain.face.reset();
    plain.height = 240;
    view.sync(plain);
    drawTextCard(view);
    ASSERT_TRUE(view.lastFootForTesting());
    EXPECT_EQ(view.lastFootForTesting()->right, date);
}

// The foot's date is kept while the face is drawn again and again; it still follows the
// clock when a new year makes the card's year worth showing.
TEST_F(NativeCardViewTextFoot, DateFollowsTheClockIntoANewYear)
{
    VelmCard card = textCard(QStringLiteral("Plans\nSome words."), {300, 240});
    card.createdAt = fromDateTime(QDateTime(QDate(2027, 3, 1), QTime(12, 0), QTimeZone::systemTimeZone()));
    NativeCardView view(card);
    drawTextCard(view);
    ASSERT_TRUE(view.lastFootForTesting());
    const QString thisYear = view.lastFootForTesting()->right;
    EXPECT_EQ(thisYear, TextCardFaceStyle::dateText(QDate(2027, 3, 1), QDate(2027, 3, 10), Localized::locale()));

    const QDateTime nextYear(QDate(2028, 1, 5), QTime(9, 0), QTimeZone::systemTimeZone());
    Clock::setOverride([nextYear] { return fromDateTime(nextYear); });
    drawTextCard(view);
    ASSERT_TRUE(view.lastFootForTesting());
    EXPECT_EQ(view.lastFootForTesting()->right,
              TextCardFaceStyle::dateText(QDate(2027, 3, 1), QDate(2028, 1, 5), Localized::locale()));
    EXPECT_NE(view.lastFootForTesting()->right, thisYear);
}

// A list just made holds one empty item, which the face does not draw as a row: nothing is
// left out, so the foot shows the date rather than a count.
TEST_F(NativeCardViewTextFoot, ANewListsEmptyItemIsNotCountedAsLeftOut)
{
    NativeCardView view(textCard(QStringLiteral("# 待办\n- [ ] "), {300, 260}, QStringLiteral("todo")));
    drawTextCard(view);
    ASSERT_TRUE(view.lastFootForTesting());
    EXPECT_FALSE(view.lastFootForTesting()->right.contains(L(QStringLiteral("还有 %d 项"), 1)))
        << view.lastFootForTesting()->right.toStdString();
}

TEST_F(NativeCardViewTextFoot, TimeLabelShowsTheNextTimeAndAnswersClicksAroundIt)
{
    VelmCard card = textCard(QStringLiteral("Plans\n明天 15:00 开会"), {300, 200});
    card.createdAt = Clock::now();
    NativeCardView view(card);
    drawTextCard(view);
    ASSERT_TRUE(view.lastTimeLabelForTesting());
    EXPECT_EQ(view.lastTimeLabelForTesting()->level, TimeLabel::Level::soon);
    const std::optional<QRectF> rect = view.timeLabelRectForTesting();
    ASSERT_TRUE(rect);
    EXPECT_EQ(rect->height(), TimeLabel::height);
    const QString source = view.lastTimeLabelForTesting()->source;
    EXPECT_FALSE(source.isEmpty());

    struct Case {
        const char* name;
        QPointF point;
        bool hits;
    };
    const Case cases[] = {
        {"on the label", rect->center(), true},
        {"2 points left of it", QPointF(rect->left() - 2, rect->center().y()), true},
        {"2 points below it", QPointF(rect->center().x(), rect->bottom() + 2), true},
        {"4 points left of it", QPointF(rect->left() - 4, rect->center().y()), false},
        {"4 points above it", QPointF(rect->center().x(), rect->top() - 4), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(view.timeLabelSource(c.point), c.hits ? std::optional(source) : std::nullopt);
    }

    // A click opens the time menu only where the label is big enough on screen to aim at.
    EXPECT_EQ(view.timeLabelUnder(rect->center()), source);
    view.scaleProvider = [] { return 0.4; };  // 18 points shown as 7.2
    EXPECT_FALSE(view.timeLabelUnder(rect->center()));
    view.scaleProvider = [] { return 0.5; };
    EXPECT_EQ(view.timeLabelUnder(rect->center()), source);
    view.scaleProvider = {};

    // Marked as no time in the note's recorded times, the label goes though the words stay.
    {
        VelmCard marked = view.card();
        marked.body = QStringLiteral("---\ntimes:\n  %1: not a time\n---\n").arg(source) + marked.body;
        view.sync(marked);
        drawTextCard(view);
        EXPECT_FALSE(view.lastTimeLabelForTesting());
        view.sync(card);
        drawTextCard(view);
        ASSERT_TRUE(view.lastTimeLabelForTesting());
    }

    // Once the words no longer name a time, the old place answers nothing.
    VelmCard changed = view.card();
    changed.body = QStringLiteral("Plans\nno time at all");
    view.sync(changed);
    drawTextCard(view);
    EXPECT_FALSE(view.lastTimeLabelForTesting());
    EXPECT_FALSE(view.timeLabelSource(rect->center()));

    // Quiet times show no label.
    VelmCard quiet = card;
    quiet.timesQuiet = true;
    view.sync(quiet);
    drawTextCard(view);
    EXPECT_FALSE(view.lastTimeLabelForTesting());
}

TEST_F(NativeCardViewTextFoot, CoverPictureComesFromTheNotesFirstPictureAndIsDrawnInItsPlace)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString library = temp.filePath(QStringLiteral("Library"));
    ASSERT_TRUE(QDir().mkpath(library + QStringLiteral("/.attachments")));
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(200, 30, 40));
    ASSERT_TRUE(picture.save(library + QStringLiteral("/.attachments/red.png")));

    VelmCard card = textCard(QStringLiteral("Trip\nWe went to the sea.\n![](.attachments/red.png)"), {300, 400});
    card.filePath = library + QStringLiteral("/Trip.md");
    NativeCardView view(card);
    view.callbacks.libraryRootProvider = [library] { return std::optional(library); };
    drawTextCard(view);
    ASSERT_TRUE(test::waitUntil([&] { return !view.shownCoverPicture().isNull(); }));
    const QImage face = drawTextCard(view);
    const std::optional<QRectF> cover = view.coverPictureRect();
    ASSERT_TRUE(cover);
    EXPECT_LT(cover->top(), 30) << "across the top, above the words";
    EXPECT_GT(cover->width(), view.frame().width() - 20);
    const QColor middle = face.pixelColor(cover->center().toPoint());
    EXPECT_GT(middle.red(), 150);
    EXPECT_LT(middle.green(), 80);

    // The same note as a to-do list shows its list only.
    VelmCard todo = view.card();
    todo.face = QStringLiteral("todo");
    view.sync(todo);
    drawTextCard(view);
    EXPECT_FALSE(view.coverPictureRect());

    // Without the picture line the picture goes at once.
    VelmCard without = card;
    without.body = QStringLiteral("Trip\nWe went to the sea.");
    view.sync(without);
    drawTextCard(view);
    EXPECT_TRUE(view.shownCoverPicture().isNull());
    EXPECT_FALSE(view.coverPictureRect());
}

}  // namespace
}  // namespace tivorel
