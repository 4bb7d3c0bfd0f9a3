#include "app/AppComposition.h"
#include "tests/app/ShippedAppTest.h"
#include "app/Localization.h"
#include "app/TivorelAppDelegate.h"
#include "canvas/model/NativeCanvasStoreModel.h"
#include "store/core/UndoManager.h"
#include "store/records/VelmBoard.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QContextMenuEvent>
#include <QDialog>
#include <QJsonArray>
#include <QLabel>
#include <QMessageBox>
#include <QJsonDocument>
#include <QMenuBar>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// The app as it ships, on a temporary library, driven with real input events.
class AppEndToEnd : public test::ShippedAppTest
{
public:
    QString defaultCanvasFolder() const { return app->store().library().canvasFolders().boardFolderURL(std::nullopt).value_or(QString()); }

    static QString read(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    // The card view made after the ones known before.
    NativeCardView* newView(const QSet<QUuid>& before) const
    {
        for (NativeCardView* view : document().cardViews())
            if (!before.contains(view->card().id))
                return view;
        return nullptr;
    }

    QSet<QUuid> shownIDs() const
    {
        QSet<QUuid> ids;
        for (const QUuid& id : document().cardViews().keys())
            ids.insert(id);
        return ids;
    }

    void TestBody() override {}
};

// A note typed on the canvas draws its to-do as a box; a click on the box ticks it in the file.
TEST_F(AppEndToEnd, ANoteTypedOnTheCanvasTicksItsToDoInTheFile)
{
    const QSet<QUuid> before = shownIDs();
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, QPoint(150, 450));
    NativeCardView* view = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (view = newView(before)) && view->isEditingInPlace(); }));
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("Errands"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, QStringLiteral("- [ ] buy milk"));
    QTest::keyClick(editor, Qt::Key_Escape);
    ASSERT_TRUE(test::waitUntil([&] { return !view->isEditingInPlace(); }));
    EXPECT_EQ(view->face(), CardFace::textFace);

    const QString file = QDir(defaultCanvasFolder()).filePath(QStringLiteral("Errands.md"));
    ASSERT_TRUE(test::waitUntil([&] { return read(file).contains(QStringLiteral("- [ ] buy milk")); }, 8000))
        << read(file).toStdString();

    // The new card has finished coming in, as a person would see it before clicking.
    ASSERT_TRUE(test::waitUntil([&] { return view->effectiveOpacity() == 1.0; }));
    const QList<QRectF> boxes = view->todoBoxRects();
    ASSERT_EQ(boxes.size(), 1);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, boxes.first().center()));
    EXPECT_TRUE(test::waitUntil([&] { return read(file).contains(QStringLiteral("- [x] buy milk")); }, 8000))
        << read(file).toStdString();
}

