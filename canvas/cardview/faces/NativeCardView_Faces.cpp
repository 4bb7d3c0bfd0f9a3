#include "canvas/cardview/NativeCardView.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CardEdgePictures.h"
#include "canvas/cardview/faces/CardShades.h"
#include "canvas/cardview/faces/CardSymbolImages.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/faces/CardTitleField.h"
#include "canvas/cardview/faces/ConflictDotText.h"
#include "canvas/cardview/faces/FaceTextLine.h"
#include "canvas/cardview/faces/CoverFailureView.h"
#include "canvas/cardview/faces/WebCardFace.h"
#include "canvas/cardview/logic/CardGlancePlate.h"
#include "canvas/cardview/logic/CardProvenance.h"
#include "canvas/cardview/logic/CardLinks.h"
#include "canvas/cardview/logic/FileCardFamily.h"
#include "canvas/cardview/logic/CoverMetrics.h"

#include <QFileInfo>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionGraphicsItem>
#include <QUrl>

#include <cmath>

namespace tivorel {

namespace {

// The shade over a paused page's picture has the corners of a control.
constexpr double kPausedShadeRadius = 8;

QFont faceFont(double pointSize, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

QString elided(const QString& text, const QFont& font, double width)
{
    return QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, width));
}

}  // namespace

void NativeCardView::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (m_size.isEmpty())
        return;
    preparePictures(*painter);
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    paintCard(*painter);
    painter->restore();
}

