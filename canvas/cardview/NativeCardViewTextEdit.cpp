#include "canvas/cardview/NativeCardViewTextEdit.h"

#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/logic/CompactLineMarkers.h"

#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPalette>
#include <QPen>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <utility>

namespace tivorel {

// The strip left of the text where the lines' markers stand; the markers are not characters
// of the text, so the caret never lands in them.
class CompactMarkerGutter final : public QWidget
{
public:
    explicit CompactMarkerGutter(NativeCardViewTextEdit* editor) : QWidget(editor), m_editor(editor) {}

protected:
    void paintEvent(QPaintEvent* event) override { m_editor->paintMarkers(event); }

private:
    NativeCardViewTextEdit* m_editor;
};

namespace {
constexpr int kGutterWidth = 22;
}  // namespace

// Shapes the picture lines without touching the text: their characters turn clear, and the
// first one is set in a font just large enough to make the line as tall as its picture. The
// formats live in the layout only, so they never enter the note or its undo history.
class CompactPictureLineShaper final : public QSyntaxHighlighter
{
public:
    explicit CompactPictureLineShaper(QTextDocument* document) : QSyntaxHighlighter(document) {}

    QHash<int, double> heights;

protected:
    void highlightBlock(const QString& text) override
    {
        const auto height = heights.constFind(currentBlock().blockNumber());
        if (height == heights.constEnd() || text.isEmpty())
            return;
        QTextCharFormat hidden;
        hidden.setForeground(Qt::transparent);
        QFont tiny = document()->defaultFont();
        tiny.setPixelSize(1);
        hidden.setFont(tiny);
        setFormat(0, int(text.size()), hidden);
        QTextCharFormat tall = hidden;
        tall.setFont(fontForLine(*height));
        setFormat(0, 1, tall);
    }

private:
    // The largest pixel size whose line fits the height.
    QFont fontForLine(double height) const
    {
        QFont font = document()->defaultFont();
        const auto spacing = [&font](int pixels) {
            font.setPixelSize(std::max(1, pixels));
            return QFontMetricsF(font).lineSpacing();
        };
        int pixels = std::max(1, int(height * 100 / spacing(100)));
        while (pixels > 1 && spacing(pixels) > height)
            --pixels;
        while (spacing(pixels + 1) <= height)
            ++pixels;
        font.setPixelSize(pixels);
        return font;
    }
};

NativeCardViewTextEdit::NativeCardViewTextEdit(NativeCardView* card) : m_card(card)
{
    m_gutter = new CompactMarkerGutter(this);
    setViewportMargins(kGutterWidth, 0, 0, 0);
    QObject::connect(this, &QPlainTextEdit::updateRequest, m_gutter, [this](const QRect& rect, int dy) {
        if (dy != 0)
            m_gutter->scroll(0, dy);
        else
            m_gutter->update(0, rect.y(), m_gutter->width(), rect.height());
    });
    refreshMarkers();
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    m_pictureLines = new CompactPictureLineShaper(document());
    QObject::connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        keepCaretOutOfPictures();
        if (!m_pictures.isEmpty())
            viewport()->update();
    });
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_measuring)
            m_card->measureCompactPictures();
    });
    // A picked picture is shown by its outline; the selection band of its hidden text would
    // peek out around it.
    const QColor highlight = palette().color(QPalette::Highlight);
    QObject::connect(this, &QPlainTextEdit::selectionChanged, this, [this, highlight] {
        QPalette colours = palette();
        colours.setColor(QPalette::Highlight, selectedPictureLine() ? QColor(Qt::transparent) : highlight);
        setPalette(colours);
    });
}

