#include "app/ArchiveConfirmation.h"

#include "app/Localization.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"

#include <QCheckBox>
#include <QDir>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

VelmCard cardWithFile(const std::optional<QString>& path)
{
    VelmCard card;
    card.id = QUuid::createUuid();
    card.filePath = path;
    return card;
}

// Only the group's cards whose file is still there count; a path relative to the library is
// read against it, and a card listed twice or gone from the store counts once or not at all.
TEST(ArchiveConfirmation, CountsTheGroupsFilesStillOnDisk)
{
    test::TempStorage storage;
    const QString root = storage.libraryRoot();
    ASSERT_TRUE(QDir().mkpath(root));
    ASSERT_TRUE(test::writeFile(root + QStringLiteral("/a.pdf"), "a"));
    ASSERT_TRUE(test::writeFile(root + QStringLiteral("/b.txt"), "b"));

    const VelmCard absolute = cardWithFile(root + QStringLiteral("/a.pdf"));
    const VelmCard relative = cardWithFile(QStringLiteral("b.txt"));
    const VelmCard missing = cardWithFile(root + QStringLiteral("/gone.pdf"));
    const VelmCard note = cardWithFile(std::nullopt);
    const VelmCard elsewhere = cardWithFile(root + QStringLiteral("/a.pdf"));
    const QList<VelmCard> cards{absolute, relative, missing, note, elsewhere};

    AISuggestedCluster group;
    group.name = QStringLiteral("Trip");
    group.cardIDs = {absolute.id, relative.id, missing.id, note.id, absolute.id, QUuid::createUuid()};
    EXPECT_EQ(ArchiveConfirmation::archivableFileCount(group, cards, root), 2);
    // Without a library a relative path leads nowhere.
    EXPECT_EQ(ArchiveConfirmation::archivableFileCount(group, cards, std::nullopt), 1);
    group.cardIDs = {missing.id, note.id};
    EXPECT_EQ(ArchiveConfirmation::archivableFileCount(group, cards, root), 0);
}

TEST(ArchiveConfirmation, SaysHowManyFilesWillMove)
{
    AISuggestedCluster group;
    group.name = QStringLiteral("Trip");
    const ArchiveConfirmation::Alert three = ArchiveConfirmation::alertFor(group, 3);
    EXPECT_EQ(three.message, L(QStringLiteral("把这组变成画布？")));
    EXPECT_EQ(three.informativeText,
              L(QStringLiteral("会新建画布「%@」和同名文件夹。%d 个文件会在 Finder 里移动，可以撤销。"), QStringLiteral("Trip"), 3));
    EXPECT_TRUE(three.informativeText.contains(QStringLiteral("3")));
    EXPECT_EQ(ArchiveConfirmation::alertFor(group, 0).informativeText,
              L(QStringLiteral("会新建画布「%@」和同名文件夹，不会移动任何文件。"), QStringLiteral("Trip")));
    EXPECT_EQ(three.acceptTitle, L(QStringLiteral("新建画布")));
    EXPECT_EQ(three.suppressionTitle, L(QStringLiteral("不再提醒")));
}

struct QuestionFixture
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    QMainWindow window;
    ArchiveConfirmation* confirmation = nullptr;
    AISuggestedCluster group;

    QuestionFixture()
    {
        store->finishRestoringPersistence();
        confirmation = new ArchiveConfirmation(*store, window);
        group.name = QStringLiteral("Trip");
    }
    QMessageBox* asked() const
    {
        QMessageBox* alert = confirmation->alert();
        return alert && alert->isVisible() ? alert : nullptr;
    }
    QPushButton* button(const char* name) const { return asked()->findChild<QPushButton*>(QLatin1String(name)); }
};

// The answers: cancel clears the pending group; "Dismiss" ticked stops the asking whatever
// the button; the first button hands the group on, and cannot be pressed while nothing takes it.
TEST(ArchiveConfirmation, AnswersClearOrAcceptThePendingGroup)
{
    struct Case
    {
        const char* name;
        bool canAccept;
        const char* pressed;
        bool tick;
        bool accepted;
        bool stillAsks;
    };
    const Case cases[] = {
        {"cancel", true, "archiveCancel", false, false, true},
        {"dismiss and cancel", true, "archiveCancel", true, false, false},
        {"accept", true, "archiveAccept", false, true, true},
        {"dismiss and accept", true, "archiveAccept", true, true, false},
        {"nothing takes the group", false, "archiveCancel", false, false, true},
    };
    for (const Case& c : cases) {
        QuestionFixture f;
        QList<QUuid> accepted;
        if (c.canAccept)
            f.confirmation->acceptCluster = [&](const AISuggestedCluster& g) { accepted << g.id; };
        f.store->setClusterPendingArchive(f.group);
        ASSERT_NE(f.asked(), nullptr) << c.name;
        EXPECT_EQ(f.button("archiveAccept")->isEnabled(), c.canAccept) << c.name;
        f.asked()->checkBox()->setChecked(c.tick);
        f.button(c.pressed)->click();
        EXPECT_EQ(accepted, c.accepted ? QList<QUuid>{f.group.id} : QList<QUuid>{}) << c.name;
        // Accepting leaves clearing the pending group to whoever makes the canvas.
        EXPECT_EQ(f.store->clusterPendingArchive().has_value(), c.accepted) << c.name;
        EXPECT_EQ(f.store->preferences().confirmsArchive(), c.stillAsks) << c.name;
    }
}

// A group already pending when the window is made is not asked about; a new one is.
TEST(ArchiveConfirmation, AsksOnlyForAChange)
{
    test::TempStorage storage;
    VelmStore store(storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    store.finishRestoringPersistence();
    AISuggestedCluster group;
    group.name = QStringLiteral("Early");
    store.setClusterPendingArchive(group);
    QMainWindow window;
    auto* confirmation = new ArchiveConfirmation(store, window);
    EXPECT_EQ(confirmation->alert(), nullptr);
    AISuggestedCluster later;
    later.name = QStringLiteral("Later");
    store.setClusterPendingArchive(later);
    ASSERT_NE(confirmation->alert(), nullptr);
    EXPECT_TRUE(confirmation->alert()->informativeText().contains(QStringLiteral("Later")));
}

}  // namespace
}  // namespace tivorel
