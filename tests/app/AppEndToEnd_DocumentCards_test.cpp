// Document cards as the app as it ships shows them: an HTML card's face pictures its page, its
// scripts run only once the person allows them for that card, and an active PDF card reads
// live in place and keeps where the person was reading.
#include "app/AppComposition.h"
#include "app/Localization.h"
#include "app/NoteExport.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "store/core/VelmStore.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "web/htmlcard/HTMLCardSandbox.h"
#include "window/MainWindow.h"
#include "writing/export/ExportNotice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPdfWriter>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineUrlScheme>
#include <QWebEngineView>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

void registerCardSchemeBeforeDocumentsApp()
{
    if (QWebEngineUrlScheme::schemeByName(QByteArrayLiteral("tivorel-card")).name().isEmpty())
        HTMLCardSandbox::registerScheme();
}
Q_CONSTRUCTOR_FUNCTION(registerCardSchemeBeforeDocumentsApp)

struct DocumentCardsApp
{
    test::TempStorage storage;
    AppComposition app{QDir(storage.path()).absolutePath()};

    DocumentCardsApp()
    {
        app.showAndRaise();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    }
    ~DocumentCardsApp() { app.store().flushPersistence(); }

    NativeCanvasDocument* document() const { return app.canvas().document(); }

    // Adds the file as a card and answers its view once the canvas shows it.
    NativeCardView* addCard(const QString& path, QPointF at)
    {
        app.store().library().addingFiles().addFile(path, at);
        const QString name = QFileInfo(path).fileName();
        std::optional<QUuid> id;
        test::waitUntil([&] {
            for (const VelmCard& card : app.store().cards())
                if (card.filePath && QFileInfo(*card.filePath).fileName() == name)
                    id = card.id;
            return id && document()->cardViews().contains(*id);
        });
        return id ? document()->cardViews().value(*id) : nullptr;
    }
};

TEST(AppEndToEndDocumentCards, AnHTMLCardShowsAPictureAndRunsScriptsOnlyOnceAllowed)
{
    DocumentCardsApp f;
    const QString path = QDir(f.storage.path()).filePath(QStringLiteral("Downloads/counter.html"));
    ASSERT_TRUE(test::writeFile(path, "<!DOCTYPE html><html><head><title>Counter</title></head>"
                                      "<body><h1>Counter</h1><div style='background:#c33;height:120px'></div>"
                                      "<script>document.title = 'counting';</script></body></html>"));
    NativeCardView* view = f.addCard(path, QPointF(300, 300));
    ASSERT_NE(view, nullptr);
    const QUuid id = view->card().id;

    EXPECT_EQ(view->htmlFace().title(), QStringLiteral("Counter"));
    EXPECT_TRUE(view->htmlFace().hasScripts());
    ASSERT_TRUE(test::waitUntil([&] { return !view->htmlFace().picture().isNull(); }, 30000))
        << "failed: " << view->htmlFace().failedToPicture();

    // Opened, the page asks before its script runs.
    f.document()->openOnDoubleClick(id);
    ASSERT_NE(view->liveWidget(), nullptr);
    auto* page = view->liveWidget()->findChild<QWebEngineView*>();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return page->page()->title() == QLatin1String("Counter"); }, 30000));
    auto* allow = view->liveWidget()->findChild<QPushButton*>(QStringLiteral("htmlScriptsToggle"));
    ASSERT_NE(allow, nullptr);
    EXPECT_TRUE(allow->isVisible());
    QTest::mouseClick(allow, Qt::LeftButton);
    EXPECT_TRUE(test::waitUntil([&] { return page->page()->title() == QLatin1String("counting"); }, 30000));

    // Closed and opened again, the card remembers.
    QPointer<QWidget> gone(view->liveWidget());
    f.document()->openOnDoubleClick(id);
    ASSERT_TRUE(test::waitUntil([&] { return gone.isNull(); }));
    f.document()->openOnDoubleClick(id);
    ASSERT_NE(view->liveWidget(), nullptr);
    auto* reopened = view->liveWidget()->findChild<QWebEngineView*>();
    ASSERT_NE(reopened, nullptr);
    EXPECT_TRUE(test::waitUntil([&] { return reopened->page()->title() == QLatin1String("counting"); }, 30000));
}

