// The app as it ships starts without the web engine and the PDF library: each is loaded, through
// its module, when a person first opens what needs it, and what the module makes is one of the
// app's own classes (one metaobject, so the canvas reaches it by qobject_cast).
#include "app/FeatureModules.h"
#include "app/Localization.h"
#include "canvas/cardview/faces/PDFFirstPage.h"
#include "canvas/live/LivePDFSessions.h"
#include "canvas/live/LiveWebPage.h"
#include "canvas/live/LiveWebSessions.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "tests/app/ShippedAppTest.h"
#include "tests/support/LocalPageServer.h"
#include "tests/support/TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QScopeGuard>

namespace tivorel {
namespace {

// Whether a shared library whose file name starts with `name` is mapped into this process.
bool mapped(const QString& name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    if (!maps.open(QIODevice::ReadOnly))
        return false;
    const QByteArray needle = QByteArray("/") + name.toUtf8();
    return maps.readAll().contains(needle);
}

const QStringList webEngineLibraries{QStringLiteral("libQt6WebEngineCore"), QStringLiteral("libQt6Quick.so"),
                                     QStringLiteral("libQt6Qml.so"), QStringLiteral("libtivorel_webengine")};
const QStringList pdfLibraries{QStringLiteral("libQt6Pdf.so"), QStringLiteral("libtivorel_pdf")};

using ModulesApp = test::ShippedAppTest;

TEST_F(ModulesApp, TheWebEngineComesWithTheFirstLivePageAndNotBefore)
{
    for (const QString& library : webEngineLibraries + pdfLibraries)
        EXPECT_FALSE(mapped(library)) << qPrintable(library) << " loaded before anything needed it";
    EXPECT_EQ(document().webSessions, nullptr);

    test::LocalPageServer server;
    ASSERT_TRUE(server.isListening());
    server.pages.insert(QStringLiteral("/quay"),
                        QStringLiteral("<!DOCTYPE html><html><head><title>Quay</title></head><body>ropes</body></html>"));
    const QString address = server.address(QStringLiteral("/quay"));
    NativeCardView* view = addCardAndWaitForItsView(VelmCard{.kind = CardKind::link, .title = QStringLiteral("Quay"),
                                                             .body = address, .x = 900, .y = 500, .width = 420,
                                                             .height = 320});
    ASSERT_NE(view, nullptr);
    // Resting on the canvas, a link card needs no engine.
    EXPECT_FALSE(mapped(QStringLiteral("libQt6WebEngineCore")));

    scroll()->showCanvas(view->sceneBoundingRect().center());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, onScreen(view, QPointF(view->frame().width() / 2, 60)));
    LiveWebPage* page = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (page = qobject_cast<LiveWebPage*>(view->liveWidget())) != nullptr; }));
    ASSERT_TRUE(test::waitUntil([&] { return app->store().card(view->card().id)->previewTitle == QStringLiteral("Quay"); },
                                30000));
    for (const QString& library : webEngineLibraries)
        EXPECT_TRUE(mapped(library)) << qPrintable(library) << " not loaded for the page";
    // The page and its sessions were made in the module from the app's own classes.
    ASSERT_NE(document().webSessions, nullptr);
    EXPECT_EQ(document().webSessions->metaObject()->superClass(), &LiveWebSessions::staticMetaObject);
    EXPECT_EQ(page->metaObject()->superClass(), &LiveWebPage::staticMetaObject);
    // A page does not bring the PDF library.
    for (const QString& library : pdfLibraries)
        EXPECT_FALSE(mapped(library)) << qPrintable(library);
}