void NativeCardView::paintCard(QPainter& p) const
{
    const QRectF bounds(QPointF(0, 0), m_size);

    // The selection ring is an item of its own behind the card (CardSelectionRing).
    p.save();
    if (m_isGlancing) {
        QPainterPath shape;
        shape.addRoundedRect(bounds, cornerRadius, cornerRadius);
        p.setClipPath(shape);
        paintGlance(p);
        p.restore();
        p.setPen(QPen(CardTheme::cardBorder(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(shape);
        return;
    }

    const CardLayout layout = currentLayout();
    const CardFace chosen = face();
    // A note's resting face keeps its words, pictures and foot clear of the rounded corners,
    // and so does a link's face without a picture, whose tinted cover is cut to them as it is
    // drawn; so only the ground needs their shape: it is copied from a picture cut to it and
    // the rest needs no clip but the card's rectangle. Chrome that comes with the pointer, a
    // portal, and every other face may reach the corners, and are cut to the shape.
    const bool faceStaysClear =
        chosen == CardFace::textFace ||
        (chosen == CardFace::staticWebFace && m_webPicture.picture().isNull() && layout.webFace == bounds);
    const bool staysClearOfCorners = faceStaysClear && !m_card.canvasPortalID && m_hoverChromeAlpha <= 0 &&
                                     !(m_paletteInTree && m_paletteAlpha > 0) &&
                                     !(m_isPointerInside && !layout.handlesHidden);
    if (staysClearOfCorners) {
        CardEdgePictures::fillGround(p, m_size, cornerRadius, coverColor(), m_size.height());
        p.setClipRect(bounds, Qt::IntersectClip);
    } else {
        QPainterPath shape;
        shape.addRoundedRect(bounds, cornerRadius, cornerRadius);
        p.setClipPath(shape);
        p.fillRect(bounds, coverColor());
    }
    switch (chosen) {
    case CardFace::failure: paintFailure(p); break;
    case CardFace::textFace: paintTextFace(p, layout); break;
    case CardFace::pageEditor:
    case CardFace::compactText:
    case CardFace::fileText:
    case CardFace::documentWords: paintCompactText(p, layout); break;
    case CardFace::startPage: paintStartPage(p, layout); break;
    case CardFace::staticWebFace: paintWebFace(p, layout); break;
    case CardFace::frozenPicture: {
        const QImage& picture = m_pausedPicture.isNull() ? m_frozenPreview.picture() : m_pausedPicture;
        if (!picture.isNull()) {
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(layout.contentArea, picture);
        }
        // The shade says the page is paused; a press brings it back.
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath shade;
        shade.addRoundedRect(layout.contentArea, kPausedShadeRadius, kPausedShadeRadius);
        p.fillPath(shade, CardTheme::separator());
        paintAddressBar(p, layout);
        break;
    }
    case CardFace::linkPreview:
        paintLinkPreview(p, layout);
        paintAddressBar(p, layout);
        break;
    case CardFace::livePage:
    case CardFace::addressOnly: paintAddressBar(p, layout); break;
    case CardFace::image: paintImage(p); break;
    case CardFace::htmlFace: paintFileFace(p, layout, true); break;
    case CardFace::fileFace: paintFileFace(p, layout, false); break;
    }
    if (m_card.canvasPortalID)
        paintPortal(p);
    if (chosen != CardFace::textFace && chosen != CardFace::staticWebFace && chosen != CardFace::failure)
        paintHeader(p, layout);
    if (chosen != CardFace::textFace && chosen != CardFace::staticWebFace && chosen != CardFace::image)
        paintBottomRow(p, layout);
    paintCircleMarks(p);
    paintPalette(p);
    if (m_isPointerInside && !layout.handlesHidden)
        paintResizeMark(p, layout);
    p.restore();

    CardEdgePictures::drawRing(p, m_size, cornerRadius, CardTheme::cardBorder());
    paintMarks(p);
}

void NativeCardView::paintGlance(QPainter& p) const
{
    // Seen from far away a card is a plate with one mark and its title, large enough to read
    // and always whole within the plate.
    const QRectF bounds(QPointF(0, 0), m_size);
    const QColor ground = CardTheme::paletteColor(m_card.colorIndex).value_or(CardTheme::glancePlate());
    p.fillRect(bounds, ground);
    const CardGlancePlate plate = CardGlancePlate::layout(m_size, scale(), m_glanceTitle);
    p.setPen(Qt::NoPen);
    // A file's mark takes its family's colour, as on its face.
    if (m_card.kind == CardKind::file && m_card.filePath)
        p.setBrush(CardTheme::kindAccent(FileCardFamilies::color(FileCardFamilies::of(*m_card.filePath))));
    else
        p.setBrush(m_card.kind == CardKind::link ? CardTheme::accent() : CardTheme::secondaryInk());
    if (!plate.mark.isEmpty())
        p.drawRoundedRect(plate.mark, plate.mark.width() * 0.25, plate.mark.width() * 0.25);
    p.setFont(plate.font);
    p.setPen(CardTheme::inkOn(ground));
    const QFontMetricsF metrics(plate.font);
    for (qsizetype i = 0; i < plate.lines.size(); ++i)
        p.drawText(QPointF(plate.text.left(), plate.text.top() + plate.lineHeight * double(i) + metrics.ascent()),
                   plate.lines[i]);
}

void NativeCardView::paintProvenance(QPainter& p, const CardLayout& layout) const
{
    const bool photo = usesPhotoChrome();
    if (photo && m_hoverChromeAlpha <= 0)
        return;
    p.save();
    if (photo)
        p.setOpacity(p.opacity() * m_hoverChromeAlpha);
    const QRectF label = placeHeaderRow(m_size.width(), layout.headerHeight, photo, 14).typeLabel;
    drawWithConflictDot(p, label, m_provenanceNote, faceFont(11, QFont::DemiBold),
                        photo ? QColor(Qt::white) : CardTheme::tertiaryInk());
    p.restore();
}

void NativeCardView::paintHeader(QPainter& p, const CardLayout& layout) const
{
    if (!m_headerTitleShown) {
        if (m_provenanceShown && !m_isRenaming)
            paintProvenance(p, layout);
        return;
    }
    const bool photo = usesPhotoChrome();
    // Over a picture the header is chrome: it comes with the pointer (or activity) and sits
    // on a shade that keeps the white title readable on any picture.
    if (photo && m_hoverChromeAlpha <= 0)
        return;
    p.save();
    if (photo) {
        p.setOpacity(p.opacity() * m_hoverChromeAlpha);
        CardShades::paintImageShade(p, m_size.width());
    }
    const CardHeaderRow row = placeHeaderRow(m_size.width(), layout.headerHeight, photo, 14);
    if (m_isRenaming) {
        // The field typed into covers the name.
        p.restore();
        return;
    }
    const QFont font = faceFont(11, QFont::DemiBold);
    p.setFont(font);
    // One clipped line without an ellipsis: a name too long for the row fades out over its
    // last points instead.
    const QRectF label = row.typeLabel;
    const bool fades = CardTitleField::showsOverflowFade(label.width(), QFontMetricsF(font).horizontalAdvance(m_headerTitle),
                                                         false);
    auto inkOf = [&](const QColor& colour) -> QBrush {
        if (!fades)
            return colour;
        QLinearGradient fade(label.left(), 0, label.right(), 0);
        QColor clear = colour;
        clear.setAlpha(0);
        fade.setColorAt(0, colour);
        fade.setColorAt(CardTitleField::fadeStart(label.width()), colour);
        fade.setColorAt(1, clear);
        return fade;
    };
    p.setClipRect(label.adjusted(0, -4, 0, 4), Qt::IntersectClip);
    const int flags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip;
    if (photo) {
        p.setPen(QPen(inkOf(QColor(0, 0, 0, 140)), 1));
        p.drawText(label.translated(0, 1), flags, m_headerTitle);
    }
    p.setPen(QPen(inkOf(photo ? QColor(Qt::white) : CardTheme::secondaryInk()), 1));
    p.drawText(label, flags, m_headerTitle);
    p.restore();
}

void NativeCardView::paintCompactText(QPainter& p, const CardLayout& layout) const
{
    if (isEditingInPlace() || textPageIsInCard())
        return;  // the live editor or the page draws the text
    QString text;
    if (m_card.kind == CardKind::text)
        text = m_compact.text();
    else if (std::optional<QString> words = documentWords())
        text = *words;
    else
        text = m_card.body;
    p.setFont(faceFont(12));
    p.setPen(CardTheme::ink());
    p.drawText(layout.textScroll, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
}

void NativeCardView::paintWebFace(QPainter& p, const CardLayout& layout) const
{
    const QRectF face = layout.webFace;
    if (face.isEmpty())
        return;
    const WebCardContent content = webCardContent();
    p.save();
    p.translate(face.topLeft());
    const std::optional<QString> author = agentAuthor();
    std::optional<QString> agentNote;
    if (CardProvenance::isAgentCard(m_card, author))
        agentNote = CardProvenance::note(m_card, m_size.width(), author);
    const WebCardFace::Source source{agentNote, m_card.conflictOf.has_value(), m_card.syncClashes.has_value()};
    WebCardFace::draw(p, face.size(), content, m_webPicture.picture(), m_webIcon, source);
    p.restore();
}

void NativeCardView::paintLinkPreview(QPainter& p, const CardLayout& layout) const
{
    const QRectF area = layout.contentArea.adjusted(16, 8, -16, -8);
    if (area.width() < 20 || area.height() < 20)
        return;
    std::optional<LinkPreview> preview = linkPreview();
    QString title;
    QString summary;
    if (preview) {
        title = preview->title;
        summary = preview->summary;
    } else if (callbacks.linkPreviewTitle) {
        title = callbacks.linkPreviewTitle(currentAddress(m_card)).value_or(QString());
    }
    double y = area.top();
    if (preview && !preview->siteName.isEmpty()) {
        const QFont siteFont = faceFont(10, QFont::Medium);
        p.setFont(siteFont);
        p.setPen(CardTheme::accent());
        p.drawText(QRectF(area.left(), y, area.width(), 16), Qt::AlignLeft | Qt::AlignVCenter,
                   elided(preview->siteName, siteFont, area.width()));
        y += 20;
    }
    const QFont titleFont = faceFont(13, QFont::DemiBold);
    p.setFont(titleFont);
    p.setPen(CardTheme::ink());
    const QRectF titleRect(area.left(), y, area.width(), std::min(40.0, area.bottom() - y));
    p.drawText(titleRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, title);
    y = titleRect.bottom() + 6;
    if (!summary.isEmpty() && y < area.bottom()) {
        p.setFont(faceFont(11));
        p.setPen(CardTheme::secondaryInk());
        p.drawText(QRectF(area.left(), y, area.width(), area.bottom() - y), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                   summary);
    }
}

void NativeCardView::paintStartPage(QPainter& p, const CardLayout& layout) const
{
    const QRectF field = startFieldRect();
    p.setPen(QPen(CardTheme::cardBorder(), 1));
    p.setBrush(CardTheme::glancePlate());
    p.drawRoundedRect(field, 8, 8);
    // The field that takes the typing lies over this plate and shows its own hint.
    if (!m_startField) {
        p.setFont(faceFont(12));
        p.setPen(CardTheme::tertiaryInk());
        p.drawText(field.adjusted(10, 0, -10, 0), Qt::AlignLeft | Qt::AlignVCenter, L(QStringLiteral("输入网址")));
    }

    const QFont chipFont = faceFont(11);
    p.setFont(chipFont);
    for (const auto& [chip, host] : startPageSuggestions()) {
        p.setPen(QPen(CardTheme::cardBorder(), 1));
        p.setBrush(CardTheme::cardSurface());
        p.drawRoundedRect(chip, chip.height() / 2, chip.height() / 2);
        p.setPen(CardTheme::secondaryInk());
        p.drawText(chip.adjusted(10, 0, -10, 0), Qt::AlignCenter, elided(host, chipFont, chip.width() - 20));
    }
}

QList<QPair<QRectF, QString>> NativeCardView::startPageSuggestions() const
{
    QList<QPair<QRectF, QString>> chips;
    if (!isBlankLink(m_card) || !m_startData)
        return chips;
    const QRectF start = currentLayout().linkStart;
    const QFontMetricsF metrics(faceFont(11));
    const double left = 16;
    const double right = m_size.width() - 16;
    double x = left;
    double y = startFieldRect().bottom() + 14;
    for (const LinkStartData::Site& site : m_startData->frequent) {
        const QString label = site.name.isEmpty() ? site.host : site.name;
        const double width = std::min(metrics.horizontalAdvance(label) + 20, right - left);
        if (x + width > right) {
            x = left;
            y += 24 + 8;
        }
        if (y + 24 > m_size.height() - 12)
            break;
        chips.append({QRectF(x, y, width, 24), site.host});
        x += width + 8;
    }
    return chips;
}

void NativeCardView::paintAddressBar(QPainter& p, const CardLayout& layout) const
{
    // While the page is live the bar is a real toolbar over the face.
    if (layout.addressBarHidden || m_addressProxy)
        return;
    p.setPen(QPen(CardTheme::cardBorder(), 1));
    p.setBrush(CardTheme::glancePlate());
    p.drawRoundedRect(layout.addressBar, 8, 8);
    // The address reads as a link; a long one keeps its host and its last part, where two
    // pages of one site differ, and gives up its middle.
    const QFont font = faceFont(12);
    p.setFont(font);
    p.setPen(CardTheme::accent());
    const QRectF text = layout.addressBar.adjusted(10, 0, -36, 0);
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(font).elidedText(CardLinks::shortLinkLabel(currentAddress(m_card)), Qt::ElideMiddle,
                                              std::max(0.0, text.width())));
    // The history button at the bar's right end.
    if (const QRectF history = linkHistoryButtonRect(); !history.isEmpty()) {
        if (const std::optional<QImage> glyph = CardSymbolImages::tool(QStringLiteral("clock.arrow.circlepath"), 11.5)) {
            const QImage tinted = CardSymbolImages::tinted(*glyph, CardTheme::secondaryInk());
            const QSizeF size = tinted.deviceIndependentSize();
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(history.center() - QPointF(size.width() / 2, size.height() / 2), size), tinted);
        }
    }
}

void NativeCardView::paintImage(QPainter& p) const
{
    const QRectF bounds(QPointF(0, 0), m_size);
    const QImage& image = m_picture.picture();
    // A neutral plate until the picture arrives, and for a file that is no picture.
    if (image.isNull()) {
        p.fillRect(bounds, CardTheme::glancePlate());
        return;
    }
    // The picture fills the card, cropped to keep its proportions, or is shown whole when the
    // card is expanded; zoomed and panned while it is being looked at.
    const QRectF target = pictureGeometry().pictureRect();
    // Decoded near the size drawn, so smoothing costs little and keeps fine detail clean.
    p.save();
    p.setClipRect(bounds, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, image);
    p.restore();
}

void NativeCardView::paintFileFace(QPainter& p, const CardLayout& layout, bool html) const
{
    const QRectF area = layout.fileFace;
    if (html) {
        m_htmlFace.paint(p, area,
                         {.kickerFont = faceFont(CoverMetrics::metaSize, QFont::Medium),
                          .titleFont = faceFont(CoverMetrics::titleSize, QFont::DemiBold),
                          .metaFont = faceFont(CoverMetrics::metaSize),
                          .ink = CardTheme::ink(),
                          .tertiaryInk = CardTheme::tertiaryInk(),
                          .label = CardTheme::ink()});
        return;
    }
    if (m_fileFace.paint(p, area.adjusted(8, 8, -8, -8), failureTitle(), faceFont(CoverMetrics::titleSize, QFont::DemiBold),
                         faceFont(CoverMetrics::metaSize), CardTheme::ink(), CardTheme::tertiaryInk()))
        return;
    if (m_fileFace.paintCover(p, area.adjusted(8, 8, -8, -8), m_size, failureTitle(),
                              {.ink = CardTheme::ink(),
                               .secondary = CardTheme::secondaryInk(),
                               .tertiary = CardTheme::tertiaryInk(),
                               .separator = CardTheme::separator()}))
        return;
    const QString path = m_card.filePath.value_or(QString());
    m_fileFace.paintMarkFace(p, area.adjusted(8, 8, -8, -8), path, failureTitle(),
                             faceFont(CoverMetrics::titleSize, QFont::DemiBold), faceFont(CoverMetrics::metaSize),
                             CardTheme::kindAccent(FileCardFamilies::color(FileCardFamilies::of(path))), CardTheme::ink(),
                             CardTheme::tertiaryInk());
}

void NativeCardView::paintFailure(QPainter& p) const
{
    CoverFailureView::paint(p, m_size, failureTitle(), failureMessage(), CardTheme::ink(), CardTheme::tertiaryInk());
}

void NativeCardView::paintPortal(QPainter& p) const
{
    // A small canvas: the card's ground with a fine dot grid over the map area, and a footer
    // band at the bottom that carries the sub-canvas's name.
    const QRectF bounds(QPointF(0, 0), m_size);
    const double w = bounds.width();
    const double footerTop = bounds.height() - portalFooterHeight;
    const QColor ground = CardTheme::paletteColor(m_card.colorIndex).value_or(CardTheme::portalGround());
    p.fillRect(bounds, ground);

    QColor dot = CardTheme::tertiaryInk();
    dot.setAlphaF(0.45);
    p.setPen(Qt::NoPen);
    p.setBrush(dot);
    const double mapHeight = std::max(footerTop, 0.0);
    for (double y = 5.5; y < mapHeight; y += 11)
        for (double x = 5.5; x < w; x += 11)
            p.drawEllipse(QRectF(x - 0.7, y - 0.7, 1.4, 1.4));

    if (m_portalSnapshot && !m_portalSnapshot->tiles.isEmpty() && mapHeight > 24)
        paintPortalMap(p, QRectF(12, 12, std::max(0.0, w - 24), mapHeight - 24));

    QColor band = CardTheme::cardSurface();
    band.setAlphaF(0.94);
    p.fillRect(QRectF(0, footerTop, w, portalFooterHeight), band);
    p.fillRect(QRectF(0, footerTop, w, 0.5), CardTheme::cardBorder());
    // The title never runs under the enter button, which shows while the pointer is inside.
    const double titleWidth = std::max(0.0, w - 24 - (m_isPointerInside ? 64 + 12 : 0));
    const QFont font = faceFont(13, QFont::DemiBold);
    p.setFont(font);
    p.setPen(CardTheme::ink());
    const QString name = m_portalSnapshot && !m_portalSnapshot->name.isEmpty() ? m_portalSnapshot->name : m_headerTitle;
    p.drawText(QRectF(12, footerTop + 6, titleWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
               elided(name, font, titleWidth));
    if (m_portalSnapshot) {
        const QFont countFont = faceFont(10);
        p.setFont(countFont);
        p.setPen(CardTheme::secondaryInk());
        p.drawText(QRectF(12, footerTop + 24, titleWidth, 14), Qt::AlignLeft | Qt::AlignVCenter,
                   elided(L(QStringLiteral("%d 张卡片"), m_portalSnapshot->cardCount), countFont, titleWidth));
    }
}

void NativeCardView::paintPortalMap(QPainter& p, const QRectF& area) const
{
    // The sub-canvas in miniature: its cards as small plates and its groups as outlines,
    // fitted into the map area with their proportions kept.
    QRectF bounds;
    for (const CanvasPortalSnapshot::Tile& tile : m_portalSnapshot->tiles)
        bounds = bounds.isNull() ? tile.rect : bounds.united(tile.rect);
    for (const QRectF& group : m_portalSnapshot->groups)
        bounds = bounds.united(group);
    if (bounds.width() <= 0 || bounds.height() <= 0 || area.isEmpty())
        return;
    const double factor = std::min(area.width() / bounds.width(), area.height() / bounds.height());
    const QPointF offset(area.center().x() - bounds.center().x() * factor, area.center().y() - bounds.center().y() * factor);
    auto place = [&](const QRectF& r) {
        return QRectF(r.left() * factor + offset.x(), r.top() * factor + offset.y(), r.width() * factor, r.height() * factor);
    };
    QColor outline = CardTheme::secondaryInk();
    outline.setAlphaF(0.5);
    p.setPen(QPen(outline, 1, Qt::DashLine));
    p.setBrush(Qt::NoBrush);
    for (const QRectF& group : m_portalSnapshot->groups)
        p.drawRoundedRect(place(group), 4, 4);
    p.setPen(QPen(CardTheme::cardBorder(), 0.8));
    for (const CanvasPortalSnapshot::Tile& tile : m_portalSnapshot->tiles) {
        QColor fill = CardTheme::paletteColor(tile.colorIndex).value_or(CardTheme::cardSurface());
        if (tile.kind == CardKind::image)
            fill = CardTheme::tertiaryInk();
        p.setBrush(fill);
        const QRectF r = place(tile.rect);
        const double radius = std::min(3.0, std::min(r.width(), r.height()) / 4);
        p.drawRoundedRect(r, radius, radius);
    }
}

void NativeCardView::paintBottomRow(QPainter& p, const CardLayout&) const
{
    const bool dateHidden = m_card.kind == CardKind::image || isBlankLink(m_card) || linkFillsCard();
    const QFont font = faceFont(10);
    const double dateWidth = QFontMetricsF(font).horizontalAdvance(m_dateText);
    const CardBottomRow row = placeBottomRow(m_size.width(), m_size.height(), dateHidden, dateWidth);
    p.setFont(font);
    p.setPen(CardTheme::secondaryInk());
    if (m_statusNeedsInput)
        p.setPen(QColor::fromRgbF(0.72f, 0.5f, 0.16f));
    if (!m_statusLine.isEmpty() && !m_card.linkedSourceCardID)
        FaceTextLine::draw(p, row.tagLabel, Qt::AlignLeft | Qt::AlignVCenter, elided(m_statusLine, font, row.tagLabel.width()));
    if (!dateHidden) {
        p.setPen(CardTheme::tertiaryInk());
        FaceTextLine::draw(p, row.dateLabel, Qt::AlignRight | Qt::AlignVCenter, m_dateText);
    }
}

void NativeCardView::paintResizeMark(QPainter& p, const CardLayout& layout) const
{
    const QRectF corner = layout.resizeHandles[3];
    p.setPen(QPen(CardTheme::tertiaryInk(), 1.5 / scale(), Qt::SolidLine, Qt::RoundCap));
    const QPointF end = corner.bottomRight() - QPointF(4, 4) / scale();
    p.drawLine(end - QPointF(corner.width() * 0.4, 0), end);
    p.drawLine(end - QPointF(0, corner.height() * 0.4), end);
}

}  // namespace tivorel
