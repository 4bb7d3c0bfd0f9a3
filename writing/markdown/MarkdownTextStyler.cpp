#include "writing/markdown/MarkdownTextStyler.h"

#include "writing/document/WritingLineRange.h"
#include "writing/document/WritingListDepth.h"
#include "writing/document/WritingText.h"
#include "writing/document/WritingTextDocument.h"
#include "writing/markdown/CodeHighlighter.h"
#include "writing/markdown/InlineMarkdownPresentation.h"
#include "writing/style/WritingColor.h"
#include "writing/style/WritingThemeColors.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace tivorel {

namespace {

using Type = WritingBlockKind::Type;
using WritingTextDocument::merge;

// The paragraph attributes of one line, turned into a block format at the end.
struct ParagraphStyle {
    double lineSpacing = 0;
    double paragraphSpacing = 0;
    double paragraphSpacingBefore = 0;
    double headIndent = 0;
    double firstLineHeadIndent = 0;
    std::optional<double> fixedLineHeight;

    QTextBlockFormat blockFormat() const
    {
        QTextBlockFormat format;
        if (fixedLineHeight)
            format.setLineHeight(*fixedLineHeight, QTextBlockFormat::FixedHeight);
        else
            format.setLineHeight(lineSpacing, QTextBlockFormat::LineDistanceHeight);
        format.setBottomMargin(paragraphSpacing);
        format.setTopMargin(paragraphSpacingBefore);
        format.setLeftMargin(headIndent);
        format.setTextIndent(firstLineHeadIndent - headIndent);
        return format;
    }
};

double titleSize()
{
    return MarkdownTextStyler::lookTypography ? 24 : 38;
}

double headingSize(int level)
{
    if (MarkdownTextStyler::lookTypography) {
        switch (level) {
        case 1:
            return 24;
        case 2:
            return 20;
        case 3:
            return 17;
        default:
            return 20;
        }
    }
    switch (level) {
    case 1:
        return 30;
    case 2:
        return 24;
    default:
        return 20;
    }
}

QFont headingFont(double size)
{
    const double s = MarkdownTextStyler::scale();
    return WritingTextDocument::systemFont(size * s, MarkdownTextStyler::lookTypography ? QFont::DemiBold : QFont::Bold);
}

int headingMarkerLength(QStringView t)
{
    if (t.startsWith(u"### "))
        return 4;
    if (t.startsWith(u"## "))
        return 3;
    if (t.startsWith(u"# "))
        return 2;
    return 0;
}

DynamicColor calloutBackground(const std::optional<CalloutStyle>& style)
{
    if (style && style->isAlert()) {
        switch (style->alertType()) {
        case CalloutStyle::Alert::note:
            return WritingColors::backgroundColor(WritingColor::blue);
        case CalloutStyle::Alert::tip:
            return WritingColors::backgroundColor(WritingColor::green);
        case CalloutStyle::Alert::important:
            return WritingColors::backgroundColor(WritingColor::purple);
        case CalloutStyle::Alert::warning:
            return WritingColors::backgroundColor(WritingColor::orange);
        case CalloutStyle::Alert::caution:
            return WritingColors::backgroundColor(WritingColor::red);
        }
    }
    return WritingThemeColors::markBackground();
}

double baseIndent(const WritingBlockKind& kind)
{
    switch (kind.type) {
    case Type::todo:
    case Type::bulletedList:
    case Type::numberedList:
        return 40;
    case Type::callout:
    case Type::quote:
        return 18;
    case Type::code:
        return 12;
    default:
        return 0;
    }
}

QTextBlock blockAt(QTextDocument& document, qsizetype position)
{
    return document.findBlock(int(position));
}

void setParagraph(QTextDocument& document, qsizetype position, const ParagraphStyle& style)
{
    QTextCursor cursor(blockAt(document, position));
    cursor.setBlockFormat(style.blockFormat());
}

// Styles one line: its font, colours and paragraph style, with the marker dimmed.
void styleLine(QTextDocument& document, const WritingBlockKind& kind, QStringView t, WritingTextRange r, bool showsSyntaxMarkers, bool startsRun,
               bool endsRun)
{
    if (r.length <= 0)
        return;
    const double s = MarkdownTextStyler::scale();
    if (r.length > 4000 && !kind.is(Type::heading) && !kind.is(Type::title) && !kind.is(Type::code)) {
        QTextCharFormat format;
        WritingTextDocument::setFont(format, MarkdownTextStyler::longParagraphFont());
        merge(document, r, format);
    }
    ParagraphStyle p;
    p.lineSpacing = 5;
    p.paragraphSpacing = 9;
    int marker = 0;
    const auto listIndents = [&] {
        const auto [head, first] = MarkdownTextStyler::listIndent(kind, t);
        p.headIndent = head;
        p.firstLineHeadIndent = first;
    };

    QTextCharFormat format;
    switch (kind.type) {
    case Type::title:
        WritingTextDocument::setFont(format, headingFont(titleSize()));
        p.paragraphSpacing = MarkdownTextStyler::lookTypography ? 10 : 24;
        marker = showsSyntaxMarkers ? headingMarkerLength(t) : 0;
        break;
    case Type::heading:
        WritingTextDocument::setFont(format, headingFont(headingSize(kind.level)));
        p.paragraphSpacing = kind.level == 1 ? 18 : 13;
        marker = showsSyntaxMarkers ? headingMarkerLength(t) : 0;
        break;
    case Type::todo:
        if (kind.checked)
            format.setFontStrikeOut(true);
        listIndents();
        if (showsSyntaxMarkers) {
            p.firstLineHeadIndent = 2;
            marker = 6;
        }
        break;
    case Type::callout:
        format.setBackground(calloutBackground(kind.style).resolved());
        p.headIndent = p.firstLineHeadIndent = 18 * s;
        p.paragraphSpacing = 14;
        break;
    case Type::code: {
        WritingTextDocument::setFont(format, WritingTextDocument::monospacedSystemFont(15));
        p.lineSpacing = 0;
        p.paragraphSpacing = endsRun ? 18 : 0;
        p.paragraphSpacingBefore = startsRun ? 8 : 0;
        p.headIndent = p.firstLineHeadIndent = 12 * s;
        break;
    }
    case Type::bulletedList:
        listIndents();
        if (showsSyntaxMarkers) {
            p.firstLineHeadIndent = 4;
            marker = 2;
        }
        break;
    case Type::numberedList:
        listIndents();
        if (showsSyntaxMarkers) {
            p.firstLineHeadIndent = 2;
            const qsizetype dot = t.indexOf(u'.');
            marker = dot < 0 ? 0 : int(dot) + 2;
        }
        break;
    case Type::quote:
        format.setForeground(WritingThemeColors::secondaryLabel().resolved());
        p.headIndent = 18 * s;
        p.firstLineHeadIndent = showsSyntaxMarkers ? 4 : 18 * s;
        if (showsSyntaxMarkers)
            marker = 2;
        break;
    case Type::divider:
        format.setForeground(Qt::transparent);
        p.paragraphSpacing = 16;
        break;
    case Type::table:
    case Type::paragraph:
        break;
    }
    merge(document, r, format);

    if (kind.is(Type::code)) {
        const QString language = kind.language.value_or(QString());
        for (const CodeHighlighter::Token& token : CodeHighlighter::tokens(t, language)) {
            const WritingTextRange moved{r.location + token.range.location, token.range.length};
            if (moved.end() > r.end())
                continue;
            QTextCharFormat colour;
            colour.setForeground(CodeHighlighter::color(token.role).resolved());
            merge(document, moved, colour);
        }
    }

    setParagraph(document, r.location, p);
    if (marker > 0) {
        QTextCharFormat dim;
        dim.setForeground(WritingThemeColors::tertiaryLabel().resolved());
        merge(document, {r.location, std::min<qsizetype>(marker, r.length)}, dim);
    }
}

bool isFenceText(QStringView line)
{
    return WritingText::trimmedBlanks(line).startsWith(u"```");
}

}  // namespace

