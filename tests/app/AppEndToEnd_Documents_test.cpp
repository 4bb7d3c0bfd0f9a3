// The app as it ships: a note leaves as a PDF through File > Export as PDF and the card's
// menu, saved where the person chooses in the save panel.
#include "app/AppComposition.h"
#include "app/Localization.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvasScrollView.h"
#include "canvas/host/NativeCanvas.h"
#include "store/content/CardContentHost.h"
#include "store/core/VelmStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "web/htmlcard/HTMLCardSandbox.h"
#include "window/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// The app's main() takes the card scheme before the application object exists; so does this.
void registerCardSchemeAsTheAppDoes()
{
    HTMLCardSandbox::registerScheme();
}
Q_CONSTRUCTOR_FUNCTION(registerCardSchemeAsTheAppDoes)

QString pdfText(const QString& path)
{
    QProcess reader;
    reader.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return QStringLiteral("<pdftotext failed>");
    return QString::fromUtf8(reader.readAllStandardOutput()).simplified();
}

QFileDialog* openSavePanel()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("pdfExportPanel") && w->isVisible())
            return qobject_cast<QFileDialog*>(w);
    return nullptr;
}

// Chooses `path` in the save panel the command opened, as a person would.
void saveAs(const QString& path)
{
    QFileDialog* panel = nullptr;
    ASSERT_TRUE(test::waitUntil([&] { return (panel = openSavePanel()) != nullptr; }));
    panel->selectFile(path);
    static_cast<QDialog*>(panel)->accept();  // what the Save button does
}

struct DocumentsApp
{
    test::TempStorage storage;
    AppComposition app{QDir(storage.path()).absolutePath()};

    DocumentsApp()
    {
        app.showAndRaise();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    }
    QAction* exportCommand()
    {
        QMenu* file = app.window().menuBar()->findChild<QMenu*>(QStringLiteral("fileMenu"));
        emit file->aboutToShow();
        return file->findChild<QAction*>(QStringLiteral("exportAsPDF"));
    }
    QUuid note(const QString& body)
    {
        CardContentHost& host = app.store();
        return host.appendTextCard(body, QPointF(100, 100), std::nullopt, std::nullopt);
    }
};

TEST(AppEndToEndDocuments, TheSelectedNoteExportsToAPDFThatSaysWhatItSays)
{
    DocumentsApp f;
    VelmStore& store = f.app.store();
    const QUuid id = f.note(QStringLiteral("# Tide table\nHigh water at **six**, low water at `noon`.\n- [ ] moor the boat"));
    store.setSelectedID(std::nullopt);
    QAction* command = f.exportCommand();
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->isEnabled()) << "nothing is selected";

    store.setSelectedID(id);
    command = f.exportCommand();
    ASSERT_TRUE(command->isEnabled());
    command->trigger();
    const QString path = QDir(f.storage.path()).filePath(QStringLiteral("tide.pdf"));
    saveAs(path);
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(path); }));
    EXPECT_EQ(pdfText(path), QStringLiteral("Tide table High water at six, low water at noon. ☐ moor the boat"));
    auto* notice = f.app.window().findChild<QLabel*>(QStringLiteral("exportNoticeMessage"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->text(), L(QStringLiteral("已导出「%@」"), QStringLiteral("tide.pdf")));
    store.flushPersistence();
}

TEST(AppEndToEndDocuments, TheCardMenuOffersExportForNotesOnly)
{
    DocumentsApp f;
    VelmStore& store = f.app.store();
    const QUuid id = f.note(QStringLiteral("Only this line"));
    QList<VelmCard> cards = store.cards();
    const VelmCard picture{.kind = CardKind::image, .title = QStringLiteral("p"), .body = QStringLiteral("/nowhere.png"),
                           .width = 200, .height = 200};
    cards << picture;
    store.setCards(cards);
    NativeCanvasDocument* document = f.app.canvas().document();
    const auto exportItem = [](QMenu& menu) -> QAction* {
        for (QAction* a : menu.actions())
            if (a->text() == L(QStringLiteral("导出为 PDF…")))
                return a;
        return nullptr;
    };
    std::unique_ptr<QMenu> pictureMenu(document->cardMenu(picture.id, nullptr));
    EXPECT_EQ(exportItem(*pictureMenu), nullptr);
    std::unique_ptr<QMenu> noteMenu(document->cardMenu(id, nullptr));
    QAction* item = exportItem(*noteMenu);
    ASSERT_NE(item, nullptr);
    item->trigger();
    const QString path = QDir(f.storage.path()).filePath(QStringLiteral("line.pdf"));
    saveAs(path);
    ASSERT_TRUE(test::waitUntil([&] { return QFile::exists(path); }));
    EXPECT_EQ(pdfText(path), QStringLiteral("Only this line"));
    store.flushPersistence();
}

// An HTML card that fills the canvas shows its page over the card, in its sandbox; its
// scripts do not run, and the page goes when the card rests again.
TEST(AppEndToEndDocuments, AnHTMLCardShowsItsPageWhileItFillsTheCanvas)
{
    DocumentsApp f;
    VelmStore& store = f.app.store();
    const QString folder = QDir(f.storage.path()).filePath(QStringLiteral("Pages"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("harbour.html"));
    QFile page(path);
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("<!DOCTYPE html><html><head><title>Harbour</title></head><body><p id=p>still</p>"
               "<script>document.title = 'script ran';</script></body></html>");
    page.close();
    VelmCard card{.kind = CardKind::file, .title = QStringLiteral("harbour.html"), .body = QStringLiteral("harbour.html"),
                  .width = 300, .height = 200};
    card.filePath = path;
    QList<VelmCard> cards = store.cards();
    cards << card;
    store.setCards(cards);
    NativeCanvasDocument* document = f.app.canvas().document();
    ASSERT_TRUE(test::waitUntil([&] { return document->cardViews().contains(card.id); }));
    NativeCardView* view = document->cardViews().value(card.id);
    EXPECT_EQ(view->liveWidget(), nullptr);

    document->openOnDoubleClick(card.id);
    QWidget* live = view->liveWidget();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->parentWidget(), f.app.canvas().scrollView()->viewport());
    EXPECT_EQ(live->geometry(), f.app.canvas().scrollView()->mapFromScene(view->liveContentSceneRect()).boundingRect());
    // The page sits under the bar that asks about its scripts.
    auto* shown = live->findChild<QWebEngineView*>();
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return shown->page()->title() == QLatin1String("Harbour"); }, 30000))
        << shown->page()->title().toStdString();
    EXPECT_EQ(shown->page()->url(), HTMLCardSandbox::address(card.id, path));

    QPointer<QWidget> gone(live);
    document->openOnDoubleClick(card.id);
    EXPECT_EQ(view->liveWidget(), nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return gone.isNull(); }));
    store.flushPersistence();
}

}  // namespace
}  // namespace tivorel
