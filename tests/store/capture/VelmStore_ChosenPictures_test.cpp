// Pictures chosen by hand, on a real store and library: they come in as image cards from the
// point, copied into the canvas's folder, and one undo takes them all away again.
#include "app/Localization.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "tests/store/boards/BoardTestStore.h"

#include <QColor>
#include <QImage>
#include <QMimeDatabase>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

using test::BoardTestStore;

// A picture file of the given size outside the library; its path.
QString pictureFile(const BoardTestStore& s, const QString& name, QSize size)
{
    const QString folder = s.storage.filePath(QStringLiteral("Downloads"));
    QDir().mkpath(folder);
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(QColor(200, 120, 40));
    const QString path = folder + u'/' + name;
    return picture.save(path) ? path : QString();
}

TEST(VelmStoreChosenPictures, ChosenPicturesBecomeImageCardsFromThePointAsOneStep)
{
    BoardTestStore s;
    s.store.library().canvasFolders().materializeAllBoardFoldersAndMigrate();
    const QString wide = pictureFile(s, QStringLiteral("Harbour.png"), QSize(400, 200));
    const QString tall = pictureFile(s, QStringLiteral("Lighthouse.jpg"), QSize(200, 400));
    ASSERT_FALSE(wide.isEmpty());
    ASSERT_FALSE(tall.isEmpty());
    s.store.addText(QPointF(0, 0));  // a step before, which must keep its own name
    const qsizetype before = s.store.cards().size();
    s.store.setQuery(QStringLiteral("nothing matches this"));

    s.store.addChosenImages({wide, tall}, QPointF(100, 200));

    ASSERT_EQ(s.store.cards().size(), before + 2);
    const VelmCard harbour = s.store.cards().at(before);
    const VelmCard lighthouse = s.store.cards().at(before + 1);
    EXPECT_EQ(harbour.kind, CardKind::image);
    EXPECT_EQ(lighthouse.kind, CardKind::image);
    EXPECT_EQ(QPointF(harbour.x, harbour.y), QPointF(100, 200));
    EXPECT_EQ(QPointF(lighthouse.x, lighthouse.y), QPointF(120, 220));
    EXPECT_GT(harbour.width / harbour.height, 1.0) << "sized by the picture's proportions";
    EXPECT_LT(lighthouse.width / lighthouse.height, 1.0);
    // Copied into the canvas's folder; the originals stay where they were.
    const QString folder = *s.store.library().canvasFolders().boardFolderURL(std::nullopt);
    EXPECT_EQ(QFileInfo(*harbour.filePath).absolutePath(), QFileInfo(folder).absoluteFilePath());
    EXPECT_TRUE(QFileInfo::exists(wide));
    EXPECT_TRUE(s.store.query().isEmpty()) << "a search would hide the pictures just added";

    EXPECT_EQ(s.store.undoManager().undoActionName(), L("添加图片"));
    s.store.undoManager().undo();
    EXPECT_EQ(s.store.cards().size(), before);
    EXPECT_EQ(s.store.undoManager().undoActionName(), L("新建文字"));
}

// A choice that brings nothing in leaves the step before as it was.
TEST(VelmStoreChosenPictures, NothingTakenInNamesNoStep)
{
    BoardTestStore s;
    s.store.library().canvasFolders().materializeAllBoardFoldersAndMigrate();
    s.store.addText(QPointF(0, 0));
    const qsizetype before = s.store.cards().size();
    s.store.addChosenImages({s.storage.filePath(QStringLiteral("gone.png"))}, QPointF(100, 200));
    s.store.addChosenImages({}, std::nullopt);
    EXPECT_EQ(s.store.cards().size(), before);
    EXPECT_EQ(s.store.undoManager().undoActionName(), L("新建文字"));
}

// A misspelt type would quietly drop out of the panel's filter.
TEST(VelmStoreChosenPictures, ThePanelOffersKnownPictureTypesOnly)
{
    const QMimeDatabase types;
    for (const QString& name : VelmStore::pictureTypes()) {
        const QMimeType type = types.mimeTypeForName(name);
        EXPECT_TRUE(type.isValid()) << qPrintable(name);
        EXPECT_TRUE(name.startsWith(QLatin1String("image/"))) << qPrintable(name);
    }
}

}  // namespace
}  // namespace tivorel