TEST_F(ModulesApp, ThePDFLibraryComesWithTheFirstPDFCard)
{
    for (const QString& library : pdfLibraries)
        EXPECT_FALSE(mapped(library)) << qPrintable(library) << " loaded before anything needed it";

    const QString pdfPath = QDir(storage.path()).filePath(QStringLiteral("Downloads/ledger.pdf"));
    QDir().mkpath(QFileInfo(pdfPath).path());
    {
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QSizeF(300, 400), QPageSize::Point));
        QPainter p(&writer);
        p.drawText(QPointF(100, 100), QStringLiteral("one"));
        writer.newPage();
        p.drawText(QPointF(100, 100), QStringLiteral("two"));
    }
    app->store().library().addingFiles().addFile(pdfPath, QPointF(400, 300));
    std::optional<QUuid> id;
    QString cardFile;
    ASSERT_TRUE(test::waitUntil([&] {
        for (const VelmCard& card : app->store().cards())
            if (card.filePath && QFileInfo(*card.filePath).fileName() == QLatin1String("ledger.pdf")) {
                id = card.id;
                cardFile = *card.filePath;
            }
        return id && document().cardViews().contains(*id);
    }));
    // Its face shows the first page, drawn by the PDF library the module brought.
    ASSERT_TRUE(test::waitUntil([&] {
        const std::optional<PDFFirstPage::Page> page = PDFFirstPage::cached(cardFile);
        return page && page->pageCount == 2 && !page->image.isNull();
    }, 20000));
    for (const QString& library : pdfLibraries)
        EXPECT_TRUE(mapped(library)) << qPrintable(library);

    // Opened, it reads live in a view the module made.
    document().activateCard(*id);
    NativeCardView* view = document().cardViews().value(*id);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(view->liveWidget(), nullptr) << "an active PDF card reads live";
    ASSERT_NE(document().pdfSessions, nullptr);
    EXPECT_EQ(document().pdfSessions->metaObject()->superClass(), &LivePDFSessions::staticMetaObject);
    EXPECT_TRUE(test::waitUntil([&] { return view->liveWidget()->isVisible(); }));
    // Nor does a PDF bring the web engine.
    EXPECT_FALSE(mapped(QStringLiteral("libQt6WebEngineCore")));
}

// What Qt said while a test ran.
QStringList heardFromQt;
QtMessageHandler earlierHandler = nullptr;
void listenToQt(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    heardFromQt << message;
    if (earlierHandler)
        earlierHandler(type, context, message);
}

// The cards' private scheme is registered by the module itself, after the application object
// exists: the engine must still take it as a scheme of its own (secure, one origin per card),
// not as an unknown one it warns about and serves anyway.
TEST_F(ModulesApp, AnHTMLCardsPageLoadsUnderTheCardsSchemeRegisteredByTheModule)
{
    heardFromQt.clear();
    earlierHandler = qInstallMessageHandler(listenToQt);
    const auto restore = qScopeGuard([] { qInstallMessageHandler(earlierHandler); });

    const QString pagePath = QDir(storage.path()).filePath(QStringLiteral("Downloads/tide.html"));
    ASSERT_TRUE(test::writeFile(pagePath, "<!DOCTYPE html><html><head><title>Tide</title></head><body>high water</body></html>"));
    app->store().library().addingFiles().addFile(pagePath, QPointF(400, 300));
    std::optional<QUuid> id;
    ASSERT_TRUE(test::waitUntil([&] {
        for (const VelmCard& card : app->store().cards())
            if (card.filePath && QFileInfo(*card.filePath).fileName() == QLatin1String("tide.html"))
                id = card.id;
        return id && document().cardViews().contains(*id);
    }));
    NativeCardView* view = document().cardViews().value(*id);
    document().openOnDoubleClick(*id);
    ASSERT_NE(view->liveWidget(), nullptr) << "an HTML card that fills the canvas shows its page";
    // The engine's own view, known here only by its class name and properties.
    QWidget* engineView = nullptr;
    for (QWidget* child : view->liveWidget()->findChildren<QWidget*>())
        if (QLatin1String(child->metaObject()->className()) == QLatin1String("QWebEngineView"))
            engineView = child;
    ASSERT_NE(engineView, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return engineView->property("title").toString() == QLatin1String("Tide"); }, 30000))
        << qPrintable(engineView->property("title").toString());
    EXPECT_EQ(engineView->property("url").toUrl().scheme(), QLatin1String("tivorel-card"));
    for (const QString& message : std::as_const(heardFromQt)) {
        EXPECT_FALSE(message.contains(QLatin1String("registerScheme"), Qt::CaseInsensitive)) << qPrintable(message);
        EXPECT_FALSE(message.contains(QLatin1String("initialized from a plugin"))) << qPrintable(message);
    }
}

TEST_F(ModulesApp, AModuleThatCannotBeOpenedIsToldToThePersonWithItsReason)
{
    const QString reason = QStringLiteral("libtivorel_webengine.so is in none of: /nowhere");
    tellModuleMissing(&app->store(), L("网页"), reason);
    ASSERT_TRUE(app->store().notice().has_value());
    EXPECT_TRUE(app->store().notice()->title.contains(L("网页")));
    EXPECT_TRUE(app->store().notice()->message.contains(reason));
}

}  // namespace
}  // namespace tivorel
