#include "canvas/cardview/NativeCardView.h"

#include "canvas/cardview/NativeCardViewTextEdit.h"

#include <QAbstractTextDocumentLayout>
#include <QGraphicsProxyWidget>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace {

constexpr int kMaxScrollSteps = 64;

}  // namespace

QList<ReadingPlaceResolver::Block> NativeCardView::compactReadingBlocks() const
{
    const QString& text = m_compact.text();
    const QList<QUuid>& ids = m_compact.ids();
    QList<ReadingPlaceResolver::Block> blocks;
    int location = 0;
    for (const QUuid& id : ids) {
        if (location > text.size())
            break;
        const qsizetype feed = text.indexOf(QLatin1Char('\n'), location);
        const int length = int(feed < 0 ? text.size() : feed + 1) - location;
        blocks.append({id, location, length});
        if (length == 0)
            break;
        location += length;
    }
    return blocks;
}

std::pair<std::optional<QUuid>, int> NativeCardView::compactBlockPlace(int characterIndex) const
{
    std::optional<ReadingPlaceResolver::Block> found;
    for (const ReadingPlaceResolver::Block& block : compactReadingBlocks()) {
        if (block.location <= characterIndex)
            found = block;
        else
            break;
    }
    if (!found)
        return {std::nullopt, 0};
    return {found->id, std::max(0, characterIndex - found->location)};
}

std::optional<ReadingPlace> NativeCardView::compactReadingPlace() const
{
    if (m_card.kind != CardKind::text || !m_inPlaceEditor || !m_inPlaceProxy || !m_inPlaceProxy->isVisible() ||
        m_inPlaceEditor->document()->isEmpty())
        return std::nullopt;
    const QRect visible = m_inPlaceEditor->viewport()->rect();
    if (visible.height() <= 0)
        return std::nullopt;
    const QTextCursor caret = m_inPlaceEditor->textCursor();
    const QRect caretRect = m_inPlaceEditor->cursorRect(caret);
    int index = 0;
    double top = 0;
    if (m_inPlaceEditor->hasFocus() && visible.contains(caretRect.center())) {
        index = caret.selectionStart();
        top = caretRect.top();
    } else {
        const QTextCursor first = m_inPlaceEditor->cursorForPosition(QPoint(visible.left() + 4, visible.top() + 2));
        index = first.position();
        top = m_inPlaceEditor->cursorRect(first).top();
    }
    const auto [blockID, offset] = compactBlockPlace(index);
    return ReadingPlace{index, blockID, offset, top - visible.top()};
}

void NativeCardView::scrollNote(const ReadingPlace& place)
{
    if (!m_inPlaceEditor)
        return;
    const int length = int(m_compact.text().size());
    const int index = ReadingPlaceResolver::characterIndex(place, compactReadingBlocks(), length);
    QTextCursor target(m_inPlaceEditor->document());
    target.setPosition(std::min(index, m_inPlaceEditor->document()->characterCount() - 1));
    // The editor scrolls by rows: step the scroll bar until the character's line stands
    // where it stood, or the text can go no further. Rows are measured where the character
    // is, since lines are spaced by their kinds.
    QScrollBar* bar = m_inPlaceEditor->verticalScrollBar();
    const QTextBlock block = target.block();
    const double blockHeight = m_inPlaceEditor->document()->documentLayout()->blockBoundingRect(block).height();
    const int rows = block.layout() ? std::max(1, block.layout()->lineCount()) : 1;
    const double lineHeight = std::max(1.0, blockHeight / rows);
    const double wantedTop = std::max(0.0, place.offsetFromTop);
    for (int step = 0; step < kMaxScrollSteps; ++step) {
        const double top = m_inPlaceEditor->cursorRect(target).top();
        const int lines = int(std::lround((top - wantedTop) / lineHeight));
        const int value = std::clamp(bar->value() + lines, bar->minimum(), bar->maximum());
        if (lines == 0 || value == bar->value())
            break;
        bar->setValue(value);
    }
}

void NativeCardView::openCompactNote(const ReadingPlace& place)
{
    if (m_card.kind != CardKind::text)
        return;
    m_pendingReadingPlace = place;
    if (m_inPlaceEditor)
        restoreReadingPlaceOnOpening();
}

void NativeCardView::restoreReadingPlaceOnOpening()
{
    std::optional<ReadingPlace> place = std::exchange(m_pendingReadingPlace, std::nullopt);
    // The remembered place is looked at once in the life of this view; after that the
    // reader's own scrolling wins.
    if (!place && !m_hasRestoredReadingPlace && callbacks.readingPlaceProvider)
        place = callbacks.readingPlaceProvider(m_card.id);
    m_hasRestoredReadingPlace = true;
    if (place)
        scrollNote(*place);
}

void NativeCardView::reportReadingPlace()
{
    if (const std::optional<ReadingPlace> place = compactReadingPlace(); place && callbacks.onReadingPlaceChange)
        callbacks.onReadingPlaceChange(m_card.id, *place);
}

}  // namespace tivorel