bool NativeCardViewTextEdit::setPictures(QList<Picture> pictures)
{
    QHash<int, double> heights;
    for (const Picture& picture : pictures)
        heights.insert(picture.line, picture.size.height() + CompactPictures::lineMargin);
    m_pictures = std::move(pictures);
    auto* shaper = static_cast<CompactPictureLineShaper*>(m_pictureLines);
    const bool changed = heights != shaper->heights;
    if (changed) {
        const bool measuring = std::exchange(m_measuring, true);
        shaper->heights = std::move(heights);
        shaper->rehighlight();
        m_measuring = measuring;
    }
    keepCaretOutOfPictures();
    viewport()->update();
    return changed;
}

QList<CompactPictures::LineRange> NativeCardViewTextEdit::pictureLineRanges() const
{
    QList<CompactPictures::LineRange> ranges;
    for (const Picture& picture : m_pictures) {
        const QTextBlock block = document()->findBlockByNumber(picture.line);
        if (block.isValid() && block.length() > 1)
            ranges.append({block.position(), block.position() + block.length() - 1});
    }
    std::sort(ranges.begin(), ranges.end(), [](const auto& a, const auto& b) { return a.start < b.start; });
    return ranges;
}

QRectF NativeCardViewTextEdit::pictureRect(int line) const
{
    for (const Picture& picture : m_pictures) {
        if (picture.line != line)
            continue;
        const QTextBlock block = document()->findBlockByNumber(line);
        if (!block.isValid() || block.length() <= 1)
            return {};
        const QRectF geometry = blockBoundingGeometry(block).translated(contentOffset());
        return QRectF(QPointF(geometry.left() + document()->documentMargin(), geometry.top() + CompactPictures::topInset),
                      picture.size);
    }
    return {};
}

std::optional<int> NativeCardViewTextEdit::selectedPictureLine() const
{
    const QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        return std::nullopt;
    for (const Picture& picture : m_pictures) {
        const QTextBlock block = document()->findBlockByNumber(picture.line);
        if (block.isValid() && cursor.selectionStart() == block.position() &&
            cursor.selectionEnd() == block.position() + block.length() - 1)
            return picture.line;
    }
    return std::nullopt;
}

double NativeCardViewTextEdit::availablePictureWidth() const
{
    return viewport()->width() - 2 * document()->documentMargin();
}

int NativeCardViewTextEdit::pictureLanding(int moving, double y) const
{
    QList<std::optional<double>> middles;
    const QPointF offset = contentOffset();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        middles.append(blockBoundingGeometry(block).translated(offset).center().y());
    return CompactPictures::landing(moving, y, middles, toPlainText().split(u'\n'));
}

void NativeCardViewTextEdit::movePictureLine(int moving, int before)
{
    QStringList lines = toPlainText().split(u'\n');
    if (moving < 0 || moving >= lines.size() || before < 0 || before > lines.size() || before == moving ||
        before == moving + 1)
        return;
    const QString line = lines.takeAt(moving);
    const int target = before > moving ? before - 1 : before;
    lines.insert(target, line);
    // One step: the line leaves its place and arrives at the new one together.
    QTextCursor edit(document());
    edit.beginEditBlock();
    const QTextBlock from = document()->findBlockByNumber(moving);
    edit.setPosition(from.position());
    if (from.next().isValid()) {
        edit.setPosition(from.next().position(), QTextCursor::KeepAnchor);
    } else {
        edit.setPosition(from.position() - 1);  // the last line takes the break before it
        edit.setPosition(from.position() + from.length() - 1, QTextCursor::KeepAnchor);
    }
    edit.removeSelectedText();
    const QTextBlock to = document()->findBlockByNumber(target);
    if (to.isValid()) {
        edit.setPosition(to.position());
        edit.insertText(line + u'\n');
    } else {
        edit.movePosition(QTextCursor::End);
        edit.insertText(u'\n' + line);
    }
    edit.endEditBlock();
    const QTextBlock moved = document()->findBlockByNumber(target);
    QTextCursor picked(document());
    picked.setPosition(moved.position());
    picked.setPosition(moved.position() + moved.length() - 1, QTextCursor::KeepAnchor);
    setTextCursor(picked);
}

