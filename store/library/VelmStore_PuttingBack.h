#pragma once

#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore_Library;

// The second half of a deletion: putting cards from Recently Deleted back where they came
// from, file and all, or removing them for good, their own files handed to the system trash.
class VelmStore_PuttingBack final
{
public:
    explicit VelmStore_PuttingBack(VelmStore_Library& library);

    // Moves one file to the system trash; false when it could not. Tests put a stand-in here
    // so they never reach the person's real trash.
    std::function<bool(const QString& path)> recycle;

    void restoreFromTrash(const QUuid& id);
    void restoreSelectedFromTrash();
    void restoreAllFromTrash();
    // Asks, then empties these cards of Recently Deleted; true when it went ahead.
    bool moveToTrashAfterAsking(const QSet<QUuid>& ids);
    // Removes cards of Recently Deleted for good without asking; none means all of them.
    void emptyTrash(const std::optional<QSet<QUuid>>& ids);
    // Shows Recently Deleted, made when needed, its cards laid out when piled up.
    void openRecentlyDeleted();

private:
    void restoreEach(bool onlySelected);

    VelmStore_Library& m_library;
};

}  // namespace tivorel
