#pragma once

#include "store/json/JsonCodec.h"
#include "store/persistence/DataFile.h"
#include "store/records/AISuggestedCluster.h"
#include "store/records/CanvasViewState.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace tivorel {

namespace BoardKeyedFileDetail {
std::optional<QJsonObject> parseObject(const QByteArray& bytes, JsonError& error);
QByteArray compact(const QJsonObject& object);
QDateTime now();
void warn(const QString& path, const QString& what);
}  // namespace BoardKeyedFileDetail

// A data file that holds one JSON object from board key to a value: view-states.json,
// ai-clusters.json. Read whole at start-up, where a missing, unreadable or undecodable file
// reads as empty without a word (any value that fails fails the whole file); written
// atomically on the main thread. A file that could not be used is kept aside
// ("<name>-corrupt-<stamp>.json") before the first write replaces it, and the write is refused
// when that copy fails.
template <typename T>
class BoardKeyedFile final
{
public:
    using Map = QMap<QString, T>;

    explicit BoardKeyedFile(QString path)
        : m_file(std::move(path))
    {
    }

    const QString& path() const { return m_file.path(); }

    Map load()
    {
        const DataFile::ReadResult read = m_file.read();
        if (read.status == DataFile::ReadStatus::missing)
            return {};
        JsonError error;
        if (read.status == DataFile::ReadStatus::ok) {
            if (const auto object = BoardKeyedFileDetail::parseObject(read.bytes, error)) {
                Map map;
                if (json::read(QJsonValue(*object), map, error))
                    return map;
            }
        } else {
            error.fail(read.error);
        }
        BoardKeyedFileDetail::warn(path(), error.description());
        m_file.markUnreadable();
        return {};
    }

    // A map holding something JSON cannot (a non-finite number) writes nothing and fails
    // like a write, so the caller reports it either way.
    DataFile::WriteResult save(const Map& map)
    {
        JsonError error;
        const QJsonValue object = json::write(map, error);
        if (error.isSet()) {
            BoardKeyedFileDetail::warn(path(), error.description());
            return {DataFile::WriteResult::Failure::couldNotWrite, error.description()};
        }
        const DataFile::WriteResult result =
            m_file.write(BoardKeyedFileDetail::compact(object.toObject()), m_clock ? m_clock() : BoardKeyedFileDetail::now());
        if (!result.ok())
            BoardKeyedFileDetail::warn(path(), result.error);
        return result;
    }

    void setClock(std::function<QDateTime()> clock) { m_clock = std::move(clock); }

private:
    GuardedDataFile m_file;
    std::function<QDateTime()> m_clock;
};

using ViewStatesFile = BoardKeyedFile<CanvasViewState>;
using ClustersFile = BoardKeyedFile<QList<AISuggestedCluster>>;

}  // namespace tivorel
