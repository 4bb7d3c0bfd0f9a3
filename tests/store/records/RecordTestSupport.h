#pragma once

#include "store/records/VelmBoard.h"
#include "store/records/VelmCard.h"

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <ostream>

// Printers so a failing comparison shows the record as the file would hold it.
namespace tivorel {

inline void PrintTo(const VelmCard& card, std::ostream* out)
{
    *out << QJsonDocument(card.toJson()).toJson(QJsonDocument::Compact).toStdString();
}

inline void PrintTo(const VelmBoard& board, std::ostream* out)
{
    *out << QJsonDocument(board.toJson()).toJson(QJsonDocument::Compact).toStdString();
}

}  // namespace tivorel

namespace tivorel::test {

inline QByteArray testData(const QString& name)
{
    QFile file(QStringLiteral(TIVOREL_STORE_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline QJsonValue parseJson(const QByteArray& text)
{
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (document.isArray())
        return document.array();
    return document.object();
}

// The object with one key set, or taken away: a record's JSON with one change.
inline QJsonObject with(QJsonObject object, const QString& key, const QJsonValue& value)
{
    object.insert(key, value);
    return object;
}

inline QJsonObject without(QJsonObject object, const QString& key)
{
    object.remove(key);
    return object;
}

}  // namespace tivorel::test