MarkdownTextStyler::Attributes MarkdownTextStyler::defaultAttributes()
{
    Attributes attributes;
    WritingTextDocument::setFont(attributes.character, WritingTextDocument::systemFont(bodyPointSize * scale()));
    attributes.character.setForeground(WritingThemeColors::ink().resolved());
    ParagraphStyle p;
    p.lineSpacing = 6 * scale();
    p.paragraphSpacing = 8 * scale();
    attributes.paragraph = p.blockFormat();
    return attributes;
}

WritingTextRange MarkdownTextStyler::affectedRange(QStringView text, std::optional<WritingTextRange> edited, bool invalidatesFollowingBlocks)
{
    const qsizetype size = text.size();
    if (size == 0)
        return {0, 0};
    if (!edited)
        return {0, size};
    const qsizetype a = std::max<qsizetype>(edited->location, 0);
    const qsizetype first = std::min(size - 1, a);
    const qsizetype last = std::min(size - 1, std::max(a, edited->location + edited->length));
    qsizetype start = WritingLineRange::of(text, first).start;
    if (start != 0)
        start = WritingLineRange::of(text, start - 1).start;
    qsizetype end = size;
    if (!invalidatesFollowingBlocks) {
        end = WritingLineRange::of(text, last).end;
        if (end < size)
            end = WritingLineRange::of(text, end).end;
    }
    return {start, std::max<qsizetype>(end - start, 0)};
}

