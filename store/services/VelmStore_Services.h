#pragma once

#include <QString>

#include <memory>

namespace tivorel {

class CredentialStore;
class ExtractedTextStore;
class TrashStore;

// The service objects the store owns that keep files of their own in the data folder. Each is
// made, and reads its file at once, during start-up, before the cards are loaded; a missing or
// unreadable file gives an empty service and nothing is written.
class VelmStore_Services final
{
public:
    // storageGiven: a data folder chosen by the caller keeps its secrets apart from the app's
    // own credential store.
    VelmStore_Services(const QString& dataFolder, bool storageGiven);
    ~VelmStore_Services();

    CredentialStore& credentials() { return *m_credentials; }
    ExtractedTextStore& documentText() { return *m_documentText; }
    TrashStore& trash() { return *m_trash; }

private:
    std::unique_ptr<CredentialStore> m_credentials;
    std::unique_ptr<ExtractedTextStore> m_documentText;
    std::unique_ptr<TrashStore> m_trash;
};

}  // namespace tivorel
