// What a paste puts on a canvas over a real store: each kind the clipboard can hold becomes its
// card with its file in the canvas folder, and what cannot be kept makes no card.
#include "app/Localization.h"
#include "store/capture/VelmStore_Capture.h"
#include "store/content/VelmStore_CardCopying.h"
#include "tests/canvas/LibraryCanvas.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace tivorel {
namespace {

using test::LibraryCanvas;

std::unique_ptr<QMimeData> clipboardText(const QString& text)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setText(text);
    return mime;
}

std::unique_ptr<QMimeData> clipboardPicture(const QImage& picture)
{
    auto mime = std::make_unique<QMimeData>();
    mime->setImageData(picture);
    return mime;
}

QString fileText(const std::optional<QString>& path)
{
    QFile file(path.value_or(QString()));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST(ClipboardCapture, EachKindOnTheClipboardBecomesItsCard)
{
    LibraryCanvas c;
    const QString folder = c.folderOf(std::nullopt);
    QImage screenshot(64, 32, QImage::Format_RGB32);
    screenshot.fill(Qt::darkCyan);

    struct Case
    {
        const char* name;
        std::function<std::unique_ptr<QMimeData>()> clipboard;
        CardKind kind;
        std::function<void(const VelmCard&)> check;
    };
    const Case cases[] = {
        {"text", [] { return clipboardText(QStringLiteral("  Buy oat milk\nand bread \n")); }, CardKind::text,
         [&](const VelmCard& card) {
             EXPECT_EQ(card.body, QStringLiteral("Buy oat milk\nand bread"));
             EXPECT_EQ(QFileInfo(card.filePath.value_or(QString())).absolutePath(), folder);
             EXPECT_TRUE(card.filePath.value_or(QString()).endsWith(QLatin1String(".md")));
             EXPECT_TRUE(fileText(card.filePath).contains(QLatin1String("Buy oat milk")));
             EXPECT_EQ(c.store->undoManager().undoActionName(), L("粘贴文字"));
         }},
        {"a web address", [] { return clipboardText(QStringLiteral("https://example.org/news?id=4")); },
         CardKind::link,
         [&](const VelmCard& card) {
             EXPECT_EQ(card.body, QStringLiteral("https://example.org/news?id=4"));
             EXPECT_EQ(card.title, QStringLiteral("example.org"));
             EXPECT_EQ(card.source, QStringLiteral("example.org"));
             EXPECT_EQ(QSizeF(card.width, card.height), VelmStore_Capture::kLinkCardSize);
             EXPECT_EQ(QFileInfo(card.filePath.value_or(QString())).fileName(), QStringLiteral("example.org.webloc"));
             EXPECT_TRUE(fileText(card.filePath).contains(QLatin1String("https://example.org/news?id=4")));
             EXPECT_EQ(c.store->undoManager().undoActionName(), L("粘贴链接"));
         }},
        {"a bare domain name", [] { return clipboardText(QStringLiteral(" \n example.com \n")); }, CardKind::link,
         [](const VelmCard& card) {
             EXPECT_EQ(card.body, QStringLiteral("http://example.com"));
             EXPECT_EQ(card.title, QStringLiteral("example.com"));
         }},
        {"a sentence naming a domain", [] { return clipboardText(QStringLiteral("see example.com today")); },
         CardKind::text,
         [](const VelmCard& card) { EXPECT_EQ(card.body, QStringLiteral("see example.com today")); }},
        {"a picture", [&] { return clipboardPicture(screenshot); }, CardKind::image,
         [&](const VelmCard& card) {
             EXPECT_EQ(card.title, L("新收藏的图片"));
             EXPECT_EQ(card.filePath, std::optional<QString>(card.body));
             EXPECT_EQ(QFileInfo(card.body).absoluteFilePath(),
                       QFileInfo(folder + QLatin1Char('/') + L("粘贴的图片") + QStringLiteral(".png")).absoluteFilePath());
             EXPECT_EQ(QImage(card.body).size(), screenshot.size());
             EXPECT_EQ(c.store->undoManager().undoActionName(), L("粘贴图片"));
         }},
        {"a second picture", [&] { return clipboardPicture(screenshot); }, CardKind::image,
         [&](const VelmCard& card) {
             EXPECT_EQ(QFileInfo(card.body).fileName(), L("粘贴的图片") + QStringLiteral(" 2.png"));
         }},
    };
    double x = 0;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const QSet<QUuid> before = c.cardIDs();
        const QPointF at(x += 400, 100);
        EXPECT_TRUE(c.store->capture().captureClipboard(k.clipboard().get(), at));
        const QList<VelmCard> added = c.cardsAddedSince(before);
        ASSERT_EQ(added.size(), 1);
        EXPECT_EQ(added.first().kind, k.kind);
        EXPECT_EQ(QPointF(added.first().x, added.first().y), at);
        k.check(added.first());
    }
}

