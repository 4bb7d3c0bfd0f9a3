#include "app/NoticeDisplay.h"

#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// A notice's address goes to the system only when it is a web address or a file inside the
// library; a notice is text from many places, and a file or a scheme elsewhere could start
// anything.
TEST(NoticeDisplay, OnlyWebAddressesAndFilesInTheLibraryMayOpen)
{
    test::TempStorage storage;
    const QString library = storage.libraryRoot();
    ASSERT_TRUE(QDir().mkpath(library + QStringLiteral("/Canvas")));
    const QString outside = storage.filePath(QStringLiteral("outside"));
    ASSERT_TRUE(QDir().mkpath(outside));
    // A link inside the library that leads out of it.
    ASSERT_TRUE(QFile::link(outside, library + QStringLiteral("/leads-out")));

    struct Case
    {
        const char* name;
        QUrl address;
        std::optional<QString> root;
        bool opens;
    };
    const Case cases[] = {
        {"https", QUrl(QStringLiteral("https://example.org/download")), library, true},
        {"http, upper case", QUrl(QStringLiteral("HTTP://example.org/")), std::nullopt, true},
        {"https without a host", QUrl(QStringLiteral("https:///path")), library, false},
        {"another scheme", QUrl(QStringLiteral("smb://server/share")), library, false},
        {"javascript", QUrl(QStringLiteral("javascript:alert(1)")), library, false},
        {"a program elsewhere", QUrl::fromLocalFile(QStringLiteral("/usr/bin/env")), library, false},
        {"a folder in the library", QUrl::fromLocalFile(library + QStringLiteral("/Canvas")), library, true},
        {"the library itself", QUrl::fromLocalFile(library), library, true},
        {"a file not made yet in the library", QUrl::fromLocalFile(library + QStringLiteral("/Canvas/new.md")), library, true},
        {"out by ..", QUrl::fromLocalFile(library + QStringLiteral("/Canvas/../../outside")), library, false},
        {"out by a link", QUrl::fromLocalFile(library + QStringLiteral("/leads-out")), library, false},
        {"a neighbour sharing the name's start", QUrl::fromLocalFile(library + QStringLiteral("-other/x")), library, false},
        {"a file without a library", QUrl::fromLocalFile(library + QStringLiteral("/Canvas")), std::nullopt, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(noticeAddressMayOpen(c.address, c.root), c.opens) << c.name;
}

}  // namespace
}  // namespace tivorel
