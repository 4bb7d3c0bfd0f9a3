// Cards the phone syncs into the capture inbox and takes away again, over a real store on a
// library: files and pages come in under the phone's ids, names from the phone stay inside the
// inbox's folder, and deletions find the card by the phone's id.
#include "app/Localization.h"
#include "store/capture/VelmStore_Capture.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "tests/canvas/LibraryCanvas.h"
#include "tests/support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::LibraryCanvas;
using Capture = VelmStore_Capture::InboxCapture;
using Block = CapturedPage::Block;

QByteArray pngBytes()
{
    QImage picture(8, 8, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

CapturedPage pageOf(const QList<Block>& blocks)
{
    return CapturedPage{.id = QUuid::createUuid(), .createdAt = QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)),
                        .blocks = blocks};
}

TEST(PhoneArrivals, NamesFromThePhoneStayInsideTheirFolder)
{
    struct Case
    {
        const char* name;
        QString given;
        QString expected;
    };
    const Case cases[] = {
        {"plain", QStringLiteral("Report.pdf"), QStringLiteral("Report.pdf")},
        {"climbing", QStringLiteral("../../notes.txt"), QStringLiteral("notes.txt")},
        {"a slash in the extension", QStringLiteral("x./../../evil"), QStringLiteral("evil")},
        {"a Windows path", QStringLiteral("C:\\Users\\me\\plan.docx"), QStringLiteral("plan.docx")},
        {"hidden", QStringLiteral(".profile"), QString()},
        {"empty", QString(), L("文件")},
        {"no extension", QStringLiteral("notes"), QStringLiteral("notes")},
    };
    for (const Case& k : cases) {
        const QString name = VelmStore_Capture::arrivedFileName(k.given, L("文件"));
        EXPECT_FALSE(name.contains(u'/') || name.startsWith(u'.') || name.isEmpty()) << k.name << ": " << name.toStdString();
        if (!k.expected.isEmpty()) {
            EXPECT_EQ(name, k.expected) << k.name;
        }
    }
}

TEST(PhoneArrivals, AnArrivalComesInOnceUnderThePhonesID)
{
    LibraryCanvas c;
    VelmStore_Capture& capture = c.store->capture();
    const QString inbox = c.folderOf(std::nullopt);

    const QUuid link = QUuid::createUuid();
    EXPECT_EQ(capture.syncCapture({.kind = Capture::Kind::text, .text = QStringLiteral(" https://example.org/a \n")}, link),
              link);
    EXPECT_EQ(c.stored(link).kind, CardKind::link);
    EXPECT_EQ(c.stored(link).title, QStringLiteral("example.org"));
    EXPECT_EQ(c.stored(link).boardID, std::nullopt);
    // The same arrival delivered again changes nothing.
    const qsizetype count = c.store->cards().size();
    EXPECT_EQ(capture.syncCapture({.kind = Capture::Kind::text, .text = QStringLiteral("again")}, link), std::nullopt);
    EXPECT_EQ(c.store->cards().size(), count);

    // A file whose name tries to leave the inbox's folder lands inside it.
    const QUuid file = QUuid::createUuid();
    EXPECT_EQ(capture.syncCapture({.kind = Capture::Kind::file, .fileData = QByteArrayLiteral("hello"),
                                   .fileName = QStringLiteral("../../outside.txt")},
                                  file),
              file);
    const QString path = c.stored(file).filePath.value_or(QString());
    EXPECT_EQ(QFileInfo(path).absolutePath(), inbox);
    EXPECT_EQ(test::contents(path), QByteArrayLiteral("hello"));
    EXPECT_FALSE(QFileInfo::exists(QDir(inbox).absoluteFilePath(QStringLiteral("../../outside.txt"))));

    EXPECT_EQ(capture.syncCapture({.kind = Capture::Kind::text, .text = QStringLiteral("  ")}, QUuid::createUuid()),
              std::nullopt);
}

