#include "canvas/cardview/logic/CompactNoteEditing.h"

#include "relations/CardProperties.h"
#include "writing/document/WritingBlockRules.h"
#include "writing/document/WritingDocument.h"
#include "writing/document/WritingListDepth.h"

#include <QRegularExpression>

#include <algorithm>

namespace tivorel {

namespace {

using Type = WritingBlockKind::Type;

constexpr int kDeepestDepth = 5;

bool isListKind(const WritingBlockKind& kind)
{
    return kind.is(Type::todo) || kind.is(Type::bulletedList) || kind.is(Type::numberedList);
}

// The kind a new line continues with after Return on a line that holds text.
WritingBlockKind continuation(const WritingBlockKind& kind)
{
    switch (kind.type) {
    case Type::todo:
    case Type::callout:
    case Type::code:
    case Type::bulletedList:
    case Type::numberedList:
    case Type::quote:
        return kind;
    default:
        return WritingBlockKind::paragraph();
    }
}

}  // namespace

namespace {

// The lines of a text, each with its line feed.
QStringList linesWithEnds(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype feed = text.indexOf(u'\n', start);
        const qsizetype end = feed < 0 ? text.size() : feed + 1;
        lines.append(text.sliced(start, end - start));
        start = end;
    }
    return lines;
}

}  // namespace

void CompactNoteEditing::load(const QString& markdown, const std::optional<QList<QUuid>>& blockIDs,
                              const std::optional<QList<WritingBlockKind>>& sourceKinds)
{
    m_properties = CardProperties::visible(markdown);
    // The store numbers block ids over the whole body, one per line.
    WritingDocument whole = WritingDocument::decode(markdown);
    whole.reconcileLineCount();
    const QList<QUuid> allIDs = whole.reconciledBlockIDs(blockIDs);

    WritingDocument document = WritingDocument::decode(m_properties.shown);
    document.reconcileLineCount();
    QList<QUuid> shownIDs = allIDs;
    m_hiddenIDs.clear();
    if (m_properties.wholeBlock) {
        const qsizetype hiddenCount = std::clamp<qsizetype>(allIDs.size() - document.lineCount(), 0, allIDs.size());
        m_hiddenIDs = allIDs.first(hiddenCount);
        shownIDs = allIDs.mid(hiddenCount);
    } else if (!m_properties.hidden.isEmpty()) {
        // Each line of the block keeps its id: the kept-aside ones here, the shown ones in the
        // text. The kept-aside lines are met in the block in the order they were kept.
        const QStringList blockLines = linesWithEnds(CardProperties::split(markdown).header);
        if (blockLines.size() >= 2 && allIDs.size() >= blockLines.size()) {
            shownIDs = {allIDs.first()};
            qsizetype next = 0;
            for (qsizetype i = 1; i + 1 < blockLines.size(); ++i) {
                if (next < m_properties.hidden.size() && blockLines.at(i) == m_properties.hidden.at(next)) {
                    m_hiddenIDs.append(allIDs.at(i));
                    ++next;
                } else {
                    shownIDs.append(allIDs.at(i));
                }
            }
            shownIDs << allIDs.mid(blockLines.size() - 1);
        }
        while (m_hiddenIDs.size() < m_properties.hidden.size())
            m_hiddenIDs.append(QUuid::createUuid());
    }
    m_text = document.text;
    m_text.remove(QChar(0x200B));
    m_kinds = document.blockKinds;
    if (sourceKinds && sourceKinds->size() == m_kinds.size())
        m_kinds = *sourceKinds;
    m_ids = document.reconciledBlockIDs(shownIDs);
    m_pendingKind.reset();
    m_undoSnapshot.reset();
    m_lineEdits.clear();
    m_selectionStart = std::min<int>(m_selectionStart, int(m_text.size()));
    m_selectionLength = 0;
}

QString CompactNoteEditing::body() const
{
    WritingDocument document{m_text, m_kinds};
    document.reconcileLineCount();
    return CardProperties::restoring(document.encodeMarkdown(), m_properties);
}

