#include "relations/ConnectionLines.h"

#include "store/json/JsonEnum.h"

#include <QDir>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace tivorel::ConnectionLines {

namespace {

QString cleaned(const QString& path)
{
    return QDir::cleanPath(path).normalized(QString::NormalizationForm_C);
}

const QString kAbout = QStringLiteral(
    "Written by Tivorel; changes here are overwritten. To propose a connection, add it to links: in a new card's "
    "header, as AGENTS.md says. status: confirmed = on the canvas, proposed = waiting for the person, dismissed = "
    "turned down, do not propose again.");

}  // namespace

std::optional<QString> relativePath(const QString& filePath, const QString& library)
{
    QString root = cleaned(library);
    if (!root.endsWith(u'/'))
        root += u'/';
    const QString file = cleaned(filePath);
    // The slash keeps a sibling such as /A/Library out of /A/Lib.
    if (!file.startsWith(root) || file.size() == root.size())
        return std::nullopt;
    return file.mid(root.size());
}

QString normalized(const QString& path)
{
    QString result = path.trimmed().normalized(QString::NormalizationForm_C);
    while (result.startsWith(QStringLiteral("./")))
        result.remove(0, 2);
    while (result.startsWith(u'/'))
        result.remove(0, 1);
    return result;
}

QList<ConnectionLine> lines(const QList<CardRelation>& relations, const QList<VelmCard>& cards,
                            const QString& library)
{
    QHash<QUuid, QString> paths;
    for (const VelmCard& card : cards) {
        if (paths.contains(card.id) || !card.filePath)
            continue;
        // The first card with an id counts, even when its file is elsewhere.
        paths.insert(card.id, relativePath(*card.filePath, library).value_or(QString()));
    }
    QList<ConnectionLine> result;
    for (const CardRelation& relation : relations) {
        const QString from = paths.value(relation.source.cardID);
        const QString to = paths.value(relation.target.cardID);
        if (from.isEmpty() || to.isEmpty())
            continue;
        ConnectionLine line;
        line.from = from;
        line.to = to;
        if (relation.label)
            line.label = rawValue(*relation.label);
        line.why = relation.note;
        if (relation.origin != RelationOrigin::user)
            line.by = relation.by;
        line.status = rawValue(relation.status);
        result.append(line);
    }
    // Paths are already composed, so comparing UTF-16 units orders them as scalar values do
    // outside the astral planes, which file names of a library rarely leave.
    std::stable_sort(result.begin(), result.end(), [](const ConnectionLine& a, const ConnectionLine& b) {
        const int byFrom = QString::compare(a.from, b.from);
        return byFrom != 0 ? byFrom < 0 : QString::compare(a.to, b.to) < 0;
    });
    return result;
}

QByteArray mirror(const QList<ConnectionLine>& lines)
{
    QJsonArray connections;
    for (const ConnectionLine& line : lines) {
        QJsonObject object{{QStringLiteral("from"), line.from}, {QStringLiteral("to"), line.to}};
        auto setIf = [&](const char* key, const std::optional<QString>& value) {
            if (value)
                object.insert(QString::fromLatin1(key), *value);
        };
        setIf("label", line.label);
        setIf("why", line.why);
        setIf("by", line.by);
        setIf("status", line.status);
        connections.append(object);
    }
    // QJsonObject keeps its keys sorted and QJsonDocument leaves "/" unescaped.
    const QJsonObject top{{QStringLiteral("about"), kAbout}, {QStringLiteral("connections"), connections}};
    return QJsonDocument(top).toJson(QJsonDocument::Indented);
}

}  // namespace tivorel::ConnectionLines
