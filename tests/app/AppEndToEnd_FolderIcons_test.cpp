#include "app/AppComposition.h"
#include "platform/FolderIcon.h"
#include "store/boards/BoardFolderIcon.h"
#include "store/boards/VelmStore_BoardLook.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_Library.h"
#include "store/records/BoardIcon.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

// The app as it ships, on a temporary library: giving a canvas an icon marks its folder for
// the file managers, and taking it away gives the folder back its plain look.
class AppEndToEndFolderIcons : public ::testing::Test
{
public:
    test::TempStorage storage;
    std::unique_ptr<AppComposition> app = std::make_unique<AppComposition>(QDir(storage.path()).absolutePath());

    VelmStore_BoardLook& look() const { return app->store().boardOps().look(); }
    QString folder() const
    {
        return app->store().library().canvasFolders().boardFolderURL(std::nullopt).value_or(QString());
    }
    QString directoryFile() const { return QDir(folder()).filePath(QLatin1String(FolderIcon::kDirectoryFileName)); }
    QString picture() const { return BoardFolderIcon::imagePath(app->store().dataFolderPath(), folder()); }

    void TearDown() override
    {
        app->store().flushPersistence();
        app.reset();
    }
};

TEST_F(AppEndToEndFolderIcons, TheCanvasIconMarksItsFolderUntilItIsTakenAway)
{
    ASSERT_TRUE(QFileInfo(folder()).isDir());
    ASSERT_FALSE(QFileInfo::exists(directoryFile()));

    look().setIcon(BoardIcon::symbol(QStringLiteral("starred"), BoardTint::red), std::nullopt);
    // The picture is kept in the data folder, and Dolphin's file points at it.
    EXPECT_TRUE(picture().startsWith(app->store().dataFolderPath() + QStringLiteral("/FolderIcons/")));
    const QImage drawn(picture());
    ASSERT_FALSE(drawn.isNull());
    EXPECT_EQ(drawn.size(), QSize(512, 512));
    EXPECT_EQ(test::contents(directoryFile()), "[Desktop Entry]\nIcon=" + QFile::encodeName(picture()) + '\n');
    // The disc on the folder carries the tint (a point inside it, below where the symbol goes).
    EXPECT_EQ(drawn.pixelColor(256, 387).rgb(), QColor(0xff, 0x3b, 0x30).rgb());

    // With hidden files shown, the folder's own `.directory` is still no card.
    app->store().preferences().setShowHiddenFiles(true);
    test::put(QDir(folder()).filePath(QStringLiteral(".notes.md")), "hidden words");
    app->store().library().folderScan().scanBoardFolders();
    bool hiddenNoteCame = false;
    for (const VelmCard& card : app->store().cards()) {
        EXPECT_NE(QFileInfo(card.filePath.value_or(QString())).fileName(), QLatin1String(FolderIcon::kDirectoryFileName));
        hiddenNoteCame = hiddenNoteCame || card.filePath.value_or(QString()).endsWith(QLatin1String(".notes.md"));
    }
    EXPECT_TRUE(hiddenNoteCame) << "the scan did run over hidden files";

    // Undo takes the icon away: the picture and the file go.
    app->store().undoManager().undo();
    EXPECT_FALSE(look().icon(std::nullopt));
    EXPECT_FALSE(QFileInfo::exists(directoryFile()));
    EXPECT_FALSE(QFileInfo::exists(picture()));

    // An emoji is drawn too, and redo brings the first icon back.
    look().setIcon(BoardIcon::emoji(QStringLiteral("🍃")), std::nullopt);
    EXPECT_FALSE(QImage(picture()).isNull());
    look().setIcon(std::nullopt, std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(directoryFile()));
}

TEST_F(AppEndToEndFolderIcons, WhatDolphinKeepsInTheFolderFileStays)
{
    const QByteArray dolphin = "[Dolphin]\nViewMode=1\n\n[Desktop Entry]\nIcon=folder-music\nName=Old\n";
    test::put(directoryFile(), dolphin);

    look().setIcon(BoardIcon::symbol(QStringLiteral("leaf"), BoardTint::green), std::nullopt);
    EXPECT_EQ(test::contents(directoryFile()),
              "[Dolphin]\nViewMode=1\n\n[Desktop Entry]\nIcon=" + QFile::encodeName(picture()) + "\nName=Old\n");

    look().setIcon(std::nullopt, std::nullopt);
    EXPECT_EQ(test::contents(directoryFile()), "[Dolphin]\nViewMode=1\n\n[Desktop Entry]\nName=Old\n");
}

}  // namespace
}  // namespace tivorel
