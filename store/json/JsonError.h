#pragma once

#include <QString>
#include <QStringView>

namespace tivorel {

// Why a JSON value could not be read or written, with the path to the failing key
// ("[3].linkHistory[0].visitedAt"), so a log names the exact field. The path is built while
// the failure travels outwards: each level puts its own key or index in front.
class JsonError final
{
public:
    JsonError() = default;

    bool isSet() const { return !m_message.isEmpty(); }
    const QString& path() const { return m_path; }
    const QString& message() const { return m_message; }

    // Starts a new failure at the current level; the path is filled in by the callers above.
    void fail(const QString& message);

    void prependKey(QStringView key);
    void prependIndex(qsizetype index);

    // "path: message", or the message alone at the top level.
    QString description() const;

private:
    QString m_path;
    QString m_message;
};

}  // namespace tivorel
