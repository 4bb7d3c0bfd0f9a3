#pragma once

#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace tivorel {

// A secure store of secrets as text under account names. The credential store talks to this
// interface only, so tests can hand it a fake and the file fallback stays testable.
class CredentialKeychain
{
public:
    virtual ~CredentialKeychain() = default;
    virtual std::optional<QString> read(const QString& account) = 0;
    // Stores the value, or removes the item when there is none; removing a missing item
    // succeeds.
    virtual bool write(const std::optional<QString>& value, const QString& account) = 0;
    virtual QSet<QString> accounts() = 0;
};

// Asks, without waiting, whether a keyring answers, and later hands the answer to `answered`
// on the asking thread: the keyring to use, or null when none answers.
using KeyringProbe = std::function<void(std::function<void(std::shared_ptr<CredentialKeychain>)> answered)>;

// The desktop's Secret Service (through QtKeychain), under one service name. The keyring is
// talked to on a worker thread of its own: a call waits there for the keyring's answer (a few
// seconds at most, then it fails), and the calling thread waits for the worker without running
// its event loop, so no timer or socket of the app runs in the middle of a call.
class SystemKeychain final : public CredentialKeychain
{
public:
    explicit SystemKeychain(QString service);

    // Whether a keyring answers at all on this desktop (none without a Secret Service, as in
    // CI and headless sessions), asked on the worker; the answer comes back through the
    // application's event loop. Without a keyring on the session bus the answer is null.
    static KeyringProbe probe(const QString& service);

    QString service() const { return m_service; }

    std::optional<QString> read(const QString& account) override;
    bool write(const std::optional<QString>& value, const QString& account) override;
    QSet<QString> accounts() override;

private:
    QString m_service;
};

}  // namespace tivorel
