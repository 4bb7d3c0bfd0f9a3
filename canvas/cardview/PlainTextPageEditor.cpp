#include "canvas/cardview/PlainTextPageEditor.h"

#include "writing/document/WritingDocument.h"

#include <QFont>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>

#include <algorithm>
#include <cmath>

namespace tivorel {

namespace {

class PageTextEdit final : public QPlainTextEdit
{
public:
    std::function<void()> onEscape;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Escape && onEscape) {
            onEscape();
            return;
        }
        QPlainTextEdit::keyPressEvent(event);
    }
};

}  // namespace

PlainTextPageEditor::PlainTextPageEditor()
{
    auto* edit = new PageTextEdit;
    edit->setFrameShape(QFrame::NoFrame);
    edit->setObjectName(QStringLiteral("textPageEditor"));
    edit->onEscape = [this] {
        if (onRequestClose)
            onRequestClose();
    };
    m_edit = edit;
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this] {
        if (!m_loading)
            publish();
    });
}

PlainTextPageEditor::~PlainTextPageEditor()
{
    delete m_edit.data();
}

QWidget* PlainTextPageEditor::widget()
{
    return m_edit;
}

void PlainTextPageEditor::setDocument(const QString& body, const std::optional<QList<QUuid>>& blockIDs,
                                      const std::optional<QList<WritingBlockKind>>&)
{
    m_loadedIDs = blockIDs;
    m_published = body;
    m_loading = true;
    m_edit->setPlainText(body);
    m_loading = false;
}

void PlainTextPageEditor::acceptExternalText(const QString& body, const std::optional<QList<QUuid>>& blockIDs,
                                            const std::optional<QList<WritingBlockKind>>& blockKinds)
{
    if (!m_edit || body == this->body())
        return;
    // The caret stays where it was, as far as the new text reaches.
    const int caret = m_edit->textCursor().position();
    setDocument(body, blockIDs, blockKinds);
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(std::min(caret, int(body.size())));
    m_edit->setTextCursor(cursor);
}

QString PlainTextPageEditor::body() const
{
    return m_edit ? m_edit->toPlainText() : m_published;
}

QList<QUuid> PlainTextPageEditor::blockIDs() const
{
    return WritingDocument::decode(body()).reconciledBlockIDs(m_loadedIDs);
}

QList<WritingBlockKind> PlainTextPageEditor::blockKinds() const
{
    WritingDocument document = WritingDocument::decode(body());
    document.reconcileLineCount();
    return document.blockKinds;
}

void PlainTextPageEditor::publish()
{
    const QString text = body();
    if (text == m_published)
        return;
    m_published = text;
    const QList<QUuid> ids = blockIDs();
    // Ids of lines that stay keep following them on the next change.
    m_loadedIDs = ids;
    if (onChange)
        onChange(text, ids);
}

void PlainTextPageEditor::finishLocalChange()
{
    publish();
}

void PlainTextPageEditor::open(const ReadingPlace& place)
{
    if (!m_edit)
        return;
    int index = place.characterIndex;
    // The block the reader was in wins over a raw index, which edits elsewhere may have moved.
    if (place.blockID) {
        const qsizetype line = blockIDs().indexOf(*place.blockID);
        if (line >= 0) {
            const QTextBlock block = m_edit->document()->findBlockByNumber(int(line));
            if (block.isValid())
                index = block.position() + std::min(place.offsetInBlock, block.length() - 1);
        }
    }
    QTextCursor cursor = m_edit->textCursor();
    cursor.setPosition(std::clamp(index, 0, std::max(0, m_edit->document()->characterCount() - 1)));
    m_edit->setTextCursor(cursor);
    m_edit->ensureCursorVisible();
}

std::optional<ReadingPlace> PlainTextPageEditor::readingAnchor() const
{
    if (!m_edit || m_edit->document()->isEmpty())
        return std::nullopt;
    const QTextCursor caret = m_edit->textCursor();
    const QTextBlock block = caret.block();
    const QList<QUuid> ids = blockIDs();
    const int line = block.blockNumber();
    const std::optional<QUuid> blockID = line >= 0 && line < ids.size() ? std::optional(ids[line]) : std::nullopt;
    return ReadingPlace{caret.position(), blockID, caret.position() - block.position(),
                        double(m_edit->cursorRect(caret).top())};
}

void PlainTextPageEditor::focusEditor()
{
    if (m_edit)
        m_edit->setFocus();
}

void PlainTextPageEditor::clearUndoHistory()
{
    if (m_edit)
        m_edit->document()->clearUndoRedoStacks();
}

void PlainTextPageEditor::setReadingZoom(double zoom)
{
    if (!m_edit || !(zoom > 0))
        return;
    QFont font = m_edit->font();
    // The usual size is taken once, in whichever unit the font was given.
    if (m_usualSize <= 0) {
        m_usualSizeInPixels = font.pointSizeF() <= 0;
        m_usualSize = m_usualSizeInPixels ? font.pixelSize() : font.pointSizeF();
    }
    if (m_usualSize <= 0)
        return;
    if (m_usualSizeInPixels)
        font.setPixelSize(std::max(1, int(std::lround(m_usualSize * zoom))));
    else
        font.setPointSizeF(m_usualSize * zoom);
    m_edit->setFont(font);
}

}  // namespace tivorel
