#include "relations/CardBirth.h"

#include "relations/CardProperties.h"

#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>
#include <QTimeZone>

#include <algorithm>

namespace tivorel::CardBirth {

namespace {

QString trimmedOf(QString value, QStringView characters)
{
    while (!value.isEmpty() && characters.contains(value.front()))
        value.remove(0, 1);
    while (!value.isEmpty() && characters.contains(value.back()))
        value.chop(1);
    return value;
}

std::optional<Timestamp> readDate(const QString& value)
{
    // The full ISO form only: a date and time with seconds and a zone.
    static const QRegularExpression iso(
        QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}(\.\d+)?(Z|[+-]\d{2}:?\d{2})$)"));
    if (iso.match(value).hasMatch()) {
        const QDateTime date = QDateTime::fromString(value, Qt::ISODateWithMs);
        if (date.isValid())
            return fromDateTime(date);
    }
    static const char* const patterns[] = {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm", "yyyy-MM-dd'T'HH:mm",
                                           "yyyy-MM-dd"};
    for (const char* pattern : patterns) {
        const QDateTime date = QDateTime::fromString(value, QString::fromLatin1(pattern));
        if (!date.isValid())
            continue;
        // Read as local time, as a person wrote it.
        return fromDateTime(QDateTime(date.date(), date.time(), QTimeZone::systemTimeZone()));
    }
    return std::nullopt;
}

}  // namespace

std::optional<Timestamp> createdInBlock(const QString& text)
{
    const QString header = CardProperties::split(text).header;
    if (header.isEmpty())
        return std::nullopt;
    static const QString key = QStringLiteral("created:");
    for (const QString& raw : header.split(QLatin1Char('\n'))) {
        const QString line = raw.trimmed();
        if (!line.toLower().startsWith(key))
            continue;
        const QString value = trimmedOf(trimmedOf(line.mid(key.size()), u" \t"), u"\"'");
        if (const auto date = readDate(value))
            return date;
    }
    return std::nullopt;
}

std::optional<Timestamp> of(const QString& filePath, const std::optional<QString>& text)
{
    if (text) {
        if (const auto date = createdInBlock(*text))
            return date;
    }
    const QFileInfo info(filePath);
    if (!info.exists())
        return std::nullopt;
    const QDateTime born = info.birthTime();
    const QDateTime changed = info.lastModified();
    if (born.isValid() && changed.isValid())
        return fromDateTime(std::min(born, changed));
    if (born.isValid())
        return fromDateTime(born);
    if (changed.isValid())
        return fromDateTime(changed);
    return std::nullopt;
}

}  // namespace tivorel::CardBirth
