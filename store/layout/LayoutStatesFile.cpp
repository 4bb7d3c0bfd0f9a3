#include "store/layout/LayoutStatesFile.h"

#include "platform/Clock.h"
#include "store/json/JsonCodec.h"

#include <QJsonDocument>
#include <QLoggingCategory>

namespace tivorel {

namespace {
Q_LOGGING_CATEGORY(lcLayoutStates, "tivorel.store.layoutstates")
}

LayoutStatesFile::LayoutStatesFile(const QString& path)
    : m_file(path)
{
}

std::optional<LayoutStates> LayoutStatesFile::decode(const QByteArray& bytes)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    JsonError error;
    LayoutStates states;
    if (!json::read(QJsonValue(document.object()), states, error)) {
        qCWarning(lcLayoutStates) << "layout states unreadable:" << error.description();
        return std::nullopt;
    }
    return states;
}

std::optional<QByteArray> LayoutStatesFile::encode(const LayoutStates& states)
{
    JsonError error;
    const QJsonValue value = json::write(states, error);
    if (error.isSet()) {
        qCWarning(lcLayoutStates) << "layout states not written:" << error.description();
        return std::nullopt;
    }
    return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
}

LayoutStates LayoutStatesFile::load()
{
    const DataFile::ReadResult read = m_file.read();
    if (read.status == DataFile::ReadStatus::missing)
        return {};
    if (read.status == DataFile::ReadStatus::ok) {
        if (auto states = decode(read.bytes))
            return *states;
    }
    m_file.markUnreadable();
    return {};
}

LayoutStatesFile::SaveResult LayoutStatesFile::save(const LayoutStates& states)
{
    const std::optional<QByteArray> bytes = encode(states);
    if (!bytes)
        return SaveResult::notEncodable;
    const DataFile::WriteResult written = m_file.write(*bytes, Clock::nowDateTime());
    if (!written.ok()) {
        qCWarning(lcLayoutStates) << "could not write" << m_file.path() << written.error;
        return SaveResult::failed;
    }
    return SaveResult::written;
}

}  // namespace tivorel
