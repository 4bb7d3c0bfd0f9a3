#include "tests/store/layout/LayoutTestStore.h"
#include "tests/support/TestEnvironment.h"

#include "app/Localization.h"
#include "store/json/JsonCodec.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace tivorel {
namespace {

using test::LayoutTestStore;
using test::testCard;
using test::testID;

QByteArray readAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void writeAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QStringList keptAside(const QString& folder, const QString& stem)
{
    return QDir(folder).entryList({stem + QStringLiteral("-corrupt-*")}, QDir::Files);
}

class LayoutSavesTest : public ::testing::Test
{
protected:
    void SetUp() override { Localized::setLanguage(ResolvedLanguage::chinese); }

    QString layoutPath() const { return storage.filePath(QStringLiteral("layout-states.json")); }
    QString relationsPath() const { return storage.filePath(QStringLiteral("relations.json")); }

    test::TempStorage storage;
    LayoutTestStore store{storage.path()};
};

TEST_F(LayoutSavesTest, LayoutStatesRoundTripInTheirFileForm)
{
    BoardLayoutState tidied{true, {}};
    tidied.loosePositions.insert(json::uuidText(testID(1)), {10.5, -20});
    tidied.loosePositions.insert(QStringLiteral("not-a-card"), {1, 2});
    store.states.insert(QStringLiteral("default"), tidied);
    store.states.insert(json::uuidText(testID(7)), BoardLayoutState{});
    store.layoutSaves().saveLayoutStates();

    const QJsonObject file = QJsonDocument::fromJson(readAll(layoutPath())).object();
    EXPECT_EQ(file.keys(), (QStringList{QStringLiteral("00000007-0000-0000-0000-000000000000"),
                                        QStringLiteral("default")}));
    const QJsonObject state = file.value(QStringLiteral("default")).toObject();
    EXPECT_EQ(state.value(QStringLiteral("isTidied")), QJsonValue(true));
    EXPECT_EQ(state.value(QStringLiteral("loosePositions"))
                  .toObject()
                  .value(QStringLiteral("00000001-0000-0000-0000-000000000000"))
                  .toObject(),
              (QJsonObject{{QStringLiteral("x"), 10.5}, {QStringLiteral("y"), -20.0}}));
    EXPECT_EQ(file.value(QStringLiteral("00000007-0000-0000-0000-000000000000")).toObject().value(QStringLiteral("loosePositions")),
              QJsonValue(QJsonObject{})) << "an empty map is still written";

    LayoutTestStore reloaded{storage.path()};
    EXPECT_EQ(reloaded.layoutSaves().loadLayoutStates(), store.states);
}

TEST_F(LayoutSavesTest, AnUnusableFileReadsAsNoStatesAndIsKeptAsideBeforeItIsWrittenOver)
{
    struct Case
    {
        const char* name;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"not JSON", "{\"default\": {\"isTidied\": tr"},
        {"an entry without loosePositions", R"({"default":{"isTidied":true,"loosePositions":{}},"X":{"isTidied":false}})"},
        {"a position without y", R"({"default":{"isTidied":true,"loosePositions":{"A":{"x":1}}}})"},
        {"a list instead of an object", "[]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempStorage folder;
        writeAll(folder.filePath(QStringLiteral("layout-states.json")), c.bytes);
        LayoutTestStore local{folder.path()};
        EXPECT_TRUE(local.layoutSaves().loadLayoutStates().isEmpty());

        local.states.insert(QStringLiteral("default"), BoardLayoutState{true, {}});
        local.layoutSaves().saveLayoutStates();
        const QStringList copies = keptAside(folder.path(), QStringLiteral("layout-states"));
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readAll(QDir(folder.path()).filePath(copies.first())), c.bytes);
        EXPECT_TRUE(local.notices.isEmpty());
        EXPECT_FALSE(LayoutStatesFile::decode(readAll(folder.filePath(QStringLiteral("layout-states.json"))))->isEmpty());
    }

    // A missing file is simply empty, with nothing to keep.
    EXPECT_TRUE(store.layoutSaves().loadLayoutStates().isEmpty());
    store.layoutSaves().saveLayoutStates();
    EXPECT_TRUE(keptAside(storage.path(), QStringLiteral("layout-states")).isEmpty());
}

TEST_F(LayoutSavesTest, AFailedWriteShowsANoticeEachTime)
{
    // The data folder is a plain file, so nothing can be written inside it.
    const QString blocked = storage.filePath(QStringLiteral("blocked"));
    writeAll(blocked, "x");
    LayoutTestStore local{blocked};
    local.states.insert(QStringLiteral("default"), BoardLayoutState{true, {}});
    local.layoutSaves().saveLayoutStates();
    local.layoutSaves().saveLayoutStates();
    EXPECT_EQ(local.notices,
              QStringList(2, QStringLiteral("有些改动没存上，再试一次；还不行就重启。")));
    EXPECT_TRUE(local.states.value(QStringLiteral("default")).isTidied) << "the states in memory stay";
}

