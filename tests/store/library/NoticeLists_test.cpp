// Notices that name several files join the names the way the app's language writes a list, so
// an English notice shows no Chinese separator between them.
#include "app/Localization.h"
#include "store/core/AppNotice.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/files/VelmStore_DroppedFiles.h"
#include "store/library/LibrarySnapshots.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "tests/support/TestEnvironment.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace tivorel {
namespace {

class NoticeListsTest : public ::testing::Test
{
protected:
    void SetUp() override { m_saved = Localized::language(); }
    void TearDown() override { Localized::setLanguage(m_saved); }

private:
    ResolvedLanguage m_saved = ResolvedLanguage::chinese;
};

struct ListCase
{
    ResolvedLanguage language;
    const char* droppedNotice;
    const char* notRestored;
};

const std::vector<ListCase> kListCases = {
    {ResolvedLanguage::chinese, "没能放进来：a.png、b.png", "这些没有恢复：x.md、y.md"},
    {ResolvedLanguage::english, "Couldn’t add: a.png, b.png", "These weren’t restored: x.md, y.md"},
};

TEST_F(NoticeListsTest, FilesThatCouldNotBeDroppedAreListedInTheAppLanguage)
{
    for (const ListCase& c : kListCases) {
        test::TempStorage storage;
        VelmStore store{storage.path(), storage.libraryRoot(), false,
                        std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini")))};
        store.library().useExplicitRoot(storage.libraryRoot());
        store.setCards({});
        store.library().canvasFolders().materializeAllBoardFoldersAndMigrate();
        Localized::setLanguage(c.language);

        store.droppedFiles().ingestDroppedFiles({storage.filePath(QStringLiteral("gone/a.png")),
                                                 storage.filePath(QStringLiteral("gone/b.png"))});

        ASSERT_TRUE(store.notice().has_value()) << c.droppedNotice;
        EXPECT_EQ(store.notice()->message.toStdString(), c.droppedNotice);
        EXPECT_TRUE(store.cards().isEmpty());
    }
}

TEST_F(NoticeListsTest, FilesNotRestoredAreListedInTheAppLanguage)
{
    for (const ListCase& c : kListCases) {
        Localized::setLanguage(c.language);
        EXPECT_EQ(LibrarySnapshots::notRestoredSentence({QStringLiteral("x.md"), QStringLiteral("y.md")}).toStdString(), c.notRestored);
    }
}

}  // namespace
}  // namespace tivorel
