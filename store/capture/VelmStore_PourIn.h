#pragma once

#include "store/capture/PourInItems.h"

#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore;

// A whole export poured into a canvas of its own: every bookmark of a browser's bookmark file,
// or every conversation of a chat export, becomes a card file in that canvas's folder and a
// card laid out by date, newest at the top left in rows of five. Pouring the same file again
// adds only what is not on the canvas yet, known by each card's pour-in key.
//
// Reading the export and writing the card files happen on a worker thread, so the window keeps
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
    std::optional<Target> targetFor(PourIn::Source source);
    void afterReading(const QString& path, const std::optional<PourIn::Export>& found);
    void afterWriting(const QString& path, const Target& target, int alreadyThere, const QList<VelmCard>& cards);
    void finish(const QString& path, const std::optional<Result>& result);
    double topEdge(const QUuid& canvas) const;

    VelmStore& m_store;
    int m_pouring = 0;
};

}  // namespace tivorel