void NativeCardViewTextEdit::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        for (const Picture& picture : std::as_const(m_pictures)) {
            if (!pictureRect(picture.line).contains(event->position()))
                continue;
            // A press on a picture picks it (its whole line) and may start dragging it.
            const QTextBlock block = document()->findBlockByNumber(picture.line);
            QTextCursor picked(document());
            picked.setPosition(block.position());
            picked.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
            setTextCursor(picked);
            m_pictureDrag = PictureDrag{picture.line, event->position().toPoint()};
            event->accept();
            return;
        }
    }
    QPlainTextEdit::mousePressEvent(event);
}

void NativeCardViewTextEdit::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pictureDrag) {
        QPlainTextEdit::mouseMoveEvent(event);
        return;
    }
    if (!m_pictureDrag->moving && (event->position().toPoint() - m_pictureDrag->pressed).manhattanLength() < 4)
        return;
    m_pictureDrag->moving = true;
    m_pictureDrag->landing = pictureLanding(m_pictureDrag->line, event->position().y());
    viewport()->update();
}

void NativeCardViewTextEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pictureDrag) {
        QPlainTextEdit::mouseReleaseEvent(event);
        return;
    }
    const PictureDrag drag = *std::exchange(m_pictureDrag, std::nullopt);
    if (drag.moving && drag.landing)
        movePictureLine(drag.line, *drag.landing);
    viewport()->update();
}

void NativeCardViewTextEdit::keepCaretOutOfPictures()
{
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection() || m_pictures.isEmpty())
        return;
    if (const std::optional<int> out = CompactPictures::caretOutOfPictures(pictureLineRanges(), cursor.position())) {
        cursor.setPosition(*out);
        setTextCursor(cursor);
    }
}

std::optional<CompactPictures::Edit> NativeCardViewTextEdit::editAskedBy(const QKeyEvent* event) const
{
    const QTextCursor cursor = textCursor();
    const int from = cursor.selectionStart();
    const int to = cursor.selectionEnd();
    const int end = int(document()->characterCount()) - 1;
    switch (event->key()) {
    case Qt::Key_Backspace:
        if (from != to)
            return CompactPictures::Edit{from, to - from, {}};
        return from > 0 ? std::optional(CompactPictures::Edit{from - 1, 1, {}}) : std::nullopt;
    case Qt::Key_Delete:
        if (from != to)
            return CompactPictures::Edit{from, to - from, {}};
        return from < end ? std::optional(CompactPictures::Edit{from, 1, {}}) : std::nullopt;
    default:
        break;
    }
    const QString text = event->text();
    if (text.isEmpty() || !text.at(0).isPrint() ||
        (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier)) != Qt::NoModifier)
        return std::nullopt;
    return CompactPictures::Edit{from, to - from, text};
}

bool NativeCardViewTextEdit::redirectPictureEdit(const CompactPictures::Edit& asked)
{
    // An input method's composition is left alone until it is committed.
    if (m_pictures.isEmpty() || !textCursor().block().layout()->preeditAreaText().isEmpty())
        return false;
    const std::optional<CompactPictures::Edit> edit = CompactPictures::rewrite(pictureLineRanges(), asked);
    if (!edit)
        return false;
    QTextCursor cursor(document());
    cursor.setPosition(edit->start);
    cursor.setPosition(edit->start + edit->length, QTextCursor::KeepAnchor);
    cursor.insertText(edit->text);
    // The caret follows the typed words, not the line break that keeps them off the picture.
    const int caret = edit->start + int(edit->text.size()) - (edit->text.endsWith(u'\n') ? 1 : 0);
    QTextCursor after = textCursor();
    after.setPosition(std::min(caret, int(document()->characterCount()) - 1));
    setTextCursor(after);
    return true;
}

