#include "canvas/cardview/NativeCardViewTextEdit.h"

#include "canvas/cardview/faces/CompactCardTextStyler.h"

#include "canvas/cardview/CardTextScrollView.h"
#include "canvas/cardview/CompactTextLayout.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/faces/TextCardFaceDocument.h"
#include "canvas/cardview/logic/CompactLineMarkers.h"
#include "canvas/cardview/logic/CompactWebPictures.h"

#include "app/Localization.h"
#include "writing/document/WritingBlockGeometry.h"
#include "writing/document/WritingListDepth.h"
#include "writing/markdown/MarkdownPaste.h"
#include "writing/views/WritingSelectionToolbarAction.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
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
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <optional>
#include <utility>

namespace tivorel {

// The markers beside the lines, drawn over the text's indents. Clicks pass through to the
// text, which takes those on the check boxes.
class CompactMarkerLayer final : public QWidget
{
public:
    explicit CompactMarkerLayer(NativeCardViewTextEdit* editor) : QWidget(editor), m_editor(editor)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.translate(-pos());
        m_editor->paintMarkers(p);
    }

private:
    NativeCardViewTextEdit* m_editor;
};

namespace {
constexpr int kMarkerColumnWidth = 22;
constexpr double kCheckBoxSide = 13;
constexpr double kCheckBoxReach = 5;  // around the box, for the hit
constexpr double kBulletSide = 5;
constexpr double kQuoteBarWidth = 2.5;
constexpr double kNumberWidth = 20;
}  // namespace

// Shapes the picture lines without touching the text: their characters turn clear, and the
// first one is set in a font just large enough to make the line as tall as its picture. The
// formats live in the layout only, so they never enter the note or its undo history.
class CompactPictureLineShaper final : public QSyntaxHighlighter
{
public:
    explicit CompactPictureLineShaper(QTextDocument* document) : QSyntaxHighlighter(document) {}

    QHash<int, double> heights;
    // The look of a line by its number; picture lines are shaped over it.
    std::function<QList<QTextLayout::FormatRange>(int, const QString&)> lineLook;
    // What the look of every line last depended on beyond its own words.
    std::optional<std::pair<QList<WritingBlockKind>, bool>> lookMadeFor;

protected:
    void highlightBlock(const QString& text) override
    {
        if (lineLook)
            for (const QTextLayout::FormatRange& range : lineLook(currentBlock().blockNumber(), text))
                setFormat(range.start, range.length, range.format);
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
    // Lines are spaced and indented as the resting face spaces them, by a layout that asks
    // each line's shape as it lays it out: the shapes never enter the text or its undo history.
    auto* text = new QTextDocument(this);
    m_layout = new CompactTextLayout(text, [this](const QTextBlock& block) {
        return m_lineShapes.value(block.blockNumber(), m_lineShapes.isEmpty() ? QTextBlockFormat() : m_lineShapes.back());
    });
    text->setDocumentLayout(m_layout);
    text->setDocumentMargin(0);
    setDocument(text);
    m_layout->setPaintDevice(viewport());
    // A tab in a list line's indentation is one level deep, as wide as a level's step.
    setTabStopDistance(TextCardFaceDocument::depthStep);
    m_markerLayer = new CompactMarkerLayer(this);
    // Markers follow the lines as they scroll and wrap; the layer is cheap to draw whole.
    QObject::connect(this, &QPlainTextEdit::updateRequest, m_markerLayer, [this] { m_markerLayer->update(); });
    refreshMarkers();
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setAttribute(Qt::WA_TranslucentBackground);
    viewport()->setAutoFillBackground(false);
    // The note's look while it is typed: the card's text sizes, its title and the inline
    // Markdown, by each line's kind.
    setFont(CompactCardTextStyler::bodyFont());
    auto* shaper = new CompactPictureLineShaper(document());
    shaper->lineLook = [this](int line, const QString& text) {
        const CompactNoteEditing& note = m_card->compactNote();
        const QList<WritingBlockKind>& kinds = note.kinds();
        const WritingBlockKind kind = line < kinds.size() ? kinds[line] : WritingBlockKind::paragraph();
        const bool titled = (!kinds.isEmpty() && kinds.front().is(WritingBlockKind::Type::title)) ||
                            CompactCardTextStyler::firstLineHeadsSomething(toPlainText(), kinds);
        return CompactCardTextStyler::lineFormats(text, kind, titled && line == 0, titled && line > 0);
    };
    m_pictureLines = shaper;
    QObject::connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
        keepCaretOutOfPictures();
        if (!m_pictures.isEmpty())
            viewport()->update();
    });
    QObject::connect(this, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_measuring)
            m_card->measureCompactPictures();
    });
    // A web picture of the note that arrives takes its place over its line.
    QObject::connect(&CompactWebPictures::shared(), &CompactWebPictures::arrived, this, [this] {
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
    // Made last, so its indicator and fade lie over the markers.
    viewport()->setMouseTracking(true);
    m_scroll = new CardTextScrollView(this, [this] { return textBelowView(); }, [this] { return m_card->coverColor(); });
    QObject::connect(this, &QPlainTextEdit::updateRequest, m_scroll, [this] { m_scroll->updateBottomFade(); });
}

double NativeCardViewTextEdit::textBelowView() const
{
    const QTextBlock last = document()->lastBlock();
    if (!last.isValid())
        return 0;
    // The last line's own bottom: the margin under the text is no text cut off.
    const QRectF block = blockBoundingGeometry(last).translated(contentOffset());
    const double bottom = last.layout() && last.layout()->lineCount() > 0
                              ? block.top() + last.layout()->boundingRect().bottom()
                              : block.bottom();
    return bottom - viewport()->height();
}

std::optional<QString> NativeCardViewTextEdit::linkAddress(QPointF point) const
{
    const QTextBlock block = cursorForPosition(point.toPoint()).block();
    if (!block.isValid() || !block.layout())
        return std::nullopt;
    const QRectF blockRect = blockBoundingGeometry(block).translated(contentOffset());
    const QPointF local = point - blockRect.topLeft();
    const QTextLayout* layout = block.layout();
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine line = layout->lineAt(i);
        if (!line.rect().adjusted(0, -2, 0, 2).contains(local))
            continue;
        const QRectF inked = line.naturalTextRect();
        if (local.x() < inked.left() || local.x() > inked.right())
            return std::nullopt;
        const int index = line.xToCursor(local.x(), QTextLine::CursorOnCharacter);
        if (index >= block.length() - 1)
            return std::nullopt;
        for (const QTextLayout::FormatRange& range : layout->formats())
            if (range.start <= index && index < range.start + range.length && range.format.isAnchor() &&
                !range.format.anchorHref().isEmpty())
                return range.format.anchorHref();
        return std::nullopt;
    }
    return std::nullopt;
}

