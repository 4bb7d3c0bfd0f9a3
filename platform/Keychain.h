#pragma once

#include <QSet>
#include <QString>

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

// The desktop's Secret Service (through QtKeychain), under one service name. Its calls wait
// for the keyring's answer (a few seconds at most) and never ask the person anything.
class SystemKeychain final : public CredentialKeychain
{
public:
    explicit SystemKeychain(QString service);

    // Whether a keyring answers at all on this desktop (false without a Secret Service, as
    // in CI and headless sessions). Without a keyring on the session bus it answers false at
    // once, without waiting and without running the event loop.
    static bool answers(const QString& service);

    QString service() const { return m_service; }

    std::optional<QString> read(const QString& account) override;
    bool write(const std::optional<QString>& value, const QString& account) override;
    QSet<QString> accounts() override;

private:
    QString m_service;
};

}  // namespace tivorel
