#include "app/NoticeDisplay.h"

#include "app/Localization.h"
#include "store/core/AppNotice.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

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

// The buttons follow what the notice carries; an address wins over a settings pane, and an
// address that may not open counts as none.
TEST(NoticeDisplay, TheChoicesFollowWhatTheNoticeCarries)
{
    const QUrl address(QStringLiteral("https://example.org/new"));
    using C = NoticeChoice;
    struct Case
    {
        const char* name;
        std::optional<SettingsSection> section;
        std::optional<QUrl> url;
        bool mayOpen;
        QList<NoticeChoice> choices;
    };
    const Case cases[] = {
        {"neither", std::nullopt, std::nullopt, false, {C::ok}},
        {"an address", std::nullopt, address, true, {C::download, C::notNow}},
        {"a settings pane", SettingsSection::ai, std::nullopt, false, {C::openSettings, C::notNow}},
        {"both", SettingsSection::ai, address, true, {C::download, C::notNow}},
        {"an address that may not open", std::nullopt, address, false, {C::ok}},
        {"both, the address may not open", SettingsSection::files, address, false, {C::openSettings, C::notNow}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(noticeChoices(AppNotice::make(QStringLiteral("t"), QStringLiteral("m"), c.section, c.url), c.mayOpen), c.choices)
            << c.name;
}

struct AlertFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    QMainWindow window;
    NoticeAlert* display = nullptr;

    AlertFixture()
    {
        store->finishRestoringPersistence();
        display = installNoticeDisplay(*store, window);
    }
    QMessageBox* shown() const
    {
        QMessageBox* alert = display->alert();
        return alert && alert->isVisible() ? alert : nullptr;
    }
    QStringList buttonTexts() const
    {
        QStringList texts;
        for (QAbstractButton* button : shown()->buttons())
            texts << button->text();
        texts.sort();
        return texts;
    }
};

// A notice comes up as an alert with its title and message; any answer clears it, and so does
// closing the alert with the window's own button.
TEST(NoticeDisplay, AnAlertShowsTheNoticeUntilItIsAnswered)
{
    AlertFixture f;
    EXPECT_EQ(f.shown(), nullptr);
    f.store->setNotice(AppNotice::make(QStringLiteral("Files"), QStringLiteral("Could not save")));
    ASSERT_NE(f.shown(), nullptr);
    EXPECT_EQ(f.shown()->text(), QStringLiteral("Files"));
    EXPECT_EQ(f.shown()->informativeText(), QStringLiteral("Could not save"));
    EXPECT_EQ(f.buttonTexts(), QStringList{L(QStringLiteral("好"))});
    f.shown()->findChild<QPushButton*>(QStringLiteral("noticeOK"))->click();
    EXPECT_FALSE(f.store->notice());
    EXPECT_TRUE(test::waitUntil([&] { return f.shown() == nullptr; }));

    f.store->setNotice(AppNotice::make(QString(), QStringLiteral("Exported")));
    ASSERT_NE(f.shown(), nullptr);
    EXPECT_EQ(f.shown()->text(), QStringLiteral("Exported"));
    f.shown()->close();
    EXPECT_FALSE(f.store->notice());
}

// A newer notice takes the alert's place; the old alert going away leaves the new notice be,
// and the store clearing its notice takes the alert down.
TEST(NoticeDisplay, ANewerNoticeReplacesTheAlert)
{
    AlertFixture f;
    f.store->setNotice(AppNotice::make(QStringLiteral("One"), QStringLiteral("first")));
    QPointer<QMessageBox> first = f.shown();
    ASSERT_TRUE(first);
    const AppNotice second =
        AppNotice::make(QStringLiteral("Two"), QStringLiteral("second"), std::nullopt, QUrl(QStringLiteral("https://example.org/")));
    f.store->setNotice(second);
    ASSERT_TRUE(test::waitUntil([&] { return !first; }));
    ASSERT_NE(f.shown(), nullptr);
    EXPECT_EQ(f.shown()->text(), QStringLiteral("Two"));
    QStringList expected{L(QStringLiteral("下载")), L(QStringLiteral("以后再说"))};
    expected.sort();
    EXPECT_EQ(f.buttonTexts(), expected);
    ASSERT_TRUE(f.store->notice());
    EXPECT_EQ(f.store->notice()->id, second.id);

    f.store->setNotice(std::nullopt);
    EXPECT_TRUE(test::waitUntil([&] { return f.shown() == nullptr; }));
}

// "Open Settings" names the pane to the store and opens the settings window; with no settings
// window to open the button is there but cannot be pressed, and "Not now" still answers.
TEST(NoticeDisplay, OpenSettingsNamesThePaneOrWaitsDisabled)
{
    AlertFixture f;
    f.store->setNotice(AppNotice::make(QStringLiteral("AI"), QStringLiteral("No key"), SettingsSection::ai));
    ASSERT_NE(f.shown(), nullptr);
    auto* open = f.shown()->findChild<QPushButton*>(QStringLiteral("noticeOpenSettings"));
    ASSERT_NE(open, nullptr);
    EXPECT_FALSE(open->isEnabled());
    f.shown()->findChild<QPushButton*>(QStringLiteral("noticeNotNow"))->click();
    EXPECT_FALSE(f.store->notice());

    int opened = 0;
    f.display->openSettingsWindow = [&] { ++opened; };
    f.store->setNotice(AppNotice::make(QStringLiteral("AI"), QStringLiteral("No key"), SettingsSection::ai));
    ASSERT_TRUE(test::waitUntil([&] { return f.shown() != nullptr; }));
    open = f.shown()->findChild<QPushButton*>(QStringLiteral("noticeOpenSettings"));
    ASSERT_TRUE(open->isEnabled());
    open->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(f.store->settingsSection(), SettingsSection::ai);
    EXPECT_FALSE(f.store->notice());
}

}  // namespace
}  // namespace tivorel
