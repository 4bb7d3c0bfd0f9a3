#include "canvas/cardview/faces/CompactCardTextStyler.h"

#include "canvas/cardview/CompactTextLayout.h"
#include "canvas/cardview/faces/CardTheme.h"
#include "canvas/cardview/faces/TextCardFaceDocument.h"
#include "writing/document/WritingListDepth.h"
#include "writing/markdown/InlineMarkdownPresentation.h"

#include <QFontDatabase>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace tivorel::CompactCardTextStyler {

namespace {
// Sizes are in the canvas's points, which are the resting face's pixels: the note keeps its
// size when it turns from its face into the editor.
QFont systemFont(double size, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(int(size));
    font.setWeight(weight);
    return font;
}
}  // namespace

QFont bodyFont()
{
    return systemFont(bodySize, QFont::Normal);
}

QFont titleFont()
{
    return systemFont(titleSize, QFont::DemiBold);
}

std::optional<QFont> font(const WritingBlockKind& kind)
{
    switch (kind.type) {
    case WritingBlockKind::Type::title: return titleFont();
    case WritingBlockKind::Type::heading:
        if (kind.level == 1)
            return titleFont();
        if (kind.level == 2)
            return systemFont(17, QFont::DemiBold);
        if (kind.level == 3)
            return systemFont(bodySize + 1, QFont::DemiBold);
        return std::nullopt;
    case WritingBlockKind::Type::code: {
        QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        mono.setPixelSize(13);
        return mono;
    }
    default: return std::nullopt;
    }
}

bool firstLineHeadsSomething(QStringView text, const QList<WritingBlockKind>& kinds)
{
    if (text.isEmpty())
        return false;
    if (!kinds.isEmpty() && !kinds.front().is(WritingBlockKind::Type::paragraph))
        return false;
    const qsizetype end = text.indexOf(u'\n');
    if (end < 0 || text.first(end).trimmed().isEmpty())
        return false;
    return !text.sliced(end + 1).trimmed().isEmpty();
}

QList<QTextLayout::FormatRange> lineFormats(const QString& line, const WritingBlockKind& kind, bool titleLine,
                                            bool underTitle)
{
    QTextCharFormat base;
    base.setFont(titleLine ? titleFont() : font(kind).value_or(bodyFont()), QTextCharFormat::FontPropertiesAll);
    base.setForeground(underTitle ? CardTheme::secondaryInk() : CardTheme::ink());
    if (kind.is(WritingBlockKind::Type::todo) && kind.checked) {
        base.setFontStrikeOut(true);
        base.setForeground(CardTheme::tertiaryInk());
    }
    if (line.isEmpty())
        return {};
    // The inline look is worked out on a document of this line alone and read back run by run.
    QTextDocument scratch;
    scratch.setDefaultFont(base.font());
    QTextCursor cursor(&scratch);
    cursor.insertText(line, base);
    InlineMarkdownPresentation::apply(scratch, WritingTextRange{0, line.size()});
    QList<QTextLayout::FormatRange> ranges;
    for (auto fragment = scratch.begin().begin(); !fragment.atEnd(); ++fragment) {
        const QTextFragment piece = fragment.fragment();
        if (piece.isValid())
            ranges.append({piece.position(), piece.length(), piece.charFormat()});
    }
    return ranges;
}

QTextBlockFormat lineShape(const QString& line, const WritingBlockKind& kind, const LinePlace& place)
{
    using Type = WritingBlockKind::Type;
    // The resting face's own vertical rhythm, so the words stay where they were.
    using Face = TextCardFaceDocument;
    constexpr double bodyLeading = Face::bodyLeading;
    constexpr double codeLeading = Face::codeLeading;
    constexpr double codePadding = Face::codePadding;
    constexpr double blockGap = Face::blockGap;
    constexpr double blankLine = Face::gapLine;
    constexpr double dividerLine = Face::dividerLine;
    constexpr double quoteIndent = Face::quoteIndent;
    constexpr double codeIndent = Face::codeIndent;

    QTextBlockFormat shape;
    shape.setLineHeight(bodyLeading, QTextBlockFormat::LineDistanceHeight);
    if (place.titleLine || kind.is(Type::title)) {
        shape.setLineHeight(1, QTextBlockFormat::LineDistanceHeight);
        shape.setBottomMargin(8);
        return shape;
    }
    const bool blank = line.trimmed().isEmpty();
    switch (kind.type) {
    case Type::heading:
        shape.setLineHeight(2, QTextBlockFormat::LineDistanceHeight);
        shape.setTopMargin(place.first ? 0 : 6);
        shape.setBottomMargin(2);
        break;
    case Type::todo:
    case Type::bulletedList:
    case Type::numberedList: {
        // An empty item being typed keeps its item's look; the face leaves it out.
        const int depth = std::clamp(WritingListDepth::of(line), 0, 5);
        shape.setLeftMargin(depth * TextCardFaceDocument::depthStep + TextCardFaceDocument::markerColumn);
        shape.setTopMargin(kind.is(Type::todo) ? 3 : 0);
        shape.setBottomMargin(kind.is(Type::todo) ? 3 : 2);
        shape.setProperty(CompactTextLayout::indentHoldsWhitespace, true);
        break;
    }
    case Type::quote:
    case Type::callout:
        shape.setLeftMargin(quoteIndent);
        shape.setBottomMargin(4);
        break;
    case Type::code:
        shape.setLineHeight(codeLeading, QTextBlockFormat::LineDistanceHeight);
        shape.setLeftMargin(codeIndent);
        shape.setRightMargin(codeIndent);
        shape.setTopMargin(place.startsCode ? codePadding + (place.first ? 0 : blockGap) : 0);
        shape.setBottomMargin(place.endsCode ? codePadding - codeLeading + blockGap : 0);
        break;
    case Type::divider:
        shape.setLineHeight(dividerLine, QTextBlockFormat::FixedHeight);
        break;
    case Type::title:
    case Type::table:
    case Type::paragraph:
        if (blank)
            shape.setLineHeight(blankLine, QTextBlockFormat::FixedHeight);
        else
            shape.setBottomMargin(4);
        break;
    }
    return shape;
}

}  // namespace tivorel::CompactCardTextStyler
