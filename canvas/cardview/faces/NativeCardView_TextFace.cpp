// The resting face of a text card: the note's Markdown as a person reads it, its to-do boxes
// where they are drawn, and the row that tells of a phone sync clash.
#include "canvas/cardview/NativeCardView.h"

#include "app/Localization.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/faces/ConflictDotText.h"
#include "canvas/cardview/faces/FaceTextLine.h"
#include "canvas/cardview/faces/RoundedRectPictures.h"
#include "canvas/cardview/faces/TextCardFaceDocument.h"
#include "canvas/cardview/faces/TextCardCover.h"
#include "canvas/cardview/faces/TextCardFaceStyle.h"
#include "canvas/cardview/faces/TextCardFoot.h"
#include "canvas/cardview/faces/TimeLabelChip.h"
#include "canvas/cardview/logic/CardProvenance.h"
#include "canvas/cardview/logic/ConflictMark.h"
#include "canvas/cardview/logic/WritingHashtags.h"
#include "platform/Clock.h"
#include "relations/CardProperties.h"
#include "relations/TimeRecognizer.h"
#include "store/library/VelmStore_TextCardFiles.h"

#include <QCache>
#include <QDate>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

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

// The local dates a foot shows. Asking the system's time zone costs more than the rest of a
// foot, yet every face on screen is drawn again and again within a minute while its date
// stays; so dates are kept for the minute, and a change of time zone shows within it.
class FootDays final
{
public:
    QDate today(Timestamp now)
    {
        refresh(now);
        return m_today;
    }
    QDate day(Timestamp now, Timestamp moment)
    {
        refresh(now);
        if (const auto known = m_days.constFind(moment); known != m_days.cend())
            return *known;
        const QDate date = toDateTime(moment).toLocalTime().date();
        m_days.insert(moment, date);
        return date;
    }

private:
    void refresh(Timestamp now)
    {
        const double minute = std::floor(now / 60);
        if (minute == m_minute)
            return;
        m_minute = minute;
        m_today = toDateTime(now).toLocalTime().date();
        m_days.clear();
    }

    double m_minute = std::numeric_limits<double>::quiet_NaN();
    QDate m_today;
    QHash<Timestamp, QDate> m_days;
};

FootDays& footDays()
{
    static FootDays days;
    return days;
}

// The tags a foot shows, read from the note's words once per text rather than on every draw.
QStringList footTags(const QString& body)
{
    static QCache<QString, QStringList> known(2048);
    if (const QStringList* tags = known.object(body))
        return *tags;
    QStringList tags = WritingHashtags::tags(body, 12);
    known.insert(body, new QStringList(tags));
    return tags;
}

}  // namespace

namespace {

// The height of the line of notes above a note's words: a copy's mark, an agent's name.
constexpr double kTextFaceSourceLine = 18;

// The room the words have on a face before a cover picture takes its share (face coordinates).
QRectF plainTextRect(QSizeF face)
{
    return QRectF(16, 16, std::max(0.0, face.width() - 32), std::max(0.0, face.height() - 32));
}

}  // namespace

std::optional<QRectF> NativeCardView::coverPictureRect() const
{
    if (m_card.kind != CardKind::text || m_card.face == QStringLiteral("todo") || m_isGlancing ||
        m_coverPicture.picture().isNull() || !showsStaticTextFace(m_card, faceState()))
        return std::nullopt;
    const QRectF face = currentLayout().textFace;
    // The column beside the words leans towards what it was, so it is decided once per size.
    if (face.size() != m_picturesBesideSize) {
        m_picturesBesideSize = face.size();
        m_picturesBeside = TextCardCover::picturesBeside(face.size(), m_picturesBeside);
    }
    const TextCardCover::Placement placed =
        TextCardCover::place(face.size(), plainTextRect(face.size()), m_picturesBeside);
    if (!placed.media)
        return std::nullopt;
    return placed.media->translated(face.topLeft());
}

QRectF NativeCardView::textFaceFootRect() const
{
    // The clash row takes the bottom line when it shows; a small face keeps its room for words.
    if (!clashRowRect().isEmpty())
        return {};
    const QRectF face = currentLayout().textFace;
    if (face.height() < kSmallestFaceWithFoot || face.width() < 120)
        return {};
    QRectF foot(16, face.bottom() - 12 - TextCardFaceStyle::chipHeight, face.width() - 32, TextCardFaceStyle::chipHeight);
    // A picture in a column beside the words leaves the foot under the words only.
    if (const std::optional<QRectF> cover = coverPictureRect(); cover && cover->bottom() > foot.top())
        foot.setLeft(std::min(foot.right(), cover->right() + 12));
    return foot;
}

QRectF NativeCardView::textFaceAreaWithoutCover() const
{
    const QRectF face = currentLayout().textFace;
    const QRectF clash = clashRowRect();
    const QRectF foot = textFaceFootRect();
    const double top = face.top() + 16;
    const double bottom = !clash.isEmpty() ? clash.top() : !foot.isEmpty() ? foot.top() - 6 : face.bottom() - 16;
    return QRectF(16, top, std::max(0.0, face.width() - 32), std::max(0.0, bottom - top));
}

