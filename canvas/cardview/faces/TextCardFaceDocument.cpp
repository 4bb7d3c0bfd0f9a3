#include "canvas/cardview/faces/TextCardFaceDocument.h"

#include "canvas/cardview/faces/FaceTextLine.h"
#include "canvas/cardview/faces/RoundedRectPictures.h"

#include "store/library/FileWorkspaceSupport.h"
#include "writing/document/WritingListDepth.h"
#include "writing/markdown/MarkdownTable.h"
#include "writing/markdown/MarkdownTextStyler.h"
#include "writing/markdown/WritingImageScan.h"
#include "writing/style/WritingThemeColors.h"

#include <QAbstractTextDocumentLayout>
#include <QBrush>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tivorel {

namespace {

using Type = WritingBlockKind::Type;

// A note longer than this is cut for its face: no card is tall enough to show more, and the
// layout then costs no more than a card's worth of text.
constexpr qsizetype kFaceLineLimit = 300;
constexpr qsizetype kFaceLineLength = 2000;

// The vertical rhythm of the face, in canvas units (shared with the in-place editor).
constexpr double kBodyLeading = TextCardFaceDocument::bodyLeading;
constexpr double kCodeLeading = TextCardFaceDocument::codeLeading;
constexpr double kCodePadding = TextCardFaceDocument::codePadding;
constexpr double kBlockGap = TextCardFaceDocument::blockGap;
constexpr double kGapLine = TextCardFaceDocument::gapLine;
constexpr double kDividerLine = TextCardFaceDocument::dividerLine;
constexpr double kQuoteIndent = TextCardFaceDocument::quoteIndent;
constexpr double kCodeIndent = TextCardFaceDocument::codeIndent;
constexpr double kTableHeaderRow = 24;
constexpr double kTableRow = 26;
constexpr double kTableCellPadding = 8;
constexpr double kTableSmallestColumn = 36;

enum class Look { hidden, gap, title, heading1, heading2, heading3, heading, words, todo, bullet, number, quote, callout, code, divider, table };

bool isHeadingLook(Look look)
{
    return look == Look::title || look == Look::heading1 || look == Look::heading2 || look == Look::heading3 ||
           look == Look::heading;
}

// One line of the face: how it looks and what is drawn beside it.
struct FaceLine {
    Look look = Look::words;
    int depth = 0;
    bool checked = false;
    int ordinal = -1;  // to-do lines
    int number = 0;    // numbered lines
    bool underTitle = false;
    bool firstShown = false;
    bool startsCode = false;
    bool endsCode = false;
    std::optional<MarkdownTable> table;
};

// The application's font, as the rest of the card draws with.
QFont facePixelFont(double size, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPixelSize(int(std::lround(size)));
    font.setWeight(weight);
    return font;
}

double lookSize(Look look)
{
    switch (look) {
    case Look::title:
    case Look::heading1: return TextCardFaceDocument::titleSize;
    case Look::heading2: return 17;
    case Look::heading3: return 15;
    case Look::code: return TextCardFaceDocument::codeSize;
    default: return TextCardFaceDocument::bodySize;
    }
}

QString cellText(const QString& cell)
{
    QString text = FileWorkspaceSupport::plainWords(cell);
    text.replace(QStringLiteral("\\|"), QStringLiteral("|"));
    return text;
}

bool isTableLine(const QString& line, const WritingBlockKind& kind)
{
    return !kind.is(Type::code) && line.trimmed().startsWith(QLatin1Char('|'));
}

// Whether the card's title was made from this line: the same words, the file name the line
// gives, or that name numbered for a copy ("Plan 2").
bool titleComesFrom(const QString& cardTitle, const QString& line)
{
    const QString title = cardTitle.trimmed();
    if (title.isEmpty())
        return true;
    const QString words = FileWorkspaceSupport::plainWords(line).trimmed();
    if (title == words || title == line.trimmed())
        return true;
    const QString stem = FileWorkspaceSupport::textFileStem(line, QString());
    if (stem.isEmpty())
        return false;
    if (title == stem)
        return true;
    static const QRegularExpression numbered(QStringLiteral("^(.*) \\d+$"));
    const QRegularExpressionMatch match = numbered.match(title);
    return match.hasMatch() && match.captured(1) == stem;
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

// The face's reading of a note: its lines (the card's own title first when it heads the
// note), their kinds and how each one shows.
struct FacePlan {
    QStringList lines;
    QList<WritingBlockKind> kinds;
    QList<FaceLine> faces;
    int titleLine = -1;
};

Look lookOfKind(const WritingBlockKind& kind)
{
    switch (kind.type) {
    case Type::title: return Look::title;
    case Type::heading:
        return kind.level == 1 ? Look::heading1 : kind.level == 2 ? Look::heading2 : kind.level == 3 ? Look::heading3 : Look::heading;
    case Type::todo: return Look::todo;
    case Type::bulletedList: return Look::bullet;
    case Type::numberedList: return Look::number;
    case Type::quote: return Look::quote;
    case Type::callout: return Look::callout;
    case Type::code: return Look::code;
    case Type::divider: return Look::divider;
    case Type::table:
    case Type::paragraph: return Look::words;
    }
    return Look::words;
}

// A run of lines that reads as a pipe table becomes one grid.
void gatherTables(FacePlan& plan)
{
    for (int i = 0; i < plan.lines.size();) {
        if (i == plan.titleLine || !isTableLine(plan.lines[i], plan.kinds[i])) {
            ++i;
            continue;
        }
        int end = i;
        QStringList run;
        while (end < plan.lines.size() && end != plan.titleLine && isTableLine(plan.lines[end], plan.kinds[end]))
            run.append(plan.lines[end++]);
        if (std::optional<MarkdownTable> table = MarkdownTable::parse(run)) {
            plan.faces[i].look = Look::table;
            plan.faces[i].table = std::move(table);
            for (int j = i + 1; j < end; ++j)
                plan.faces[j].look = Look::hidden;
        }
        i = end;
    }
}

// Blank lines: one small gap between blocks, none before the first or after the last.
void settleGaps(FacePlan& plan)
{
    bool seenShown = false;
    Look previous = Look::hidden;
    for (FaceLine& line : plan.faces) {
        if (line.look == Look::gap && (!seenShown || previous == Look::gap))
            line.look = Look::hidden;
        if (line.look == Look::hidden)
            continue;
        line.firstShown = !seenShown;
        seenShown = true;
        previous = line.look;
    }
    for (qsizetype i = plan.faces.size() - 1; i >= 0; --i) {
        if (plan.faces[i].look == Look::hidden)
            continue;
        if (plan.faces[i].look != Look::gap)
            break;
        plan.faces[i].look = Look::hidden;
    }
}

// Numbers of a numbered list run on through blank lines; any other line ends the list.
void numberLists(FacePlan& plan)
{
    int number = 0;
    int depth = -1;
    for (int i = 0; i < plan.faces.size(); ++i) {
        FaceLine& line = plan.faces[i];
        if (line.look == Look::hidden || line.look == Look::gap)
            continue;
        if (line.look != Look::number) {
            number = 0;
            depth = -1;
            continue;
        }
        number = depth == line.depth && number > 0 ? number + 1 : plan.kinds[i].start.value_or(1);
        depth = line.depth;
        line.number = number;
    }
}

// Where each run of code starts and ends, for its ground.
void markCodeRuns(FacePlan& plan)
{
    const auto shown = [&](int i) { return i >= 0 && i < plan.faces.size() && plan.faces[i].look != Look::hidden; };
    for (int i = 0; i < plan.faces.size(); ++i) {
        FaceLine& line = plan.faces[i];
        if (line.look != Look::code)
            continue;
        int before = i - 1;
        while (before >= 0 && !shown(before))
            --before;
        int after = i + 1;
        while (after < plan.faces.size() && !shown(after))
            ++after;
        line.startsCode = before < 0 || plan.faces[before].look != Look::code;
        line.endsCode = after >= plan.faces.size() || plan.faces[after].look != Look::code;
    }
}

FacePlan planFace(const TextCardFaceDocument::Input& input)
{
    using Heading = TextCardFaceDocument::Heading;
    FacePlan plan;
    plan.lines = input.text.split(QLatin1Char('\n'));
    plan.kinds = input.kinds;
    while (plan.kinds.size() < plan.lines.size())
        plan.kinds.append(WritingBlockKind::paragraph());
    if (plan.lines.size() > kFaceLineLimit)
        plan.lines = plan.lines.first(kFaceLineLimit);
    plan.kinds = plan.kinds.first(plan.lines.size());
    for (QString& line : plan.lines)
        if (line.size() > kFaceLineLength)
            line.truncate(kFaceLineLength);

    plan.faces.resize(plan.lines.size());
    // A note's to-dos are numbered in the note, as the store numbers them.
    int todos = 0;
    for (int i = 0; i < plan.lines.size(); ++i)
        plan.faces[i].ordinal = plan.kinds[i].is(Type::todo) ? todos++ : -1;
    // Pictures on their own line are not words; the face leaves them out.
    for (const WritingImageScan::Block& picture : WritingImageScan::blocks(plan.lines, plan.kinds))
        plan.faces[picture.line].look = Look::hidden;

    if (input.heading == Heading::ownTitle) {
        plan.lines.prepend(input.title);
        plan.kinds.prepend(WritingBlockKind::title());
        plan.faces.prepend(FaceLine{});
        plan.titleLine = 0;
    } else if (input.heading == Heading::firstLine) {
        for (int i = 0; i < plan.lines.size() && plan.titleLine < 0; ++i)
            if (!plan.lines[i].trimmed().isEmpty())
                plan.titleLine = i;
    }

    for (int i = 0; i < plan.lines.size(); ++i) {
        FaceLine& line = plan.faces[i];
        const WritingBlockKind& kind = plan.kinds[i];
        const bool listKind = kind.is(Type::todo) || kind.is(Type::bulletedList) || kind.is(Type::numberedList);
        line.depth = listKind ? std::clamp(WritingListDepth::of(plan.lines[i]), 0, 5) : 0;
        line.checked = kind.checked;
        line.underTitle = plan.titleLine >= 0 && i > plan.titleLine;
        if (i == plan.titleLine) {
            line.look = Look::title;
            continue;
        }
        if (line.look == Look::hidden)
            continue;
        line.look = lookOfKind(kind);
        if (line.look != Look::code && line.look != Look::divider && plan.lines[i].trimmed().isEmpty())
            line.look = Look::gap;
    }
    gatherTables(plan);
    settleGaps(plan);
    numberLists(plan);
    markCodeRuns(plan);

    // The text as the document holds it: list lines lose their indentation (the face indents
    // them itself), code keeps its own with tabs as four spaces.
    for (int i = 0; i < plan.lines.size(); ++i) {
        const Look look = plan.faces[i].look;
        if (look == Look::todo || look == Look::bullet || look == Look::number)
            plan.lines[i] = plan.lines[i].mid(WritingListDepth::leadingWhitespace(plan.lines[i]).size());
        else if (look == Look::code)
            plan.lines[i].replace(QLatin1Char('\t'), QStringLiteral("    "));
    }
    // The styler gives the title line the title's look, whatever its kind.
    if (plan.titleLine >= 0)
        plan.kinds[plan.titleLine] = WritingBlockKind::title();
    return plan;
}

QColor lineInk(const FaceLine& line, const TextCardFaceDocument::Colors& colors)
{
    if (isHeadingLook(line.look) || line.look == Look::code)
        return colors.ink;
    if (line.look == Look::quote || line.look == Look::callout)
        return colors.secondary;
    if (line.look == Look::todo)
        return line.checked ? colors.tertiary : colors.ink;
    return line.underTitle ? colors.secondary : colors.ink;
}

QTextBlockFormat lineParagraph(const FaceLine& line)
{
    QTextBlockFormat paragraph;
    paragraph.setLineHeight(kBodyLeading, QTextBlockFormat::LineDistanceHeight);
    const double listIndent = line.depth * TextCardFaceDocument::depthStep + TextCardFaceDocument::markerColumn;
    switch (line.look) {
    case Look::title:
        paragraph.setLineHeight(1, QTextBlockFormat::LineDistanceHeight);
        paragraph.setBottomMargin(8);
        break;
    case Look::heading1:
    case Look::heading2:
    case Look::heading3:
    case Look::heading:
        paragraph.setLineHeight(2, QTextBlockFormat::LineDistanceHeight);
        paragraph.setTopMargin(line.firstShown ? 0 : 6);
        paragraph.setBottomMargin(2);
        break;
    case Look::todo:
        paragraph.setLeftMargin(listIndent);
        paragraph.setTopMargin(3);
        paragraph.setBottomMargin(3);
        break;
    case Look::bullet:
    case Look::number:
        paragraph.setLeftMargin(listIndent);
        paragraph.setBottomMargin(2);
        break;
    case Look::quote:
    case Look::callout:
        paragraph.setLeftMargin(kQuoteIndent);
        paragraph.setBottomMargin(4);
        break;
    case Look::code:
        paragraph.setLineHeight(kCodeLeading, QTextBlockFormat::LineDistanceHeight);
        paragraph.setLeftMargin(kCodeIndent);
        paragraph.setRightMargin(kCodeIndent);
        paragraph.setTopMargin(line.startsCode ? kCodePadding + (line.firstShown ? 0 : kBlockGap) : 0);
        paragraph.setBottomMargin(line.endsCode ? kCodePadding - kCodeLeading + kBlockGap : 0);
        break;
    case Look::divider:
        paragraph.setLineHeight(kDividerLine, QTextBlockFormat::FixedHeight);
        break;
    case Look::gap:
        paragraph.setLineHeight(kGapLine, QTextBlockFormat::FixedHeight);
        break;
    case Look::words:
        paragraph.setBottomMargin(4);
        break;
    case Look::hidden:
    case Look::table:
        break;
    }
    return paragraph;
}

// The writing styler made the note's look at the editor's sizes and colours; the face takes
// its own over it: sizes in canvas units, its inks, its spacing. Hidden Markdown markers and
// colours of their own (links, code, colour spans) stay as the styler made them.
void styleForFace(QTextDocument& document, const FacePlan& plan, const TextCardFaceDocument::Colors& colors)
{
    const QColor writingInk = WritingThemeColors::ink().resolved();
    const QColor writingQuiet = WritingThemeColors::secondaryLabel().resolved();
    const QColor writingCodeGround = WritingThemeColors::codeBackground().resolved();
    const QColor codeGround = withAlpha(colors.ink, 0.07);
    const QStringList faceFamilies{QFont().family()};
    struct Run {
        int position;
        int length;
        QTextCharFormat format;
    };
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    int index = 0;
    for (QTextBlock block = document.begin(); block.isValid() && index < plan.faces.size(); block = block.next(), ++index) {
        const FaceLine& line = plan.faces[index];
        if (line.look == Look::hidden)
            continue;
        if (line.look == Look::table) {
            QTextBlockFormat margins;
            margins.setTopMargin(line.firstShown ? 0 : kBlockGap);
            margins.setBottomMargin(kBlockGap);
            QTextCursor(block).mergeBlockFormat(margins);
            continue;
        }
        const QColor ink = lineInk(line, colors);
        const int size = int(std::lround(lookSize(line.look)));
        QList<Run> runs;
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextCharFormat format = fragment.charFormat();
            if (format.hasProperty(QTextFormat::FontPointSize) && format.fontPointSize() < 1)
                continue;
            const bool fixed = format.fontFixedPitch() || line.look == Look::code;
            format.clearProperty(QTextFormat::FontPointSize);
            format.setProperty(QTextFormat::FontPixelSize, fixed ? int(TextCardFaceDocument::codeSize) : size);
            if (!fixed)
                format.setFontFamilies(faceFamilies);
            if (isHeadingLook(line.look))
                format.setFontWeight(QFont::DemiBold);
            if (!format.hasProperty(QTextFormat::ForegroundBrush) || format.foreground().color() == writingInk)
                format.setForeground(ink);
            else if (format.foreground().color() == writingQuiet)
                format.setForeground(colors.secondary);
            if (format.hasProperty(QTextFormat::BackgroundBrush) && format.background().color() == writingCodeGround)
                format.setBackground(line.look == Look::code ? QColor(Qt::transparent) : codeGround);
            runs.append({fragment.position(), fragment.length(), format});
        }
        for (const Run& run : runs) {
            cursor.setPosition(run.position);
            cursor.setPosition(run.position + run.length, QTextCursor::KeepAnchor);
            cursor.setCharFormat(run.format);
        }
        QTextCursor(block).setBlockFormat(lineParagraph(line));
    }
    cursor.endEditBlock();
}

double tableHeight(const MarkdownTable& table)
{
    return kTableHeaderRow + kTableRow * double(table.rows.size());
}

// Column widths that fit the width: the widest columns give way first, down to a smallest
// width; columns that still do not fit are left out from the right.
QList<double> tableColumns(const MarkdownTable& table, double width)
{
    const QFontMetricsF header(facePixelFont(TextCardFaceDocument::codeSize, QFont::DemiBold));
    const QFontMetricsF cells(facePixelFont(TextCardFaceDocument::codeSize));
    const qsizetype columns = std::max<qsizetype>(table.headers.size(), 1);
    QList<double> natural;
    for (qsizetype c = 0; c < columns; ++c) {
        double widest = c < table.headers.size() ? header.horizontalAdvance(cellText(table.headers[c])) : 0;
        for (const QStringList& row : table.rows)
            if (c < row.size())
                widest = std::max(widest, cells.horizontalAdvance(cellText(row[c])));
        natural.append(std::clamp(widest + 2 * kTableCellPadding, kTableSmallestColumn, 220.0));
    }
    double total = 0;
    for (double w : natural)
        total += w;
    if (total > width) {
        QList<double> sorted = natural;
        std::sort(sorted.begin(), sorted.end());
        double cap = kTableSmallestColumn;
        double narrower = 0;
        for (qsizetype k = 0; k < sorted.size(); ++k) {
            const double even = (width - narrower) / double(sorted.size() - k);
            if (even <= sorted[k]) {
                cap = std::max(kTableSmallestColumn, std::floor(even));
                break;
            }
            narrower += sorted[k];
        }
        for (double& w : natural)
            w = std::min(w, cap);
    }
    QList<double> shown;
    double used = 0;
    for (double w : natural) {
        if (used + w > width + 0.5)
            break;
        shown.append(w);
        used += w;
    }
    return shown;
}

// The words of a table's cells as they fit the columns they are drawn in, the header row
// first; a column too narrow for any words shows none.
QList<QStringList> shownTableCells(const MarkdownTable& table, const QList<double>& columns)
{
    const QFontMetricsF header(facePixelFont(TextCardFaceDocument::codeSize, QFont::DemiBold));
    const QFontMetricsF cells(facePixelFont(TextCardFaceDocument::codeSize));
    auto row = [&](const QStringList& words, const QFontMetricsF& metrics) {
        QStringList shown;
        for (qsizetype c = 0; c < columns.size() && c < words.size(); ++c) {
            const double width = columns[c] - 2 * kTableCellPadding;
            shown.append(width > 0 ? metrics.elidedText(cellText(words[c]), Qt::ElideRight, width) : QString());
        }
        return shown;
    };
    QList<QStringList> shown{row(table.headers, header)};
    for (const QStringList& words : table.rows)
        shown.append(row(words, cells));
    return shown;
}

}  // namespace

