#include "relations/ConnectionLines.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace tivorel::test {
namespace {

TEST(ConnectionLines, NamesFilesByTheirPathInsideTheLibrary)
{
    const QString composed = u"Caf\u00e9.md"_qs;
    const QString decomposed = u"Cafe\u0301.md"_qs;
    const struct {
        QString file;
        QString library;
        std::optional<QString> expected;
    } cases[] = {
        {u"/A/Lib/notes/a.md"_qs, u"/A/Lib"_qs, u"notes/a.md"_qs},
        {u"/A/Lib/notes/a.md"_qs, u"/A/Lib/"_qs, u"notes/a.md"_qs},
        {u"/A/Lib/x/../a.md"_qs, u"/A/./Lib"_qs, u"a.md"_qs},
        {u"/A/Library/x.md"_qs, u"/A/Lib"_qs, std::nullopt},
        {u"/A/Lib"_qs, u"/A/Lib"_qs, std::nullopt},
        {u"/B/a.md"_qs, u"/A/Lib"_qs, std::nullopt},
        {u"/A/Lib/"_qs + decomposed, u"/A/Lib"_qs, composed},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConnectionLines::relativePath(c.file, c.library), c.expected) << c.file.toStdString();

    const QList<std::pair<QString, QString>> written = {
        {u" ./notes/a.md "_qs, u"notes/a.md"_qs},
        {u"././a.md"_qs, u"a.md"_qs},
        {u"//a.md"_qs, u"a.md"_qs},
        {u"/./a.md"_qs, u"./a.md"_qs},
    };
    for (const auto& [path, expected] : written)
        EXPECT_EQ(ConnectionLines::normalized(path), expected) << path.toStdString();
}

TEST(ConnectionLines, MirrorsRelationsBetweenLibraryFilesSortedAndWithoutThePersonsName)
{
    auto card = [](const QString& path) {
        VelmCard made;
        made.id = QUuid::createUuid();
        made.filePath = u"/Lib/"_qs + path;
        return made;
    };
    const VelmCard a = card(u"b/a.md"_qs), b = card(u"b/b.md"_qs), c = card(u"a.md"_qs);
    VelmCard loose;
    loose.id = QUuid::createUuid();
    auto relation = [](const VelmCard& from, const VelmCard& to) {
        CardRelation made;
        made.source.cardID = from.id;
        made.target.cardID = to.id;
        return made;
    };
    CardRelation mine = relation(a, b);
    mine.by = u"me"_qs;
    mine.label = RelationLabel::supports;
    mine.note = CardRelation::sameThingMarker;
    CardRelation agents = relation(a, c);
    agents.origin = RelationOrigin::agent;
    agents.status = RelationStatus::proposed;
    agents.by = u"helper"_qs;
    const CardRelation first = relation(c, b);
    const CardRelation withoutFile = relation(a, loose);

    const QList<ConnectionLine> lines =
        ConnectionLines::lines({mine, agents, first, withoutFile}, {a, b, c, loose}, u"/Lib"_qs);
    const QList<ConnectionLine> expected = {
        {u"a.md"_qs, u"b/b.md"_qs, std::nullopt, std::nullopt, std::nullopt, u"confirmed"_qs},
        {u"b/a.md"_qs, u"a.md"_qs, std::nullopt, std::nullopt, u"helper"_qs, u"proposed"_qs},
        {u"b/a.md"_qs, u"b/b.md"_qs, u"supports"_qs, u"same-thing"_qs, std::nullopt, u"confirmed"_qs},
    };
    EXPECT_EQ(lines, expected);

    const QByteArray bytes = ConnectionLines::mirror(lines);
    EXPECT_TRUE(bytes.startsWith("{\n    \"about\": \"Written by Tivorel;"));
    EXPECT_TRUE(bytes.contains("\"from\": \"b/a.md\""));  // slashes are not escaped
    EXPECT_EQ(ConnectionLines::mirror(lines), bytes);
    const QJsonObject third =
        QJsonDocument::fromJson(bytes).object().value(u"connections"_qs).toArray().at(2).toObject();
    EXPECT_EQ(third.keys(), (QStringList{u"from"_qs, u"label"_qs, u"status"_qs, u"to"_qs, u"why"_qs}));
}

}  // namespace
}  // namespace tivorel::test