QMenu* NativeCardViewTextEdit::makeContextMenu()
{
    auto* menu = new QMenu(this);
    const bool selected = textCursor().hasSelection();
    const bool editable = !isReadOnly();
    QAction* cutItem = menu->addAction(L("剪切"), this, &QPlainTextEdit::cut);
    cutItem->setEnabled(selected && editable);
    QAction* copyItem = menu->addAction(L("拷贝"), this, &QPlainTextEdit::copy);
    copyItem->setEnabled(selected);
    QAction* pasteItem = menu->addAction(L("粘贴"), this, &QPlainTextEdit::paste);
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    pasteItem->setEnabled(editable && clipboard && (clipboard->hasText() || clipboard->hasHtml()));
    // The card's own menu follows, so a secondary click in the text still reaches it.
    if (m_card->callbacks.cardMenuProvider) {
        if (QMenu* cardMenu = m_card->callbacks.cardMenuProvider(m_card->card().id)) {
            cardMenu->setParent(menu, cardMenu->windowFlags());
            const QList<QAction*> items = cardMenu->actions();
            if (!items.isEmpty()) {
                menu->addSeparator();
                menu->addActions(items);
            }
        }
    }
    return menu;
}

void NativeCardViewTextEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = makeContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void NativeCardViewTextEdit::wheelEvent(QWheelEvent* event)
{
    // Only the person's own scrolling brings the indicator.
    m_scroll->scrollWheel();
    QPlainTextEdit::wheelEvent(event);
}

