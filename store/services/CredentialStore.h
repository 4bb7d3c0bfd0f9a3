#pragma once

#include "platform/Keychain.h"

#include <QSet>
#include <QString>

#include <memory>
#include <optional>

namespace tivorel {

// The one place where secrets live: API keys, the hosted service's device credential, the
// share server's token, the phone pairing. Values are text under text keys, kept in the
// desktop keyring, or, only where no keyring answers, in an owner-only JSON file of the data
// folder. Holds no cache: every call reads or writes the keyring or the file again. Copies
// share one state, so a keyring that answers later serves every copy.
class CredentialStore final
{
public:
    static inline const QString keychainService = QStringLiteral("app.tivorel.credentials");
    static inline const QString fileName = QStringLiteral("credentials.json");

    // The store of the running app: the file at first, and the keyring once one answers and
    // this is not a test build (the file's values are then carried over once). Returns at
    // once: the keyring is asked in the background, never while the app starts.
    static CredentialStore forThisApp(const QString& directory);
    // Whether forThisApp uses the keyring, for a build channel and a keyring that does or
    // does not answer.
    static bool usesKeychain(const std::optional<QString>& channel, bool keyringAnswers);

    // A store over the file only (overridden storage folders, tests).
    explicit CredentialStore(const QString& directory);
    // A store over the given keyring; the file's values are carried over into it.
    CredentialStore(const QString& directory, std::shared_ptr<CredentialKeychain> keychain);
    // A store over the file until the probe answers with a keyring, then over that keyring,
    // into which the file's values are carried. What was set or removed in the meantime is
    // what the keyring then holds.
    CredentialStore(const QString& directory, const KeyringProbe& probe);

    QString fileURL() const { return m_fileURL; }
    QString directoryURL() const { return m_directoryURL; }
    bool hasKeychain() const { return bool(m_state->keychain); }
    // True when secrets are kept in a file rather than the keyring, so settings can say so.
    bool keepsSecretsInFile() const { return !m_state->keychain; }

    // The value, trimmed of white space and newlines; none when missing or blank.
    std::optional<QString> value(const QString& key) const;
    // Stores the trimmed value; none or a blank value removes the key. True when stored.
    bool set(const std::optional<QString>& value, const QString& key) const;
    // The names of the stored keys, without reading their values.
    QSet<QString> storedKeys() const;

private:
    struct State
    {
        std::shared_ptr<CredentialKeychain> keychain;
        // While a keyring may still answer, the keys set or removed in the file meanwhile.
        bool awaitingKeyring = false;
        QSet<QString> changedBeforeKeyring;
    };

    static void useKeychain(const std::shared_ptr<State>& state, const QString& fileURL,
                            std::shared_ptr<CredentialKeychain> keychain);
    static void carryFileOver(const State& state, const QString& fileURL);
    bool setInFile(const std::optional<QString>& trimmed, const QString& key) const;

    QString m_fileURL;
    QString m_directoryURL;
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

}  // namespace tivorel
