#include "store/core/VelmStore.h"

#include "store/core/Preferences.h"
#include "store/lifecycle/VelmStore_Migrations.h"
#include "store/lifecycle/VelmStore_Samples.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct MigrationFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));

    VelmCard migrated(const VelmCard& card)
    {
        store->setCards({card});
        store->migrations().runAll();
        return store->cards().first();
    }
    QString picture(int width, int height)
    {
        const QString path = storage.filePath(QStringLiteral("picture-%1x%2.png").arg(width).arg(height));
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(path);
        return path;
    }
};

TEST(VelmStoreMigrations, TextTitlesOfNotesWithoutAFileMergeIntoTheBody)
{
    MigrationFixture fixture;
    struct Case
    {
        QString title, body;
        std::optional<QString> filePath;
        QString expectedBody, expectedTitle;
    };
    const QString file = fixture.storage.filePath(QStringLiteral("Plan.md"));
    for (const Case& c : {Case{"Plan", "Plan\nmore", std::nullopt, "Plan\nmore", ""},
                          Case{"Plan", "more", std::nullopt, "Plan\nmore", ""},
                          // A note with a file got its title by a rename: it stays a name.
                          Case{"Plan", "more", file, "more", "Plan"}}) {
        const VelmCard card =
            fixture.migrated(VelmCard{.kind = CardKind::text, .title = c.title, .body = c.body, .filePath = c.filePath});
        EXPECT_EQ(card.body, c.expectedBody);
        EXPECT_EQ(card.title, c.expectedTitle);
        EXPECT_FALSE(card.textBlockIDs.value_or(QList<QUuid>{}).isEmpty());
    }
}

TEST(VelmStoreMigrations, LinkCardsGetTheirNavigationStateAndResearchVisits)
{
    MigrationFixture fixture;
    const LinkVisit plain{.url = QStringLiteral("https://a.example")};
    const LinkVisit fetched{.url = QStringLiteral("https://b.example"), .accessResult = PageAccessResult::success};
    const VelmCard card = fixture.migrated(VelmCard{.kind = CardKind::link,
                                                    .body = QStringLiteral("https://example.org"),
                                                    .linkHistory = QList<LinkVisit>{plain, fetched, fetched},
                                                    .browserLifecycle = BrowserLifecycle::frozen});
    EXPECT_EQ(card.lastPreviewURL, QStringLiteral("https://example.org"));
    EXPECT_EQ(card.linkHistory, QList<LinkVisit>{plain});
    ASSERT_EQ(card.researchVisits->size(), 2);
    EXPECT_EQ(card.researchVisits->first().fetchedBy, PageFetchMethod::lightweight);
    EXPECT_EQ(card.pageRuntime, PageRuntime::closed);
    EXPECT_EQ(card.pageContent, PageContentState::extracted);
    EXPECT_FALSE(card.browserLifecycle.has_value());

    const VelmCard loading = fixture.migrated(VelmCard{.kind = CardKind::link, .browserLifecycle = BrowserLifecycle::loading});
    EXPECT_FALSE(loading.lastPreviewURL.has_value());
    EXPECT_EQ(loading.pageRuntime, PageRuntime::active);
    EXPECT_EQ(loading.pageContent, PageContentState::failed);
}