TEST(PhoneArrivals, APageOfMixedBlocksIsOneNoteWithItsAttachments)
{
    LibraryCanvas c;
    VelmStore_Capture& capture = c.store->capture();
    const int quietBefore = c.store->quietCaptureCount();
    const QUuid id = QUuid::createUuid();
    const CapturedPage page = pageOf({
        Block{.kind = Block::Kind::text, .text = QStringLiteral(" \nShopping (weekend)\nmore")},
        Block{.kind = Block::Kind::link, .text = QStringLiteral("https://example.org/x"), .title = QStringLiteral("X")},
        Block{.kind = Block::Kind::image, .data = pngBytes(), .type = QStringLiteral("IMAGE/PNG")},
        Block{.kind = Block::Kind::audio, .data = QByteArrayLiteral("m4a"), .type = QStringLiteral("audio/mp4"), .duration = 42},
        Block{.kind = Block::Kind::file, .data = QByteArrayLiteral("doc"), .name = QStringLiteral("../a (1).txt")},
    });
    ASSERT_EQ(capture.syncCapture({.kind = Capture::Kind::page, .page = page}, id), id);

    const VelmCard note = c.stored(id);
    EXPECT_EQ(note.width, 280);
    EXPECT_EQ(c.store->quietCaptureCount(), quietBefore);
    const QStringList pieces = note.body.split(QStringLiteral("\n\n"));
    ASSERT_EQ(pieces.size(), 5) << note.body.toStdString();
    EXPECT_EQ(pieces[1], QStringLiteral("[X](https://example.org/x)"));
    // Only exactly "image/png" keeps the PNG extension.
    EXPECT_EQ(pieces[2], QStringLiteral("![](.attachments/") + QString::fromLatin1(QUrl::toPercentEncoding(L("图片")))
                             + QStringLiteral("-20260304-050607-3.jpg)"));
    EXPECT_TRUE(pieces[3].startsWith(u'[' + L("录音") + QStringLiteral(" 0:42](.attachments/")));
    // Parentheses in a name are encoded so the link ends where it should.
    EXPECT_EQ(pieces[4], QStringLiteral("[a (1).txt](.attachments/a%20%281%29.txt)"));
    const QString attachments = c.folderOf(std::nullopt) + QStringLiteral("/.attachments");
    EXPECT_EQ(test::contents(attachments + QStringLiteral("/a (1).txt")), QByteArrayLiteral("doc"));
    // The note's file is named after its first line that has words.
    EXPECT_EQ(QFileInfo(note.filePath.value_or(QString())).completeBaseName(), QStringLiteral("Shopping (weekend)"));
}

TEST(PhoneArrivals, APageOfOneLinkAndOneTextComesInAsTwoCardsSideBySide)
{
    LibraryCanvas c;
    VelmStore_Capture& capture = c.store->capture();
    const int quietBefore = c.store->quietCaptureCount();
    const std::optional<QUuid> result = capture.captureToInbox(
        {.kind = Capture::Kind::page,
         .page = pageOf({Block{.kind = Block::Kind::text, .text = QStringLiteral("why it matters")},
                         Block{.kind = Block::Kind::link, .text = QStringLiteral("https://example.org/y"),
                               .title = QStringLiteral("Y")}})},
        std::nullopt);
    ASSERT_TRUE(result);
    ASSERT_GE(c.store->cards().size(), 2);
    const VelmCard link = c.store->cards()[c.store->cards().size() - 2];
    const VelmCard text = c.stored(*result);
    EXPECT_EQ(link.kind, CardKind::link);
    EXPECT_EQ(link.title, QStringLiteral("example.org"));
    EXPECT_EQ(text.body, QStringLiteral("why it matters"));
    EXPECT_GE(text.x, link.x + link.width);
    EXPECT_EQ(c.store->quietCaptureCount(), quietBefore + 2);

    EXPECT_EQ(capture.captureToInbox({.kind = Capture::Kind::page, .page = pageOf({})}, std::nullopt), std::nullopt);
}

TEST(PhoneArrivals, ThePhonesDeletionsFindTheCardByItsID)
{
    LibraryCanvas c;
    VelmStore_Capture& capture = c.store->capture();
    const QString outside = c.storage.filePath(QStringLiteral("outside.txt"));
    ASSERT_TRUE(test::writeFile(outside, QByteArrayLiteral("mine")));
    VelmCard reference{.kind = CardKind::file, .title = QStringLiteral("outside"), .body = outside};
    reference.filePath = outside;
    reference.isExternalFileReference = true;
    c.store->setCards({reference});
    c.store->setSelectedID(reference.id);

    capture.syncRemove(reference.id);
    EXPECT_FALSE(c.store->card(reference.id));
    EXPECT_TRUE(QFileInfo::exists(outside));
    EXPECT_EQ(c.store->selectedID(), std::nullopt);
    capture.syncRemove(QUuid::createUuid());

    const QUuid arrived = QUuid::createUuid();
    ASSERT_EQ(capture.syncCapture({.kind = Capture::Kind::text, .text = QStringLiteral("a note")}, arrived), arrived);
    capture.syncSendToRecentlyDeleted(arrived);
    const std::optional<VelmBoard> bin = c.store->library().recentlyDeleted().recentlyDeletedBoard();
    ASSERT_TRUE(bin);
    EXPECT_EQ(c.stored(arrived).boardID, bin->id);
    // Already there: nothing more happens.
    const VelmCard there = c.stored(arrived);
    capture.syncSendToRecentlyDeleted(arrived);
    EXPECT_EQ(c.stored(arrived), there);
}

}  // namespace
}  // namespace tivorel