TEST(AppEndToEndDocumentCards, AnActivePDFCardReadsLiveAndKeepsItsPlace)
{
    DocumentCardsApp f;
    const QString pdfPath = QDir(f.storage.path()).filePath(QStringLiteral("Downloads/report.pdf"));
    QDir().mkpath(QFileInfo(pdfPath).path());
    {
        QPdfWriter writer(pdfPath);
        writer.setPageSize(QPageSize(QSizeF(300, 400), QPageSize::Point));
        QPainter p(&writer);
        for (int i = 0; i < 4; ++i) {
            if (i > 0)
                writer.newPage();
            p.drawText(QPointF(100, 100), QString::number(i + 1));
        }
    }
    const QString notePath = QDir(f.storage.path()).filePath(QStringLiteral("Downloads/aside.html"));
    ASSERT_TRUE(test::writeFile(notePath, "<p>aside</p>"));
    NativeCardView* pdfView = f.addCard(pdfPath, QPointF(300, 300));
    NativeCardView* other = f.addCard(notePath, QPointF(900, 300));
    ASSERT_NE(pdfView, nullptr);
    ASSERT_NE(other, nullptr);
    const QUuid id = pdfView->card().id;

    f.document()->activateCard(id);
    auto* live = qobject_cast<QPdfView*>(pdfView->liveWidget());
    ASSERT_NE(live, nullptr) << "an active PDF card reads live";
    ASSERT_TRUE(test::waitUntil([&] { return live->isVisible(); }));
    live->pageNavigator()->jump(2, QPointF(0, 0));

    // Another card becomes active: the view stays, and the card keeps the page.
    f.document()->activateCard(other->card().id);
    EXPECT_EQ(pdfView->liveWidget(), live);
    EXPECT_EQ(f.app.store().card(id)->pdfPageIndex, 2);

    // Back to it, the same view at the same page.
    f.document()->activateCard(id);
    EXPECT_EQ(pdfView->liveWidget(), live);
    EXPECT_EQ(live->pageNavigator()->currentPage(), 2);

    // Another card that fills the canvas covers the live view; it shows again once that card rests.
    f.document()->openOnDoubleClick(other->card().id);
    ASSERT_TRUE(other->fillsCanvas());
    EXPECT_TRUE(test::waitUntil([&] { return !live->isVisible(); }));
    f.document()->openOnDoubleClick(other->card().id);
    EXPECT_TRUE(test::waitUntil([&] { return live->isVisible(); }));
}

TEST(AppEndToEndDocumentCards, AFailedExportSaysWhyAndRetriesTheSameExport)
{
    DocumentCardsApp f;
    auto* notice = f.app.window().findChild<ExportNotice*>();
    ASSERT_NE(notice, nullptr);
    const QString folder = QDir(f.storage.path()).filePath(QStringLiteral("Exports"));
    const QString path = QDir(folder).filePath(QStringLiteral("tide.pdf"));

    // The folder chosen is gone by the time the note is written.
    NoteExport::write(*notice, path, QStringLiteral("# Tide table"), std::nullopt);
    auto* message = f.app.window().findChild<QLabel*>(QStringLiteral("exportNoticeMessage"));
    auto* retry = f.app.window().findChild<QPushButton*>(QStringLiteral("exportNoticeRetry"));
    ASSERT_NE(message, nullptr);
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(message->isVisible());
    EXPECT_TRUE(message->text().startsWith(L(QStringLiteral("没能导出：%@"), QString()))) << message->text().toStdString();
    ASSERT_TRUE(retry->isVisible());

    // Once it is back, Retry writes the same note to the same place.
    ASSERT_TRUE(QDir().mkpath(folder));
    QTest::mouseClick(retry, Qt::LeftButton);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(message->text(), L(QStringLiteral("已导出「%@」"), QStringLiteral("tide.pdf")));
    EXPECT_FALSE(retry->isVisible());
    // The capsule closes on its own a few seconds after a success.
    EXPECT_TRUE(test::waitUntil([&] { return !message->isVisible(); }, ExportNotice::hideDoneAfterMs + 5000));
}

}  // namespace
}  // namespace tivorel
