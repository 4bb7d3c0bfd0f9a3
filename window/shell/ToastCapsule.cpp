#include "window/shell/ToastCapsule.h"

#include "app/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace tivorel {

ToastCapsule::ToastCapsule(QWidget* parent)
    : FloatingPanel(12, parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("toast"));
    m_row = new QHBoxLayout(this);
    m_row->setContentsMargins(14, 10, 14, 10);
    m_row->setSpacing(10);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("toastMessage"));
    // Shown as given: the store looked it up already, and markers in it are not Markdown.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    QFont font = m_message->font();
    font.setPointSizeF(10);
    m_message->setFont(font);
    m_row->addWidget(m_message, 1);

    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(showsMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        if (m_toast && onExpired)
            onExpired(m_toast->id);
    });
    hide();
}

void ToastCapsule::setToast(const std::optional<Toast>& toast)
{
    const bool sameToast = toast && m_toast && toast->id == m_toast->id;
    m_toast = toast;
    if (!toast) {
        m_timer->stop();
        hide();
        return;
    }
    m_message->setText(toast->text);
    // One line for a short message; a long one wraps at a width that still reads well.
    m_message->setMinimumWidth(std::min(m_message->fontMetrics().horizontalAdvance(toast->text) + 2, 300));
    rebuildButtons();
    // A new toast starts its own time; the same one updated in place keeps the time it has.
    if (!sameToast)
        m_timer->start();
    show();
    raise();
    updateGeometry();
}

void ToastCapsule::rebuildButtons()
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    for (const Toast::Button kind : m_toast->buttons()) {
        const bool isAction = kind == Toast::Button::openLater || kind == Toast::Button::revealCard;
        auto* button = new QPushButton(isAction ? m_toast->actionTitle.value_or(QString()) : L(QStringLiteral("撤销")), this);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::NoFocus);
        QPalette tinted = button->palette();
        tinted.setColor(QPalette::ButtonText, palette().color(QPalette::Highlight));
        button->setPalette(tinted);
        button->setObjectName(isAction ? QStringLiteral("toastAction") : QStringLiteral("toastUndo"));
        // A button whose work is not connected is shown but cannot be pressed.
        const bool connected = (kind == Toast::Button::openLater && onOpenLater)
            || (kind == Toast::Button::revealCard && onRevealCard) || (kind == Toast::Button::undoEcho && onUndoEcho)
            || (kind == Toast::Button::undoSwapBack && onUndoSwapBack)
            || (kind == Toast::Button::undoAddedCard && onUndoAddedCard);
        button->setEnabled(connected);
        connect(button, &QPushButton::clicked, this, [this, kind] { press(kind); });
        m_row->addWidget(button);
        m_buttons.append(button);
    }
}

void ToastCapsule::press(Toast::Button button)
{
    if (!m_toast)
        return;
    const Toast toast = *m_toast;
    switch (button) {
    case Toast::Button::openLater:
        if (onOpenLater)
            onOpenLater();
        break;
    case Toast::Button::revealCard:
        if (toast.cardID && onRevealCard)
            onRevealCard(*toast.cardID);
        break;
    case Toast::Button::undoEcho:
        if (toast.undoEchoID && onUndoEcho)
            onUndoEcho(*toast.undoEchoID);
        break;
    case Toast::Button::undoSwapBack:
        if (toast.undoSwapBack && onUndoSwapBack)
            onUndoSwapBack(*toast.undoSwapBack);
        break;
    case Toast::Button::undoAddedCard:
        if (toast.undoCardID && onUndoAddedCard)
            onUndoAddedCard(*toast.undoCardID);
        break;
    }
    if (onDismiss)
        onDismiss();
}

}  // namespace tivorel
