#include "writing/style/WritingColorSpans.h"

#include "writing/document/WritingLineRange.h"
#include "writing/document/WritingText.h"
#include "writing/style/WritingColor.h"

#include <QRegularExpression>

namespace tivorel {

namespace {

const QRegularExpression& spanExpression()
{
    static const QRegularExpression expression(WritingColorSpans::spanPattern());
    return expression;
}

std::optional<DynamicColor> shown(const std::optional<QString>& value, bool text)
{
    if (!value)
        return std::nullopt;
    const QString normal = WritingColors::normalized(*value);
    for (const WritingColor color : WritingColors::allCases()) {
        const QString stored = text ? WritingColors::storedTextValue(color) : WritingColors::storedBackgroundValue(color);
        if (normal.compare(stored, Qt::CaseInsensitive) == 0)
            return text ? WritingColors::textColor(color) : WritingColors::backgroundColor(color);
    }
    if (const auto fixed = WritingColors::literal(*value))
        return DynamicColor::fixed(*fixed);
    return std::nullopt;
}

struct Unit {
    QChar unit;
    WritingColorSpans::Style style;
    bool chosen = false;
};

}  // namespace

const QString& WritingColorSpans::spanPattern()
{
    static const QString pattern = QStringLiteral("<span style=\"([^\"]*)\">([^\\n<]*)</span>");
    return pattern;
}

WritingColorSpans::Style::Style(const QString& attribute)
{
    for (const QString& piece : attribute.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype colon = piece.indexOf(u':');
        QStringList parts;
        if (colon < 0) {
            parts = {piece};
        } else {
            for (const QString& part : {piece.left(colon), piece.mid(colon + 1)}) {
                if (!part.isEmpty())
                    parts.append(part);
            }
        }
        if (parts.size() != 2)
            continue;
        const QString key = WritingText::trimmedBlanks(parts[0]).toString().toLower();
        QString value = WritingText::trimmedBlanks(parts[1]).toString();
        value = value.startsWith(u'#') ? value.toUpper() : value.toLower();
        if (key == u"color")
            text = value;
        else if (key == u"background-color" || key == u"background")
            background = value;
    }
}

QString WritingColorSpans::Style::attribute() const
{
    QStringList declarations;
    if (text)
        declarations.append(QStringLiteral("color:") + *text);
    if (background)
        declarations.append(QStringLiteral("background-color:") + *background);
    return declarations.join(u';');
}

std::optional<DynamicColor> WritingColorSpans::Style::textColor() const
{
    return shown(text, true);
}

std::optional<DynamicColor> WritingColorSpans::Style::backgroundColor() const
{
    return shown(background, false);
}

QString WritingColorSpans::stripped(const QString& text)
{
    if (!text.contains(u"<span"))
        return text;
    static const QRegularExpression expression(QStringLiteral("<span style=\"[^\"]*\">([^\\n<]*)</span>"));
    QString result = text;
    result.replace(expression, QStringLiteral("\\1"));
    return result;
}

std::optional<WritingColorSpans::Edit> WritingColorSpans::colouring(QStringView text, WritingTextRange range, const Change& textChange,
                                                                    const Change& backgroundChange)
{
    if (range.length <= 0 || range.location < 0 || range.end() > text.size())
        return std::nullopt;
    if (!spanExpression().isValid())
        return std::nullopt;

    // Spans are searched only in the lines the range touches.
    const WritingLineRange lines = WritingLineRange::of(text, range.location, range.length);
    struct Span {
        qsizetype start, end, contentStart, contentEnd;
        Style style;
    };
    QList<Span> spans;
    qsizetype wStart = range.location;
    qsizetype wEnd = range.end();
    auto matches = spanExpression().globalMatch(text.sliced(lines.start, lines.end - lines.start));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        const qsizetype start = lines.start + match.capturedStart(0);
        const qsizetype end = lines.start + match.capturedEnd(0);
        // Only spans that share a character with the range are rewritten; one that merely
        // touches its edge is left alone.
        if (std::min(end, range.end()) <= std::max(start, range.location))
            continue;
        spans.append({start, end, lines.start + match.capturedStart(2), lines.start + match.capturedEnd(2), Style(match.captured(1))});
        wStart = std::min(wStart, start);
        wEnd = std::max(wEnd, end);
    }

    QList<Unit> units;
    units.reserve(wEnd - wStart);
    const auto addUnits = [&](qsizetype from, qsizetype to, const Style& style) {
        for (qsizetype p = from; p < to; ++p)
            units.append({text[p], style, p >= range.location && p < range.end()});
    };
    qsizetype walk = wStart;
    for (const Span& span : spans) {
        addUnits(walk, span.start, Style());
        addUnits(span.contentStart, span.contentEnd, span.style);
        walk = span.end;
    }
    addUnits(walk, wEnd, Style());

    for (Unit& unit : units) {
        if (!unit.chosen)
            continue;
        if (!textChange.keeps)
            unit.style.text = textChange.value;
        if (!backgroundChange.keeps)
            unit.style.background = backgroundChange.value;
    }

    QString with;
    qsizetype firstChosen = -1;
    qsizetype afterLastChosen = -1;
    for (qsizetype i = 0; i < units.size();) {
        qsizetype j = i;
        while (j < units.size() && units[j].style == units[i].style)
            ++j;
        const Style& style = units[i].style;
        const bool wrapped = !style.isEmpty();
        if (wrapped)
            with += QStringLiteral("<span style=\"") + style.attribute() + QStringLiteral("\">");
        for (qsizetype k = i; k < j; ++k) {
            if (units[k].chosen && firstChosen < 0)
                firstChosen = with.size();
            with += units[k].unit;
            if (units[k].chosen)
                afterLastChosen = with.size();
        }
        if (wrapped)
            with += QStringLiteral("</span>");
        i = j;
    }

    Edit edit;
    edit.replace = {wStart, wEnd - wStart};
    edit.with = with;
    edit.selection = firstChosen < 0 ? WritingTextRange{wStart, 0} : WritingTextRange{wStart + firstChosen, afterLastChosen - firstChosen};
    return edit;
}

}  // namespace tivorel
