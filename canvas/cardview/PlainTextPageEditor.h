#pragma once

#include "canvas/cardview/CardTextPageEditor.h"

#include <QPlainTextEdit>
#include <QPointer>

namespace tivorel {

// The page a text card opens into while no block editor is present: the note's Markdown as
// plain text, published on every change. Block ids follow the lines they were loaded with.
class PlainTextPageEditor final : public CardTextPageEditor
{
public:
    PlainTextPageEditor();
    ~PlainTextPageEditor() override;

    QWidget* widget() override;
    void setDocument(const QString& body, const std::optional<QList<QUuid>>& blockIDs,
                     const std::optional<QList<WritingBlockKind>>& blockKinds) override;
    void acceptExternalText(const QString& body, const std::optional<QList<QUuid>>& blockIDs,
                            const std::optional<QList<WritingBlockKind>>& blockKinds) override;
    void open(const ReadingPlace& place) override;
    std::optional<ReadingPlace> readingAnchor() const override;
    void finishLocalChange() override;
    QString body() const override;
    QList<QUuid> blockIDs() const override;
    QList<WritingBlockKind> blockKinds() const override;
    void focusEditor() override;
    void clearUndoHistory() override;
    void setReadingZoom(double zoom) override;

    QPlainTextEdit* textEdit() const { return m_edit; }

private:
    void publish();

    QPointer<QPlainTextEdit> m_edit;
    std::optional<QList<QUuid>> m_loadedIDs;
    QString m_published;
    bool m_loading = false;
    // The font size at reading zoom 1, in points or, for a font given in pixels, in pixels.
    double m_usualSize = 0;
    bool m_usualSizeInPixels = false;
};

}  // namespace tivorel
