#include "store/library/TrashStore.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

using namespace tivorel;

namespace {

using test::contents;

TrashStore::Entry fullEntry(const QUuid& card)
{
    TrashStore::Entry entry;
    entry.cardID = card;
    entry.deletedAt = 756000000.125;
    entry.originBoardID = QUuid::createUuid();
    entry.originBoardName = QStringLiteral("定价");
    entry.originFolderPath = QStringLiteral("/lib/定价");
    entry.originFileName = QStringLiteral("访谈.md");
    entry.groupName = QStringLiteral("Ideas");
    entry.originX = -12.5;
    entry.originY = 300.25;
    return entry;
}

}  // namespace

TEST(TrashStore, EntriesRoundTripThroughTheFile)
{
    test::TempStorage storage;
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    TrashStore::Entry bare;
    bare.cardID = b;
    bare.originBoardName = QStringLiteral("Default");
    {
        TrashStore store(storage.path());
        store.add(fullEntry(a));
        store.add(bare);
        store.add(fullEntry(a));  // replaces, one pair per card
    }
    const QJsonArray pairs = QJsonDocument::fromJson(contents(storage.filePath(TrashStore::fileName))).array();
    ASSERT_EQ(pairs.size(), 4);
    for (int i = 0; i < 4; i += 2) {
        EXPECT_TRUE(pairs.at(i).isString());
        EXPECT_EQ(pairs.at(i).toString(), pairs.at(i).toString().toUpper());
        const QJsonObject object = pairs.at(i + 1).toObject();
        if (QUuid::fromString(pairs.at(i).toString()) == b) {
            for (const char* key : {"originBoardID", "originFolderPath", "originFileName", "groupName"})
                EXPECT_FALSE(object.contains(QLatin1String(key))) << key;
        }
    }

    TrashStore reloaded(storage.path());
    EXPECT_EQ(reloaded.entry(b), bare);
    EXPECT_EQ(reloaded.entries().size(), 2);
    EXPECT_EQ(reloaded.entry(a)->originBoardName, QStringLiteral("定价"));
    EXPECT_EQ(reloaded.entry(a)->deletedAt, 756000000.125);
}

TEST(TrashStore, TakeAndPruneWriteOnlyWhenSomethingChanged)
{
    test::TempStorage storage;
    const QString path = storage.filePath(TrashStore::fileName);
    const QUuid a = QUuid::createUuid();
    TrashStore store(storage.path());
    store.add(fullEntry(a));

    QFile::remove(path);  // any later write would bring the file back
    EXPECT_FALSE(store.take(QUuid::createUuid()).has_value());
    store.prune({a});
    EXPECT_FALSE(QFileInfo::exists(path));

    store.prune({});
    EXPECT_EQ(contents(path), QByteArray("[]"));
    EXPECT_TRUE(store.entries().isEmpty());

    store.add(fullEntry(a));
    const auto taken = store.take(a);
    ASSERT_TRUE(taken.has_value());
    EXPECT_EQ(taken->cardID, a);
    EXPECT_EQ(contents(path), QByteArray("[]"));
}

TEST(TrashStore, UndecodableFileIsKeptAsideNotOverwritten)
{
    test::TempStorage storage;
    const QString path = storage.filePath(TrashStore::fileName);
    // One entry lacks originX: the whole file does not decode.
    const QByteArray damaged = "[\"" + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper().toLatin1()
                               + "\",{\"cardID\":\"00000000-0000-0000-0000-000000000001\",\"deletedAt\":1,"
                                 "\"originBoardName\":\"x\",\"originY\":2}]";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(damaged);
    }
    TrashStore store(storage.path());
    EXPECT_TRUE(store.entries().isEmpty());
    store.add(fullEntry(QUuid::createUuid()));
    EXPECT_TRUE(store.lastSaveSucceeded());
    const QStringList kept = QDir(storage.path()).entryList({QStringLiteral("trash-corrupt-*")});
    ASSERT_EQ(kept.size(), 1);
    EXPECT_EQ(contents(storage.filePath(kept.first())), damaged);
    EXPECT_EQ(TrashStore(storage.path()).entries().size(), 1);
}
