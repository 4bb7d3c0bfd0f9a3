#include "window/topstrip/TopStrip.h"

#include "app/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace tivorel {

TopStrip::TopStrip(SearchActions search, std::function<void(QMenu*)> fillOverflow, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("topStrip"));
    setFixedHeight(38);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(12, 0, 12, 0);
    layout->setSpacing(10);

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("canvasName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setMaximumWidth(220);
    QFont bold = m_name->font();
    bold.setWeight(QFont::DemiBold);
    m_name->setFont(bold);
    layout->addWidget(m_name);

    m_search = new SearchBox(std::move(search), this);
    layout->addWidget(m_search);
    layout->addStretch(1);

    m_overflow = new QToolButton(this);
    m_overflow->setObjectName(QStringLiteral("overflowMenuButton"));
    m_overflow->setText(QStringLiteral("…"));
    m_overflow->setToolTip(L(QStringLiteral("画布菜单")));
    m_overflow->setAutoRaise(true);
    m_overflow->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(m_overflow);
    menu->setObjectName(QStringLiteral("overflowMenu"));
    connect(menu, &QMenu::aboutToShow, this, [menu, fill = std::move(fillOverflow)] {
        menu->clear();
        if (fill)
            fill(menu);
    });
    m_overflow->setMenu(menu);
    layout->addWidget(m_overflow);
}

void TopStrip::setCanvasName(const QString& name)
{
    m_name->setText(name);
    m_name->setToolTip(name);
}

}  // namespace tivorel
