#include "canvas/cardview/NativeCardView.h"

#include "app/Localization.h"
#include "app/ShownKeys.h"
#include "canvas/cardview/faces/CardTheme.h"

#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace tivorel {

namespace {

constexpr double kLeftOpenDotTarget = 20;
constexpr double kLeftOpenDotInset = 12.5;
constexpr double kGlowGrowth = 2;
constexpr double kOutsideEditIconSide = 12;
constexpr int kFreshPulseMs = 1400;
constexpr int kGlowStartMs = 150;
constexpr int kGlowMs = 2600;

QColor glowBlue(double alpha)
{
    QColor c = QColor::fromRgbF(0.36f, 0.55f, 0.92f);
    c.setAlphaF(float(std::clamp(alpha, 0.0, 1.0)));
    return c;
}

QFont tagFont()
{
    QFont font;
    font.setPointSizeF(10);
    font.setWeight(QFont::DemiBold);
    return font;
}

}  // namespace

void NativeCardView::setFreshFromAI(bool fresh)
{
    // The store-to-canvas pass calls this for every touched card; nothing changed, nothing to do.
    if (fresh == m_isFreshFromAI)
        return;
    m_isFreshFromAI = fresh;
    if (m_freshPulse) {
        m_freshPulse->stop();
        m_freshPulse->deleteLater();
        m_freshPulse = nullptr;
    }
    m_freshAlpha = fresh ? 0.95 : 0;
    if (fresh && !reducesMotion) {
        // Up and back down again, for ever: the border breathes until the mark is turned off.
        auto* pulse = new QVariantAnimation(this);
        pulse->setDuration(2 * kFreshPulseMs);
        pulse->setStartValue(0.3);
        pulse->setKeyValueAt(0.5, 0.95);
        pulse->setEndValue(0.3);
        pulse->setEasingCurve(QEasingCurve::InOutSine);
        pulse->setLoopCount(-1);
        connect(pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_freshAlpha = value.toDouble();
            update();
        });
        m_freshPulse = pulse;
        pulse->start();
    }
    update();
}

void NativeCardView::setOutsideEdit(const std::optional<OutsideEditTag>& tag)
{
    if (tag == m_outsideEdit)
        return;
    m_outsideEdit = tag;
    update();
}

QIcon NativeCardView::outsideEditIcon() const
{
    if (!m_outsideEdit || m_outsideEdit->iconName.isEmpty())
        return {};
    return QIcon::fromTheme(m_outsideEdit->iconName);
}

QRectF NativeCardView::outsideEditTagRect() const
{
    if (!m_outsideEdit || m_outsideEdit->text.isEmpty() || m_isGlancing)
        return {};
    // Just above the bottom row of labels, so it never covers the marks in the top corners.
    const QFontMetricsF metrics(tagFont());
    const double iconRoom = outsideEditIcon().isNull() ? 0 : kOutsideEditIconSide + 4;
    const double width = std::min(metrics.horizontalAdvance(m_outsideEdit->text) + 16 + iconRoom, m_size.width() - 20);
    return QRectF(10, m_size.height() - 26 - 22, std::max(0.0, width), 18);
}

void NativeCardView::setLeftOpen(bool leftOpen)
{
    if (leftOpen == m_isLeftOpen)
        return;
    m_isLeftOpen = leftOpen;
    update();
}

QRectF NativeCardView::leftOpenDotRect() const
{
    if (!m_isLeftOpen)
        return {};
    // Sized in screen points, so the dot stays the same size on screen at every zoom.
    const double unit = 1.0 / scale();
    const double side = kLeftOpenDotTarget * unit;
    const QPointF centre(m_size.width() - kLeftOpenDotInset * unit, kLeftOpenDotInset * unit);
    return QRectF(centre - QPointF(side / 2, side / 2), QSizeF(side, side));
}