QList<QUuid> CompactNoteEditing::bodyBlockIDs() const
{
    if (m_properties.hidden.isEmpty())
        return m_ids;
    if (m_properties.wholeBlock)
        return m_hiddenIDs + m_ids;
    WritingDocument document{m_text, m_kinds};
    document.reconcileLineCount();
    // The kept-aside lines go back right under the opening line, or, when the person removed
    // the block, between delimiters of their own in front of the text.
    if (!CardProperties::split(document.encodeMarkdown()).header.isEmpty() && !m_ids.isEmpty())
        return QList<QUuid>{m_ids.first()} + m_hiddenIDs + m_ids.mid(1);
    return QList<QUuid>{m_openingID} + m_hiddenIDs + QList<QUuid>{m_closingID} + m_ids;
}

void CompactNoteEditing::restore(const Snapshot& snapshot)
{
    m_text = snapshot.text;
    m_kinds = snapshot.kinds;
    m_ids = snapshot.ids;
    m_pendingKind.reset();
    setSelection(m_selectionStart);
}

WritingBlockKind CompactNoteEditing::kindOfLine(int line) const
{
    return (line >= 0 && line < m_kinds.size()) ? m_kinds[line] : WritingBlockKind::paragraph();
}

void CompactNoteEditing::setSelection(int start, int length)
{
    m_selectionStart = std::clamp(start, 0, int(m_text.size()));
    m_selectionLength = std::clamp(length, 0, int(m_text.size()) - m_selectionStart);
}

bool CompactNoteEditing::takeStructureChanged()
{
    return std::exchange(m_structureChanged, false);
}

CompactNoteEditing::LineAt CompactNoteEditing::lineAt(int position) const
{
    const int c = std::min(position, int(m_text.size()));
    LineAt line;
    line.start = c == 0 ? 0 : int(m_text.lastIndexOf(QLatin1Char('\n'), c - 1)) + 1;
    const int feed = int(m_text.indexOf(QLatin1Char('\n'), line.start));
    line.end = feed < 0 ? int(m_text.size()) : feed;
    line.index = int(QStringView(m_text).left(line.start).count(QLatin1Char('\n')));
    return line;
}

CompactNoteEditing::LineAt CompactNoteEditing::lineByIndex(int index) const
{
    int start = 0;
    for (int i = 0; i < index; ++i) {
        const int feed = int(m_text.indexOf(QLatin1Char('\n'), start));
        if (feed < 0)
            return lineAt(int(m_text.size()));
        start = feed + 1;
    }
    return lineAt(start);
}

void CompactNoteEditing::padKinds(int count)
{
    while (m_kinds.size() < count)
        m_kinds.append(WritingBlockKind::paragraph());
    while (m_ids.size() < count)
        m_ids.append(QUuid::createUuid());
}

void CompactNoteEditing::replace(int start, int length, const QString& with)
{
    // Only ever changes characters inside one line, so the line structure stays.
    m_text.replace(start, length, with);
    m_selectionStart = start + int(with.size());
    m_selectionLength = 0;
}

bool CompactNoteEditing::handleReturn()
{
    if (m_hasMarkedText || m_selectionLength > 0)
        return false;
    const LineAt line = lineAt(m_selectionStart);
    const WritingBlockKind kind = kindOfLine(line.index);
    const QString words = m_text.mid(line.start, line.end - line.start).trimmed();
    if (!words.isEmpty()) {
        m_pendingKind = continuation(kind);
        return false;
    }
    switch (kind.type) {
    case Type::code:
        m_pendingKind = kind;
        return false;
    case Type::todo:
    case Type::callout:
    case Type::bulletedList:
    case Type::numberedList:
    case Type::quote:
        // An empty list line ends the list instead of adding another empty item.
        padKinds(line.index + 1);
        m_kinds[line.index] = WritingBlockKind::paragraph();
        m_structureChanged = true;
        return true;
    default:
        m_pendingKind = WritingBlockKind::paragraph();
        return false;
    }
}

