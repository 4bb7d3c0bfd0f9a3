#pragma once

#include "store/capture/PourInItems.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace tivorel {

class VelmStore;

// A whole export poured into a canvas of its own: every bookmark of a browser's bookmark file,
// or every conversation of a chat export, becomes a card file in that canvas's folder and a
// card laid out by date, newest at the top left in rows of five. Pouring the same file again
// adds only what is not on the canvas yet, known by each card's pour-in key.
//
// Reading the export, sorting its entries, writing the card files and cutting their cards into
// shares happen on a worker thread; the main thread takes one share into the card list per
// turn of the event loop, appended in place rather than copying the list, so the window keeps
// answering however large the export; the canvas opens when all of it is in, with a notice.
class VelmStore_PourIn final : public QObject
{
    Q_OBJECT
public:
    struct Result
    {
        QUuid canvas;
        int added = 0;
        int alreadyThere = 0;
        bool operator==(const Result&) const = default;
    };

    explicit VelmStore_PourIn(VelmStore& store);

    // Takes the file when it looks like an export and there is a library to pour into: answers
    // true at once and pours in the background. False leaves the file to the caller.
    bool pourInAndSay(const QString& path);

    // Whether a pour is under way.
    bool isPouring() const { return m_pouring > 0; }

    // The most cards one turn of the event loop takes into the card list (or marks as looked
    // at): each new card sets off work on the main thread, so a large export comes in a share
    // at a time with the window answering in between.
    static constexpr qsizetype kCardsPerTurn = 100;

signals:
    void pouringChanged(bool pouring);
    // A pour ended: with its result, or none when the file turned out to be no export.
    void poured(const QString& path, const std::optional<Result>& result);

private:
    struct Target
    {
        QUuid canvas;
        QString folder;
        bool isNew = false;
    };
    // What the worker hands back: the cards of the files it wrote, in order and already cut
    // into the shares the turns take, and whether the card list as it was when the writing
    // began held a card for any of those files. A card is large: the main thread only moves
    // these, never copies the lot.
    struct Written
    {
        QList<QList<VelmCard>> shares;
        QList<QUuid> poured;
        int alreadyThere = 0;
        bool metListedFiles = false;
    };
    std::optional<Target> targetFor(PourIn::Source source);
    void afterReading(const QString& path, const std::optional<PourIn::Export>& found);
    // The poured cards on their way into the card list, a share in each turn of the event loop.
    struct Landing
    {
        QString path;
        Target target;
        int alreadyThere = 0;
        QList<QList<VelmCard>> shares;  // each moved out as it goes in
        QList<QUuid> poured;
        qsizetype added = 0;  // shares gone in
        qsizetype lookedAt = 0;
        bool watched = false;
        int revision = 0;      // the card list's revision after the last share went in
        bool merging = false;  // the cards changed meanwhile: each share is merged, not appended
    };
    void afterWriting(const QString& path, const Target& target, int revision, Written written);
    // Takes one share into the card list; when `merging`, a card a look at the folder made of
    // one of its files takes that file's poured place instead of a second card.
    void takeIn(Landing& landing, QList<VelmCard> share);
    void land(const std::shared_ptr<Landing>& landing);
    void finish(const QString& path, const std::optional<Result>& result);
    double topEdge(const QUuid& canvas) const;

    VelmStore& m_store;
    int m_pouring = 0;
};

}  // namespace tivorel