QString NativeCardView::textFaceSourceNote() const
{
    // Read from the left: a conflict copy's mark, then who put the card here. A clash has its
    // own row at the bottom.
    QStringList notes;
    if (m_card.conflictOf)
        notes.append(ConflictMark::note(m_size.width() < 200));
    const std::optional<QString> author = agentAuthor();
    if (CardProvenance::isAgentCard(m_card, author))
        notes.append(CardProvenance::note(m_card, m_size.width(), author).value_or(QString()));
    return notes.join(QStringLiteral(" · "));
}

QRectF NativeCardView::textFaceSourceRect() const
{
    // Asked on every lay-out of the face, so only whether there is a note, not its words.
    if (!m_card.conflictOf && !CardProvenance::isAgentCard(m_card, agentAuthor()))
        return {};
    const QRectF words = textFaceWordsArea();
    return QRectF(words.left(), words.top(), words.width(), std::min(words.height(), kTextFaceSourceLine));
}

QRectF NativeCardView::textFaceWordsArea() const
{
    QRectF area = textFaceAreaWithoutCover();
    const std::optional<QRectF> cover = coverPictureRect();
    if (!cover)
        return area;
    const QRectF face = currentLayout().textFace;
    const QRectF placed = TextCardCover::place(face.size(), plainTextRect(face.size()), m_picturesBeside)
                              .text.translated(face.topLeft());
    area.setLeft(placed.left());
    area.setWidth(placed.width());
    area.setTop(std::min(area.bottom(), placed.top()));
    return area;
}

QRectF NativeCardView::textFaceArea() const
{
    QRectF area = textFaceWordsArea();
    // The source line heads the words.
    if (const QRectF source = textFaceSourceRect(); !source.isEmpty())
        area.setTop(std::min(area.bottom(), source.bottom()));
    return area;
}

void NativeCardView::paintCoverPicture(QPainter& p, const QRectF& rect) const
{
    const QImage& picture = m_coverPicture.picture();
    const QRectF source = TextCardCover::sourceRect(picture.size(), rect.size());
    if (source.isEmpty())
        return;
    QPainterPath rounded;
    rounded.addRoundedRect(rect, TextCardCover::mediaRadius, TextCardCover::mediaRadius);
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.setClipPath(rounded, Qt::IntersectClip);
    p.drawImage(rect, picture, source);
    if (CardTheme::isDark()) {
        p.fillPath(rounded, CardTheme::pictureDim());
        p.setPen(QPen(CardTheme::pictureEdge(), 0.5));
        p.setBrush(Qt::NoBrush);
        p.drawPath(rounded);
    }
    p.restore();
}

int NativeCardView::hiddenTodoRows(const QRectF& area) const
{
    if (m_card.face != QStringLiteral("todo") || !textFaceShowsOwnText())
        return 0;
    int items = 0;
    for (const WritingBlockKind& kind : m_compact.kinds())
        items += kind.is(WritingBlockKind::Type::todo) ? 1 : 0;
    if (items == 0)
        return 0;
    // Counted against the boxes the face lays out at all, so an item it never draws (an empty
    // last item of a new list) is not reported as one that did not fit.
    const qsizetype drawable = textFaceDocument()->boxes(std::numeric_limits<double>::max()).size();
    const qsizetype shown = area.width() > 20 && area.height() > 12 ? textFaceDocument()->boxes(area.height()).size() : 0;
    return std::max(0, int(std::min<qsizetype>(items, drawable) - shown));
}

const QList<TimeRecognizer::RecognizedTime>& NativeCardView::faceTimes() const
{
    static const QList<TimeRecognizer::RecognizedTime> none;
    if (m_card.timesQuiet.value_or(false))
        return none;
    // Words such as "明天" mean the day after the note was written, so what the words say
    // changes only with the words: read once per text, not on every draw.
    if (!m_faceTimes || m_faceTimes->text != m_card.body || m_faceTimes->createdAt != m_card.createdAt) {
        m_faceTimes = FaceTimes{m_card.body, m_card.createdAt,
                                TimeRecognizer::times(m_card.body, CardProperties::times(m_card.body),
                                                      toDateTime(m_card.createdAt), QTimeZone::systemTimeZone())};
    }
    return m_faceTimes->times;
}

std::optional<TimeLabel> NativeCardView::faceTimeLabel() const
{
    const QList<TimeRecognizer::RecognizedTime>& times = faceTimes();
    if (times.isEmpty())
        return std::nullopt;
    return TimeLabel::make(times, Clock::nowDateTime());
}

std::optional<QString> NativeCardView::timeLabelSource(QPointF pointInCard) const
{
    if (!m_timeLabelRect || !m_timeLabelRect->adjusted(-3, -3, 3, 3).contains(pointInCard))
        return std::nullopt;
    const std::optional<TimeLabel> label = faceTimeLabel();
    if (!label)
        return std::nullopt;
    return label->source;
}

