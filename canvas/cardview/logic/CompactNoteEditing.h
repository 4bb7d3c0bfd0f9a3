#pragma once

#include "relations/CardProperties.h"
#include "writing/document/WritingBlockKind.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>
#include <utility>

namespace tivorel {

// The typing rules of a note edited in place on its card. The text holds the note's lines
// without their Markdown markers; the block structure lives beside it, one kind and one id
// per line. Each key handler answers true when it took the key (the text editor then does
// nothing more) and false to let the editor do its standard work.
class CompactNoteEditing final
{
public:
    // The text and block structure at one moment, for undo.
    struct Snapshot
    {
        QString text;
        QList<WritingBlockKind> kinds;
        QList<QUuid> ids;
        bool operator==(const Snapshot&) const = default;
    };

    // Loads a Markdown body. The person sees and edits the words and their own properties; the
    // lines of the properties the application keeps (status, times, pinned and the outside
    // agents' keys) are kept aside and every body written back carries them unchanged, right
    // under the opening "---" line.
    // A card that follows another card may carry its source's block kinds; they stand in for
    // the decoded kinds when they cover exactly the same lines.
    void load(const QString& markdown, const std::optional<QList<QUuid>>& blockIDs,
              const std::optional<QList<WritingBlockKind>>& sourceKinds = std::nullopt);
    // The body written back: the text and kinds encoded as Markdown, with the kept-aside lines
    // put back.
    QString body() const;
    // The block ids of the whole body, one per line: the shown lines keep ids(), the kept-aside
    // lines keep theirs.
    QList<QUuid> bodyBlockIDs() const;
    // Whether lines of the body are kept out of the text, so the text's kinds do not cover
    // the whole body.
    bool hidesPropertyLines() const { return !m_properties.hidden.isEmpty(); }

    const QString& text() const { return m_text; }
    const QList<WritingBlockKind>& kinds() const { return m_kinds; }
    const QList<QUuid>& ids() const { return m_ids; }

    Snapshot snapshot() const { return {m_text, m_kinds, m_ids}; }
    void restore(const Snapshot& snapshot);
    // The state before the last handler that changed the structure, for its undo step; the
    // owner takes it once. Return ending a list leaves none.
    std::optional<Snapshot> takeUndoSnapshot() { return std::exchange(m_undoSnapshot, std::nullopt); }
    WritingBlockKind kindOfLine(int line) const;
    std::optional<WritingBlockKind> pendingInsertedKind() const { return m_pendingKind; }

    // The caret or selection, in UTF-16 units of text().
    int selectionStart() const { return m_selectionStart; }
    int selectionLength() const { return m_selectionLength; }
    void setSelection(int start, int length = 0);
    void setHasMarkedText(bool marked) { m_hasMarkedText = marked; }

    bool handleReturn();
    bool handleSpace();
    bool handleBackspace();
    bool changeListDepth(int delta);
    bool handlePaste(const QString& pasted);
    // Ticks or unticks the to-do on the given line; false when that line is no to-do.
    bool toggleTodo(int line);

    // Ordinary typing, pasting, deleting, undo or redo changed the text; the caret stands
    // after what was put in. Keeps one kind and one id per line: lines taken out take their
    // kinds and ids with them, new lines take the pending kind or continue the kind of the
    // line they were made from, and an undo or redo that brings back an earlier state of the
    // lines brings back their kinds and ids too.
    void textEdited(const QString& newText, int caret);

    // Set by a handler that changed the structure without the editor's own text change; the
    // owner publishes the body and clears it.
    bool takeStructureChanged();

    // Whether pasted text has Markdown block structure worth splicing as blocks.
    static bool carriesStructure(const QString& pasted);
    // The block kind for a Markdown prefix typed before a space, or none.
    static std::optional<WritingBlockKind> blockKindForTypedPrefix(const QString& prefix, bool isFirstLine);

private:
    struct LineAt {
        int index = 0;
        int start = 0;
        int end = 0;  // exclusive, before the line feed
    };
    LineAt lineAt(int position) const;
    LineAt lineByIndex(int index) const;
    int deepestAllowedDepth(int line) const;
    void replace(int start, int length, const QString& with);
    void padKinds(int count);

    // One edit that changed the number of lines, with the whole state on either side, so
    // that the editor's own undo and redo can give the lines back what they had.
    struct LineEdit {
        Snapshot before;
        Snapshot after;
    };
    bool undoOrRedoOfLineEdit(const QString& newText);

    QList<LineEdit> m_lineEdits;
    CardProperties::Visible m_properties;
    QList<QUuid> m_hiddenIDs;
    // For the delimiters of a block the person removed, which come back around the kept lines.
    QUuid m_openingID = QUuid::createUuid();
    QUuid m_closingID = QUuid::createUuid();
    std::optional<Snapshot> m_undoSnapshot;
    QString m_text;
    QList<WritingBlockKind> m_kinds{WritingBlockKind::paragraph()};
    QList<QUuid> m_ids{QUuid::createUuid()};
    int m_selectionStart = 0;
    int m_selectionLength = 0;
    bool m_hasMarkedText = false;
    bool m_structureChanged = false;
    std::optional<WritingBlockKind> m_pendingKind;
};

}  // namespace tivorel