// Everything the face draws, laid out once.
struct TextCardFaceDocument::Layout {
    QTextDocument document;
    double height = 0;

    // The laid-out lines of each shown block with where they reach and their ground, read
    // once: a face draws them straight from their layouts, as the document would, without
    // asking the document to find and measure them again on every draw.
    struct Block {
        const QTextLayout* layout = nullptr;
        QRectF rect;
        QBrush ground;
    };
    QList<Block> blocks;

    // A stretch of the face that shows whole or not at all: one line of text or one table row.
    struct Piece {
        double top = 0;
        double bottom = 0;
    };
    QList<Piece> pieces;

    struct BoxMark {
        Box box;
        qsizetype piece = 0;
    };
    QList<BoxMark> boxes;

    struct TextMark {
        QString text;  // a bullet or a number
        QRectF rect;   // right-aligned within, on the line's baseline
        double baseline = 0;
    };
    QList<TextMark> listMarks;
    QList<QRectF> quoteBars;
    QList<QRectF> codeGrounds;
    QList<double> dividers;

    struct Table {
        MarkdownTable table;
        QRectF rect;
        QList<double> columns;  // widths of the columns shown
        // The words of each cell as they fit its column, the header row first: cut once
        // here rather than measured again on every draw.
        QList<QStringList> shownCells;
    };
    QList<Table> tables;

