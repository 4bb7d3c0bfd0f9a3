#pragma once

#include <QList>
#include <QSizeF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>
#include <utility>

namespace tivorel {

class VelmStore;
struct VelmCard;

// Brings cards written by older versions up to the current form. Run at every start while
// the store is restoring; each step changes only cards that still match its condition, so a
// second run changes nothing. Nothing is written to disk here; what the pictures' check after
// the first frame changes is saved as any other change.
class VelmStore_Migrations final
{
public:
    explicit VelmStore_Migrations(VelmStore& store);

    // All seven, in order.
    void runAll();
    // The same for an app that draws the canvas first: pictures already fitted keep their
    // stored size until `refitFittedPicturesInSteps`, since reading every picture's header
    // held back the first frame. A picture never fitted is fitted here, so every card is drawn
    // at a size it keeps.
    void runBeforeTheFirstPaint();
    // Checks the pictures already fitted against their files (one may have been replaced by a
    // picture of other proportions), a slice per turn of the event loop.
    void refitFittedPicturesInSteps();
    bool isRefittingPictures() const { return m_refitting; }

    // Which picture cards a pass fits.
    enum class Pictures { all, notYetFitted, alreadyFitted };

    void mergeLegacyTextTitles();
    void migrateTextBlockIdentifiers();
    void migrateLinkNavigationState();
    void migrateBrowsedPages();
    void migrateImageCardShapes(Pictures which = Pictures::all);
    void markCardsTheAppPutThere();
    void synchronizeAllBlockProjections();

    // Picture cards: the size that fills a frame of the picture's proportions.
    static QSizeF fittedImageCardSize(double aspectRatio);
    // Whether a card of this size may be in the earlier shape of a fitted picture (the fitted
    // size with the caption strip below) for some proportions; true when it cannot be ruled out.
    // A card that is not needs no look at its picture to be told apart from one sized by hand.
    static bool mayHaveAnEarlierFittedShape(const QSizeF& size);
    // Pixel width over height, swapped for rotated orientations; none for an unreadable file.
    static std::optional<double> aspectRatio(const QString& imagePath);

    // Set where the layout and block projections are wired into the store.
    std::function<void(const std::optional<QUuid>& boardID)> resolveUnitOverlaps;
    std::function<void(const QUuid& sourceCardID)> syncLinkedProjections;

private:
    static bool isPictureToFit(const VelmCard& card, Pictures which);
    void fitPictureCard(const VelmCard& seen, QList<std::optional<QUuid>>& grownCanvases);
    void resolveOverlapsOn(const QList<std::optional<QUuid>>& grownCanvases);
    void refitNextPictures();

    VelmStore& m_store;
    bool m_refitting = false;
    // The pictures still to check, each with where it was in the list of cards.
    QList<std::pair<qsizetype, QUuid>> m_refitQueue;
    QList<std::optional<QUuid>> m_refitGrown;
};

}  // namespace tivorel
