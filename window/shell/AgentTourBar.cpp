#include "window/shell/AgentTourBar.h"

#include "app/Localization.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QToolButton>

#include <algorithm>

namespace tivorel {

AgentTourBar::AgentTourBar(QWidget* parent)
    : FloatingPanel(15, parent)
{
    setObjectName(QStringLiteral("agentTourBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(14, 7, 14, 7);
    row->setSpacing(10);
    m_step = new QPushButton(this);
    m_step->setObjectName(QStringLiteral("agentTourStep"));
    m_step->setFlat(true);
    m_step->setFocusPolicy(Qt::NoFocus);
    QFont font = m_step->font();
    font.setPointSizeF(12);
    font.setWeight(QFont::Medium);
    m_step->setFont(font);
    connect(m_step, &QPushButton::clicked, this, [this] {
        if (onStep)
            onStep(1);
    });
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("agentTourClose"));
    m_close->setAutoRaise(true);
    m_close->setFocusPolicy(Qt::NoFocus);
    m_close->setText(QStringLiteral("✕"));
    m_close->setToolTip(L(QStringLiteral("结束")));
    m_close->setAccessibleName(L(QStringLiteral("结束")));
    connect(m_close, &QToolButton::clicked, this, [this] {
        if (onClose)
            onClose();
    });
    row->addWidget(m_step);
    row->addWidget(m_close);
    hide();
}

AgentTourBar::~AgentTourBar()
{
    qApp->removeEventFilter(this);
}

void AgentTourBar::setTour(int index, int count)
{
    if (count <= 0) {
        hide();
        return;
    }
    m_step->setText(L(QStringLiteral("%d / %d · 下一张 →"), std::clamp(index, 0, count - 1) + 1, count));
    show();
    updateGeometry();
}

QString AgentTourBar::stepText() const
{
    return m_step->text();
}

int AgentTourBar::steppedIndex(int index, int step, int count)
{
    if (count <= 0)
        return 0;
    return std::clamp(index + step, 0, count - 1);
}

void AgentTourBar::showEvent(QShowEvent* event)
{
    FloatingPanel::showEvent(event);
    // The tour's keys work wherever the keyboard is in the window, for as long as it shows.
    qApp->installEventFilter(this);
}

void AgentTourBar::hideEvent(QHideEvent* event)
{
    qApp->removeEventFilter(this);
    FloatingPanel::hideEvent(event);
}

bool AgentTourBar::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::KeyPress || !isVisible())
        return FloatingPanel::eventFilter(watched, event);
    // Only keys meant for this window; a dialog or another window keeps its own.
    auto* target = qobject_cast<QWidget*>(watched);
    if (!target || target->window() != window())
        return FloatingPanel::eventFilter(watched, event);
    // Arrows move a text cursor while the keyboard is in something that takes text.
    QWidget* focused = QApplication::focusWidget();
    if (focused && focused->testAttribute(Qt::WA_InputMethodEnabled))
        return FloatingPanel::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return FloatingPanel::eventFilter(watched, event);
    switch (key->key()) {
    case Qt::Key_Right:
        if (onStep)
            onStep(1);
        return true;
    case Qt::Key_Left:
        if (onStep)
            onStep(-1);
        return true;
    case Qt::Key_Escape:
        if (onClose)
            onClose();
        return true;
    default:
        return FloatingPanel::eventFilter(watched, event);
    }
}

}  // namespace tivorel
