#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/lifecycle/FirstRunSamples.h"
#include "store/lifecycle/VelmStore_Migrations.h"
#include "store/lifecycle/VelmStore_Samples.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

struct SampleFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    QString resources = storage.filePath(QStringLiteral("resources"));
    int scans = 0;

    // A library stand-in: makes a folder per canvas and turns every file into a card, as the
    // folder scan does.
    SampleFixture()
    {
        store->finishRestoringPersistence();
        store->setLibraryRootURL(storage.libraryRoot());
        QDir().mkpath(resources);
        store->samples().setResourceFolder(resources);
        VelmStore_Samples::Library library;
        library.createFolder = [this](const VelmBoard& board) -> std::optional<QString> {
            const QString folder = storage.libraryRoot() + u'/' + board.name;
            return QDir().mkpath(folder) ? std::optional<QString>(folder) : std::nullopt;
        };
        library.writeBoardMarker = [](const QUuid&, const QString&) {};
        library.scanBoardFolders = [this] {
            ++scans;
            QList<VelmCard> cards = store->cards();
            for (const VelmBoard& board : store->boards()) {
                if (!board.folderPath)
                    continue;
                QDirIterator files(*board.folderPath, QDir::Files);
                while (files.hasNext()) {
                    const QString path = files.next();
                    const bool known = std::any_of(cards.begin(), cards.end(),
                                                   [&](const VelmCard& card) { return card.filePath == path; });
                    if (!known)
                        cards.append(VelmCard{.kind = CardKind::file, .boardID = board.id, .filePath = path});
                }
            }
            store->setCards(cards);
        };
        store->samples().setLibrary(library);
    }
};

TEST(VelmStoreSamples, PracticeCanvasLaysOutTheWrittenSamplesInAGrid)
{
    SampleFixture fixture;
    const auto id = fixture.store->samples().placeSampleBoard(ResolvedLanguage::english, 956);

    ASSERT_TRUE(id.has_value());
    ASSERT_EQ(fixture.store->boards().size(), 1);
    EXPECT_EQ(fixture.store->boards().first().name, QStringLiteral("Try it"));
    EXPECT_EQ(fixture.store->boards().first().appearance, BoardAppearance::mist);
    // No resources shipped here: the picture and the cheat sheet have no file, their cells stay
    // empty; the two samples teaching features not built yet stay out.
    EXPECT_EQ(fixture.store->cards().size(), 5);
    const QList<FirstRunSamples::Sample> samples = FirstRunSamples::samples(ResolvedLanguage::english, false);
    for (const VelmCard& card : fixture.store->cards()) {
        const QString name = QFileInfo(*card.filePath).fileName();
        const auto index = std::find_if(samples.begin(), samples.end(), [&](const auto& s) { return s.file == name; })
            - samples.begin();
        EXPECT_EQ(QPointF(card.x, card.y), FirstRunSamples::position(int(index), 3)) << name.toStdString();
        EXPECT_EQ(card.width, 260);
        EXPECT_EQ(card.createdBy, CardAuthor::system);
        EXPECT_EQ(card.face, samples.at(index).face);
        EXPECT_EQ(card.colorIndex, samples.at(index).colorIndex);
        // Laid out in the grid, a sample is placed: it carries no "to place" mark.
        EXPECT_FALSE(card.isUnplacedFile.value_or(false)) << name.toStdString();
        EXPECT_FALSE(card.tags.contains(VelmStore_Layout::waitingTag())) << name.toStdString();
    }
}

TEST(VelmStoreSamples, ShippedResourcesAreCopiedAndTakenNamesGetANumber)
{
    SampleFixture fixture;
    QFile picture(fixture.resources + QStringLiteral("/sunset.jpg"));
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.write("jpeg");
    picture.close();
    fixture.store->setBoards({VelmBoard{.id = QUuid::createUuid(), .name = QStringLiteral("Try it")},
                              VelmBoard{.id = QUuid::createUuid(), .name = QStringLiteral("Try it 2")},
                              VelmBoard{.id = QUuid::createUuid(), .name = QStringLiteral("try it 3")}});
    ASSERT_TRUE(fixture.store->samples().placeSampleBoard(ResolvedLanguage::english, 800));
    EXPECT_EQ(fixture.store->boards().last().name, QStringLiteral("Try it 3"));
    EXPECT_EQ(fixture.store->cards().size(), 6);
}

TEST(VelmStoreSamples, TheAppShipsThePictureAndBothCheatSheets)
{
    // The store's own resource folder, as a new library gets it.
    for (const ResolvedLanguage language : {ResolvedLanguage::english, ResolvedLanguage::chinese}) {
        test::TempStorage storage;
        int shipped = 0;
        for (const FirstRunSamples::Sample& sample : FirstRunSamples::samples(language, false)) {
            const auto* resource = std::get_if<FirstRunSamples::Resource>(&sample.contents);
            if (!resource)
                continue;
            ++shipped;
            VelmStore_Samples::write(sample, storage.path(), QStringLiteral(":/Samples"));
            QFile written(storage.filePath(sample.file));
            ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << qPrintable(sample.file);
            const QByteArray bytes = written.readAll();
            if (resource->ext == QLatin1String("pdf"))
                EXPECT_TRUE(bytes.startsWith("%PDF-")) << qPrintable(sample.file);
            else
                EXPECT_FALSE(QImage::fromData(bytes).isNull()) << qPrintable(sample.file);
        }
        EXPECT_EQ(shipped, 2);
    }
}

TEST(VelmStoreSamples, NothingIsMadeWithoutALibraryOrAFolder)
{
    SampleFixture fixture;
    fixture.store->setLibraryRootURL(std::nullopt);
    EXPECT_FALSE(fixture.store->samples().placeSampleBoard());
    fixture.store->setLibraryRootURL(fixture.storage.libraryRoot());
    VelmStore_Samples::Library noFolder;
    noFolder.createFolder = [](const VelmBoard&) { return std::nullopt; };
    fixture.store->samples().setLibrary(noFolder);
    EXPECT_FALSE(fixture.store->samples().placeSampleBoard());
    EXPECT_TRUE(fixture.store->boards().isEmpty());
}

TEST(VelmStoreSamples, ColumnsAndGridPositions)
{
    EXPECT_EQ(VelmStore_Samples::columnsFor(956), 3);
    EXPECT_EQ(VelmStore_Samples::columnsFor(955.9), 2);
    EXPECT_EQ(VelmStore_Samples::columnsFor(std::nan("")), 2);
    EXPECT_EQ(FirstRunSamples::position(9, 3), QPointF(40, 844));
    EXPECT_EQ(FirstRunSamples::position(9, 2), QPointF(348, 1112));
    // Nine samples and the phone's; the two that teach the AI panel and canvas looks wait for them.
    EXPECT_EQ(FirstRunSamples::samples(ResolvedLanguage::chinese, true).size(), 8);
}

TEST(VelmStoreSamples, AWrittenSampleNeverReplacesAnExistingFile)
{
    test::TempStorage storage;
    const QString target = storage.filePath(QStringLiteral("Drag me.md"));
    QFile existing(target);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("my own notes");
    existing.close();
    VelmStore_Samples::write(FirstRunSamples::samples(ResolvedLanguage::english, false).first(), storage.path(), QString());
    QFile read(target);
    ASSERT_TRUE(read.open(QIODevice::ReadOnly));
    EXPECT_EQ(read.readAll(), QByteArray("my own notes"));
}

}  // namespace
}  // namespace tivorel
