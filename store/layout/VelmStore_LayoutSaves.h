#pragma once

#include "relations/CardRelation.h"
#include "store/layout/LayoutStatesFile.h"
#include "store/persistence/DataFile.h"
#include "store/persistence/Debouncer.h"
#include "store/records/CanvasViewState.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace tivorel {

class CanvasLayoutHost;

// The layout states file, written at once by tidy and scatter and 0.35 s after the last hand
// move, and the relations file, written at once after every change of the relations.
class VelmStore_LayoutSaves final
{
public:
    static constexpr char kRelationsFileName[] = "relations.json";

    explicit VelmStore_LayoutSaves(CanvasLayoutHost& store);

    // What a failed save tells the person.
    static QString saveFailedMessage();

    // Reads layout-states.json (start-up): a missing, unreadable or incomplete file holds no
    // states, and an existing one that could not be used is kept aside before it is written over.
    LayoutStates loadLayoutStates();
    // Writes the store's layout states at once; a failed write shows a notice.
    void saveLayoutStates();
    void scheduleLayoutStateSave();
    bool isLayoutStateSavePending() const;
    // Before quitting: writes at once whatever is pending.
    void flushLayoutStates();

    // Reads record by record: an unreadable record is left out and counted in `unreadable`,
    // never the cause of losing the others. None when the bytes are not a JSON array.
    static std::optional<QList<CardRelation>> decodeRelations(const QByteArray& bytes, int* unreadable = nullptr);
    static std::optional<QByteArray> encodeRelations(const QList<CardRelation>& relations);
    // Reads relations.json (start-up). A file that could not be used whole (not JSON, or with
    // an unreadable record) is kept aside before it is first written over; its readable records
    // are kept.
    QList<CardRelation> loadRelations();
    // Writes the relations at once, then the connections mirror for outside agents. A failed
    // write is reported and leaves the mirror as it was, so it never claims what was not saved.
    void saveRelations();

private:
    LayoutStatesFile& layoutFile();
    GuardedDataFile& relationsFile();

    CanvasLayoutHost& m_store;
    std::unique_ptr<LayoutStatesFile> m_layoutFile;
    std::unique_ptr<GuardedDataFile> m_relationsFile;
    Debouncer m_layoutSave;
};

}  // namespace tivorel
