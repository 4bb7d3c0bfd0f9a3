#include "window/topstrip/TopStrip.h"

#include "app/Localization.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>

namespace tivorel {

namespace {

// The insets of the strip's row on either side.
constexpr int kInset = 12;

QToolButton* stripButton(const char* objectName, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(objectName));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setFixedHeight(28);
    return button;
}

// A menu that is filled afresh each time it opens, from the state of the moment.
void fillOnOpen(QToolButton* button, const char* objectName, std::function<void(QMenu*)> fill)
{
    button->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(button);
    menu->setObjectName(QLatin1String(objectName));
    QObject::connect(menu, &QMenu::aboutToShow, button, [menu, fill = std::move(fill)] {
        menu->clear();
        if (fill)
            fill(menu);
    });
    button->setMenu(menu);
}

}  // namespace

TopStrip::TopStrip(TopStripActions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("topStrip"));
    setFixedHeight(38);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(kInset, 0, kInset, 0);
    layout->setSpacing(10);

    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("canvasName"));
    m_name->setTextFormat(Qt::PlainText);
    m_name->setMaximumWidth(canvasNameWidth(900));
    QFont bold = m_name->font();
    bold.setWeight(QFont::DemiBold);
    m_name->setFont(bold);
    layout->addWidget(m_name);

    m_search = new SearchBox(m_actions.search, this);
    layout->addWidget(m_search);
    layout->addStretch(1);

    // The buttons are as wide as the fit reckons them, so what it decides is what shows.
    m_new = stripButton("newMenuButton", this);
    m_new->setText(QStringLiteral("+"));
    m_new->setToolTip(L(QStringLiteral("新建卡片")));
    m_new->setFixedWidth(int(TopActionsFit::newWidth));
    fillOnOpen(m_new, "newMenu", m_actions.fillNew);
    layout->addWidget(m_new);

    m_group = stripButton("groupButton", this);
    m_group->setText(L(QStringLiteral("AI 分组")));
    m_group->setFixedWidth(int(TopActionsFit::groupWidth));
    m_group->setEnabled(bool(m_actions.requestGroup));
    connect(m_group, &QToolButton::clicked, this, [this] {
        if (m_actions.requestGroup)
            m_actions.requestGroup();
    });
    layout->addWidget(m_group);

    m_tidy = stripButton("tidyButton", this);
    m_tidy->setFixedWidth(int(TopActionsFit::tidyWidth));
    setTidied(false);
    connect(m_tidy, &QToolButton::clicked, this, [this] {
        if (m_actions.tidyOrScatter)
            m_actions.tidyOrScatter();
    });
    layout->addWidget(m_tidy);

    m_overflow = stripButton("overflowMenuButton", this);
    m_overflow->setText(QStringLiteral("…"));
    m_overflow->setToolTip(L(QStringLiteral("画布菜单")));
    fillOnOpen(m_overflow, "overflowMenu", [this](QMenu* menu) {
        if (m_actions.fillOverflow)
            m_actions.fillOverflow(menu, m_fit);
    });
    layout->addWidget(m_overflow);
}

void TopStrip::setCanvasName(const QString& name)
{
    m_name->setText(name);
    m_name->setToolTip(name);
}

void TopStrip::setTidied(bool tidied)
{
    m_tidy->setText(L(tidied ? QStringLiteral("恢复散落") : QStringLiteral("整理")));
}

void TopStrip::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    measure();
}

void TopStrip::measure()
{
    const double inside = width() - 2 * kInset;
    m_fit = TopActionsFit::fit(inside, false, m_fit);
    m_new->setVisible(m_fit.showsNew);
    m_group->setVisible(m_fit.showsGroup);
    m_tidy->setVisible(m_fit.showsTidy);
    m_name->setMaximumWidth(canvasNameWidth(inside + 2 * kInset));
    // With room for the tidy button there is room for the whole search field too.
    m_search->setRoomy(m_fit.showsTidy);
}

}  // namespace tivorel
