#include "canvas/cardview/faces/CardTitleField.h"

#include "canvas/cardview/faces/CardTheme.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

namespace tivorel {

namespace {
// The corner radius of inline fields.
constexpr double kInlineRadius = 5;

bool isReturn(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}
}  // namespace

CardTitleField::CardTitleField(QWidget* parent) : QLineEdit(parent)
{
    setFrame(false);
    setAttribute(Qt::WA_TranslucentBackground);
    setReadOnly(true);
    setFocusPolicy(Qt::NoFocus);
    QFont font = this->font();
    font.setPointSizeF(11);
    font.setWeight(QFont::DemiBold);
    setFont(font);
    // The ground reaches a little past the text, so the text stays where the resting name was.
    setTextMargins(4, 0, 4, 0);
}

void CardTitleField::beginEditing(const QString& text)
{
    m_editing = true;
    setReadOnly(false);
    setFocusPolicy(Qt::StrongFocus);
    setText(text);
    update();
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void CardTitleField::endEditing()
{
    m_editing = false;
    setReadOnly(true);
    deselect();
    if (hasFocus())
        clearFocus();
    setFocusPolicy(Qt::NoFocus);
    update();
}

bool CardTitleField::showsOverflowFade(double rowWidth, double textWidth, bool editing)
{
    return !editing && textWidth > rowWidth + 1 && rowWidth > fadeWidth;
}

double CardTitleField::fadeStart(double rowWidth)
{
    return rowWidth > 0 ? std::clamp(1 - fadeWidth / rowWidth, 0.0, 1.0) : 0.0;
}

bool CardTitleField::event(QEvent* event)
{
    // Return and Escape belong to the field while it edits, not to a shortcut of the window
    // (such as Escape leaving a full-canvas card).
    if (event->type() == QEvent::ShortcutOverride && m_editing) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (isReturn(key) || key->key() == Qt::Key_Escape) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CardTitleField::keyPressEvent(QKeyEvent* event)
{
    if (m_editing && isReturn(event)) {
        // Handled in any case: a name is one line.
        if (onCommit)
            onCommit(text());
        return;
    }
    if (m_editing && event->key() == Qt::Key_Escape) {
        if (onCancel)
            onCancel();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CardTitleField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A menu of the field or a switch to another window only borrows the focus: the name is
    // still being typed when the person comes back.
    if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
        return;
    if (m_editing && onCommit)
        onCommit(text());
}

void CardTitleField::paintEvent(QPaintEvent* event)
{
    if (m_editing) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(CardTheme::glancePlate());
        p.drawRoundedRect(QRectF(rect()), kInlineRadius, kInlineRadius);
    }
    QLineEdit::paintEvent(event);
}

}  // namespace tivorel
