#include "store/lifecycle/PreviewState.h"

#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct PreviewFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), storage.libraryRoot(), false, std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    VelmCard link{.kind = CardKind::link, .body = QStringLiteral("https://example.org"), .createdAt = 1, .width = 300, .height = 200};
    VelmCard note{.kind = CardKind::text, .body = QStringLiteral("note"), .createdAt = 1, .width = 300, .height = 200};
    struct Visit
    {
        QUuid card;
        QString url;
    };
    QList<Visit> visits;

    PreviewFixture()
    {
        QDir().mkpath(store->imageDirectory());
        store->setCards({link, note});
        store->previewState().recordLinkVisit = [this](const QUuid& card, const QString& url, const std::optional<QString>&,
                                                       Timestamp) { visits.append({card, url}); };
    }
    VelmCard cardNamed(const VelmCard& card) const { return *store->card(card.id); }
};

TEST(PreviewState, APagesStateIsKeptInItsCardWithAPictureAndAVisit)
{
    PreviewFixture f;
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    f.store->previewState().savePreviewState(f.link.id, QStringLiteral("https://example.org/a"), QStringLiteral("A"), 120,
                                             picture, false);
    const VelmCard saved = f.cardNamed(f.link);
    ASSERT_TRUE(saved.previewSnapshotPath);
    EXPECT_EQ(QFileInfo(*saved.previewSnapshotPath).fileName(),
              QStringLiteral("preview-") + f.link.id.toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".jpg"));
    EXPECT_FALSE(QImage(*saved.previewSnapshotPath).isNull());
    EXPECT_EQ(saved.lastPreviewURL, std::optional(QStringLiteral("https://example.org/a")));
    EXPECT_EQ(saved.previewScrollY, std::optional(120.0));
    // Closed is stored as false, not left out.
    EXPECT_EQ(saved.previewIsOpen, std::optional(false));
    EXPECT_TRUE(f.store->isCardsSavePending());

    // No title clears the earlier one; the same address twice is two visits.
    f.store->previewState().savePreviewState(f.link.id, QStringLiteral("https://example.org/a"), std::nullopt, 0,
                                             std::nullopt, true);
    EXPECT_FALSE(f.cardNamed(f.link).previewTitle.has_value());
    EXPECT_EQ(f.cardNamed(f.link).previewSnapshotPath, saved.previewSnapshotPath);
    EXPECT_EQ(f.visits.size(), 2);

    // A text card keeps the state but has no link history.
    f.store->previewState().savePreviewState(f.note.id, QStringLiteral("https://example.org/n"), std::nullopt, 0,
                                             std::nullopt, true);
    EXPECT_EQ(f.cardNamed(f.note).lastPreviewURL, std::optional(QStringLiteral("https://example.org/n")));
    EXPECT_EQ(f.visits.size(), 2);
}

TEST(PreviewState, APictureThatCannotBeWrittenLeavesTheRestSaved)
{
    PreviewFixture f;
    QDir(f.store->imageDirectory()).removeRecursively();
    ASSERT_TRUE(test::writeFile(f.store->imageDirectory(), "not a folder"));
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    f.store->previewState().savePreviewState(f.link.id, QStringLiteral("https://example.org/b"), QStringLiteral("B"), 5,
                                             picture, true);
    EXPECT_FALSE(f.cardNamed(f.link).previewSnapshotPath.has_value());
    EXPECT_EQ(f.cardNamed(f.link).previewTitle, std::optional(QStringLiteral("B")));
    EXPECT_EQ(f.visits.size(), 1);
}

TEST(PreviewState, UnknownCardsChangeNothingAndPdfPositionsAreKept)
{
    PreviewFixture f;
    const int revision = f.store->cardsRevision();
    f.store->previewState().savePreviewState(QUuid::createUuid(), QStringLiteral("https://x.org"), std::nullopt, 0,
                                             std::nullopt, true);
    f.store->previewState().savePDFPreviewState(QUuid::createUuid(), 3, {1, 2}, 1.5);
    EXPECT_EQ(f.store->cardsRevision(), revision);
    EXPECT_TRUE(f.visits.isEmpty());

    f.store->previewState().savePDFPreviewState(f.note.id, 3, {1, 2}, 1.5);
    const VelmCard saved = f.cardNamed(f.note);
    EXPECT_EQ(saved.pdfPageIndex, std::optional<qint64>(3));
    EXPECT_EQ(saved.pdfPointX, std::optional(1.0));
    EXPECT_EQ(saved.pdfPointY, std::optional(2.0));
    EXPECT_EQ(saved.pdfScaleFactor, std::optional(1.5));
}

TEST(PreviewState, MemoryPressureClosesEveryLivePageButTheOneBeingRead)
{
    PreviewFixture f;
    VelmCard reading = f.link;
    reading.pageRuntime = PageRuntime::active;
    VelmCard loading = f.link;
    loading.id = QUuid::createUuid();
    loading.pageRuntime = PageRuntime::loading;
    VelmCard closed = f.link;
    closed.id = QUuid::createUuid();
    closed.pageRuntime = PageRuntime::closed;
    f.store->setCards({reading, loading, closed, f.note});
    f.store->previewState().pageTheRunIsReading = [&] { return std::optional(reading.id); };
    QList<qsizetype> released;
    f.store->previewState().releaseRuntime = [&](qsizetype index) { released.append(index); };
    const int insight = f.store->insightRevision();

    f.store->previewState().releaseBrowsersUnderMemoryPressure();
    EXPECT_EQ(released, QList<qsizetype>{1});
    EXPECT_EQ(f.store->insightRevision(), insight + 1);

    // Without the agent features a page is closed by marking its card.
    f.store->previewState().releaseRuntime = nullptr;
    f.store->previewState().pageTheRunIsReading = nullptr;
    f.store->previewState().releaseBrowsersUnderMemoryPressure();
    EXPECT_EQ(f.cardNamed(reading).pageRuntime, std::optional(PageRuntime::closed));
    EXPECT_EQ(f.cardNamed(reading).previewIsOpen, std::optional(false));
}

}  // namespace
}  // namespace tivorel
