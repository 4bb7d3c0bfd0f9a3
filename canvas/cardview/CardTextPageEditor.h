#pragma once

#include "web/ReadingPlace.h"
#include "writing/document/WritingBlockKind.h"

#include <QList>
#include <QPoint>
#include <QString>
#include <QUuid>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tivorel {

// The writing page a text card opens into. The card view only drives it through this
// interface: it loads the note, asks it to publish and to say where the reader is, and answers
// its requests with the card view's own callbacks. Any editor widget that offers these can be
// the page.
class CardTextPageEditor
{
public:
    virtual ~CardTextPageEditor() = default;

    // The widget to place in the card or in a window; owned by the editor's owner.
    virtual QWidget* widget() = 0;
    virtual void setDocument(const QString& body, const std::optional<QList<QUuid>>& blockIDs,
                             const std::optional<QList<WritingBlockKind>>& blockKinds) = 0;
    // A body that changed elsewhere (an undo, an outside edit) while the page is open.
    virtual void acceptExternalText(const QString& body, const std::optional<QList<QUuid>>& blockIDs,
                                    const std::optional<QList<WritingBlockKind>>& blockKinds) = 0;
    // Opens the note at a reading place.
    virtual void open(const ReadingPlace& place) = 0;
    virtual std::optional<ReadingPlace> readingAnchor() const = 0;
    // Publishes, now, anything typed since the last publication (onChange may run).
    virtual void finishLocalChange() = 0;
    // The note as it stands: its Markdown body with any hidden property lines in front.
    virtual QString body() const = 0;
    virtual QList<QUuid> blockIDs() const = 0;
    virtual QList<WritingBlockKind> blockKinds() const = 0;
    virtual void focusEditor() = 0;
    // How much larger than usual the page reads (1 is the usual size); the reader's choice
    // for this note, kept by the canvas.
    virtual void setReadingZoom(double zoom) = 0;
    virtual void clearUndoHistory() = 0;

    // Requests of the page, answered by the card view that opened it.
    std::function<void(const QString& text, const QList<QUuid>& blockIDs)> onChange;
    std::function<void(const QList<QUuid>& blockIDs, QPoint screenPoint, bool independent)> onExportBlocks;
    std::function<void(const QString& address, bool optionHeld)> onFollowLink;
    std::function<void()> onRequestClose;
    std::function<void(const QString& text)> onAskAboutSelection;
    std::function<void(const QString& text)> onResearchSelection;
    std::function<std::optional<QString>()> libraryRoot;
    std::function<std::optional<QString>()> imageBaseDirectory;
    // Keeps a pasted or dropped picture; answers its path relative to the note's folder.
    std::function<std::optional<QString>(const QByteArray& bytes, const QString& name)> saveImage;
};

// An editor made ahead of opening, with the body and block ids it was loaded with.
struct WarmTextPageEditor
{
    std::unique_ptr<CardTextPageEditor> editor;
    QString body;
    std::optional<QList<QUuid>> blockIDs;
};

}  // namespace tivorel