bool NativeCardViewTextEdit::moveToLineStart(const QKeyEvent* event)
{
    const bool moving = event->matches(QKeySequence::MoveToStartOfLine);
    const bool selecting = event->matches(QKeySequence::SelectStartOfLine);
    if (!moving && !selecting)
        return false;
    QTextCursor cursor = textCursor();
    const QTextBlock block = document()->findBlock(cursor.selectionStart());
    const qsizetype indent = WritingListDepth::leadingWhitespace(block.text()).size();
    if (indent == 0)
        return false;
    const int letter = block.position() + int(indent);
    if (moving) {
        // A second press goes on to the very start of the line.
        if (cursor.selectionStart() == letter)
            return false;
        cursor.setPosition(letter);
    } else {
        const int end = cursor.selectionEnd();
        cursor.setPosition(end);
        cursor.setPosition(std::min(end, letter), QTextCursor::KeepAnchor);
    }
    setTextCursor(cursor);
    return true;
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
        reshapeLines();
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
        // The line may stand a little below its block's top, kept apart from the line above.
        const double lineTop = block.layout()->lineCount() > 0 ? block.layout()->lineAt(0).y() : 0;
        return QRectF(QPointF(geometry.left() + document()->documentMargin(),
                              geometry.top() + lineTop + CompactPictures::topInset),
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
    // A link is followed by a click with Ctrl held, or by any click while the text is not being
    // typed into; otherwise the click places the caret as usual.
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    if (event->button() == Qt::LeftButton && (ctrl || !hasFocus())) {
        if (const std::optional<QString> address = linkAddress(event->position())) {
            m_card->followTextLink(*address, ctrl);
            event->accept();
            return;
        }
    }
    // A check box stands in its line's indent.
    if (event->button() == Qt::LeftButton && toggleTodoAt(event->position() + viewport()->geometry().topLeft())) {
        event->accept();
        return;
    }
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
    // The pointing hand over a link says a Ctrl+click follows it.
    if (event->buttons() == Qt::NoButton) {
        // A check box takes a click too.
        if (linkAddress(event->position()) || todoLineAt(event->position() + viewport()->geometry().topLeft()))
            viewport()->setCursor(Qt::PointingHandCursor);
        else
            viewport()->setCursor(Qt::IBeamCursor);
    }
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
    // Ctrl+B and Ctrl+I write the Markdown emphasis around the selection; with any other
    // modifier held the keys are left to the editor.
    if (event->modifiers() == Qt::ControlModifier && (event->key() == Qt::Key_B || event->key() == Qt::Key_I)) {
        using Kind = WritingSelectionToolbarAction::Kind;
        m_card->applySelectionAction({event->key() == Qt::Key_B ? Kind::bold : Kind::italic});
        return;
    }
    if (moveToLineStart(event))
        return;
    if (const std::optional<CompactPictures::Edit> asked = editAskedBy(event); asked && redirectPictureEdit(*asked))
        return;
    if (offerToCard(event)) {
        m_card->applyCompactEdit();
        return;
    }
    // Shift+Tab on a line that can go no shallower does nothing. Passed on, it would move the
    // focus out of the note, and the words typed next would land elsewhere.
    if (event->key() == Qt::Key_Backtab) {
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void NativeCardViewTextEdit::insertFromMimeData(const QMimeData* source)
{
    CompactNoteEditing& note = m_card->compactNote();
    const QTextCursor cursor = textCursor();
    note.setSelection(cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart());
    // A piece of a web page comes in as its Markdown: the note keeps its headings, lists,
    // emphasis and links as source text, never as styled text.
    std::optional<QString> pasted;
    if (source->hasHtml())
        pasted = MarkdownPaste::markdownFromHTML(source->html());
    if (!pasted && source->hasText())
        pasted = source->text();
    if (!pasted) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    if (redirectPictureEdit({cursor.selectionStart(), cursor.selectionEnd() - cursor.selectionStart(), *pasted}))
        return;
    if (note.handlePaste(*pasted)) {
        m_card->applyCompactEdit();
        return;
    }
    QTextCursor insertion = textCursor();
    insertion.insertText(*pasted);
    setTextCursor(insertion);
    ensureCursorVisible();
}

void NativeCardViewTextEdit::refreshMarkers()
{
    const CompactNoteEditing& note = m_card->compactNote();
    // A line's look follows the kinds and whether the first line heads the note: when either
    // changed, every line is looked at again (typing within a line restyles that line alone).
    auto* shaper = static_cast<CompactPictureLineShaper*>(m_pictureLines);
    std::pair<QList<WritingBlockKind>, bool> lookInputs{note.kinds(),
                                                        CompactCardTextStyler::firstLineHeadsSomething(toPlainText(), note.kinds())};
    if (shaper && shaper->lookMadeFor != lookInputs) {
        shaper->lookMadeFor = std::move(lookInputs);
        const bool measuring = std::exchange(m_measuring, true);
        shaper->rehighlight();
        m_measuring = measuring;
    }
    reshapeLines();
    QList<CompactBlockMarker> markers = compactBlockMarkers(note.text().split(u'\n'), note.kinds());
    // Equal markers draw the same: no repaint.
    if (markers == m_markers)
        return;
    m_markers = std::move(markers);
    m_markerLayer->update();
}

QList<QTextBlockFormat> NativeCardViewTextEdit::lineShapes() const
{
    const CompactNoteEditing& note = m_card->compactNote();
    const QStringList lines = note.text().split(u'\n');
    const QList<WritingBlockKind>& kinds = note.kinds();
    const auto kindOf = [&kinds](qsizetype line) {
        return line >= 0 && line < kinds.size() ? kinds[line] : WritingBlockKind::paragraph();
    };
    // A heading on the first line is spaced as the note's title, as the face heads the note with it.
    const bool titled = kindOf(0).is(WritingBlockKind::Type::title) || kindOf(0).is(WritingBlockKind::Type::heading) ||
                        CompactCardTextStyler::firstLineHeadsSomething(note.text(), kinds);
    const auto* shaper = static_cast<const CompactPictureLineShaper*>(m_pictureLines);
    QList<QTextBlockFormat> shapes;
    shapes.reserve(lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A picture's line is as tall as its picture and no taller.
        if (shaper && shaper->heights.contains(int(i))) {
            shapes.append(QTextBlockFormat());
            continue;
        }
        const WritingBlockKind kind = kindOf(i);
        const bool code = kind.is(WritingBlockKind::Type::code);
        CompactCardTextStyler::LinePlace place;
        place.titleLine = titled && i == 0;
        place.first = i == 0;
        place.startsCode = code && !kindOf(i - 1).is(WritingBlockKind::Type::code);
        place.endsCode = code && (i + 1 == lines.size() || !kindOf(i + 1).is(WritingBlockKind::Type::code));
        shapes.append(CompactCardTextStyler::lineShape(lines[i], kind, place));
    }
    return shapes;
}

void NativeCardViewTextEdit::reshapeLines()
{
    QList<QTextBlockFormat> shapes = lineShapes();
    if (shapes == m_lineShapes)
        return;
    m_lineShapes = std::move(shapes);
    m_layout->shapesChanged();
}

QRectF NativeCardViewTextEdit::markerRect(const CompactBlockMarker& marker) const
{
    const QTextBlock block = document()->findBlockByNumber(marker.lineIndex);
    if (!block.isValid() || !block.isVisible() || !block.layout())
        return {};
    const QPointF origin = viewport()->geometry().topLeft();
    // Asked first: it lays out a line whose look just changed and that waits for its layout.
    const QRectF geometry = blockBoundingGeometry(block).translated(contentOffset() + origin);
    if (block.layout()->lineCount() == 0)
        return {};
    const QTextLine first = block.layout()->lineAt(0);
    return QRectF(contentsRect().left() + kCompactMarkerDepthStep * marker.depth, geometry.top() + first.y(),
                  kMarkerColumnWidth, first.height());
}

QRectF NativeCardViewTextEdit::todoBoxRect(const CompactBlockMarker& marker) const
{
    const QRectF row = markerRect(marker);
    if (row.isEmpty())
        return {};
    // Centred on the line's first row, whatever the font's height.
    return QRectF(row.left() + 5, row.center().y() - kCheckBoxSide / 2, kCheckBoxSide, kCheckBoxSide);
}

std::optional<int> NativeCardViewTextEdit::todoLineAt(QPointF point) const
{
    for (const CompactBlockMarker& marker : m_markers) {
        if (!marker.kind.is(WritingBlockKind::Type::todo))
            continue;
        const QRectF box = todoBoxRect(marker);
        if (!box.isEmpty() && box.adjusted(-kCheckBoxReach, -kCheckBoxReach, kCheckBoxReach, kCheckBoxReach).contains(point))
            return marker.lineIndex;
    }
    return std::nullopt;
}

bool NativeCardViewTextEdit::toggleTodoAt(QPointF point)
{
    const std::optional<int> line = todoLineAt(point);
    if (!line)
        return false;
    m_card->toggleCompactTodo(*line);
    return true;
}

void NativeCardViewTextEdit::resizeEvent(QResizeEvent* event)
{
    QPlainTextEdit::resizeEvent(event);
    const QRect area = contentsRect();
    m_markerLayer->setGeometry(area);
    m_markerLayer->raise();
    m_scroll->tile();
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

void NativeCardViewTextEdit::paintMarkers(QPainter& p)
{
    using Type = WritingBlockKind::Type;
    p.setRenderHint(QPainter::Antialiasing);
    const QRect area = contentsRect();

    // Quote bars first, one bar over each run of consecutive quote lines.
    QList<QuoteRule::Item> quotes;
    for (const CompactBlockMarker& marker : std::as_const(m_markers)) {
        if (!marker.kind.is(Type::quote))
            continue;
        const QRectF row = markerRect(marker);
        if (row.isEmpty())
            continue;
        // The bar runs down the whole line, over its wrapped rows too.
        const QTextLayout* layout = document()->findBlockByNumber(marker.lineIndex).layout();
        const QTextLine first = layout->lineAt(0);
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        const double height = std::max(last.y() + last.height() - first.y(), 14.0);
        quotes.append({marker.lineIndex, QRectF(row.left() + 2, row.top(), kQuoteBarWidth, height)});
    }
    QColor bar = CardTheme::tertiaryInk();
    bar.setAlphaF(bar.alphaF() * 0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(bar);
    for (const QRectF& span : QuoteRule::spans(quotes))
        p.drawRoundedRect(span, 1.25, 1.25);

    QFont numberFont = font();
    numberFont.setPixelSize(13);
    numberFont.setWeight(QFont::Medium);
    p.setFont(numberFont);
    for (const CompactBlockMarker& marker : std::as_const(m_markers)) {
        const QRectF row = markerRect(marker);
        if (row.isEmpty() || row.top() > area.bottom() || row.bottom() < area.top())
            continue;
        const double middle = row.center().y();
        switch (marker.kind.type) {
        case Type::todo: {
            const QRectF box = todoBoxRect(marker);
            if (marker.kind.checked) {
                p.setPen(Qt::NoPen);
                p.setBrush(CardTheme::secondaryInk());
                p.drawRoundedRect(box, 3.5, 3.5);
                QPen tick(CardTheme::cardSurface(), 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
                p.setPen(tick);
                p.setBrush(Qt::NoBrush);
                const QPointF points[] = {{box.left() + 3, box.center().y()},
                                          {box.center().x() - 0.5, box.bottom() - 3.5},
                                          {box.right() - 2.5, box.top() + 3.5}};
                p.drawPolyline(points, 3);
            } else {
                p.setPen(QPen(CardTheme::tertiaryInk(), 1.2));
                p.setBrush(Qt::NoBrush);
                p.drawRoundedRect(box.adjusted(0.6, 0.6, -0.6, -0.6), 3.5, 3.5);
            }
            break;
        }
        case Type::bulletedList: {
            QColor ink = CardTheme::secondaryInk();
            ink.setAlphaF(ink.alphaF() * 0.75);
            const QRectF dot(row.left() + 8, middle - kBulletSide / 2, kBulletSide, kBulletSide);
            // Nested levels are told apart by their shape: dot, ring, square.
            switch (marker.depth % 3) {
            case 1:
                p.setPen(QPen(ink, 1.6));
                p.setBrush(Qt::NoBrush);
                p.drawEllipse(dot.adjusted(0.8, 0.8, -0.8, -0.8));
                break;
            case 2:
                p.setPen(Qt::NoPen);
                p.setBrush(ink);
                p.drawRect(dot);
                break;
            default:
                p.setPen(Qt::NoPen);
                p.setBrush(ink);
                p.drawEllipse(dot);
                break;
            }
            break;
        }
        case Type::numberedList:
            p.setPen(CardTheme::secondaryInk());
            p.drawText(QRectF(row.left(), middle - 10, kNumberWidth, 20), Qt::AlignRight | Qt::AlignVCenter,
                       numberLabel(marker.number, marker.depth));
            break;
        case Type::divider: {
            // Ends short of the right edge, but never shrinks to nothing in a narrow card.
            const double width = std::max(area.right() + 1 - row.left() - 8, 20.0);
            p.fillRect(QRectF(row.left(), middle, width, 1), CardTheme::separator());
            break;
        }
        default:
            break;
        }
    }
}

void NativeCardViewTextEdit::focusOutEvent(QFocusEvent* event)
{
    QPlainTextEdit::focusOutEvent(event);
}

}  // namespace tivorel