bool MarkdownTextStyler::codeFenceState(QStringView text, qsizetype position)
{
    if (position < 1 || text.isEmpty())
        return false;
    const qsizetype limit = std::min(text.size(), position);
    bool inside = false;
    qsizetype at = 0;
    while (at < limit) {
        const WritingLineRange line = WritingLineRange::of(text, at);
        if (isFenceText(text.sliced(line.start, line.contentsEnd - line.start)))
            inside = !inside;
        if (line.end <= at)
            break;
        at = line.end;
    }
    return inside;
}

QFont MarkdownTextStyler::longParagraphFont()
{
    // Very long lines lay out much faster in one fixed CJK-capable font than with font
    // fallback character by character.
    static const QString family = [] {
        const QStringList families = QFontDatabase::families();
        for (const QString& candidate : {u"Noto Sans CJK SC"_qs, u"Source Han Sans SC"_qs, u"WenQuanYi Micro Hei"_qs}) {
            if (families.contains(candidate))
                return candidate;
        }
        return QString();
    }();
    QFont font = WritingTextDocument::systemFont(bodyPointSize * scale());
    if (!family.isEmpty())
        font.setFamily(family);
    return font;
}

std::pair<double, double> MarkdownTextStyler::listIndent(const WritingBlockKind& kind, QStringView line)
{
    const double s = scale();
    const bool listKind = kind.is(Type::todo) || kind.is(Type::bulletedList) || kind.is(Type::numberedList);
    const int depth = listKind ? std::clamp(WritingListDepth::of(line), 0, 5) : 0;
    const double head = s * (baseIndent(kind) + 26.0 * depth);
    const QString whitespace = WritingListDepth::leadingWhitespace(line);
    double width = 0;
    if (!whitespace.isEmpty()) {
        const QFontMetricsF metrics(WritingTextDocument::systemFont(std::max(s, 0.2) * bodyPointSize));
        width = metrics.horizontalAdvance(whitespace);
    }
    return {head, std::max(head - width, 0.0)};
}

MarkdownTextStyler::Attributes MarkdownTextStyler::typingAttributes(const WritingBlockKind& kind)
{
    Attributes attributes = defaultAttributes();
    const double s = scale();
    ParagraphStyle p;
    p.lineSpacing = 5;
    p.paragraphSpacing = 9;
    p.headIndent = p.firstLineHeadIndent = s * baseIndent(kind);
    QTextCharFormat& format = attributes.character;
    switch (kind.type) {
    case Type::heading:
        WritingTextDocument::setFont(format, headingFont(headingSize(kind.level)));
        p.paragraphSpacing = kind.level == 1 ? 18 : 13;
        break;
    case Type::title:
        WritingTextDocument::setFont(format, headingFont(titleSize()));
        p.paragraphSpacing = lookTypography ? 10 : 24;
        break;
    case Type::todo:
        if (kind.checked)
            format.setFontStrikeOut(true);
        break;
    case Type::callout:
        format.setBackground(calloutBackground(kind.style).resolved());
        p.paragraphSpacing = 14;
        break;
    case Type::code:
        WritingTextDocument::setFont(format, WritingTextDocument::monospacedSystemFont(15));
        p.lineSpacing = 0;
        p.paragraphSpacing = 0;
        break;
    case Type::quote:
        format.setForeground(WritingThemeColors::secondaryLabel().resolved());
        break;
    case Type::divider:
        format.setForeground(WritingThemeColors::tertiaryLabel().resolved());
        p.paragraphSpacing = 16;
        break;
    default:
        break;
    }
    attributes.paragraph = p.blockFormat();
    return attributes;
}

