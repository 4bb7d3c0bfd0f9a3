// The resting face of a text card: the note's Markdown as a person reads it, its to-do boxes
// where they are drawn, and the row that tells of a phone sync clash.
#include "canvas/cardview/NativeCardView.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/faces/TextCardFaceDocument.h"
#include "canvas/cardview/faces/TextCardFaceStyle.h"
#include "canvas/cardview/logic/WritingHashtags.h"
#include "platform/Clock.h"
#include "store/library/VelmStore_TextCardFiles.h"

#include <QFontMetricsF>

#include <cmath>
#include <QPainter>

namespace tivorel {

namespace {

TextCardFaceDocument::Colors textFaceColors(const QColor& ground)
{
    if (!CardTheme::needsLightText(ground))
        return {CardTheme::ink(), CardTheme::secondaryInk(), CardTheme::tertiaryInk(), ground};
    // On a dark card colour the text is white, quieter by transparency.
    QColor secondary(Qt::white);
    secondary.setAlphaF(0.78f);
    QColor tertiary(Qt::white);
    tertiary.setAlphaF(0.55f);
    return {QColor(Qt::white), secondary, tertiary, ground};
}

}  // namespace

QRectF NativeCardView::textFaceFootRect() const
{
    // The clash row takes the bottom line when it shows; a small face keeps its room for words.
    if (!clashRowRect().isEmpty())
        return {};
    const QRectF face = currentLayout().textFace;
    if (face.height() < kSmallestFaceWithFoot || face.width() < 120)
        return {};
    return QRectF(16, face.bottom() - 12 - TextCardFaceStyle::chipHeight, face.width() - 32, TextCardFaceStyle::chipHeight);
}

QRectF NativeCardView::textFaceArea() const
{
    const QRectF face = currentLayout().textFace;
    const QRectF clash = clashRowRect();
    const QRectF foot = textFaceFootRect();
    const double top = face.top() + 16;
    const double bottom = !clash.isEmpty() ? clash.top() : !foot.isEmpty() ? foot.top() - 6 : face.bottom() - 16;
    return QRectF(16, top, std::max(0.0, face.width() - 32), std::max(0.0, bottom - top));
}

void NativeCardView::paintTextFaceFoot(QPainter& p, const QRectF& foot, const QColor& tertiary) const
{
    // The date on the right, the note's tags as chips on the left; when no chip fits beside
    // the date, the tags take the whole line and the date gives way.
    QFont dateFont;
    dateFont.setPixelSize(11);
    QString right = TextCardFaceStyle::dateText(toDateTime(m_card.createdAt).toLocalTime().date(),
                                                Clock::nowDateTime().toLocalTime().date(), Localized::locale());
    double rightWidth = std::ceil(QFontMetricsF(dateFont).horizontalAdvance(right));
    const QStringList tags = WritingHashtags::tags(m_card.body, 12);
    QList<TextCardFaceStyle::Chip> chips =
        TextCardFaceStyle::chips(tags, std::max(0.0, foot.width() - (rightWidth > 0 ? 10 + rightWidth : 0)));
    if (chips.isEmpty() && !tags.isEmpty()) {
        chips = TextCardFaceStyle::chips(tags, foot.width());
        right.clear();
    }
    double x = foot.left();
    const double middle = foot.center().y();
    p.save();
    p.setFont(TextCardFaceStyle::chipFont());
    for (const TextCardFaceStyle::Chip& chip : chips) {
        const QRectF capsule(x, middle - TextCardFaceStyle::chipHeight / 2, chip.width, TextCardFaceStyle::chipHeight);
        p.setPen(Qt::NoPen);
        p.setBrush(chip.fill);
        p.drawRoundedRect(capsule, TextCardFaceStyle::chipHeight / 2, TextCardFaceStyle::chipHeight / 2);
        p.setPen(chip.ink);
        p.drawText(capsule, Qt::AlignCenter, chip.text);
        x += chip.width + TextCardFaceStyle::chipGap;
    }
    if (!right.isEmpty()) {
        p.setFont(dateFont);
        p.setPen(tertiary);
        p.drawText(QRectF(foot.right() - rightWidth, foot.top(), rightWidth, foot.height()), Qt::AlignRight | Qt::AlignVCenter,
                   right);
    }
    p.restore();
}

bool NativeCardView::textFaceShowsOwnText() const
{
    return !callbacks.displayBody || callbacks.displayBody(m_card) == m_card.body;
}

std::shared_ptr<const TextCardFaceDocument> NativeCardView::textFaceDocument() const
{
    QString text;
    QList<WritingBlockKind> kinds;
    if (textFaceShowsOwnText()) {
        text = m_compact.text();
        kinds = m_compact.kinds();
    } else {
        // A tidied text stands in for the note: read the same way, its header left out.
        CompactNoteEditing shown;
        shown.load(callbacks.displayBody(m_card), std::nullopt);
        text = shown.text();
        kinds = shown.kinds();
    }
    const QString title = m_card.title.trimmed();
    const double width = textFaceArea().width();
    const TextCardFaceDocument::Colors colors = textFaceColors(coverColor());
    if (m_textFaceDocument) {
        const TextCardFaceDocument::Input& laid = m_textFaceDocument->input();
        if (laid.text == text && laid.kinds == kinds && laid.title == title && laid.width == width && laid.colors == colors)
            return m_textFaceDocument;
    }
    TextCardFaceDocument::Input input;
    // A note still named "Untitled note" is named by its words, once it has some.
    const bool placeholder = VelmStore_TextCardFiles::isUntitledNoteFile(title);
    input.heading = TextCardFaceDocument::headingFor(placeholder ? QString() : title, text, kinds);
    if (input.heading == TextCardFaceDocument::Heading::none && placeholder && text.trimmed().isEmpty())
        input.heading = TextCardFaceDocument::Heading::ownTitle;
    input.title = title;
    input.text = text;
    input.kinds = kinds;
    input.width = width;
    input.colors = colors;
    m_textFaceDocument = std::make_shared<const TextCardFaceDocument>(std::move(input));
    return m_textFaceDocument;
}

void NativeCardView::paintTextFace(QPainter& p, const CardLayout&) const
{
    const QColor ground = coverColor();
    const QRectF area = textFaceArea();
    // Too small a face shows no words at all rather than a sliver of them.
    if (area.width() > 20 && area.height() > 12)
        textFaceDocument()->draw(p, area.topLeft(), area.height());
    if (const QRectF foot = textFaceFootRect(); !foot.isEmpty())
        paintTextFaceFoot(p, foot, textFaceColors(ground).tertiary);
    if (const QRectF addRow = addRowRect(); !addRow.isEmpty())
        paintAddRow(p, addRow, ground);
    if (const QRectF clashRow = clashRowRect(); !clashRow.isEmpty()) {
        const QRectF row = clashRow.adjusted(0, 4, 0, -4);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0xFF, 0xE4, 0xC2));
        p.drawRoundedRect(row, row.height() / 2, row.height() / 2);
        QFont font;
        font.setPointSizeF(10);
        font.setWeight(QFont::DemiBold);
        p.setFont(font);
        p.setPen(QColor(0x9A, 0x4B, 0x00));
        p.drawText(row.adjusted(8, 0, -8, 0), Qt::AlignLeft | Qt::AlignVCenter,
                   QFontMetricsF(font).elidedText(L(QStringLiteral("同步冲突 · 点一下查看")), Qt::ElideRight,
                                                  std::max(0.0, row.width() - 16)));
    }
}

}  // namespace tivorel
