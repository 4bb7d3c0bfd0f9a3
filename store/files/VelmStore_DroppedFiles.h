#pragma once

#include <QList>
#include <QPointF>
#include <QString>

#include <functional>

namespace tivorel {

class VelmStore;

// Where n files handed over together go: a block of cards 300 × 240 points, three to a row
// at most, 18 points apart.
struct DroppedBlock
{
    static constexpr double cardWidth = 300;
    static constexpr double cardHeight = 240;
    static constexpr double gap = 18;

    int columns = 1;
    int rows = 1;

    static DroppedBlock of(int count);
    double width() const { return columns * cardWidth + (columns - 1) * gap; }
    double height() const { return rows * cardHeight + (rows - 1) * gap; }
    // The i-th file's top-left corner, from the block's own, filling rows left to right.
    QPointF offsetOf(int index) const;
};

// Files handed to the app from outside (opened with it, or given on its command line): each
// becomes a card on the default canvas, in one block at a free spot, copied into that canvas's
// folder or, when the person chose so, referenced where it lies; a page, JSON file or chat
// export is offered to the pour-in first.
class VelmStore_DroppedFiles final
{
public:
    explicit VelmStore_DroppedFiles(VelmStore& store);

    // Without a library folder the person is asked for one first; nothing is added when none
    // is chosen. The search is cleared. Quietly (the default) the cards wait for the next
    // activation, the files that came in counted on the badge; otherwise the default canvas is
    // shown and the app asks to come forward. Away from the app, the default canvas's view is
    // centred on the new cards.
    void ingestDroppedFiles(const QList<QString>& paths);

    // Whether the app is in front, and bringing it forward; installed by the app.
    std::function<bool()> isApplicationActive;
    std::function<void()> bringApplicationForward;

private:
    void ingest(const QList<QString>& paths);

    VelmStore& m_store;
};

}  // namespace tivorel
