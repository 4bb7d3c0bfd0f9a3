// The app as it ships: a note typed into where it lies shows the pictures of its picture
// lines (only those inside the library), and an empty link card asks for its address from
// its menu.
#include "app/Localization.h"
#include "canvas/cardview/NativeCardViewTextEdit.h"
#include "store/content/CardContentHost.h"
#include "tests/app/ShippedAppTest.h"

#include <QApplication>
#include <QImage>
#include <QInputDialog>
#include <QMenu>
#include <QTimer>

namespace tivorel {
namespace {

using CardViewPicturesApp = test::ShippedAppTest;

NativeCardViewTextEdit* inPlaceEditorOf(NativeCardView* view)
{
    return view ? static_cast<NativeCardViewTextEdit*>(view->inPlaceEditor()) : nullptr;
}

TEST_F(CardViewPicturesApp, ANoteTypedInPlaceShowsItsPicturesFromTheLibraryOnly)
{
    VelmStore& store = app->store();
    const QString outside = QDir(storage.path()).filePath(QStringLiteral("outside.png"));
    ASSERT_TRUE(QImage(30, 30, QImage::Format_RGB32).save(outside));
    const QUuid id = static_cast<CardContentHost&>(store).appendTextCard(
        QStringLiteral("Harbour\n![boats](boats.png)\n![secret](") + outside + QStringLiteral(")\nend"), QPointF(100, 100),
        std::nullopt, std::nullopt);
    ASSERT_TRUE(test::waitUntil([&] { return store.card(id) && store.card(id)->filePath; }));
    const QString folder = QFileInfo(*store.card(id)->filePath).absolutePath();
    ASSERT_TRUE(QImage(120, 60, QImage::Format_RGB32).save(QDir(folder).filePath(QStringLiteral("boats.png"))));

    NativeCardView* view = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (view = document().cardViews().value(id)) != nullptr; }));
    store.setSelectedID(id);
    viewport()->setFocus();
    QTest::keyClick(viewport(), Qt::Key_Return);
    NativeCardViewTextEdit* editor = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (editor = inPlaceEditorOf(view)) != nullptr; }));
    ASSERT_TRUE(test::waitUntil([&] { return editor->pictures().size() == 1; }));
    EXPECT_EQ(editor->pictures().first().line, 1);
    EXPECT_EQ(editor->pictures().first().size, QSizeF(120, 60));
}

TEST_F(CardViewPicturesApp, AnEmptyLinkCardTakesItsAddressFromItsMenu)
{
    VelmStore& store = app->store();
    VelmCard link{.kind = CardKind::link, .width = 300, .height = 200};
    QList<VelmCard> cards = store.cards();
    cards << link;
    store.setCards(cards);
    ASSERT_TRUE(test::waitUntil([&] { return document().cardViews().contains(link.id); }));

    std::unique_ptr<QMenu> menu(document().cardMenu(link.id, nullptr));
    QAction* type = nullptr;
    for (QAction* a : menu->actions())
        if (a->text() == L(QStringLiteral("输入网址或搜索")))
            type = a;
    ASSERT_NE(type, nullptr);
    ASSERT_TRUE(type->isEnabled());
    // The person types the address into the question and accepts it.
    QTimer answering;
    answering.setInterval(20);
    QObject::connect(&answering, &QTimer::timeout, [&answering] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* question = qobject_cast<QInputDialog*>(w); question && question->isVisible()) {
                answering.stop();
                question->setTextValue(QStringLiteral("https://example.com/harbour"));
                question->accept();
            }
    });
    answering.start();
    type->trigger();
    answering.stop();
    EXPECT_EQ(store.card(link.id)->body, QStringLiteral("https://example.com/harbour"));
}

}  // namespace
}  // namespace tivorel
