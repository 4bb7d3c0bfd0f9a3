#pragma once

#include <QObject>
#include <QPointF>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

namespace tivorel {

// Where a person was reading in a PDF: the page, the point on it (in points from the page's top
// left) and the zoom. A zoom of 0 means the page was fitted to the view's width.
struct PDFSavedState
{
    QUuid cardID;
    qint64 pageIndex = 0;
    QPointF point;
    double scaleFactor = 0;
    bool operator==(const PDFSavedState&) const = default;
};

// The live PDF views of the canvas, as the canvas and the app's composition reach them; made by
// the PDF module when the first one opens. Main thread only.
class LivePDFSessions : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~LivePDFSessions() override;

    // Told when its card's view was paused: the view has left the card.
    using PauseHandler = std::function<void(const PDFSavedState&)>;

    // Makes the card's session live and active and returns its view, in no parent, for the card
    // to show; none when the file does not open as a PDF.
    virtual QWidget* activate(const QUuid& cardID, const QString& filePath, qint64 pageIndex, QPointF point,
                              std::optional<double> scaleFactor, QObject* host, PauseHandler onPaused) = 0;
    // Makes a live session the active one again; a suspended or missing one stays as it is.
    virtual void select(const QUuid& cardID, QObject* host, PauseHandler onPaused) = 0;
    // The view stays in its card but is no longer the active one; its position is saved.
    virtual void deactivate(const QUuid& cardID) = 0;
    // Suspends the card's live view: saves its position, takes the view out of its card and tells the card.
    virtual void pause(const QUuid& cardID) = 0;
    // At quit: every live position is saved and every session dropped.
    virtual void prepareForTermination() = 0;
    // Every live view but the active one is paused, then every suspended one dropped.
    virtual void handleMemoryPressure() = 0;

    // Where the person was reading, each time a view stops being the active one or is paused.
    std::function<void(const PDFSavedState&)> onSaveState;
};

}  // namespace tivorel