TEST(VelmStoreMigrations, PictureCardsWithAnUntouchedSizeFitTheirPicture)
{
    MigrationFixture fixture;
    const QString wide = fixture.picture(1600, 900);
    struct Case
    {
        const char* name;
        double width, height;
        std::optional<bool> sizedFromImage;
        QSizeF expected;
        std::optional<double> expectedScale;
    };
    // The transform of a card in its earlier shape goes with that shape; a transform on any
    // other card is the person's framing.
    const QList<Case> cases{
        {"earlier default", 300, 280, std::nullopt, {302, 170}, std::nullopt},
        {"earlier fitted size with caption", 302, 218, std::nullopt, {302, 170}, std::nullopt},
        {"resized by the person", 400, 400, std::nullopt, {400, 400}, 2.0},
        {"fitted and framed", 302, 170, true, {302, 170}, 2.0},
        {"made fitted by this version", 302, 170, std::nullopt, {302, 170}, 2.0},
    };
    for (const Case& c : cases) {
        const VelmCard card = fixture.migrated(VelmCard{.kind = CardKind::image, .sizedFromImage = c.sizedFromImage,
                                                        .width = c.width, .height = c.height, .filePath = wide,
                                                        .imageScale = 2.0});
        EXPECT_EQ(QSizeF(card.width, card.height), c.expected) << c.name;
        EXPECT_EQ(card.imageScale, c.expectedScale) << c.name;
    }
}

// Pictures of cards sized by hand are not opened at start-up when no proportions could give
// their size; a size some picture's earlier fitted shape has must never be ruled out, or that
// card would keep its caption strip.
TEST(VelmStoreMigrations, EveryEarlierFittedShapeIsKeptForALookAtItsPicture)
{
    const QSizeF caption(0, 48);
    for (double ratio = 0.02; ratio < 50; ratio *= 1.004) {
        const QSizeF fitted = VelmStore_Migrations::fittedImageCardSize(ratio) + caption;
        for (const QSizeF jitter : {QSizeF(0, 0), QSizeF(0.5, 0.5), QSizeF(-0.5, -0.5), QSizeF(0.5, -0.5), QSizeF(-0.5, 0.5)})
            ASSERT_TRUE(VelmStore_Migrations::mayHaveAnEarlierFittedShape(fitted + jitter))
                << "ratio " << ratio << ": " << fitted.width() << " x " << fitted.height();
    }
    struct Case
    {
        const char* name;
        QSizeF size;
    };
    const QList<Case> sizedByHand{
        {"taller than any fitted shape", {231, 290}},
        {"square and large", {400, 400}},
        {"fitted without the strip", {302, 170}},
        {"wider than any picture card", {600, 300}},
    };
    for (const Case& c : sizedByHand)
        EXPECT_FALSE(VelmStore_Migrations::mayHaveAnEarlierFittedShape(c.size)) << c.name;
}

TEST(VelmStoreMigrations, OnlyUntouchedSeededCardsAreMarkedAsTheApps)
{
    MigrationFixture fixture;
    const QString seeded = VelmStore_Samples::englishSampleCards().at(1).body;
    EXPECT_EQ(fixture.migrated(VelmCard{.body = seeded}).createdBy, CardAuthor::system);
    EXPECT_FALSE(fixture.migrated(VelmCard{.body = seeded, .editedAt = 5}).createdBy.has_value());
    EXPECT_FALSE(fixture.migrated(VelmCard{.body = seeded + u' '}).createdBy.has_value());
    // The welcome card of builds whose texts named another desktop's keys is still the app's.
    const QString earlierWelcome =
        QStringLiteral("# Put in something of yours first\nPaste with ⌘V, drag it in, or press ⌃⌥P anywhere.");
    EXPECT_EQ(fixture.migrated(VelmCard{.body = earlierWelcome}).createdBy, CardAuthor::system);
}

TEST(VelmStoreMigrations, RunningTwiceChangesNothingTheSecondTime)
{
    MigrationFixture fixture;
    fixture.store->setCards({VelmCard{.kind = CardKind::text, .title = QStringLiteral("T"), .body = QStringLiteral("a\nb")},
                             VelmCard{.kind = CardKind::link, .body = QStringLiteral("https://x.example")},
                             VelmCard{.kind = CardKind::image, .width = 300, .height = 280, .filePath = fixture.picture(400, 300)}});
    fixture.store->migrations().runAll();
    const QList<VelmCard> once = fixture.store->cards();
    fixture.store->migrations().runAll();
    EXPECT_EQ(fixture.store->cards(), once);
}

}  // namespace
}  // namespace tivorel
