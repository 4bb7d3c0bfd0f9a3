#pragma once

#include "platform/Clock.h"
#include "platform/Timestamp.h"
#include "store/json/JsonEnum.h"
#include "store/json/JsonError.h"

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// A person's answers about one HTML card's page: whether its scripts may run, and which web
// hosts it may reach. They hold for the content they were given for: an edited page asks again.
struct HTMLCardPermission
{
    enum class Answer { allow, deny };

    QUuid cardID{};
    QString contentHash{};
    std::optional<Answer> scripts{};
    QMap<QString, Answer> hosts{};
    Timestamp decidedAt = Clock::now();

    bool operator==(const HTMLCardPermission&) const = default;

    static std::optional<HTMLCardPermission> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;

    // What identifies a page's content: the SHA-256 of the file's bytes, in hex; none when the
    // file cannot be read.
    static std::optional<QString> contentHashOf(const QString& filePath);
};

inline constexpr RawValueTable<HTMLCardPermission::Answer, 2> kHTMLCardAnswerValues{{{
    {HTMLCardPermission::Answer::allow, "allow"},
    {HTMLCardPermission::Answer::deny, "deny"},
}}};
constexpr const auto& rawValueTable(HTMLCardPermission::Answer)
{
    return kHTMLCardAnswerValues;
}

// The answers of every HTML card, in one file of the storage folder, written whole and
// atomically after each change. Reached from any thread.
class HTMLCardPermissionStore final
{
public:
    explicit HTMLCardPermissionStore(const QString& directory);

    // The answers for this card's page as it is now, if the person gave any.
    std::optional<HTMLCardPermission> permission(const QUuid& cardID, const QString& contentHash) const;
    // Records the answer about scripts for the card's page; false when the file could not be written.
    bool setScripts(const QUuid& cardID, const QString& contentHash, HTMLCardPermission::Answer answer);

    QString filePath() const { return m_filePath; }

private:
    bool save() const;

    QString m_filePath;
    mutable QMutex m_lock;
    QMap<QString, HTMLCardPermission> m_byHash;
};

}  // namespace tivorel