    // Records where the laid-out document put every line, mark and grid.
    void place(const FacePlan& plan, double width);
};

TextCardFaceDocument::TextCardFaceDocument(Input input) : m_input(std::move(input)), m_layout(std::make_unique<Layout>())
{
    const FacePlan plan = planFace(m_input);
    QTextDocument& document = m_layout->document;
    document.setDocumentMargin(0);
    document.setDefaultFont(facePixelFont(bodySize));
    document.setPlainText(plan.lines.join(QLatin1Char('\n')));
    document.setTextWidth(std::max(1.0, m_input.width));

    // The writing styler gives each line the look of its kind and shows inline Markdown with
    // its markers hidden. Lines the face draws itself (tables) are covered at the grid's
    // height; lines it leaves out are folded away.
    MarkdownTextStyler::DiagramLayout drawnByTheFace;
    for (int i = 0; i < plan.faces.size(); ++i) {
        if (plan.faces[i].look == Look::hidden)
            drawnByTheFace.collapsedLines.insert(i);
        else if (plan.faces[i].look == Look::table)
            drawnByTheFace.lineHeights.insert(i, tableHeight(*plan.faces[i].table));
    }
    MarkdownTextStyler::apply(document, std::nullopt, false, plan.kinds, drawnByTheFace);
    styleForFace(document, plan, m_input.colors);
    m_layout->place(plan, m_input.width);
    // A face is drawn again and again unchanged (each zoom, each redraw of its picture); by
    // default a laid-out line drops its shaped glyphs after every draw and shapes its words
    // anew the next time. Keeping them makes every draw after the first a matter of painting.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        QTextLayout* blockLayout = block.layout();
        if (!blockLayout)
            continue;
        blockLayout->setCacheEnabled(true);
        if (block.isVisible())
            m_layout->blocks.append({blockLayout, blockLayout->boundingRect().translated(blockLayout->position()),
                                     block.blockFormat().background()});
    }
}