void NativeCardView::paintTextFaceFoot(QPainter& p, const QRectF& foot, int hiddenRows, const QColor& tertiary) const
{
    TextCardFoot::Input input;
    input.width = foot.width();
    input.hidden = hiddenRows;
    // A to-do list too long for its face offers its add row in the foot's left part.
    const QRectF addRow = addRowRect();
    input.leavesLeft = !addRow.isEmpty() && addRow.center().y() >= foot.top();
    const Timestamp now = Clock::now();
    input.date = TextCardFaceStyle::dateText(footDays().day(now, m_card.createdAt), footDays().today(now),
                                             Localized::locale());
    input.tags = footTags(m_card.body);
    input.label = faceTimeLabel();
    const TextCardFoot::Plan plan = TextCardFoot::plan(input);

    const double middle = foot.center().y();
    if (plan.label) {
        const QPointF at(foot.left(), middle - TimeLabel::height / 2);
        TimeLabelChip::draw(p, *plan.label, at, CardTheme::isDark(), plan.iconOnly);
        m_timeLabelRect = QRectF(at, QSizeF(plan.labelWidth, TimeLabel::height));
    } else {
        m_timeLabelRect.reset();
    }
    m_lastTimeLabel = plan.label;
    m_lastFoot = FootRecord{int(plan.chips.size()), plan.right};

    double x = foot.left() + plan.chipsStart;
    p.save();
    p.setFont(TextCardFaceStyle::chipFont());
    for (const TextCardFaceStyle::Chip& chip : plan.chips) {
        const QRectF capsule(x, middle - TextCardFaceStyle::chipHeight / 2, chip.width, TextCardFaceStyle::chipHeight);
        RoundedRectPictures::draw(p, capsule, TextCardFaceStyle::chipHeight / 2, Qt::NoPen, chip.fill);
        p.setPen(chip.ink);
        FaceTextLine::draw(p, capsule, Qt::AlignCenter, chip.text);
        x += chip.width + TextCardFaceStyle::chipGap;
    }
    if (!plan.right.isEmpty()) {
        p.setFont(TextCardFoot::rightFont());
        p.setPen(tertiary);
        FaceTextLine::draw(p, QRectF(foot.right() - plan.rightWidth, foot.top(), plan.rightWidth, foot.height()),
                           Qt::AlignRight | Qt::AlignVCenter, plan.right);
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
    QString source;
    if (textFaceShowsOwnText()) {
        source = m_card.body;
        text = m_compact.text();
        kinds = m_compact.kinds();
    } else {
        // A tidied text stands in for the note: read the same way, its header left out.
        source = callbacks.displayBody(m_card);
        CompactNoteEditing shown;
        shown.load(source, std::nullopt);
        text = shown.text();
        kinds = shown.kinds();
    }
    // The person's own properties show while the note is typed into; at rest the face reads
    // the words alone, so the lines of the block the editor shows are left out.
    if (source.startsWith(QStringLiteral("---")) || source.startsWith(QStringLiteral("\uFEFF---"))) {
        const QString shownBlock = CardProperties::split(CardProperties::visible(source).shown).header;
        const qsizetype lines = std::min(qsizetype(shownBlock.count(QLatin1Char('\n'))), kinds.size());
        if (lines > 0) {
            qsizetype cut = 0;
            for (qsizetype i = 0; i < lines; ++i) {
                const qsizetype end = text.indexOf(QLatin1Char('\n'), cut);
                cut = end < 0 ? text.size() : end + 1;
            }
            text = text.mid(cut);
            kinds = kinds.mid(lines);
        }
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
    // In a fixed order: the picture, the words, the add row under them, then the foot, whose
    // left side the add row may have taken.
    const QColor ground = coverColor();
    if (const std::optional<QRectF> cover = coverPictureRect())
        paintCoverPicture(p, *cover);
    const QRectF area = textFaceArea();
    const QRectF foot = textFaceFootRect();
    // Too small a face shows no words at all rather than a sliver of them, and no foot under
    // words it does not show.
    const bool showsWords = area.width() > 20 && area.height() > 12;
    if (const QRectF source = textFaceSourceRect(); !source.isEmpty() && source.width() > 20) {
        QFont font;
        font.setPointSizeF(11);
        font.setWeight(QFont::DemiBold);
        drawWithConflictDot(p, source, textFaceSourceNote(), font, textFaceColors(ground).tertiary, Qt::AlignTop);
    }
    if (showsWords) {
        textFaceDocument()->draw(p, area.topLeft(), area.height());
        if (const QRectF addRow = addRowRect(); !addRow.isEmpty())
            paintAddRow(p, addRow, ground);
    }
    if (showsWords && !foot.isEmpty()) {
        paintTextFaceFoot(p, foot, hiddenTodoRows(area), textFaceColors(ground).tertiary);
    } else {
        // A face without its foot has no label that could answer a click.
        m_timeLabelRect.reset();
        m_lastTimeLabel.reset();
        m_lastFoot.reset();
    }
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
