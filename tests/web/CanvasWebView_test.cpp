// The keys, zoom and find of a link card's live page.
#include "app/Localization.h"
#include "store/core/Preferences.h"
#include "tests/support/LocalPageServer.h"
#include "tests/support/TestPictures.h"
#include "tests/support/WaitUntil.h"
#include "web/views/CanvasWebView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEngineProfile>

#include <memory>

namespace tivorel {
namespace {

TEST(CanvasWebView, KeysMatchOnlyWithControlAloneOrControlAndShift)
{
    struct Case
    {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<PageKeyAction> action;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const QList<Case> cases = {
        {Qt::Key_F, ctrl, PageKeyAction::find},
        {Qt::Key_F, ctrlShift, std::nullopt},
        {Qt::Key_F, Qt::NoModifier, std::nullopt},
        {Qt::Key_F, ctrl | Qt::AltModifier, std::nullopt},
        {Qt::Key_R, ctrl, PageKeyAction::reloadOrStop},
        {Qt::Key_BracketLeft, ctrl, PageKeyAction::back},
        {Qt::Key_Escape, ctrlShift, PageKeyAction::back},
        {Qt::Key_Escape, ctrl, std::nullopt},
        {Qt::Key_BracketRight, ctrl, PageKeyAction::forward},
        {Qt::Key_Equal, ctrl, PageKeyAction::zoomIn},
        {Qt::Key_Plus, ctrlShift, PageKeyAction::zoomIn},
        {Qt::Key_Minus, ctrl, PageKeyAction::zoomOut},
        {Qt::Key_0, ctrl, PageKeyAction::zoomReset},
        {Qt::Key_S, ctrl, PageKeyAction::savePage},
        {Qt::Key_S, ctrlShift, PageKeyAction::saveSelection},
        {Qt::Key_S, Qt::NoModifier, std::nullopt},
        // The numeric keypad's keys are the keypad's, not the page's.
        {Qt::Key_Plus, ctrlShift | Qt::KeypadModifier, std::nullopt},
        {Qt::Key_Minus, ctrl | Qt::KeypadModifier, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.key | c.modifiers).toString().toStdString());
        EXPECT_EQ(CanvasWebView::keyAction(c.key, c.modifiers), c.action);
    }
}

TEST(CanvasWebView, ZoomKeysStayWithinHalfAndThreeAndApplyOnlyWhenTheCardFillsTheCanvas)
{
    QWebEngineProfile profile;
    CanvasWebView page(&profile);
    bool fills = true;
    QList<double> told;
    page.acceptsPageKeys = [&] { return fills; };
    page.onZoomChanged = [&](double zoom) { told << zoom; };

    page.setPageZoom(2.9, true);
    EXPECT_TRUE(page.handlePageKey(Qt::Key_Equal, Qt::ControlModifier));
    EXPECT_DOUBLE_EQ(page.pageZoom(), 3.0);
    page.setPageZoom(0.52, true);
    EXPECT_TRUE(page.handlePageKey(Qt::Key_Minus, Qt::ControlModifier));
    EXPECT_DOUBLE_EQ(page.pageZoom(), 0.5);
    EXPECT_TRUE(page.handlePageKey(Qt::Key_0, Qt::ControlModifier));
    EXPECT_DOUBLE_EQ(page.pageZoom(), 1.0);
    EXPECT_EQ(told, (QList<double>{3.0, 0.5, 1.0}));
    // Going back without history is still the page's key.
    EXPECT_TRUE(page.handlePageKey(Qt::Key_BracketLeft, Qt::ControlModifier));

    fills = false;
    EXPECT_FALSE(page.handlePageKey(Qt::Key_Equal, Qt::ControlModifier));
    EXPECT_FALSE(page.handlePageKey(Qt::Key_F, Qt::ControlModifier));
    EXPECT_FALSE(page.findBarIsOpen());
    EXPECT_DOUBLE_EQ(page.pageZoom(), 1.0);
}

TEST(CanvasWebView, FindSaysWhenThereIsNoMatchAndClosesWithItsBar)
{
    test::LocalPageServer server;
    server.pages.insert(QStringLiteral("/words"),
                        QStringLiteral("<!DOCTYPE html><html><head><title>Words</title></head>"
                                       "<body><p>the lighthouse keeper</p></body></html>"));
    QWebEngineProfile profile;
    CanvasWebView page(&profile);
    page.acceptsPageKeys = [] { return true; };
    page.resize(500, 400);
    page.show();
    bool loaded = false;
    QObject::connect(page.page(), &QWebEnginePage::loadFinished, &page, [&](bool ok) { loaded = ok; });
    page.page()->load(QUrl(server.address(QStringLiteral("/words"))));
    ASSERT_TRUE(test::waitUntil([&] { return loaded; }, 30000));

    ASSERT_TRUE(page.handlePageKey(Qt::Key_F, Qt::ControlModifier));
    ASSERT_TRUE(page.findBarIsOpen());
    auto* field = page.findChild<QLineEdit*>(QStringLiteral("pageFindField"));
    ASSERT_NE(field, nullptr);

    field->setText(QStringLiteral("albatross"));
    EXPECT_TRUE(test::waitUntil([&] { return page.findCounterText() == L(QStringLiteral("无结果")); }, 10000));
    field->setText(QStringLiteral("lighthouse"));
    EXPECT_TRUE(test::waitUntil([&] { return page.findCounterText().isEmpty(); }, 10000));
    field->setText(QStringLiteral("albatross"));
    ASSERT_TRUE(test::waitUntil([&] { return !page.findCounterText().isEmpty(); }, 10000));
    // An empty query clears the counter at once.
    field->clear();
    EXPECT_TRUE(page.findCounterText().isEmpty());

    page.closePageFind();
    EXPECT_FALSE(page.findBarIsOpen());
}

TEST(CanvasWebView, ThePagesMenuAndKeysKeepItsTextAndFetchPicturesOnlyFromTheWeb)
{
    test::LocalPageServer server;
    server.pages.insert(QStringLiteral("/log"),
                        QStringLiteral("<!DOCTYPE html><html><head><title>Log</title></head><body><nav>menu</nav>"
                                       "<article><pre>Wind   west.\n\n\n\nSea calm.</pre></article></body></html>"));
    const QByteArray pictureBytes("\x89PNG not really, but bytes");
    server.files.insert(QStringLiteral("/picture.png"), pictureBytes);
    QWebEngineProfile profile;
    CanvasWebView page(&profile);
    QStringList kept;
    QList<QByteArray> pictures;
    QStringList failures;
    page.onSavePage = [&](const QString& address, const QString& title, const QString& text) {
        kept << address << title << text;
    };
    QStringList selections;
    page.onSaveSelection = [&](const QString& text, const QString& address, const QString& title) {
        selections << text << address << title;
    };
    page.acceptsPageKeys = [] { return true; };
    page.onSaveImage = [&](const QByteArray& bytes) {
        pictures << bytes;
        return true;
    };
    page.onSaveImageFailed = [&](const QString& message) { failures << message; };
    bool loaded = false;
    QObject::connect(page.page(), &QWebEnginePage::loadFinished, &page, [&](bool ok) { loaded = ok; });
    const QString address = server.address(QStringLiteral("/log"));
    page.page()->load(QUrl(address));
    ASSERT_TRUE(test::waitUntil([&] { return loaded; }, 30000));

    std::unique_ptr<QMenu> menu(page.makePageMenu());
    EXPECT_NE(menu->findChild<QAction*>(QStringLiteral("savePageToCanvas")), nullptr);
    // Ctrl+S keeps the page, Ctrl+Shift+S its selected text.
    EXPECT_TRUE(page.handlePageKey(Qt::Key_S, Qt::ControlModifier));
    ASSERT_TRUE(test::waitUntil([&] { return !kept.isEmpty(); }, 10000));
    EXPECT_EQ(kept, (QStringList{address, QStringLiteral("Log"), QStringLiteral("Log\nWind west.\n\nSea calm.")}));
    bool selected = false;
    page.page()->runJavaScript(QStringLiteral("window.getSelection().selectAllChildren(document.querySelector('nav'))"),
                               [&](const QVariant&) { selected = true; });
    ASSERT_TRUE(test::waitUntil([&] { return selected; }, 10000));
    EXPECT_TRUE(page.handlePageKey(Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier));
    ASSERT_TRUE(test::waitUntil([&] { return !selections.isEmpty(); }, 10000));
    EXPECT_EQ(selections, (QStringList{QStringLiteral("menu"), address, QStringLiteral("Log")}));

    // A picture comes with the page as its referrer.
    page.saveImage(QUrl(server.address(QStringLiteral("/picture.png"))));
    ASSERT_TRUE(test::waitUntil([&] { return !pictures.isEmpty() || !failures.isEmpty(); }, 10000));
    EXPECT_EQ(pictures, QList<QByteArray>{pictureBytes});
    EXPECT_TRUE(server.heads.value(QStringLiteral("/picture.png")).contains(QStringLiteral("Referer: ") + address));

    // One that is not there, and one that is not on the web (never fetched).
    struct Case
    {
        QString picture;
        QString message;
    };
    const QList<Case> cases = {
        {server.address(QStringLiteral("/missing.png")), L(QStringLiteral("这张图没下载下来，稍后再试。"))},
        {QStringLiteral("file:///etc/hostname"), L(QStringLiteral("这种图存不了，可以截图放进来。"))},
        {QStringLiteral("data:image/png;base64,iVBORw0KGgo="), L(QStringLiteral("这种图存不了，可以截图放进来。"))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.picture.toStdString());
        failures.clear();
        page.saveImage(QUrl(c.picture));
        ASSERT_TRUE(test::waitUntil([&] { return !failures.isEmpty(); }, 10000));
        EXPECT_EQ(failures, QStringList{c.message});
    }
    EXPECT_EQ(pictures.size(), 1);
}

TEST(CanvasWebView, APictureThePointerRestsOnGetsAKeepButtonThatKeepsItThroughThePagesOwnPath)
{
    const QByteArray png = test::pngBytes(QSize(40, 30), Qt::darkCyan);
    test::LocalPageServer server;
    server.files.insert(QStringLiteral("/sea.png"), png);
    server.pages.insert(QStringLiteral("/gallery"),
                        QStringLiteral("<!DOCTYPE html><html><body style='margin:0'>"
                                       "<img id=big src='/sea.png' style='position:absolute;left:20px;top:20px;"
                                       "width:300px;height:200px'>"
                                       "<img id=small src='/sea.png' style='position:absolute;left:20px;top:300px;"
                                       "width:60px;height:60px'></body></html>"));
    QWebEngineProfile profile;
    CanvasWebView page(&profile);
    page.resize(600, 500);
    page.show();
    bool kept = true;
    QList<QByteArray> pictures;
    page.onSaveImage = [&](const QByteArray& bytes) {
        pictures << bytes;
        return kept;
    };
    bool loaded = false;
    QObject::connect(page.page(), &QWebEnginePage::loadFinished, &page, [&](bool ok) { loaded = ok; });
    page.page()->load(QUrl(server.address(QStringLiteral("/gallery"))));
    ASSERT_TRUE(test::waitUntil([&] { return loaded; }, 30000));

    // Resting on the large picture: the button stands over its top right corner.
    page.pointerRestsAt(QPoint(170, 120));
    ASSERT_TRUE(test::waitUntil([&] { return page.keepButton() && page.keepButton()->isVisible(); }, 10000));
    EXPECT_EQ(page.keepButtonPicture(), QUrl(server.address(QStringLiteral("/sea.png"))));
    EXPECT_TRUE(QRect(20, 20, 300, 200).contains(page.keepButton()->geometry()));
    EXPECT_EQ(page.keepButton()->text(), L(QStringLiteral("存到画布")));

    // Clicked, the picture is fetched and kept; the button says so.
    page.keepButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return page.keepPhase() == CanvasWebView::KeepPhase::saved; }, 10000));
    EXPECT_EQ(pictures, QList<QByteArray>{png});
    EXPECT_EQ(page.keepButton()->text(), L(QStringLiteral("已存")));
    // A keeping that makes no card says that instead.
    ASSERT_TRUE(test::waitUntil([&] { return page.keepPhase() == CanvasWebView::KeepPhase::ready; }, 10000));
    kept = false;
    page.keepButton()->click();
    ASSERT_TRUE(test::waitUntil([&] { return page.keepPhase() == CanvasWebView::KeepPhase::failed; }, 10000));
    EXPECT_EQ(page.keepButton()->text(), L(QStringLiteral("没存上")));

    // A picture drawn too small to be worth it gets none, and the button goes.
    page.pointerRestsAt(QPoint(50, 330));
    EXPECT_TRUE(test::waitUntil([&] { return !page.keepButton()->isVisible(); }, 10000));
}