void NativeCardView::playArrivalGlow(double delay)
{
    if (m_glowAnimation)
        m_glowAnimation->stop();
    auto* glow = new QVariantAnimation(this);
    glow->setDuration(kGlowMs);
    glow->setStartValue(0.0);
    glow->setKeyValueAt(0.12, 1.0);
    glow->setKeyValueAt(0.45, 1.0);
    glow->setEndValue(0.0);
    connect(glow, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        m_glow = value.toDouble();
        update();
    });
    connect(glow, &QVariantAnimation::finished, this, [this] {
        m_glow = 0;
        update();
    });
    m_glowAnimation = glow;
    QPointer<QVariantAnimation> held(glow);
    QTimer::singleShot(int(delay * 1000) + kGlowStartMs, this, [held] {
        if (held)
            held->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

QRectF NativeCardView::sourceButtonRect() const
{
    if (!m_card.linkedSourceCardID || m_isGlancing || m_card.kind == CardKind::image)
        return {};
    const QString title = sourceButtonTitle();
    const double width = QFontMetricsF(tagFont()).horizontalAdvance(title) + 30;
    const QRectF slot = placeBottomRow(m_size.width(), m_size.height(), true, 0).sourceButton;
    return QRectF(slot.topLeft(), QSizeF(std::min(width, slot.width()), slot.height()));
}

QRectF NativeCardView::provenanceLabelRect() const
{
    if (!m_provenanceShown || m_headerTitleShown || m_isRenaming || m_isGlancing)
        return {};
    return placeHeaderRow(m_size.width(), currentLayout().headerHeight, usesPhotoChrome(), 14).typeLabel;
}

QString NativeCardView::sourceButtonTitle() const
{
    return m_card.source.trimmed().isEmpty() ? L(QStringLiteral("原来那张卡")) : m_card.source.trimmed();
}

QString NativeCardView::sourceButtonToolTip() const
{
    // The key named is the Edit menu's Undo.
    return m_card.linkedSourceIsMissing.value_or(false)
        ? L(QStringLiteral("原来那张卡删掉了，按 %@ 能找回"), shownKeys(QKeySequence(Qt::CTRL | Qt::Key_Z)))
        : L(QStringLiteral("去看原来那张卡"));
}

bool NativeCardView::pressChromeMark(QPointF point, QPoint screenPos)
{
    if (const QRectF source = sourceButtonRect(); !source.isEmpty() && source.contains(point)) {
        // A source that was deleted leads nowhere; the button stays as a disabled reminder.
        if (!m_card.linkedSourceIsMissing.value_or(false) && callbacks.onOpenLinkedSource)
            callbacks.onOpenLinkedSource(m_card.id);
        return true;
    }
    if (pressPalette(point) || pressCircleMark(point, screenPos))
        return true;
    if (const QRectF label = provenanceLabelRect(); !label.isEmpty() && label.contains(point) &&
        (m_card.conflictOf || m_card.syncClashes)) {
        provenancePressed();
        return true;
    }
    if (const QRectF history = linkHistoryButtonRect(); !history.isEmpty() && history.contains(point)) {
        // The menu hangs 4 points under the address bar's left edge.
        const QRectF bar = currentLayout().addressBar;
        showLinkHistoryMenu(screenPointOf(QPointF(bar.left(), bar.bottom() + 4)).value_or(screenPos));
        return true;
    }
    if (const QRectF dot = leftOpenDotRect(); !dot.isEmpty() && dot.contains(point)) {
        if (callbacks.onResumeLeftOpen)
            callbacks.onResumeLeftOpen(m_card.id);
        return true;
    }
    if (const QRectF tag = outsideEditTagRect(); !tag.isEmpty() && tag.contains(point)) {
        if (callbacks.onShowOutsideEdit)
            callbacks.onShowOutsideEdit(m_card.id, mapRectToScene(tag));
        return true;
    }
    return false;
}

void NativeCardView::paintMarks(QPainter& p) const
{
    const QRectF bounds(QPointF(0, 0), m_size);
    if (m_isFreshFromAI && m_freshAlpha > 0) {
        QColor edge = CardTheme::accent();
        edge.setAlphaF(float(m_freshAlpha));
        p.setPen(QPen(edge, 2));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(bounds.adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
    }
    if (m_glow > 0) {
        p.setPen(QPen(glowBlue(0.9 * m_glow), 1.5));
        p.setBrush(Qt::NoBrush);
        const double g = kGlowGrowth - 0.75;
        p.drawRoundedRect(bounds.adjusted(-g, -g, g, g), cornerRadius + kGlowGrowth, cornerRadius + kGlowGrowth);
    }
    if (const QRectF tag = outsideEditTagRect(); !tag.isEmpty()) {
        p.setPen(Qt::NoPen);
        p.setBrush(CardTheme::tagGround());
        p.drawRoundedRect(tag, tag.height() / 2, tag.height() / 2);
        QRectF words = tag.adjusted(8, 0, -8, 0);
        // The app that made the change, by its own icon, ahead of the words.
        if (const QIcon icon = outsideEditIcon(); !icon.isNull()) {
            const QRectF place(words.left(), tag.center().y() - kOutsideEditIconSide / 2, kOutsideEditIconSide,
                               kOutsideEditIconSide);
            icon.paint(&p, place.toAlignedRect());
            words.setLeft(place.right() + 4);
        }
        p.setFont(tagFont());
        p.setPen(CardTheme::inkOn(CardTheme::tagGround()));
        p.drawText(words, Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(tagFont()).elidedText(m_outsideEdit->text, Qt::ElideRight, words.width()));
    }
    if (const QRectF source = sourceButtonRect(); !source.isEmpty()) {
        const bool missing = m_card.linkedSourceIsMissing.value_or(false);
        p.setPen(QPen(CardTheme::cardBorder(), 1));
        p.setBrush(CardTheme::glancePlate());
        p.drawRoundedRect(source, source.height() / 2, source.height() / 2);
        p.setFont(tagFont());
        p.setPen(missing ? CardTheme::tertiaryInk() : CardTheme::secondaryInk());
        // A turned-back arrow, then the source's name.
        const QPointF a(source.left() + 10, source.center().y() + 3);
        p.drawLine(a, a + QPointF(0, -5));
        p.drawLine(a + QPointF(0, -5), a + QPointF(7, -5));
        p.drawLine(a + QPointF(0, -5), a + QPointF(3, -8));
        p.drawLine(a + QPointF(0, -5), a + QPointF(3, -2));
        p.drawText(source.adjusted(22, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(tagFont()).elidedText(sourceButtonTitle(), Qt::ElideRight, source.width() - 30));
    }
    if (const QRectF dot = leftOpenDotRect(); !dot.isEmpty()) {
        const double unit = 1.0 / scale();
        p.setPen(QPen(CardTheme::cardSurface(), 2 * unit));
        p.setBrush(CardTheme::accent());
        const double r = 4.5 * unit;
        p.drawEllipse(dot.center(), r, r);
    }
}

}  // namespace tivorel
