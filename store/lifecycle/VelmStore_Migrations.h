#pragma once

#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel {

class VelmStore;

// Brings cards written by older versions up to the current form. Run at every start while
// the store is restoring; each step changes only cards that still match its condition, so a
// second run changes nothing. Nothing is written to disk here.
class VelmStore_Migrations final
{
public:
    explicit VelmStore_Migrations(VelmStore& store);

    // All seven, in order.
    void runAll();

    void mergeLegacyTextTitles();
    void migrateTextBlockIdentifiers();
    void migrateLinkNavigationState();
    void migrateBrowsedPages();
    void migrateImageCardShapes();
    void markCardsTheAppPutThere();
    void synchronizeAllBlockProjections();

    // Picture cards: the size that fills a frame of the picture's proportions.
    static QSizeF fittedImageCardSize(double aspectRatio);
    // Pixel width over height, swapped for rotated orientations; none for an unreadable file.
    static std::optional<double> aspectRatio(const QString& imagePath);

    // Set where the layout and block projections are wired into the store.
    std::function<void(const std::optional<QUuid>& boardID)> resolveUnitOverlaps;
    std::function<void(const QUuid& sourceCardID)> syncLinkedProjections;

private:
    VelmStore& m_store;
};

}  // namespace tivorel