TEST(CanvasWebView, TheSelectionsHandleKeepsTheTextOnAClickAndTellsWhereItWasLetGoAfterADrag)
{
    test::LocalPageServer server;
    server.pages.insert(QStringLiteral("/notes"),
                        QStringLiteral("<!DOCTYPE html><html><head><title>Notes</title></head><body>"
                                       "<p id=p>the tide turns at noon</p></body></html>"));
    QWebEngineProfile profile;
    CanvasWebView page(&profile);
    page.resize(600, 400);
    page.show();
    QStringList kept;
    page.onSaveSelection = [&](const QString& text, const QString&, const QString&) { kept << text; };
    QStringList dropped;
    QList<QPoint> droppedAt;
    page.onSelectionDropped = [&](const QString& text, const QString& address, const QString& title, QPoint at) {
        dropped << text + u'|' + address + u'|' + title;
        droppedAt << at;
    };
    bool loaded = false;
    QObject::connect(page.page(), &QWebEnginePage::loadFinished, &page, [&](bool ok) { loaded = ok; });
    page.page()->load(QUrl(server.address(QStringLiteral("/notes"))));
    ASSERT_TRUE(test::waitUntil([&] { return loaded; }, 30000));
    const auto select = [&page] {
        page.page()->runJavaScript(QStringLiteral("window.getSelection().selectAllChildren(document.getElementById('p'))"));
        return test::waitUntil([&] { return page.selectionHandle() && page.selectionHandle()->isVisible(); }, 10000);
    };
    const auto pageSelection = [&page] {
        std::optional<QString> text;
        page.page()->runJavaScript(QStringLiteral("window.getSelection().toString()"),
                                   [&](const QVariant& v) { text = v.toString(); });
        EXPECT_TRUE(test::waitUntil([&] { return text.has_value(); }, 10000));
        return text.value_or(QStringLiteral("?"));
    };

    // A click keeps the text; the page's selection and the handle go.
    ASSERT_TRUE(select());
    QTest::mouseClick(page.selectionHandle(), Qt::LeftButton);
    EXPECT_EQ(kept, QStringList{QStringLiteral("the tide turns at noon")});
    EXPECT_FALSE(page.selectionHandle()->isVisible());
    EXPECT_TRUE(test::waitUntil([&] { return pageSelection().isEmpty(); }, 10000));

    // Dragged and let go, it says where, and keeps nothing itself.
    ASSERT_TRUE(select());
    QWidget* handle = page.selectionHandle();
    const QPoint start = handle->rect().center();
    const QPoint end = start + QPoint(-200, 60);
    QMouseEvent press(QEvent::MouseButtonPress, start, handle->mapToGlobal(start), Qt::LeftButton, Qt::LeftButton, {});
    QApplication::sendEvent(handle, &press);
    QMouseEvent move(QEvent::MouseMove, end, handle->mapToGlobal(end), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(handle, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, end, handle->mapToGlobal(end), Qt::LeftButton, Qt::NoButton, {});
    QApplication::sendEvent(handle, &release);
    EXPECT_EQ(dropped, QStringList{QStringLiteral("the tide turns at noon|") + server.address(QStringLiteral("/notes")) +
                                   QStringLiteral("|Notes")});
    EXPECT_EQ(droppedAt, QList<QPoint>{handle->mapToGlobal(end)});
    EXPECT_EQ(kept.size(), 1);
    EXPECT_TRUE(test::waitUntil([&] { return pageSelection().isEmpty(); }, 10000));

    // Without a way to keep it, no handle is offered.
    page.onSaveSelection = {};
    page.page()->runJavaScript(QStringLiteral("window.getSelection().selectAllChildren(document.getElementById('p'))"));
    EXPECT_TRUE(test::waitUntil([&] { return !pageSelection().isEmpty(); }, 10000));
    EXPECT_FALSE(page.selectionHandle()->isVisible());
}

TEST(CanvasWebView, TheKeepButtonHonoursTheSiteSwitchInThePagesMenuAndCountsCardPoints)
{
    const QByteArray png = test::pngBytes(QSize(40, 30), Qt::darkGreen);
    test::LocalPageServer server;
    server.files.insert(QStringLiteral("/reef.png"), png);
    server.pages.insert(QStringLiteral("/reef"),
                        QStringLiteral("<!DOCTYPE html><html><body style='margin:0'>"
                                       "<img src='/reef.png' style='position:absolute;left:20px;top:20px;"
                                       "width:300px;height:200px'>"
                                       "<img src='/reef.png' style='position:absolute;left:20px;top:300px;"
                                       "width:60px;height:60px'></body></html>"));
    QTemporaryDir folder;
    Preferences preferences(folder.filePath(QStringLiteral("settings.ini")));
    QWebEngineProfile profile;
    CanvasWebView page(&profile);
    page.setKeepSitePreferences(&preferences);
    page.resize(600, 500);
    page.show();
    page.onSaveImage = [](const QByteArray&) { return true; };
    bool loaded = false;
    QObject::connect(page.page(), &QWebEnginePage::loadFinished, &page, [&](bool ok) { loaded = ok; });
    page.page()->load(QUrl(server.address(QStringLiteral("/reef"))));
    ASSERT_TRUE(test::waitUntil([&] { return loaded; }, 30000));
    const QString site = page.url().host();
    ASSERT_EQ(page.pageSite(), site);

    const auto switchItem = [&page]() -> std::optional<QString> {
        std::unique_ptr<QMenu> menu(page.makePageMenu());
        for (QAction* action : menu->actions()) {
            if (action->objectName() == u"toggleSiteKeep")
                return action->text();
        }
        return std::nullopt;
    };
    const auto chooseSwitch = [&page] {
        std::unique_ptr<QMenu> menu(page.makePageMenu());
        for (QAction* action : menu->actions()) {
            if (action->objectName() == u"toggleSiteKeep")
                action->trigger();
        }
    };
    page.pointerRestsAt(QPoint(170, 120));
    ASSERT_TRUE(test::waitUntil([&] { return page.keepButton() && page.keepButton()->isVisible(); }, 10000));
    EXPECT_EQ(switchItem(), L("在 %@ 上不显示「存到画布」", site));

    // Switched off for the site: the button goes at once, the choice is kept, the item turns.
    chooseSwitch();
    EXPECT_FALSE(page.keepButton()->isVisible());
    EXPECT_EQ(preferences.webImageKeepOffSites(), QStringList{site});
    EXPECT_FALSE(page.keepButtonMayShow());
    EXPECT_EQ(switchItem(), L("在 %@ 上显示「存到画布」", site));

    // Switched on again, resting on the picture brings it back.
    chooseSwitch();
    EXPECT_TRUE(preferences.webImageKeepOffSites().isEmpty());
    page.pointerRestsAt(QPoint(170, 121));
    ASSERT_TRUE(test::waitUntil([&] { return page.keepButton()->isVisible(); }, 10000));

    // Far out on the canvas a picture small on screen is large in card points: the small one
    // gets the button once the canvas is at 2 %.
    page.canvasMagnification = [] { return 0.02; };
    page.pointerRestsAt(QPoint(50, 330));
    ASSERT_TRUE(test::waitUntil([&] { return page.keepButton()->isVisible() && page.keepButton()->y() >= 300; }, 10000));

    // Without a picture-keeping card there is no switch to offer.
    page.onSaveImage = {};
    EXPECT_EQ(switchItem(), std::nullopt);
}

}  // namespace
}  // namespace tivorel