// Lost far from the cards at a strange zoom, the View menu's keys bring them back.
TEST_F(AppEndToEnd, ZoomKeysBringTheCardsBack)
{
    NativeCanvasScrollView* scroll = app->canvas().scrollView();
    scroll->setMagnification(0.4, QPointF(0, 0));
    scroll->centerOn(QPointF(90000, 90000));
    const auto anyCardInView = [&] {
        const QRectF visible = scroll->unobscuredDocumentRect();
        for (NativeCardView* view : document().cardViews())
            if (visible.intersects(view->sceneBoundingRect()))
                return true;
        return false;
    };
    ASSERT_FALSE(anyCardInView());

    QTest::keyClick(&app->window(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(test::waitUntil([&] { return std::abs(scroll->magnification() - 1.0) < 1e-6; }));
    QTest::keyClick(&app->window(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_TRUE(test::waitUntil(anyCardInView));
}

// Dragged in from the file manager or a browser: a file, a folder, a picture and a link each
// become a card where they were dropped.
TEST_F(AppEndToEnd, DroppedFilesFoldersPicturesAndLinksBecomeCardsWhereDropped)
{
    const QString outside = QDir(storage.path()).filePath(QStringLiteral("Downloads"));
    ASSERT_TRUE(QDir().mkpath(outside + QStringLiteral("/Trip photos")));
    {
        QFile notes(outside + QStringLiteral("/Minutes.txt"));
        ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
        notes.write("Minutes of the meeting\n");
        QFile inFolder(outside + QStringLiteral("/Trip photos/readme.txt"));
        ASSERT_TRUE(inFolder.open(QIODevice::WriteOnly));
        inFolder.write("photos to come\n");
    }
    QImage photo(60, 40, QImage::Format_RGB32);
    photo.fill(Qt::darkGreen);
    ASSERT_TRUE(photo.save(outside + QStringLiteral("/Beach.png")));

    struct Case
    {
        const char* name;
        QList<QUrl> urls;
        QPoint at;  // in the canvas's viewport
    };
    const Case cases[] = {
        {"a file", {QUrl::fromLocalFile(outside + QStringLiteral("/Minutes.txt"))}, QPoint(500, 200)},
        {"a folder", {QUrl::fromLocalFile(outside + QStringLiteral("/Trip photos"))}, QPoint(900, 200)},
        {"a picture", {QUrl::fromLocalFile(outside + QStringLiteral("/Beach.png"))}, QPoint(500, 550)},
        {"a link", {QUrl(QStringLiteral("https://example.org/article"))}, QPoint(900, 550)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QSet<QUuid> before = shownIDs();
        QMimeData mime;
        mime.setUrls(c.urls);
        // As the window system delivers a drag: it enters, moves, then drops.
        QDragEnterEvent enter(c.at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDragMoveEvent move(c.at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &move);
        QDropEvent drop(QPointF(c.at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());

        NativeCardView* view = nullptr;
        ASSERT_TRUE(test::waitUntil([&] { return (view = newView(before)) != nullptr; }));
        // It comes in with a small lift, then stands centred where it was dropped.
        const auto centre = [&] { return onScreen(view, QRectF(QPointF(0, 0), view->frame().size()).center()); };
        EXPECT_TRUE(test::waitUntil([&] { return (centre() - c.at).manhattanLength() <= 1; }))
            << centre().x() << "," << centre().y();
    }
}

// A drop the canvas cannot make a card of is refused, and the window says why.
TEST_F(AppEndToEnd, ARefusedDropSaysWhyInAnAlert)
{
    QMimeData mime;
    mime.setData(QStringLiteral("image/png"), QByteArray("not a picture"));
    const QPoint at(600, 400);
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport(), &enter);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport(), &drop);
    QMessageBox* notice = nullptr;
    EXPECT_TRUE(test::waitUntil([&] {
        notice = app->window().findChild<QMessageBox*>(QStringLiteral("noticeAlert"));
        return notice && notice->isVisible() && !notice->text().isEmpty();
    }));
}

// What a person could notice after choosing a menu item: the cards and canvases, what is
// selected and shown, the undo step, the clipboard, the window's title, the view, a notice,
// a toast, a question asked, a hand-off to another program, the app winding down.
class Observed final : public QObject
{
    Q_OBJECT

public:
    explicit Observed(AppComposition& app)
        : m_app(app)
    {
        QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "handOff");
        // A folder shown in the file manager is handed to the system like a mail.
        QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "handOff");
        connect(&app.delegate(), &TivorelAppDelegate::quitFinished, this, [this] { m_events << QStringLiteral("quit"); });
        // A question the item asks is answered "cancel", as a person changing their mind.
        m_dialogs.setInterval(20);
        connect(&m_dialogs, &QTimer::timeout, this, [this] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                m_events << QStringLiteral("asked: ") + QString::fromLatin1(modal->metaObject()->className());
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->reject();
                else
                    modal->close();
            }
        });
        m_dialogs.start();
    }
    ~Observed() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }

    QString state() const
    {
        VelmStore& store = m_app.store();
        QJsonArray cards;
        for (const VelmCard& card : store.cards())
            cards.append(card.toJson());
        QJsonArray boards;
        for (const VelmBoard& board : store.boards())
            boards.append(board.toJson());
        const NativeCanvasScrollView* scroll = m_app.canvas().scrollView();
        const QRectF shown = scroll->unobscuredDocumentRect();
        QStringList parts{
            QString::fromUtf8(QJsonDocument(cards).toJson(QJsonDocument::Compact)),
            QString::fromUtf8(QJsonDocument(boards).toJson(QJsonDocument::Compact)),
            store.activeBoardID().value_or(QUuid()).toString(),
            m_app.canvasModel().selectedID().value_or(QUuid()).toString(),
            QString::number(m_app.canvasModel().multiSelection().size()),
            store.undoManager().undoActionName() + u'|' + QString::number(store.undoManager().canUndo()),
            clipboard(),
            m_app.window().windowTitle(),
            QString::number(scroll->magnification(), 'f', 3),
            QString::number(std::round(shown.x())) + u',' + QString::number(std::round(shown.y())),
            store.notice() ? QStringLiteral("notice") : QString(),
            store.toast() ? store.toast()->id.toString() : QString(),
            m_events.join(u';'),
            fillingCard(),
            // Where the keys go (the search field, say), and whether the sidebar is shown.
            QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(),
            QString::number(m_app.window().sidebarShown()),
        };
        return parts.join(u'\n');
    }

    // The card that fills the canvas, its own page open or shown large; none most of the time.
    QString fillingCard() const
    {
        for (const NativeCardView* view : m_app.canvas().document()->cardViews())
            if (view->fillsCanvas())
                return view->card().id.toString();
        return {};
    }

    static QString clipboard()
    {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        return mime ? mime->formats().join(u',') + mime->text() : QString();
    }

public slots:
    void handOff(const QUrl& url) { m_events << QStringLiteral("handed off: ") + url.scheme(); }

private:
    AppComposition& m_app;
    QTimer m_dialogs;
    QStringList m_events;
};

