// Renaming a card where its name stands, and how a resting name too long for its row ends.
#include "canvas/cardview/faces/CardTitleField.h"

#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/logic/CardChrome.h"
#include "tests/canvas/CanvasTestCards.h"
#include "tests/support/WaitUntil.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QTest>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::cardOf;

TEST(CardTitleField, ANameFadesOnlyWhenItOverflowsAWideEnoughRestingRow)
{
    struct Case
    {
        const char* name;
        double row, text;
        bool editing, fades;
    };
    const Case cases[] = {
        {"fits", 120, 80, false, false},
        {"one point wider is rounding", 120, 121, false, false},
        {"two points wider fades", 120, 122, false, true},
        {"a row as narrow as the fade never fades", 26, 400, false, false},
        {"a row a little wider than the fade does", 27, 400, false, true},
        {"never while renaming", 120, 400, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CardTitleField::showsOverflowFade(c.row, c.text, c.editing), c.fades) << c.name;
    EXPECT_DOUBLE_EQ(CardTitleField::fadeStart(104), 0.75) << "the last 26 points fade";
}

// The field on a shown window beside another field that can take the focus.
struct FieldWindow
{
    QWidget window;
    CardTitleField* field = new CardTitleField(&window);
    QLineEdit* other = new QLineEdit(&window);
    QStringList commits;
    int cancels = 0;
    FieldWindow()
    {
        other->move(0, 40);
        // As a card does: a report ends the editing.
        field->onCommit = [this](const QString& text) {
            commits << text;
            field->endEditing();
        };
        field->onCancel = [this] {
            ++cancels;
            field->endEditing();
        };
        window.show();
        window.activateWindow();
        (void)QTest::qWaitForWindowActive(&window);
    }
};

TEST(CardTitleField, ReturnEscapeAndLeavingEachReportOnce)
{
    struct Case
    {
        const char* name;
        std::function<void(FieldWindow&)> act;
        QStringList commits;
        int cancels;
    };
    const QList<Case> cases = {
        {"return commits the typed name", [](FieldWindow& w) {
             QTest::keyClicks(w.field, QStringLiteral("Plan"));
             QTest::keyClick(w.field, Qt::Key_Return);
         }, {QStringLiteral("Plan")}, 0},
        {"return on an empty field commits the empty text", [](FieldWindow& w) {
             QTest::keyClick(w.field, Qt::Key_Backspace);
             QTest::keyClick(w.field, Qt::Key_Enter);
         }, {QString()}, 0},
        {"escape cancels", [](FieldWindow& w) {
             QTest::keyClicks(w.field, QStringLiteral("Plan"));
             QTest::keyClick(w.field, Qt::Key_Escape);
         }, {}, 1},
        {"moving the focus commits", [](FieldWindow& w) {
             QTest::keyClicks(w.field, QStringLiteral("Plan"));
             w.other->setFocus(Qt::TabFocusReason);
         }, {QStringLiteral("Plan")}, 0},
    };
    for (const Case& c : cases) {
        FieldWindow w;
        w.field->beginEditing(QStringLiteral("Old"));
        ASSERT_TRUE(w.field->hasFocus()) << c.name;
        EXPECT_EQ(w.field->selectedText(), QStringLiteral("Old")) << c.name << ": all selected, so typing replaces it";
        c.act(w);
        EXPECT_EQ(w.commits, c.commits) << c.name;
        EXPECT_EQ(w.cancels, c.cancels) << c.name;
        EXPECT_FALSE(w.field->isEditing()) << c.name;
        // Whatever happens to the focus later is no second report.
        w.other->setFocus(Qt::TabFocusReason);
        w.field->setFocus(Qt::TabFocusReason);
        w.other->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(w.commits, c.commits) << c.name;
        EXPECT_TRUE(w.field->isReadOnly()) << c.name;
    }

    FieldWindow bare;
    bare.field->onCommit = nullptr;
    bare.field->beginEditing(QStringLiteral("Old"));
    QTest::keyClick(bare.field, Qt::Key_Return);
    EXPECT_EQ(bare.field->text(), QStringLiteral("Old")) << "a name is one line, owner or not";
}

// A card with a name of its own in its header, on a shown canvas.
struct NamedCard
{
    QGraphicsScene scene;
    QGraphicsView view{&scene};
    NativeCardView* card;
    QStringList renames;
    explicit NamedCard(const QString& name)
    {
        VelmCard record = cardOf(CardKind::file);
        record.title = name;
        card = new NativeCardView(record);
        card->callbacks.onRenameCard = [this](QUuid, QString typed) { renames << typed; };
        scene.addItem(card);
        view.resize(500, 400);
        view.show();
        view.centerOn(card);
        view.activateWindow();
        (void)QTest::qWaitForWindowActive(&view);
    }
};

TEST(CardTitleField, TheCardIsRenamedInItsHeader)
{
    NamedCard named(QStringLiteral("Report"));
    NativeCardView* card = named.card;
    ASSERT_TRUE(card->headerTitleShown());
    card->beginRenaming();
    CardTitleField* field = card->titleField();
    ASSERT_TRUE(field);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->selectedText(), QStringLiteral("Report"));
    // The field lies over the name's row of the header.
    const CardHeaderRow row = placeHeaderRow(card->frame().width(), card->currentLayout().headerHeight, false, 14);
    const QRectF placed = field->graphicsProxyWidget()->geometry();
    EXPECT_TRUE(placed.contains(row.typeLabel.center())) << "the field covers the resting name";
    EXPECT_LT(placed.height(), 30);

    QTest::keyClicks(field, QStringLiteral("Plan"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(named.renames, QStringList{QStringLiteral("Plan")});
    EXPECT_FALSE(card->isRenaming());
    EXPECT_FALSE(card->titleField());

    // Escape keeps the old name; so does leaving an unchanged one.
    card->beginRenaming();
    QTest::keyClicks(card->titleField(), QStringLiteral("Other"));
    QTest::keyClick(card->titleField(), Qt::Key_Escape);
    card->beginRenaming();
    named.scene.setFocusItem(nullptr);
    EXPECT_FALSE(card->isRenaming()) << "leaving the field ends renaming";
    EXPECT_EQ(named.renames, QStringList{QStringLiteral("Plan")});

    // Leaving the field with a new name renames once.
    card->beginRenaming();
    QTest::keyClicks(card->titleField(), QStringLiteral("Budget"));
    named.scene.setFocusItem(nullptr);
    QTest::qWait(0);
    EXPECT_EQ(named.renames, (QStringList{QStringLiteral("Plan"), QStringLiteral("Budget")}));
}

// Draws the card as the canvas does at zoom 1.
QImage render(NativeCardView& view)
{
    QImage image(view.frame().size().toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    QStyleOptionGraphicsItem option;
    view.paint(&painter, &option, nullptr);
    return image;
}

// The strongest ink over the ground in a column band of the name's row.
int inkIn(const QImage& image, const QRectF& row, double from, double to)
{
    const QColor ground = CardTheme::cardSurface();
    int most = 0;
    for (int y = int(row.top()); y < int(row.bottom()); ++y)
        for (int x = int(from); x < int(to); ++x) {
            const QColor c = image.pixelColor(x, y);
            most = std::max(most, std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                                      std::abs(c.blue() - ground.blue()));
        }
    return most;
}

TEST(CardTitleField, ALongRestingNameFadesOutWithoutAnEllipsis)
{
    VelmCard record = cardOf(CardKind::file);
    record.title = QStringLiteral("MMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMMM");
    NativeCardView card(record);
    ASSERT_TRUE(card.headerTitleShown());
    const CardHeaderRow row = placeHeaderRow(card.frame().width(), card.currentLayout().headerHeight, false, 14);
    const QImage image = render(card);
    const QRectF label = row.typeLabel;
    EXPECT_GT(inkIn(image, label, label.left(), label.left() + 30), 150) << "the name starts in full ink";
    EXPECT_GT(inkIn(image, label, label.right() - 30, label.right() - 22), 90) << "still inked before the fade";
    EXPECT_LT(inkIn(image, label, label.right() - 1, label.right() + 12), 40)
        << "faded out at the row's end and nothing drawn past it";
}

}  // namespace
}  // namespace tivorel