TEST_F(LayoutSavesTest, HandMovesAreSavedOnceTheyStopWhileTidyWritesAtOnce)
{
    store.cardList = {testCard(1, 0, 0), testCard(2, 300, 0)};
    store.layout().moveSelection(testID(1), {50, 50});
    EXPECT_TRUE(store.layoutSaves().isLayoutStateSavePending());
    EXPECT_FALSE(QFile::exists(layoutPath()));

    store.layoutTidy().tidy();
    EXPECT_TRUE(QFile::exists(layoutPath())) << "a tidy writes at once";
    EXPECT_TRUE(store.layoutSaves().isLayoutStateSavePending()) << "the pending save still runs later";

    QFile::remove(layoutPath());
    store.layoutSaves().flushLayoutStates();
    EXPECT_FALSE(store.layoutSaves().isLayoutStateSavePending());
    EXPECT_TRUE(LayoutStatesFile::decode(readAll(layoutPath()))->value(QStringLiteral("default")).isTidied);
}

CardRelation relation(int n)
{
    CardRelation r;
    r.id = testID(n);
    r.source = {testID(1), std::nullopt};
    r.target = {testID(2), QList<QUuid>{}};
    r.origin = RelationOrigin::agent;
    r.status = RelationStatus::proposed;
    r.label = RelationLabel::leadsTo;
    r.note = QStringLiteral("因为");
    r.createdAt = 0;
    return r;
}

TEST_F(LayoutSavesTest, RelationsAreWrittenThenMirrored)
{
    CardRelation judged = relation(2);
    judged.judgment = RelationJudgment{RelationFamily::thought, std::nullopt, 3, {testID(5)}, {}, QStringLiteral("j"),
                                       std::nullopt, QStringLiteral("p1")};
    judged.decidedAt = 12.25;
    store.relationList = {relation(1), judged};
    store.layoutSaves().saveRelations();
    EXPECT_EQ(store.mirrorWrites, 1);

    const QJsonArray array = QJsonDocument::fromJson(readAll(relationsPath())).array();
    ASSERT_EQ(array.size(), 2);
    const QJsonObject first = array.at(0).toObject();
    EXPECT_FALSE(first.contains(QStringLiteral("decidedAt")));
    EXPECT_FALSE(first.value(QStringLiteral("source")).toObject().contains(QStringLiteral("blockIDs")));
    EXPECT_EQ(first.value(QStringLiteral("target")).toObject().value(QStringLiteral("blockIDs")), QJsonValue(QJsonArray{}));
    EXPECT_EQ(first.value(QStringLiteral("label")), QJsonValue(QStringLiteral("leadsTo")));
    EXPECT_TRUE(first.value(QStringLiteral("createdAt")).isDouble());
    EXPECT_EQ(first.value(QStringLiteral("createdAt")).toDouble(), 0);

    LayoutTestStore reloaded{storage.path()};
    EXPECT_EQ(reloaded.layoutSaves().loadRelations(), store.relationList);
}

TEST_F(LayoutSavesTest, RelationsAreNotSavedWhileRestoringOrWhenNotEncodable)
{
    store.relationList = {relation(1)};
    store.restoring = true;
    store.layoutSaves().saveRelations();
    store.restoring = false;
    store.relationList[0].createdAt = std::numeric_limits<double>::infinity();
    store.layoutSaves().saveRelations();
    EXPECT_FALSE(QFile::exists(relationsPath()));
    EXPECT_EQ(store.mirrorWrites, 0);
    EXPECT_TRUE(store.notices.isEmpty());
}

TEST_F(LayoutSavesTest, AFailedRelationsWriteIsReportedAndLeavesTheMirrorAlone)
{
    const QString blocked = storage.filePath(QStringLiteral("blocked"));
    writeAll(blocked, "x");
    LayoutTestStore local{blocked};
    local.relationList = {relation(1)};
    local.layoutSaves().saveRelations();
    EXPECT_EQ(local.mirrorWrites, 0);
    EXPECT_EQ(local.notices, QStringList{QStringLiteral("有些改动没存上，再试一次；还不行就重启。")});
}

TEST_F(LayoutSavesTest, AnUnreadableRelationIsKeptAsideAndTheOthersStay)
{
    QJsonObject good = relation(1).toJson();
    QJsonObject unknownStatus = relation(2).toJson();
    unknownStatus.insert(QStringLiteral("status"), QStringLiteral("maybe"));
    QJsonObject noCreatedAt = relation(3).toJson();
    noCreatedAt.remove(QStringLiteral("createdAt"));
    for (const QJsonObject& bad : {unknownStatus, noCreatedAt}) {
        test::TempStorage folder;
        const QByteArray bytes = QJsonDocument(QJsonArray{good, bad}).toJson(QJsonDocument::Compact);
        writeAll(folder.filePath(QStringLiteral("relations.json")), bytes);
        LayoutTestStore local{folder.path()};
        local.relationList = local.layoutSaves().loadRelations();
        EXPECT_EQ(local.relationList, QList<CardRelation>{relation(1)});
        local.layoutSaves().saveRelations();
        const QStringList copies = keptAside(folder.path(), QStringLiteral("relations"));
        ASSERT_EQ(copies.size(), 1);
        EXPECT_EQ(readAll(QDir(folder.path()).filePath(copies.first())), bytes);
        LayoutTestStore reloaded{folder.path()};
        EXPECT_EQ(reloaded.layoutSaves().loadRelations(), QList<CardRelation>{relation(1)});
    }
}

}  // namespace
}  // namespace tivorel