// The leaf items of a menu and its submenus, by their place, so that a fresh app can find the
// same item again.
QList<QList<int>> enabledItems(QMenu* menu, QList<int> path = {})
{
    QList<QList<int>> items;
    const QList<QAction*> actions = menu->actions();
    for (int i = 0; i < actions.size(); ++i) {
        QAction* action = actions[i];
        // Choosing what is already chosen (the card's present colour) is no change to look for.
        if (action->isSeparator() || !action->isEnabled() || !action->isVisible() ||
            (action->isCheckable() && action->isChecked()))
            continue;
        if (QMenu* sub = action->menu()) {
            // A submenu fills itself as it opens.
            emit sub->aboutToShow();
            items << enabledItems(sub, path + QList<int>{i});
        } else {
            items << path + QList<int>{i};
        }
    }
    return items;
}

QAction* itemAt(QMenu* menu, const QList<int>& path)
{
    QAction* action = menu->actions().value(path.first());
    if (!action || path.size() == 1)
        return action;
    emit action->menu()->aboutToShow();
    return itemAt(action->menu(), path.mid(1));
}

QString nameOf(QMenu* menu, const QList<int>& path)
{
    QAction* action = itemAt(menu, path);
    return action ? action->text() : QStringLiteral("?");
}

// Every item a menu offers, chosen on a fresh app each, changes something a person would notice.
void everyItemChangesSomething(const std::function<QMenu*(AppEndToEnd&)>& open, AppEndToEnd& first)
{
    QMenu* menu = open(first);
    ASSERT_NE(menu, nullptr);
    const QList<QList<int>> items = enabledItems(menu);
    menu->close();
    for (const QList<int>& path : items) {
        AppEndToEnd fresh;
        fresh.SetUp();
        Observed observed(*fresh.app);
        QMenu* again = open(fresh);
        ASSERT_NE(again, nullptr);
        QAction* action = itemAt(again, path);
        ASSERT_NE(action, nullptr);
        const QString name = action->text();
        const QString before = observed.state();
        action->trigger();
        again->close();
        EXPECT_TRUE(test::waitUntil([&] { return observed.state() != before; }, 2000))
            << "nothing changed after choosing " << name.toStdString();
        fresh.TearDown();
    }
}

// The menu a right click opens, as a person opens it: the press and release, then the
// context-menu request the window system makes of them.
QMenu* rightClickAt(AppEndToEnd& t, QPoint at)
{
    QTest::mouseClick(t.viewport(), Qt::RightButton, {}, at);
    if (!QApplication::activePopupWidget()) {
        QContextMenuEvent request(QContextMenuEvent::Mouse, at, t.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(t.viewport(), &request);
    }
    QMenu* menu = nullptr;
    test::waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) != nullptr; }, 2000);
    return menu;
}

