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
// Reading the export, sorting its entries, writing the card files and building the new card
// list happen on a worker thread, and what is left for the main thread is cut into turns of the
// event loop, so the window keeps answering however large the export; the canvas opens when all
// of it is in, with a notice.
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
    // What the worker hands back: the cards of the files it wrote, and the card list as it was
    // when the writing began with them merged in, taken as it is when nothing changed since.
    struct Written
    {
        QList<VelmCard> cards;
        int alreadyThere = 0;
        PourInItems::Merged merged;
    };
    std::optional<Target> targetFor(PourIn::Source source);
    void afterReading(const QString& path, const std::optional<PourIn::Export>& found);
    // The poured cards on their way into the card list, a share in each turn of the event loop.
    struct Landing
    {
        QString path;
        Target target;
        int alreadyThere = 0;
        QList<VelmCard> toAdd;
        QList<QUuid> poured;
        qsizetype added = 0;
        qsizetype lookedAt = 0;
        bool watched = false;
        int revision = 0;      // the card list's revision after the last share went in
        bool merging = false;  // the cards changed meanwhile: each share is merged, not appended
    };
    void afterWriting(const QString& path, const Target& target, int revision, const Written& written);
    void land(const std::shared_ptr<Landing>& landing);
    void finish(const QString& path, const std::optional<Result>& result);
    double topEdge(const QUuid& canvas) const;

    VelmStore& m_store;
    int m_pouring = 0;
};

}  // namespace tivorel