bool NativeCardViewTextEdit::offerToCard(QKeyEvent* event)
{
    CompactNoteEditing& note = m_card->compactNote();
    const QTextCursor cursor = textCursor();
    note.setSelection(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    note.setHasMarkedText(!cursor.block().layout()->preeditAreaText().isEmpty());

    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return note.handleReturn();
    case Qt::Key_Backspace:
        return note.handleBackspace();
    case Qt::Key_Tab:
        return note.changeListDepth(+1);
    case Qt::Key_Backtab:
        return note.changeListDepth(-1);
    case Qt::Key_Space:
        return !cursor.hasSelection() && event->text() == u" " && note.handleSpace();
    default:
        return false;
    }
}

void NativeCardViewTextEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        m_card->endEditingInPlace();
        return;
    }
    if (const std::optional<CompactPictures::Edit> asked = editAskedBy(event); asked && redirectPictureEdit(*asked))
        return;
    if (offerToCard(event)) {
        m_card->applyCompactEdit();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NativeCardViewTextEdit::insertFromMimeData(const QMimeData* source)
{
    CompactNoteEditing& note = m_card->compactNote();
    const QTextCursor cursor = textCursor();
    note.setSelection(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    if (source->hasText() &&
        redirectPictureEdit({cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), source->text()}))
        return;
    if (source->hasText() && note.handlePaste(source->text())) {
        m_card->applyCompactEdit();
        return;
    }
    QPlainTextEdit::insertFromMimeData(source);
}

void NativeCardViewTextEdit::refreshMarkers()
{
    QStringList markers = compactLineMarkers(m_card->compactNote().kinds());
    if (markers == m_markers)
        return;
    m_markers = std::move(markers);
    m_gutter->update();
}

void NativeCardViewTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    m_gutter->setGeometry(area.left(), area.top(), kGutterWidth, area.height());
    // Pictures are as wide as the text allows.
    if (event->size().width() != event->oldSize().width() && !m_measuring)
        m_card->measureCompactPictures();
}

void NativeCardViewTextEdit::paintEvent(QPaintEvent* event)
{
    QPlainTextEdit::paintEvent(event);
    if (m_pictures.isEmpty())
        return;
    QPainter p(viewport());
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    if (const std::optional<int> landing = shownLanding()) {
        // The landing line: at the top of the line the picture goes before, or under the last.
        const QTextBlock before = document()->findBlockByNumber(*landing);
        const QRectF last = blockBoundingGeometry(document()->lastBlock()).translated(contentOffset());
        const double y = before.isValid() ? blockBoundingGeometry(before).translated(contentOffset()).top() : last.bottom();
        const double left = document()->documentMargin();
        p.fillRect(QRectF(left, y - 1, std::max(0.0, viewport()->width() - 2 * left), 2), CardTheme::accent());
    }
    const std::optional<int> selected = selectedPictureLine();
    for (const Picture& picture : std::as_const(m_pictures)) {
        const QRectF rect = pictureRect(picture.line);
        if (rect.isEmpty() || !rect.intersects(event->rect()))
            continue;
        p.drawImage(rect, picture.image);
        if (selected == picture.line) {
            p.setPen(QPen(CardTheme::accent(), 2));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(rect.adjusted(-1, -1, 1, 1), 4, 4);
        }
    }
}

void NativeCardViewTextEdit::paintMarkers(QPaintEvent* event)
{
    QPainter p(m_gutter);
    p.setPen(CardTheme::secondaryInk());
    const QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
        const QRectF line = blockBoundingGeometry(block).translated(offset);
        if (line.top() > event->rect().bottom())
            break;
        const QString marker = m_markers.value(block.blockNumber());
        if (marker.isEmpty() || !block.isVisible())
            continue;
        const QRectF first(0, line.top(), kGutterWidth - 4, fontMetrics().height());
        p.drawText(first, Qt::AlignRight | Qt::AlignVCenter, marker);
    }
}

void NativeCardViewTextEdit::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
}

}  // namespace tivorel