std::optional<WritingBlockKind> CompactNoteEditing::blockKindForTypedPrefix(const QString& p, bool isFirstLine)
{
    // The same typed markers as the full editor.
    return WritingBlockRules::blockKindForTypedPrefix(p, isFirstLine);
}

bool CompactNoteEditing::handleSpace()
{
    if (m_hasMarkedText)
        return false;
    const LineAt line = lineAt(m_selectionStart);
    const int c = std::min(m_selectionStart, int(m_text.size()));
    if (c == line.start)
        return false;
    const QString prefix = m_text.mid(line.start, c - line.start);
    const std::optional<WritingBlockKind> kind = blockKindForTypedPrefix(prefix, line.index == 0);
    if (!kind)
        return false;
    m_undoSnapshot = snapshot();
    padKinds(line.index + 1);
    m_kinds[line.index] = *kind;
    replace(line.start, int(prefix.size()), QString());
    m_structureChanged = true;
    return true;
}

bool CompactNoteEditing::handleBackspace()
{
    if (m_hasMarkedText || m_selectionLength > 0)
        return false;
    const LineAt line = lineAt(m_selectionStart);
    const QString lineText = m_text.mid(line.start, line.end - line.start);
    const QString whitespace = WritingListDepth::leadingWhitespace(lineText);
    const WritingBlockKind kind = kindOfLine(line.index);
    const bool structural = isListKind(kind) || kind.is(Type::callout) || kind.is(Type::code) ||
                            kind.is(Type::quote);
    if (!structural || m_selectionStart != line.start + whitespace.size())
        return false;
    if (isListKind(kind) && WritingListDepth::of(lineText) > 0)
        return changeListDepth(-1);
    m_undoSnapshot = snapshot();
    padKinds(line.index + 1);
    m_kinds[line.index] = WritingBlockKind::paragraph();
    m_structureChanged = true;
    return true;
}

int CompactNoteEditing::deepestAllowedDepth(int line) const
{
    for (int i = line - 1; i >= 0; --i) {
        const LineAt above = lineByIndex(i);
        const QString text = m_text.mid(above.start, above.end - above.start);
        const WritingBlockKind kind = kindOfLine(i);
        if (!isListKind(kind))
            return 0;
        if (text.trimmed().isEmpty())
            continue;
        return std::min(WritingListDepth::of(text) + 1, kDeepestDepth);
    }
    return 0;
}

bool CompactNoteEditing::changeListDepth(int delta)
{
    const LineAt first = lineAt(m_selectionStart);
    if (first.index >= m_kinds.size())
        return false;
    const WritingBlockKind kind = m_kinds[first.index];
    const QString lineText = m_text.mid(first.start, first.end - first.start);
    if (kind.is(Type::code)) {
        m_undoSnapshot = snapshot();
        if (delta > 0)
            replace(m_selectionStart, m_selectionLength, QStringLiteral("  "));
        else if (lineText.startsWith(QLatin1String("  ")))
            replace(first.start, 2, QString());
        return true;
    }
    if (!isListKind(kind))
        return false;
    const int depth = WritingListDepth::of(lineText);
    int target = std::min(std::max(depth + delta, 0), kDeepestDepth);
    if (delta > 0)
        target = std::min(target, deepestAllowedDepth(first.index));
    if (target == depth)
        return false;
    const QString whitespace = WritingListDepth::leadingWhitespace(lineText);
    const int caretInLine = m_selectionStart - first.start;
    m_undoSnapshot = snapshot();
    replace(first.start, int(whitespace.size()), QString(target * 2, QLatin1Char(' ')));
    setSelection(first.start + std::max(0, caretInLine - int(whitespace.size())) + target * 2);
    return true;
}

