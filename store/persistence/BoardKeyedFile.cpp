#include "store/persistence/BoardKeyedFile.h"

#include "platform/Clock.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLoggingCategory>

namespace tivorel::BoardKeyedFileDetail {

Q_LOGGING_CATEGORY(lcBoardKeyedFile, "tivorel.store.boardkeyed")

std::optional<QJsonObject> parseObject(const QByteArray& bytes, JsonError& error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        error.fail(QStringLiteral("expected one JSON object"));
        return std::nullopt;
    }
    return document.object();
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QDateTime now()
{
    return Clock::nowDateTime();
}

void warn(const QString& path, const QString& what)
{
    qCWarning(lcBoardKeyedFile) << path << what;
}

}  // namespace tivorel::BoardKeyedFileDetail
