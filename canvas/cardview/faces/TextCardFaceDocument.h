#pragma once

#include "writing/document/WritingBlockKind.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <memory>

class QPainter;
class QTextDocument;

namespace tivorel {

// The resting face of a text card as a person reads its Markdown: headings larger and bold,
// emphasis and inline code with their markers hidden, lists with their bullets and numbers,
// to-dos with their boxes, quotes with a bar, code on a tinted ground, pipe tables as a grid.
// The note's lines are styled by the writing stylers at the face's sizes and laid out once;
// painting and hit tests then only read the finished layout.
//
// Coordinates are relative to the text's top-left corner. The face shows as much as fits a
// height, cut after a whole line (or a whole table row), never through one; only the to-do
// boxes of lines that show are offered for ticking.
class TextCardFaceDocument final
{
public:
    // How the face heads the note.
    enum class Heading {
        none,       // no title line: the note's lines alone
        ownTitle,   // the card's own title above the whole note
        firstLine,  // the note's first non-empty line, drawn as the title
    };

    struct Colors {
        QColor ink;        // titles, headings and words without a title above them
        QColor secondary;  // words under a title, quotes, list markers
        QColor tertiary;   // done to-dos and open boxes
        QColor ground;     // the card's ground, for the tick cut into a filled box
        bool operator==(const Colors&) const = default;
    };

    struct Input {
        Heading heading = Heading::none;
        QString title;                   // shown with Heading::ownTitle
        QString text;                    // the note's lines without their block markers
        QList<WritingBlockKind> kinds;   // one per line; missing entries are paragraphs
        double width = 0;
        Colors colors;
        bool operator==(const Input&) const = default;
    };

    // A to-do box: `ordinal` counts the to-do lines of the whole note, as the store numbers them.
    struct Box {
        QRectF rect;
        int ordinal = 0;
        bool checked = false;
        bool operator==(const Box&) const = default;
    };

    explicit TextCardFaceDocument(Input input);
    ~TextCardFaceDocument();
    TextCardFaceDocument(const TextCardFaceDocument&) = delete;
    TextCardFaceDocument& operator=(const TextCardFaceDocument&) = delete;

    const Input& input() const { return m_input; }

    // How the face heads a note. A heading on the first non-empty line is the title. So is a
    // plain first line the card's title was taken from (equal words, its file name, or that
    // name numbered for a copy), unless it is a lone long sentence, which stays words. A card
    // titled otherwise shows its own title above the whole note; a note that opens with a
    // list, a to-do, a quote, code or a table its title came from shows no title line.
    static Heading headingFor(const QString& cardTitle, const QString& text, const QList<WritingBlockKind>& kinds);

    // The height of the whole laid-out note.
    double height() const;
    // The bottom of what shows within `available`: the end of the last whole line that fits.
    double shownHeight(double available) const;
    // The boxes of the to-do lines that show within `available`, in the note's order.
    QList<Box> boxes(double available) const;
    // Draws what shows within `available` with the text's top-left corner at `topLeft`.
    void draw(QPainter& painter, QPointF topLeft, double available) const;

    // The face's type sizes, in canvas units like the card itself, so a note wraps the same
    // on every screen.
    static constexpr double titleSize = 20;
    static constexpr double bodySize = 14;
    static constexpr double codeSize = 13;
    static constexpr double boxSide = 16;
    static constexpr double markerColumn = 24;
    static constexpr double depthStep = 16;
    // The vertical rhythm of the face, in canvas units; the editor of a note typed into on its
    // card spaces its lines with the same numbers so the words do not move when typing starts.
    static constexpr double bodyLeading = 5;   // a 14-unit line is 22 units apart
    static constexpr double codeLeading = 4;   // a 13-unit code line is 20 apart
    static constexpr double codePadding = 8;   // the tinted ground reaches this far around the code
    static constexpr double blockGap = 6;      // space between code or a table and its neighbours
    static constexpr double gapLine = 8;       // a blank line in the note
    static constexpr double dividerLine = 13;
    static constexpr double quoteIndent = 14;
    static constexpr double codeIndent = 10;

private:
    struct Layout;

    Input m_input;
    std::unique_ptr<Layout> m_layout;
};

}  // namespace tivorel
