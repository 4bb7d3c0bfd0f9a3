// The start page of a link card without an address: a field to type an address or a search
// into, and suggested sites under it. The field is made once and then shown and hidden with
// the start page; each time the page comes into view it takes the keyboard, so a new link
// card can be typed into at once. Suggestions act on release, like buttons.
#include "canvas/cardview/NativeCardView.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/logic/CardFaceChoice.h"
#include "canvas/cardview/logic/CardLayout.h"

#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>

#include <algorithm>

namespace tivorel {

namespace {

class StartPageAddressField final : public QLineEdit
{
public:
    explicit StartPageAddressField(NativeCardView* card) : m_card(card)
    {
        setObjectName(QStringLiteral("startPageAddressField"));
        setFrame(false);
        setAttribute(Qt::WA_TranslucentBackground);
        setPlaceholderText(L(QStringLiteral("输入网址")));
        QFont font = this->font();
        font.setPointSizeF(12);
        setFont(font);
        QPalette palette = this->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, CardTheme::ink());
        palette.setColor(QPalette::PlaceholderText, CardTheme::tertiaryInk());
        setPalette(palette);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_card->submitStartField();
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

private:
    NativeCardView* m_card;
};

}  // namespace

QRectF NativeCardView::startFieldRect() const
{
    return QRectF(16, currentLayout().linkStart.top() + 24, std::max(10.0, m_size.width() - 32), 30);
}

QLineEdit* NativeCardView::startField() const
{
    return m_startField;
}

void NativeCardView::placeStartField()
{
    const bool wanted = face() == CardFace::startPage && !m_isGlancing;
    if (!wanted && !m_startField)
        return;
    if (!m_startField) {
        auto* field = new StartPageAddressField(this);
        m_startFieldProxy = new QGraphicsProxyWidget(this);
        m_startFieldProxy->setWidget(field);
        m_startFieldProxy->hide();
        m_startField = field;
    }
    const QRectF field = startFieldRect();
    m_startFieldProxy->setGeometry(field.adjusted(10, 2, -10, -2));
    if (wanted == m_startFieldProxy->isVisible())
        return;
    m_startFieldProxy->setVisible(wanted);
    if (wanted)
        focusStartField();
    else
        m_startField->clear();
}

void NativeCardView::focusStartField()
{
    // Without a scene there is no keyboard to take; joining one asks again.
    if (m_startField && m_startFieldProxy && m_startFieldProxy->isVisible() && scene())
        m_startField->setFocus(Qt::OtherFocusReason);
}

void NativeCardView::submitStartField()
{
    if (!m_startField)
        return;
    const QString typed = m_startField->text().trimmed();
    if (!typed.isEmpty())
        navigateLink(typed);
}

void NativeCardView::releaseOnStartPage(QPointF point)
{
    // Chips never overlap, so the first one under the point is the only one.
    for (const auto& [chip, host] : startPageSuggestions()) {
        if (chip.contains(point)) {
            navigateLink(QStringLiteral("https://") + host);
            return;
        }
    }
}

}  // namespace tivorel