void TextCardFaceDocument::Layout::place(const FacePlan& plan, double width)
{
    height = document.documentLayout()->documentSize().height();
    const QFontMetricsF bodyMetrics(facePixelFont(bodySize));
    double codeTop = 0;
    int index = 0;
    for (QTextBlock block = document.begin(); block.isValid() && index < plan.faces.size(); block = block.next(), ++index) {
        const FaceLine& line = plan.faces[index];
        const QTextLayout* blockLayout = block.layout();
        if (line.look == Look::hidden || !block.isVisible() || !blockLayout || blockLayout->lineCount() == 0)
            continue;
        const QPointF origin = blockLayout->position();

        if (line.look == Look::table) {
            // The covered line may sit anywhere in its fixed height: the grid takes the
            // block's own top.
            const double top = origin.y();
            Table grid{*line.table, {}, tableColumns(*line.table, width)};
            double used = 0;
            for (double w : grid.columns)
                used += w;
            grid.rect = QRectF(0, top, used, tableHeight(grid.table));
            grid.shownCells = shownTableCells(grid.table, grid.columns);
            pieces.append({top, top + kTableHeaderRow});
            for (qsizetype r = 0; r < grid.table.rows.size(); ++r) {
                const double rowTop = top + kTableHeaderRow + kTableRow * double(r);
                pieces.append({rowTop, rowTop + kTableRow});
            }
            if (!grid.columns.isEmpty())
                tables.append(std::move(grid));
            continue;
        }

        const qsizetype firstPiece = pieces.size();
        const QTextLine first = blockLayout->lineAt(0);
        const double firstTop = origin.y() + first.y();
        double lastBottom = firstTop;
        double lastLineEnd = firstTop;
        for (int j = 0; j < blockLayout->lineCount(); ++j) {
            const QTextLine textLine = blockLayout->lineAt(j);
            const double top = origin.y() + textLine.y();
            lastBottom = top + textLine.ascent() + textLine.descent();
            lastLineEnd = top + textLine.height();
            pieces.append({top, lastBottom});
        }
        // Marks sit on the first line, centred on its capitals.
        const double middle = firstTop + first.ascent() - bodyMetrics.capHeight() / 2;
        const double markLeft = line.depth * depthStep;
        switch (line.look) {
        case Look::todo:
            boxes.append({{QRectF(markLeft, std::round(middle - boxSide / 2), boxSide, boxSide), line.ordinal, line.checked}, firstPiece});
            break;
        case Look::bullet:
        case Look::number: {
            const QString mark = line.look == Look::bullet ? QStringLiteral("•") : QString::number(line.number) + QLatin1Char('.');
            listMarks.append({mark, QRectF(markLeft, firstTop, markerColumn - 6, first.height()), firstTop + first.ascent()});
            break;
        }
        case Look::quote:
            quoteBars.append(QRectF(2, firstTop, 3, lastBottom - firstTop));
            break;
        case Look::code:
            if (line.startsCode)
                codeTop = firstTop - kCodePadding;
            if (line.endsCode)
                codeGrounds.append(QRectF(0, codeTop, width, lastLineEnd + kCodePadding - kCodeLeading - codeTop));
            break;
        case Look::divider:
            dividers.append(origin.y() + kDividerLine / 2);
            break;
        default:
            break;
        }
    }
}