TEST(ClipboardCapture, ACopiedCardComesBackAsACopyBesideIt)
{
    const VelmCard original{.kind = CardKind::text, .body = QStringLiteral("Copied words"), .x = 100, .y = 200,
                            .width = 300, .height = 220};
    LibraryCanvas c({original});
    const std::unique_ptr<QMimeData> copied(VelmStore_CardCopying::cardContent(original));
    const QSet<QUuid> before = c.cardIDs();
    ASSERT_TRUE(c.store->capture().captureClipboard(copied.get(), std::nullopt));
    const QList<VelmCard> added = c.cardsAddedSince(before);
    ASSERT_EQ(added.size(), 1);
    EXPECT_NE(added.first().id, original.id);
    EXPECT_EQ(added.first().body, original.body);
    EXPECT_EQ(QPointF(added.first().x, added.first().y), QPointF(124, 224));
    EXPECT_TRUE(fileText(added.first().filePath).contains(QLatin1String("Copied words")));
}

// A copied card record can come from any program; one naming a file outside the library is
// not taken, so nothing of that file is copied in or pointed at.
TEST(ClipboardCapture, ACopiedCardNamingAFileOutsideTheLibraryIsNotTaken)
{
    LibraryCanvas c;
    const QString secret = c.storage.filePath(QStringLiteral("outside/secret.txt"));
    ASSERT_TRUE(test::writeFile(secret, "private"));
    const VelmCard forged{.kind = CardKind::file, .title = QStringLiteral("secret"), .body = secret, .width = 200,
                          .height = 100, .filePath = secret};
    const std::unique_ptr<QMimeData> copied(VelmStore_CardCopying::cardContent(forged));
    const QSet<QUuid> before = c.cardIDs();
    c.store->capture().captureClipboard(copied.get(), QPointF(0, 0));
    for (const VelmCard& card : c.cardsAddedSince(before)) {
        EXPECT_NE(card.filePath, std::optional<QString>(secret));
        EXPECT_NE(card.kind, CardKind::file);
    }
}

TEST(ClipboardCapture, APictureThatCannotBeWrittenMakesNoCardAndSaysWhy)
{
    const QUuid trips = QUuid::createUuid();
    LibraryCanvas c({}, {VelmBoard::make(trips, QStringLiteral("Trips"))});
    c.store->setActiveBoardID(trips);
    // The canvas folder has become a plain file, so nothing can be written into it.
    const QString folder = c.folderOf(trips);
    ASSERT_FALSE(folder.isEmpty());
    ASSERT_TRUE(QDir(folder).removeRecursively());
    ASSERT_TRUE(test::writeFile(folder, "in the way"));
    QImage screenshot(16, 16, QImage::Format_RGB32);
    screenshot.fill(Qt::red);
    const QSet<QUuid> before = c.cardIDs();
    EXPECT_TRUE(c.store->capture().captureClipboard(clipboardPicture(screenshot).get(), QPointF(0, 0)));
    EXPECT_TRUE(c.cardsAddedSince(before).isEmpty());
    EXPECT_EQ(c.notice(), L("没能放进来：%@", L("图片没能写进画布文件夹。")));
}

TEST(ClipboardCapture, NothingUsableOnTheClipboardAddsNothing)
{
    LibraryCanvas c;
    const QSet<QUuid> before = c.cardIDs();
    EXPECT_FALSE(c.store->capture().captureClipboard(clipboardText(QStringLiteral(" \n\t")).get(), std::nullopt));
    EXPECT_FALSE(c.store->capture().captureClipboard(std::make_unique<QMimeData>().get(), std::nullopt));
    EXPECT_TRUE(c.cardsAddedSince(before).isEmpty());
}

}  // namespace
}  // namespace tivorel