bool CompactNoteEditing::carriesStructure(const QString& pasted)
{
    const QStringList lines = pasted.split(QLatin1Char('\n'));
    if (lines.size() < 2)
        return false;
    static const QRegularExpression numbered(QStringLiteral("^\\d+\\. "));
    for (const QString& raw : lines) {
        QString line = raw;
        while (!line.isEmpty() && (line.front() == u' ' || line.front() == u'\t'))
            line.remove(0, 1);
        while (!line.isEmpty() && (line.back() == u' ' || line.back() == u'\t' || line.back() == u'\r'))
            line.chop(1);
        if (line.startsWith(QLatin1String("```")) || (line.startsWith(u'#') && line.contains(u' ')) ||
            line.startsWith(QLatin1String("- ")) || line.startsWith(QLatin1String("* ")) ||
            line.startsWith(QLatin1String("> ")) || numbered.match(line).hasMatch())
            return true;
    }
    return false;
}

bool CompactNoteEditing::handlePaste(const QString& pasted)
{
    if (m_hasMarkedText || !carriesStructure(pasted))
        return false;
    m_undoSnapshot = snapshot();
    WritingDocument piece = WritingDocument::decode(pasted);
    piece.reconcileLineCount();
    const QStringList pieceLines = piece.lines();

    const int start = m_selectionStart;
    const int end = m_selectionStart + m_selectionLength;
    const LineAt firstLine = lineAt(start);
    const LineAt lastLine = lineAt(end);
    const QString before = m_text.mid(firstLine.start, start - firstLine.start);
    const QString after = m_text.mid(end, lastLine.end - end);

    // The lines of the pasted piece take their own kinds; the text left of the selection
    // joins the first pasted line (keeping its kind when it holds words) and the text right
    // of it joins the last.
    QStringList newLines = pieceLines;
    QList<WritingBlockKind> newKinds = piece.blockKinds;
    QList<QUuid> newIds;
    for (qsizetype i = 0; i < newLines.size(); ++i)
        newIds.append(QUuid::createUuid());
    newLines.front().prepend(before);
    if (!before.trimmed().isEmpty()) {
        newKinds.front() = kindOfLine(firstLine.index);
        if (firstLine.index < m_ids.size())
            newIds.front() = m_ids[firstLine.index];
    }
    const int caretInLast = int(newLines.back().size());
    newLines.back().append(after);

    padKinds(lastLine.index + 1);
    QString text = m_text.left(firstLine.start) + newLines.join(QLatin1Char('\n')) + m_text.mid(lastLine.end);
    m_kinds = m_kinds.mid(0, firstLine.index) + newKinds + m_kinds.mid(lastLine.index + 1);
    m_ids = m_ids.mid(0, firstLine.index) + newIds + m_ids.mid(lastLine.index + 1);
    int caret = firstLine.start;
    for (qsizetype i = 0; i + 1 < newLines.size(); ++i)
        caret += int(newLines[i].size()) + 1;
    caret += caretInLast;
    m_text = text;
    setSelection(std::min(caret, int(m_text.size())));
    m_structureChanged = true;
    return true;
}

bool CompactNoteEditing::toggleTodo(int line)
{
    if (line < 0 || line >= m_kinds.size() || !m_kinds[line].is(Type::todo))
        return false;
    m_undoSnapshot = snapshot();
    m_kinds[line] = WritingBlockKind::todo(!m_kinds[line].checked);
    m_structureChanged = true;
    return true;
}

bool CompactNoteEditing::undoOrRedoOfLineEdit(const QString& newText)
{
    const Snapshot now = snapshot();
    for (qsizetype i = m_lineEdits.size() - 1; i >= 0; --i) {
        const LineEdit& edit = m_lineEdits[i];
        // Only a state equal in every line's text, kind and id counts, so a kind changed
        // since (a ticked to-do, a line made a heading) is never undone by accident.
        const Snapshot* target = nullptr;
        if (edit.after == now && edit.before.text == newText)
            target = &edit.before;
        else if (edit.before == now && edit.after.text == newText)
            target = &edit.after;
        if (target) {
            m_kinds = target->kinds;
            m_ids = target->ids;
            return true;
        }
    }
    return false;
}