TextCardFaceDocument::~TextCardFaceDocument() = default;

TextCardFaceDocument::Heading TextCardFaceDocument::headingFor(const QString& cardTitle, const QString& text,
                                                               const QList<WritingBlockKind>& kinds)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    qsizetype first = -1;
    qsizetype shownLines = 0;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        if (first < 0)
            first = i;
        ++shownLines;
    }
    if (first < 0)
        return cardTitle.trimmed().isEmpty() ? Heading::none : Heading::ownTitle;
    // A heading at the top is the note's own title, even when its file kept an older name.
    const Type type = first < kinds.size() ? kinds[first].type : Type::paragraph;
    if (type == Type::title || type == Type::heading)
        return Heading::firstLine;
    if (!titleComesFrom(cardTitle, lines[first]))
        return Heading::ownTitle;
    if (type != Type::paragraph)
        return Heading::none;
    // A lone sentence reads better as words than as a title over nothing.
    if (shownLines == 1 && FileWorkspaceSupport::plainWords(lines[first]).size() >= 21)
        return Heading::none;
    return Heading::firstLine;
}

double TextCardFaceDocument::height() const
{
    return m_layout->height;
}

namespace {

template<typename Pieces>
qsizetype firstPieceOutside(const Pieces& pieces, double available)
{
    for (qsizetype i = 0; i < pieces.size(); ++i)
        if (pieces[i].bottom > available + 0.5)
            return i;
    return pieces.size();
}

}  // namespace

