// A module that cannot be opened is a clear failure with its reason, asked once, never a crash.
#include "platform/modules/ModuleLoader.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace tivorel {
namespace {

struct BrokenModuleCase
{
    const char* what;
    // What the folder holds under the module's file name: nothing, or these bytes.
    std::optional<QByteArray> fileBytes;
    // A part of the reason the loader gives.
    QString reasonPart;
};

class ModuleLoaderFailure : public ::testing::TestWithParam<BrokenModuleCase>
{
};

TEST_P(ModuleLoaderFailure, AnswersNoneWithTheReasonEveryTime)
{
    const BrokenModuleCase& c = GetParam();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    if (c.fileBytes) {
        ASSERT_TRUE(test::writeFile(QDir(folder.path()).filePath(QStringLiteral("libtivorel_webengine.so")), *c.fileBytes));
    }
    ModuleLoader loader(QStringLiteral("tivorel_webengine"), QByteArrayLiteral("tivorel_webengine_services"),
                        {folder.path()});

    QString error;
    EXPECT_EQ(loader.entry(&error), nullptr) << c.what;
    EXPECT_FALSE(loader.isLoaded());
    EXPECT_TRUE(error.contains(c.reasonPart)) << c.what << ": " << qPrintable(error);
    // Asked again, the same answer without trying again.
    QString again;
    EXPECT_EQ(loader.entry(&again), nullptr);
    EXPECT_EQ(again, error);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModuleLoaderFailure,
    ::testing::Values(BrokenModuleCase{"missing", std::nullopt, QStringLiteral("libtivorel_webengine.so is in none of")},
                      BrokenModuleCase{"notALibrary", QByteArray("not an ELF file"),
                                       QStringLiteral("libtivorel_webengine.so")}),
    [](const ::testing::TestParamInfo<BrokenModuleCase>& info) { return std::string(info.param.what); });

TEST(ModuleLoader, OpensTheBuiltModuleOnceFromAnyOfItsFolders)
{
    QTemporaryDir empty;
    ASSERT_TRUE(empty.isValid());
    // An empty folder first: the next one that holds the module is used.
    QStringList folders{empty.path()};
    folders << ModuleLoader::defaultFolders();
    ModuleLoader loader(QStringLiteral("tivorel_pdf"), QByteArrayLiteral("tivorel_pdf_services"), folders);
    QString error;
    void* first = loader.entry(&error);
    ASSERT_NE(first, nullptr) << qPrintable(error);
    EXPECT_TRUE(loader.isLoaded());
    EXPECT_EQ(loader.entry(), first);

    // A module without the entry asked for is refused with the reason.
    ModuleLoader wrongEntry(QStringLiteral("tivorel_pdf"), QByteArrayLiteral("no_such_entry"), folders);
    EXPECT_EQ(wrongEntry.entry(&error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("no_such_entry"))) << qPrintable(error);
}

// Only a program inside its own build looks in the build's module folder; an installed one
// never loads a library from where it was built.
TEST(ModuleLoader, OnlyAProgramInsideItsBuildLooksInTheBuildsModules)
{
    QTemporaryDir place;
    ASSERT_TRUE(place.isValid());
    const QString build = place.filePath(QStringLiteral("build"));
    const QString modules = build + QStringLiteral("/modules");
    for (const QString& folder : QStringList{build + QStringLiteral("/app"), build + QStringLiteral("/tests/app"),
                                             place.filePath(QStringLiteral("build2/app")),
                                             place.filePath(QStringLiteral("usr/bin"))})
        ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(QDir().mkpath(modules));

    struct Case
    {
        QString program;
        bool looksInTheBuild;
    };
    const Case cases[] = {
        {build + QStringLiteral("/app"), true},
        {build + QStringLiteral("/tests/app"), true},
        {build, true},
        // A folder whose name only begins like the build's is not inside it.
        {place.filePath(QStringLiteral("build2/app")), false},
        {place.filePath(QStringLiteral("usr/bin")), false},
    };
    for (const Case& c : cases) {
        const QStringList folders = ModuleLoader::foldersFor(c.program, build, modules);
        EXPECT_EQ(folders.contains(modules), c.looksInTheBuild) << qPrintable(c.program);
        EXPECT_EQ(folders.value(0), c.program);
    }
    // Without a known build, only the program's own folders.
    EXPECT_EQ(ModuleLoader::foldersFor(build + QStringLiteral("/app"), QString(), modules).size(), 2);
}

}  // namespace
}  // namespace tivorel
