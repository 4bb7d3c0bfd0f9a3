#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace tivorel {

class VelmStore;

// Files handed to the app from outside (opened with it, or given on its command line): each
// becomes a card on the default canvas at a free spot, copied into that canvas's folder or,
// when the person chose so, referenced where it lies.
class VelmStore_DroppedFiles final
{
public:
    explicit VelmStore_DroppedFiles(VelmStore& store);

    // Without a library folder the person is asked for one first; nothing is added when none
    // is chosen. Quietly (the default) the cards wait for the next activation, counted on the
    // badge; otherwise the default canvas is shown and the app asks to come forward.
    void ingestDroppedFiles(const QList<QString>& paths);

    // Whether the app is in front, and bringing it forward; installed by the app.
    std::function<bool()> isApplicationActive;
    std::function<void()> bringApplicationForward;

private:
    void ingest(const QList<QString>& paths);

    VelmStore& m_store;
};

}  // namespace tivorel
