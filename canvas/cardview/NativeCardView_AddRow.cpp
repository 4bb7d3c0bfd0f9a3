// The add row of a to-do card's drawn face: a click on it opens a small field over the row,
// Return adds the typed item and keeps the field open for the next one, Escape drops it, and
// leaving the field adds what was typed.
#include "canvas/cardview/NativeCardView.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "store/content/VelmStore_Checklists.h"

#include <QFocusEvent>
#include <QGraphicsProxyWidget>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace tivorel {

namespace {

constexpr double kRowHeight = 28;
constexpr double kBoxSide = 16;
constexpr double kBoxGap = 8;

class CardAddRowField final : public QLineEdit
{
public:
    explicit CardAddRowField(NativeCardView* card) : m_card(card)
    {
        setFrame(false);
        setAttribute(Qt::WA_TranslucentBackground);
        QFont font = this->font();
        font.setPointSizeF(14);
        setFont(font);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            m_card->commitAddedRow();
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            m_card->endAddingRow(false);
            return;
        }
        QLineEdit::keyPressEvent(event);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        // On the next turn, so a field that Return or Escape already closed is not ended twice.
        QPointer<NativeCardView> card(m_card);
        QPointer<QLineEdit> self(this);
        QTimer::singleShot(0, m_card, [card, self] {
            if (card && self && card->addRowField() == self && !self->hasFocus())
                card->endAddingRow(true);
        });
    }

private:
    NativeCardView* m_card;
};

}  // namespace

QLineEdit* NativeCardView::addRowField() const
{
    return m_addRowField;
}

QRectF NativeCardView::addRowRect() const
{
    if (m_card.kind != CardKind::text || m_card.face != QStringLiteral("todo") || m_isGlancing ||
        !showsStaticTextFace(m_card, faceState()))
        return {};
    const bool offers = m_isPointerInside && m_pointerHasSettled;
    bool hasItems = false;
    for (const WritingBlockKind& kind : m_compact.kinds())
        hasItems = hasItems || kind.is(WritingBlockKind::Type::todo);
    // An empty list always offers its add row; a list with items only under a resting pointer.
    if (!offers && !m_isAddingRow && hasItems)
        return {};
    // The row goes right below the face's text when all of it shows and the row still fits
    // above the foot; otherwise it takes the left part of the foot line.
    const QRectF area = textFaceArea();
    const std::shared_ptr<const TextCardFaceDocument> text = textFaceDocument();
    const double below = area.top() + text->height();
    if (text->shownHeight(area.height()) + 0.5 >= text->height() && area.bottom() + 0.5 >= below + kRowHeight)
        return QRectF(area.left(), below, std::max(10.0, area.width()), kRowHeight);
    const QRectF foot = textFaceFootRect();
    if (foot.isEmpty())
        return {};
    return QRectF(foot.left(), foot.center().y() - kRowHeight / 2, foot.width() * 0.62, kRowHeight);
}

void NativeCardView::paintAddRow(QPainter& p, const QRectF& row, const QColor& ground) const
{
    const bool light = CardTheme::needsLightText(ground);
    const bool hovered = m_isPointerInside && m_pointerHasSettled;
    p.save();
    if (hovered || m_isAddingRow) {
        p.setPen(Qt::NoPen);
        p.setBrush(light ? QColor(255, 255, 255, 31) : QColor(0x1C, 0x1C, 0x1E, 10));
        const QRectF band = row.adjusted(-4, 1, 4, -1);
        p.drawRoundedRect(band, 6, 6);
    }
    const QRectF box(row.left(), row.center().y() - kBoxSide / 2, kBoxSide, kBoxSide);
    const QColor tone = light ? QColor(255, 255, 255, 200)
                              : (hovered ? CardTheme::secondaryInk() : CardTheme::tertiaryInk());
    QPen pen(tone, 1.5);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    if (m_isAddingRow) {
        // The typing field covers the rest of the row.
        p.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 4, 4);
        p.restore();
        return;
    }
    p.drawLine(QPointF(box.center().x(), box.top() + 3), QPointF(box.center().x(), box.bottom() - 3));
    p.drawLine(QPointF(box.left() + 3, box.center().y()), QPointF(box.right() - 3, box.center().y()));
    QFont font;
    font.setPointSizeF(14);
    p.setFont(font);
    const double x = row.left() + kBoxSide + kBoxGap;
    const QRectF label(x, row.center().y() - 11, std::max(0.0, row.right() - x), 22);
    p.drawText(label, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(font).elidedText(L(QStringLiteral("加一行")), Qt::ElideRight, label.width()));
    p.restore();
}

void NativeCardView::beginAddingRow()
{
    m_isAddingRow = true;
    if (!m_addRowField) {
        auto* field = new CardAddRowField(this);
        m_addRowProxy = new QGraphicsProxyWidget(this);
        m_addRowProxy->setWidget(field);
        m_addRowField = field;
    }
    // Taken each time: the card's colour or the appearance may have changed since the last row.
    colourAddRowField();
    m_addRowField->clear();
    update();
    placeAddRowField();
    if (m_addRowField)
        m_addRowField->setFocus();
}

void NativeCardView::colourAddRowField()
{
    if (!m_addRowField)
        return;
    QPalette palette = m_addRowField->palette();
    palette.setColor(QPalette::Text, CardTheme::inkOn(coverColor()));
    palette.setColor(QPalette::Base, Qt::transparent);
    m_addRowField->setPalette(palette);
}

void NativeCardView::placeAddRowField()
{
    if (!m_addRowField || !m_addRowProxy)
        return;
    const QRectF row = addRowRect();
    if (row.isEmpty()) {
        endAddingRow(false);
        return;
    }
    const double x = row.left() + kBoxSide + kBoxGap;
    m_addRowProxy->setGeometry(QRectF(x, row.center().y() - 11 - 1, std::max(0.0, row.right() - x), 22 + 2));
}

void NativeCardView::commitAddedRow()
{
    if (!m_addRowField)
        return;
    const QString words = VelmStore_Checklists::todoWords(m_addRowField->text());
    if (words.isEmpty() || !callbacks.onAddToDo || !callbacks.onAddToDo(m_card.id, words)) {
        endAddingRow(false);
        return;
    }
    // The next item can be typed at once, below the new row.
    if (m_addRowField) {
        m_addRowField->clear();
        placeAddRowField();
    }
}

void NativeCardView::endAddingRow(bool keeping)
{
    QString words;
    if (m_addRowField) {
        words = VelmStore_Checklists::todoWords(m_addRowField->text());
        QGraphicsProxyWidget* proxy = std::exchange(m_addRowProxy, nullptr);
        m_addRowField = nullptr;
        proxy->hide();
        proxy->deleteLater();
    }
    if (std::exchange(m_isAddingRow, false))
        update();
    if (keeping && !words.isEmpty() && callbacks.onAddToDo)
        callbacks.onAddToDo(m_card.id, words);
}

}  // namespace tivorel