QMenu* cardMenuOfTheWelcomeCard(AppEndToEnd& t)
{
    const QList<NativeCardView*> views = t.document().cardViews().values();
    if (views.isEmpty())
        return nullptr;
    NativeCardView* card = views.first();
    test::waitUntil([&] { return card->effectiveOpacity() == 1.0; });
    return rightClickAt(t, t.onScreen(card, QPointF(card->frame().width() / 2, card->frame().height() - 20)));
}

QMenu* canvasMenu(AppEndToEnd& t)
{
    // Far from the welcome card, which stands near the top left.
    return rightClickAt(t, QPoint(t.viewport()->width() - 80, t.viewport()->height() - 80));
}

TEST_F(AppEndToEnd, EveryItemOfACardsMenuChangesSomething)
{
    QMenu* menu = cardMenuOfTheWelcomeCard(*this);
    ASSERT_NE(menu, nullptr);
    QStringList offered;
    for (const QList<int>& path : enabledItems(menu))
        offered << nameOf(menu, path);
    for (const QString& expected : {L("重命名…"), L("制作副本"), L("删除卡片")})
        EXPECT_TRUE(offered.contains(expected)) << expected.toStdString() << " in " << offered.join(u", ").toStdString();
    menu->close();
    everyItemChangesSomething(cardMenuOfTheWelcomeCard, *this);
}

TEST_F(AppEndToEnd, EveryItemOfTheEmptyCanvasMenuChangesSomething)
{
    QMenu* menu = canvasMenu(*this);
    ASSERT_NE(menu, nullptr);
    QStringList offered;
    for (const QList<int>& path : enabledItems(menu))
        offered << nameOf(menu, path);
    EXPECT_TRUE(offered.contains(L("新建文本卡片")) || offered.contains(L("新建文本"))) << offered.join(u", ").toStdString();
    menu->close();
    everyItemChangesSomething(canvasMenu, *this);

    // With something on the clipboard the menu offers to paste it, and pasting makes a card.
    QGuiApplication::clipboard()->setText(QStringLiteral("Words from elsewhere"));
    menu = canvasMenu(*this);
    ASSERT_NE(menu, nullptr);
    offered.clear();
    for (const QList<int>& path : enabledItems(menu))
        offered << nameOf(menu, path);
    EXPECT_TRUE(offered.contains(L("粘贴"))) << offered.join(u", ").toStdString();
    menu->close();
    everyItemChangesSomething(canvasMenu, *this);
    QGuiApplication::clipboard()->clear();
}

// Ctrl+V puts what was copied elsewhere on the canvas as a card.
TEST_F(AppEndToEnd, PastingTextMakesACardOfIt)
{
    QGuiApplication::clipboard()->setText(QStringLiteral("Words from elsewhere"));
    const QSet<QUuid> before = shownIDs();
    QTest::keyClick(&app->window(), Qt::Key_V, Qt::ControlModifier);
    NativeCardView* view = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (view = newView(before)) != nullptr; }));
    EXPECT_EQ(view->card().body.trimmed(), QStringLiteral("Words from elsewhere"));
    QGuiApplication::clipboard()->clear();
}

TEST_F(AppEndToEnd, EveryEnabledItemOfTheMenuBarChangesSomething)
{
    const auto menuOfTheBar = [](AppEndToEnd& t, int i) -> QMenu* {
        QAction* action = t.app->window().menuBar()->actions().value(i);
        return action ? action->menu() : nullptr;
    };
    const int count = int(app->window().menuBar()->actions().size());
    ASSERT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
        SCOPED_TRACE(menuOfTheBar(*this, i)->objectName().toStdString());
        everyItemChangesSomething(
            [i, menuOfTheBar](AppEndToEnd& t) {
                // The welcome card in hand, so the Cards menu has something to act on.
                const QList<NativeCardView*> views = t.document().cardViews().values();
                if (!views.isEmpty()) {
                    NativeCardView* card = views.first();
                    test::waitUntil([&] { return card->effectiveOpacity() == 1.0; });
                    QTest::mouseClick(t.viewport(), Qt::LeftButton, {},
                                      t.onScreen(card, QPointF(card->frame().width() / 2, card->frame().height() - 20)));
                }
                QMenu* menu = menuOfTheBar(t, i);
                // Its items take their enabled state as the menu opens.
                if (menu)
                    emit menu->aboutToShow();
                return menu;
            },
            *this);
    }
}

}  // namespace
}  // namespace tivorel

#include "AppEndToEnd_test.moc"
