#include "store/services/VelmStore_Services.h"

#include "store/files/ExtractedTextStore.h"
#include "store/library/TrashStore.h"
#include "store/services/CredentialStore.h"

namespace tivorel {

VelmStore_Services::VelmStore_Services(const QString& dataFolder, bool storageGiven)
    : m_credentials(storageGiven ? std::make_unique<CredentialStore>(dataFolder)
                                 : std::make_unique<CredentialStore>(CredentialStore::forThisApp(dataFolder)))
    , m_documentText(std::make_unique<ExtractedTextStore>(dataFolder))
    , m_trash(std::make_unique<TrashStore>(dataFolder))
{
    // The other small stores of the data folder (picture readings, publications, card
    // summaries and notes, relation-label dismissals, Later records, embeddings, suggestion
    // outcomes, reading positions, card history, link previews, board insights, agent runs)
    // join here, in that order, as their features are built.
}

VelmStore_Services::~VelmStore_Services() = default;

}  // namespace tivorel
