// Drawing a laid-out note face: the shaped words it keeps between draws.
#include "canvas/cardview/faces/TextCardFaceDocument.h"
#include "writing/document/WritingDocument.h"

#include <QColor>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

QImage drawnFace(const TextCardFaceDocument& face, double scale)
{
    QImage image(int(300 * scale) + 1, int(320 * scale) + 1, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter p(&image);
    p.scale(scale, scale);
    face.draw(p, QPointF(16, 16), 280);
    return image;
}

// A face keeps its words shaped after its first draw; later draws, at any zoom and in any
// order, must still paint exactly what a face drawn for the first time paints.
TEST(TextCardFaceDocument, LaterDrawsPaintWhatTheFirstPainted)
{
    const WritingDocument note = WritingDocument::decode(QStringLiteral(
        "# Weekend plans\n\nCall **Anna** about the _trip_ and book the `early` train.\n"
        "- [ ] Buy apples\n- [x] Find the tickets\n1. First\n> Pack light.\n\n"
        "| What | How many |\n| --- | ---: |\n| Apples | 3 |\n\n"
        "```\nlet total = apples + bread\n```\nAnd then some closing words that wrap onto a second line."));
    TextCardFaceDocument::Input input;
    input.heading = TextCardFaceDocument::Heading::firstLine;
    input.text = note.text;
    input.kinds = note.blockKinds;
    input.width = 268;
    input.colors = {Qt::black, Qt::darkGray, Qt::gray, Qt::white};

    for (const double scale : {1.0, 0.3, 2.0}) {
        SCOPED_TRACE(scale);
        const TextCardFaceDocument fresh(input);
        const QImage first = drawnFace(fresh, scale);

        const TextCardFaceDocument used(input);
        for (const double other : {1.0, 0.3, 2.0})
            drawnFace(used, other);
        EXPECT_EQ(drawnFace(used, scale), first);
        EXPECT_EQ(drawnFace(used, scale), first);
    }
}

}  // namespace
}  // namespace tivorel