double TextCardFaceDocument::shownHeight(double available) const
{
    const qsizetype outside = firstPieceOutside(m_layout->pieces, available);
    if (outside < m_layout->pieces.size()) {
        // A table's grid may begin a little above the bottom of the line before it; the last
        // whole line still shows whole.
        const double lastShown = outside > 0 ? m_layout->pieces[outside - 1].bottom : 0.0;
        return std::clamp(std::max(m_layout->pieces[outside].top, lastShown), 0.0, std::max(available, 0.0));
    }
    return std::clamp(m_layout->height, 0.0, std::max(available, 0.0));
}

QList<TextCardFaceDocument::Box> TextCardFaceDocument::boxes(double available) const
{
    const qsizetype outside = firstPieceOutside(m_layout->pieces, available);
    QList<Box> shown;
    for (const Layout::BoxMark& mark : m_layout->boxes)
        if (mark.piece < outside)
            shown.append(mark.box);
    return shown;
}

void TextCardFaceDocument::draw(QPainter& p, QPointF topLeft, double available) const
{
    const Layout& layout = *m_layout;
    const Colors& colors = m_input.colors;
    const double bottom = shownHeight(available);
    if (bottom <= 0)
        return;
    const double width = m_input.width;
    p.save();
    p.translate(topLeft);
    // Marks of a deep list may reach a little left of the text; nothing reaches past its bottom.
    const QRectF clip(-4, 0, width + 8, bottom);
    p.setClipRect(clip, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing);

    const QBrush codeGround(withAlpha(colors.ink, 0.07));
    for (const QRectF& ground : layout.codeGrounds) {
        const QRectF shown = ground.intersected(QRectF(ground.left(), ground.top(), ground.width(), bottom - ground.top()));
        // The ground of code whose first line does not show would be an empty sliver.
        if (shown.height() >= codeSize)
            RoundedRectPictures::draw(p, shown, 6, Qt::NoPen, codeGround);
    }
    const QBrush quoteBar(withAlpha(colors.tertiary, 0.8));
    for (const QRectF& bar : layout.quoteBars)
        RoundedRectPictures::draw(p, bar, 1.5, Qt::NoPen, quoteBar);

    // Block by block as the document's own layout draws them: a block's ground, then its
    // lines in the ink of the words unless their format says otherwise.
    const QRectF shown(0, 0, width, bottom);
    p.save();
    p.setPen(colors.ink);
    for (const Layout::Block& block : layout.blocks) {
        if (block.rect.bottom() < shown.top() || block.rect.top() > shown.bottom())
            continue;
        if (block.ground.style() != Qt::NoBrush) {
            p.save();
            p.setBrushOrigin(block.rect.topLeft());
            p.fillRect(block.rect, block.ground);
            p.restore();
        }
        block.layout->draw(&p, QPointF(), {}, shown);
    }
    p.restore();

    p.setPen(QPen(withAlpha(colors.tertiary, 0.6), 1));
    for (double y : layout.dividers)
        p.drawLine(QPointF(0, std::round(y) + 0.5), QPointF(width, std::round(y) + 0.5));

    const QFont markFont = facePixelFont(bodySize);
    p.setFont(markFont);
    p.setPen(colors.secondary);
    for (const Layout::TextMark& mark : layout.listMarks) {
        const double advance = QFontMetricsF(markFont).horizontalAdvance(mark.text);
        p.drawText(QPointF(mark.rect.right() - advance, mark.baseline), mark.text);
    }

    for (const Layout::BoxMark& mark : layout.boxes) {
        const QRectF box = mark.box.rect;
        if (box.bottom() > bottom)
            continue;
        const QRectF outline = box.adjusted(0.75, 0.75, -0.75, -0.75);
        if (mark.box.checked) {
            RoundedRectPictures::draw(p, outline, 4, QPen(colors.secondary, 1.5), colors.secondary);
            QPen tick(colors.ground, 1.6);
            tick.setCapStyle(Qt::RoundCap);
            tick.setJoinStyle(Qt::RoundJoin);
            p.setPen(tick);
            p.setBrush(Qt::NoBrush);
            const double middle = box.center().y();
            const QPointF points[] = {{box.left() + 4, middle}, {box.left() + 7, middle + 3}, {box.left() + 12, middle - 3}};
            p.drawPolyline(points, 3);
        } else {
            RoundedRectPictures::draw(p, outline, 4, QPen(colors.tertiary, 1.5), Qt::NoBrush);
        }
    }

    const QFont headerFont = facePixelFont(codeSize, QFont::DemiBold);
    const QFont cellFont = facePixelFont(codeSize);
    const QColor rule = withAlpha(colors.tertiary, 0.7);
    for (const Layout::Table& table : layout.tables) {
        const QRectF whole = table.rect;
        const qsizetype rows = table.table.rows.size();
        // Only whole rows show.
        qsizetype shownRows = 0;
        if (whole.top() + kTableHeaderRow > bottom + 0.5)
            continue;
        while (shownRows < rows && whole.top() + kTableHeaderRow + kTableRow * double(shownRows + 1) <= bottom + 0.5)
            ++shownRows;
        const QRectF grid(whole.left(), whole.top(), whole.width(), kTableHeaderRow + kTableRow * double(shownRows));
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(colors.ink, 0.05));
        QPainterPath header;
        header.addRoundedRect(grid.adjusted(0.5, 0.5, -0.5, -0.5), 5, 5);
        p.save();
        p.setClipRect(QRectF(grid.left(), grid.top(), grid.width(), kTableHeaderRow), Qt::IntersectClip);
        p.drawPath(header);
        p.restore();
        RoundedRectPictures::draw(p, grid.adjusted(0.5, 0.5, -0.5, -0.5), 5, QPen(rule, 1), Qt::NoBrush);
        p.setPen(QPen(rule, 1));
        for (qsizetype r = 0; r < shownRows; ++r) {
            const double y = std::round(grid.top() + kTableHeaderRow + kTableRow * double(r)) + 0.5;
            p.drawLine(QPointF(grid.left() + 0.5, y), QPointF(grid.right() - 0.5, y));
        }
        double x = grid.left();
        for (qsizetype c = 0; c + 1 < table.columns.size(); ++c) {
            x += table.columns[c];
            p.drawLine(QPointF(std::round(x) + 0.5, grid.top() + 0.5), QPointF(std::round(x) + 0.5, grid.bottom() - 0.5));
        }
        auto drawRow = [&](const QStringList& cells, const QStringList& shown, double top, double height, const QFont& font,
                           const QColor& ink) {
            p.setFont(font);
            p.setPen(ink);
            double left = grid.left();
            for (qsizetype c = 0; c < table.columns.size(); ++c) {
                const QRectF cell(left + kTableCellPadding, top, table.columns[c] - 2 * kTableCellPadding, height);
                left += table.columns[c];
                if (c >= cells.size() || cell.width() <= 0)
                    continue;
                const MarkdownTable::Alignment alignment =
                    c < table.table.alignments.size() ? table.table.alignments[c] : MarkdownTable::Alignment::unset;
                const Qt::Alignment horizontal = alignment == MarkdownTable::Alignment::center     ? Qt::AlignHCenter
                                                 : alignment == MarkdownTable::Alignment::trailing ? Qt::AlignRight
                                                                                                   : Qt::AlignLeft;
                FaceTextLine::draw(p, cell, horizontal | Qt::AlignVCenter, shown.value(c));
            }
        };
        drawRow(table.table.headers, table.shownCells.value(0), grid.top(), kTableHeaderRow, headerFont, colors.ink);
        for (qsizetype r = 0; r < shownRows; ++r)
            drawRow(table.table.rows[r], table.shownCells.value(r + 1), grid.top() + kTableHeaderRow + kTableRow * double(r),
                    kTableRow, cellFont, colors.secondary);
    }
    p.restore();
}

}  // namespace tivorel
