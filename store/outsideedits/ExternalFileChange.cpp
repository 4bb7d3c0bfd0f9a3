#include "store/outsideedits/ExternalFileChange.h"

#include "platform/Clock.h"
#include "store/core/GraphemeText.h"
#include "writing/document/WritingText.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

namespace tivorel {

namespace {

// Tabs and Unicode spaces, not line breaks.
QString trimmedLine(const QString& line)
{
    return WritingText::trimmedBlanks(line).toString();
}

}  // namespace

QString ExternalFileChange::rawValue(Kind kind)
{
    switch (kind) {
    case Kind::changed: return QStringLiteral("changed");
    case Kind::removed: return QStringLiteral("removed");
    case Kind::removedFile: return QStringLiteral("removedFile");
    }
    return QStringLiteral("changed");
}

std::optional<ExternalFileChange::Kind> ExternalFileChange::kindFromRawValue(const QString& text)
{
    for (const Kind kind : {Kind::changed, Kind::removed, Kind::removedFile}) {
        if (text == rawValue(kind))
            return kind;
    }
    return std::nullopt;
}

QJsonObject ExternalFileChange::toJson() const
{
    QJsonObject object;
    object.insert(QStringLiteral("card"), card.toString(QUuid::WithoutBraces).toUpper());
    object.insert(QStringLiteral("path"), path);
    object.insert(QStringLiteral("kind"), rawValue(kind));
    object.insert(QStringLiteral("at"), at);
    if (before)
        object.insert(QStringLiteral("before"), *before);
    if (beforeTitle)
        object.insert(QStringLiteral("beforeTitle"), *beforeTitle);
    return object;
}

std::optional<ExternalFileChange> ExternalFileChange::fromJson(const QJsonObject& object, QString* failedKey)
{
    auto fail = [&](const char* key) -> std::optional<ExternalFileChange> {
        if (failedKey)
            *failedKey = QString::fromLatin1(key);
        return std::nullopt;
    };
    ExternalFileChange change;
    const QUuid card = QUuid::fromString(object.value(QLatin1String("card")).toString());
    if (card.isNull())
        return fail("card");
    change.card = card;
    const QJsonValue path = object.value(QLatin1String("path"));
    if (!path.isString())
        return fail("path");
    change.path = path.toString();
    const auto kind = kindFromRawValue(object.value(QLatin1String("kind")).toString());
    if (!kind)
        return fail("kind");
    change.kind = *kind;
    const QJsonValue at = object.value(QLatin1String("at"));
    if (!at.isDouble())
        return fail("at");
    change.at = at.toDouble();
    for (const auto& [key, field] : {std::pair{"before", &change.before}, std::pair{"beforeTitle", &change.beforeTitle}}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined() || value.isNull())
            continue;
        if (!value.isString())
            return fail(key);
        *field = value.toString();
    }
    return change;
}

std::optional<QString> ExternalFileChange::editor(const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.isEmpty() || trimmedLine(lines.first()) != QLatin1String("---"))
        return std::nullopt;
    const QLatin1String key("edited-by:");
    // Only a header that closes counts: a lone "---" line opens no header.
    std::optional<QString> found;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = trimmedLine(lines.at(i));
        if (line == QLatin1String("---"))
            return found;
        if (found || !line.toLower().startsWith(key))
            continue;
        QString name = line.mid(key.size());
        auto strip = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('"') || c == QLatin1Char('\''); };
        qsizetype start = 0;
        qsizetype end = name.size();
        while (start < end && strip(name.at(start)))
            ++start;
        while (end > start && strip(name.at(end - 1)))
            --end;
        name = name.mid(start, end - start);
        if (name.isEmpty())
            return std::nullopt;
        found = GraphemeText::prefix(name, 40);
    }
    return std::nullopt;
}

ExternalChangesFile::ExternalChangesFile(const QString& dataFolder)
    : m_file(QDir(dataFolder).filePath(fileName))
{
}

QByteArray ExternalChangesFile::encode(const QList<ExternalFileChange>& changes)
{
    QJsonArray array;
    for (const ExternalFileChange& change : changes)
        array.append(change.toJson());
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

std::optional<QList<ExternalFileChange>> ExternalChangesFile::decode(const QByteArray& bytes)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    QList<ExternalFileChange> changes;
    for (const QJsonValue& value : document.array()) {
        const auto change = value.isObject() ? ExternalFileChange::fromJson(value.toObject()) : std::nullopt;
        if (!change)
            return std::nullopt;
        changes << *change;
    }
    return changes;
}

QList<ExternalFileChange> ExternalChangesFile::load()
{
    const DataFile::ReadResult file = m_file.read();
    if (file.status == DataFile::ReadStatus::missing)
        return {};
    if (file.status == DataFile::ReadStatus::ok) {
        if (const auto changes = decode(file.bytes))
            return *changes;
    }
    m_file.markUnreadable();
    return {};
}

bool ExternalChangesFile::save(const QList<ExternalFileChange>& changes)
{
    return m_file.write(encode(changes), Clock::nowDateTime()).ok();
}

}  // namespace tivorel