void MarkdownTextStyler::apply(QTextDocument& document, std::optional<WritingTextRange> editedRange, bool invalidatesFollowingBlocks,
                               const std::optional<QList<WritingBlockKind>>& blockKinds, const DiagramLayout& diagrams)
{
    const QString text = WritingTextDocument::text(document);
    const WritingTextRange r = affectedRange(text, editedRange, invalidatesFollowingBlocks);
    if (r.length <= 0)
        return;

    QTextCursor batch(&document);
    batch.beginEditBlock();

    const Attributes defaults = defaultAttributes();
    {
        QTextCursor cursor(&document);
        cursor.setPosition(int(r.location));
        cursor.setPosition(int(r.end()), QTextCursor::KeepAnchor);
        cursor.setCharFormat(defaults.character);
        for (QTextBlock block = document.findBlock(int(r.location)); block.isValid() && block.position() < r.end(); block = block.next()) {
            QTextCursor(block).setBlockFormat(defaults.paragraph);
            block.setVisible(true);
        }
    }

    bool fence = codeFenceState(text, r.location);
    int i = WritingLines::index(text, r.location);
    QList<WritingTextRange> codeRanges;
    QList<WritingTextRange> coveredRanges;
    const auto kindAt = [&](int index) -> const WritingBlockKind* {
        if (!blockKinds || index < 0 || index >= blockKinds->size())
            return nullptr;
        return &(*blockKinds)[index];
    };

    qsizetype at = r.location;
    while (at < r.end()) {
        const WritingLineRange line = WritingLineRange::of(text, at);
        const qsizetype lineStart = line.start;
        const qsizetype contentLength = line.contentsEnd - line.start;
        const QStringView t = QStringView(text).sliced(lineStart, contentLength);
        const bool isFence = isFenceText(t);

        const WritingBlockKind* given = kindAt(i);
        const WritingBlockKind kind = given ? *given : MarkdownWritingSupport::blockKind(t, lineStart == 0, fence);
        const WritingTextRange styled = contentLength > 0 ? WritingTextRange{lineStart, contentLength} : WritingTextRange{lineStart, line.end - lineStart};
        bool startsRun = true;
        bool endsRun = true;
        if (blockKinds) {
            const WritingBlockKind* previous = kindAt(i - 1);
            const WritingBlockKind* next = kindAt(i + 1);
            startsRun = !(previous && *previous == kind);
            endsRun = !(next && *next == kind);
        }
        styleLine(document, kind, t, styled, !blockKinds.has_value(), startsRun, endsRun);
        if (kind.is(Type::code) || isFence)
            codeRanges.append({lineStart, contentLength});

        if (diagrams.collapsedLines.contains(i) && lineStart < line.end) {
            QTextCharFormat hidden;
            WritingTextDocument::setVanishingFont(hidden, 0.01);
            hidden.setForeground(Qt::transparent);
            hidden.setBackground(Qt::transparent);
            merge(document, {lineStart, line.end - lineStart}, hidden);
            ParagraphStyle squeezed;
            squeezed.fixedLineHeight = 0.01;
            setParagraph(document, lineStart, squeezed);
            // A folded line takes no room at all: the layout skips invisible blocks.
            document.findBlock(int(lineStart)).setVisible(false);
        } else if (diagrams.lineHeights.contains(i)) {
            coveredRanges.append({lineStart, contentLength});
            ParagraphStyle covered;
            covered.fixedLineHeight = diagrams.lineHeights.value(i);
            setParagraph(document, lineStart, covered);
            QTextCharFormat clear;
            clear.setForeground(Qt::transparent);
            clear.setBackground(Qt::transparent);
            merge(document, {lineStart, contentLength}, clear);
        } else if (diagrams.concealedLines.contains(i) && contentLength > 0) {
            QTextCharFormat concealed;
            WritingTextDocument::setVanishingFont(concealed, 0.1);
            concealed.setForeground(Qt::transparent);
            concealed.setBackground(Qt::transparent);
            merge(document, {lineStart, contentLength}, concealed);
        }

        if (isFence)
            fence = !fence;
        ++i;
        at = std::max(line.end, lineStart + 1);
    }

    QList<WritingTextRange> excluded = codeRanges;
    excluded.append(coveredRanges);
    InlineMarkdownPresentation::apply(document, r, excluded);

    // What a drawn block covers stays invisible, links and underlines included.
    for (const WritingTextRange& covered : coveredRanges) {
        if (covered.length <= 0)
            continue;
        QTextCursor cursor(&document);
        for (qsizetype p = covered.location; p < covered.end(); ++p) {
            cursor.setPosition(int(p));
            cursor.setPosition(int(p) + 1, QTextCursor::KeepAnchor);
            QTextCharFormat format = cursor.charFormat();
            format.setForeground(Qt::transparent);
            format.clearProperty(QTextFormat::TextUnderlineStyle);
            format.clearProperty(QTextFormat::FontUnderline);
            format.clearProperty(QTextFormat::IsAnchor);
            format.clearProperty(QTextFormat::AnchorHref);
            cursor.setCharFormat(format);
        }
    }

    batch.endEditBlock();
    // Block visibility is not a format: the layout learns of it this way.
    document.markContentsDirty(int(r.location), int(r.length));
}

int WritingLines::index(QStringView text, qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, text.size());
    return int(text.first(position).count(u'\n'));
}

}  // namespace tivorel