void CompactNoteEditing::textEdited(const QString& newText, int caret)
{
    const QString old = m_text;
    if (newText == old) {
        setSelection(caret);
        return;
    }
    padKinds(int(old.count(QLatin1Char('\n'))) + 1);
    const Snapshot before = snapshot();
    const auto finish = [&] {
        m_text = newText;
        // One kind and one id per line, whatever the bookkeeping above left.
        const int lines = int(newText.count(QLatin1Char('\n'))) + 1;
        padKinds(lines);
        m_kinds.resize(lines);
        m_ids.resize(lines);
        setSelection(caret);
        if (before.text.count(QLatin1Char('\n')) != newText.count(QLatin1Char('\n'))) {
            m_lineEdits.append({before, snapshot()});
            constexpr qsizetype kRemembered = 100;
            if (m_lineEdits.size() > kRemembered)
                m_lineEdits.remove(0, m_lineEdits.size() - kRemembered);
        }
    };
    if (undoOrRedoOfLineEdit(newText)) {
        m_pendingKind.reset();
        m_text = newText;
        setSelection(caret);
        return;
    }

    // Where the edit was: the text after the caret is what stood after the edit, and the
    // start is as far on as both texts agree. The caret settles a new line feed typed next to
    // another, which the texts alone cannot.
    const qsizetype delta = newText.size() - old.size();
    qsizetype start = 0;
    qsizetype oldEnd = 0;
    qsizetype newEnd = 0;
    if (caret >= 0 && caret <= newText.size() && caret - delta >= 0 && caret - delta <= old.size() &&
        QStringView(newText).mid(caret) == QStringView(old).mid(caret - delta)) {
        newEnd = caret;
        oldEnd = caret - delta;
    } else {
        qsizetype suffix = 0;
        while (suffix < old.size() && suffix < newText.size() &&
               old[old.size() - 1 - suffix] == newText[newText.size() - 1 - suffix])
            ++suffix;
        newEnd = newText.size() - suffix;
        oldEnd = old.size() - suffix;
    }
    while (start < oldEnd && start < newEnd && old[start] == newText[start])
        ++start;
    const QStringView removed = QStringView(old).mid(start, oldEnd - start);
    const QStringView added = QStringView(newText).mid(start, newEnd - start);
    const int removedBreaks = int(removed.count(QLatin1Char('\n')));
    const int addedBreaks = int(added.count(QLatin1Char('\n')));
    const LineAt line = lineAt(int(start));

    // The lines the edit takes out: from the next line, or from this one when the edit
    // begins at its very start.
    if (removedBreaks > 0) {
        const int first = int(start) == line.start ? line.index : line.index + 1;
        const int n = std::min(removedBreaks, int(m_kinds.size()) - first);
        if (n > 0) {
            m_kinds.remove(first, n);
            m_ids.remove(first, std::min<qsizetype>(n, m_ids.size() - first));
        }
    }
    // New words over the whole text make one new paragraph; the replaced lines' kinds go.
    if (start == 0 && oldEnd == old.size() && !old.isEmpty() && !added.isEmpty()) {
        m_kinds = {WritingBlockKind::paragraph()};
        m_ids = {QUuid::createUuid()};
    }
    if (addedBreaks == 0) {
        finish();
        return;
    }
    const WritingBlockKind kind = m_pendingKind.value_or(continuation(kindOfLine(line.index)));
    m_pendingKind.reset();
    // Lines put in at the very start of a line that holds words go before it, so that line
    // keeps its kind and id with its words; otherwise they follow it.
    const bool beforeTheLine = removed.isEmpty() && int(start) == line.start && line.end > line.start &&
                               added.endsWith(QLatin1Char('\n'));
    const int at = std::min(int(m_kinds.size()), beforeTheLine ? line.index : line.index + 1);
    for (int i = 0; i < addedBreaks; ++i) {
        m_kinds.insert(at, kind);
        m_ids.insert(std::min(at, int(m_ids.size())), QUuid::createUuid());
    }
    finish();
}

}  // namespace tivorel
