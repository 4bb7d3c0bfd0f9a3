#include "canvas/cardview/CardTextScrollView.h"

#include "canvas/cardview/faces/CardTheme.h"

#include <QAbstractScrollArea>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QTimer>
#include <QVariantAnimation>
#include <QWidget>

#include <algorithm>
#include <utility>

namespace tivorel {

namespace {

constexpr int kIndicatorMargin = 2;
constexpr int kShortestIndicator = 18;
constexpr int kIndicatorFadeMilliseconds = 250;

// The thin bar that tells where the visible part lies in the text; it never takes a click.
class CardTextScrollIndicator final : public QWidget
{
public:
    explicit CardTextScrollIndicator(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("cardTextScrollIndicator"));
        hide();
    }
    double opacity = 1;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QColor ink = CardTheme::secondaryInk();
        ink.setAlphaF(float(ink.alphaF() * 0.6 * opacity));
        p.setPen(Qt::NoPen);
        p.setBrush(ink);
        const QRectF bar = QRectF(rect());
        p.drawRoundedRect(bar, bar.width() / 2, bar.width() / 2);
    }
};

// The strip along the bottom edge where the text runs out into the card's ground; drawn over
// the text, its markers and its pictures alike.
class CardTextBottomFade final : public QWidget
{
public:
    CardTextBottomFade(QWidget* parent, std::function<QColor()> ground) : QWidget(parent), m_ground(std::move(ground))
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setObjectName(QStringLiteral("cardTextBottomFade"));
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        const QColor ground = m_ground ? m_ground() : QColor(Qt::white);
        QColor clear = ground;
        clear.setAlpha(0);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, clear);
        gradient.setColorAt(1, ground);
        p.fillRect(rect(), gradient);
    }

private:
    std::function<QColor()> m_ground;
};

}  // namespace

CardTextScrollView::CardTextScrollView(QAbstractScrollArea* area, std::function<double()> textBelow,
                                       std::function<QColor()> ground)
    : QObject(area), m_area(area), m_textBelow(std::move(textBelow)), m_ground(std::move(ground))
{
    // The scroll bar keeps its range and value, which the indicator reads; it is never shown.
    m_area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_fade = new CardTextBottomFade(m_area, m_ground);
    m_indicator = new CardTextScrollIndicator(m_area);
    m_announceEnd = new QTimer(this);
    m_announceEnd->setSingleShot(true);
    m_announceEnd->setInterval(announceMilliseconds);
    QObject::connect(m_announceEnd, &QTimer::timeout, this, [this] { endAnnouncing(); });
    QScrollBar* bar = m_area->verticalScrollBar();
    QObject::connect(bar, &QScrollBar::valueChanged, this, [this] {
        // Scrolling by the program moves the text but never brings the indicator.
        if (m_announcing)
            placeIndicator();
        updateBottomFade();
    });
    QObject::connect(bar, &QScrollBar::rangeChanged, this, [this] {
        if (m_announcing)
            placeIndicator();
        updateBottomFade();
    });
}

void CardTextScrollView::scrollWheel()
{
    m_announcing = true;
    if (m_indicatorFade)
        m_indicatorFade->stop();
    static_cast<CardTextScrollIndicator*>(m_indicator)->opacity = 1;
    m_announceEnd->start();
    placeIndicator();
}

bool CardTextScrollView::indicatorShown() const
{
    return !m_indicator->isHidden();
}

void CardTextScrollView::endAnnouncing()
{
    m_announcing = false;
    if (m_indicator->isHidden())
        return;
    auto* fadeOut = new QVariantAnimation(this);
    fadeOut->setStartValue(1.0);
    fadeOut->setEndValue(0.0);
    fadeOut->setDuration(kIndicatorFadeMilliseconds);
    auto* indicator = static_cast<CardTextScrollIndicator*>(m_indicator);
    QObject::connect(fadeOut, &QVariantAnimation::valueChanged, indicator, [indicator](const QVariant& value) {
        indicator->opacity = value.toDouble();
        indicator->update();
    });
    QObject::connect(fadeOut, &QVariantAnimation::finished, indicator, [this, indicator] {
        if (!m_announcing)
            indicator->hide();
    });
    m_indicatorFade = fadeOut;
    fadeOut->start(QAbstractAnimation::DeleteWhenStopped);
}

void CardTextScrollView::placeIndicator()
{
    const QScrollBar* bar = m_area->verticalScrollBar();
    const QRect view = m_area->viewport()->geometry();
    const int range = bar->maximum() - bar->minimum();
    // Nothing to scroll: nothing to tell.
    if (range <= 0 || view.height() <= 2 * kIndicatorMargin) {
        m_indicator->hide();
        return;
    }
    const int track = view.height() - 2 * kIndicatorMargin;
    const double shown = double(bar->pageStep()) / double(range + bar->pageStep());
    const int length = std::clamp(int(track * shown), std::min(kShortestIndicator, track), track);
    const double along = double(bar->value() - bar->minimum()) / double(range);
    const int top = view.top() + kIndicatorMargin + int((track - length) * along);
    m_indicator->setGeometry(view.right() + 1 - indicatorWidth - kIndicatorMargin, top, indicatorWidth, length);
    m_indicator->show();
    m_indicator->raise();
    m_indicator->update();
}

void CardTextScrollView::updateBottomFade()
{
    const QRect view = m_area->viewport()->geometry();
    const double below = m_textBelow ? m_textBelow() : 0;
    if (below > 1 && view.height() > 2 * fadeHeight) {
        // Across the whole text area, markers beside the lines included.
        const QRect area = m_area->contentsRect();
        const QRect strip(area.left(), view.bottom() + 1 - fadeHeight, area.width(), fadeHeight);
        if (m_fade->geometry() != strip)
            m_fade->setGeometry(strip);
        if (m_fade->isHidden())
            m_fade->show();
        m_fade->raise();
        // The indicator stays readable over the fade.
        m_indicator->raise();
    } else if (!m_fade->isHidden()) {
        m_fade->hide();
    }
}

bool CardTextScrollView::fadeShown() const
{
    return !m_fade->isHidden();
}

void CardTextScrollView::tile()
{
    if (!m_indicator->isHidden())
        placeIndicator();
    updateBottomFade();
}

}  // namespace tivorel
