#include "writing/export/NotePDF.h"

#include "app/Localization.h"
#include "writing/document/WritingBlockKind.h"
#include "writing/document/WritingDocument.h"
#include "writing/document/WritingListDepth.h"
#include "writing/document/WritingTextDocument.h"
#include "writing/markdown/InlineMarkdownPresentation.h"
#include "writing/markdown/MarkdownWritingSupport.h"
#include "writing/markdown/WritingImageScan.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QImageReader>
#include <QMap>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>
#include <QTextDocument>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace tivorel::NotePDF {

namespace {

using Type = WritingBlockKind::Type;

QTextBlockFormat baseParagraph()
{
    QTextBlockFormat format;
    format.setLineHeight(3, QTextBlockFormat::LineDistanceHeight);
    format.setBottomMargin(6);
    return format;
}

QTextCharFormat characters(const QFont& font, const QColor& colour = Qt::black)
{
    QTextCharFormat format;
    WritingTextDocument::setFont(format, font);
    format.setForeground(colour);
    return format;
}

QFont system(double size, QFont::Weight weight = QFont::Normal)
{
    return WritingTextDocument::systemFont(size, weight);
}

void listIndents(QTextBlockFormat& format, int depth)
{
    const double head = depth * 16 + 18;
    // The marker sits at the depth's indent; its tab brings the text to the head indent, where
    // wrapped lines hang too.
    format.setLeftMargin(head);
    format.setTextIndent(-18);
    format.setTabPositions({QTextOption::Tab(head, QTextOption::LeftTab)});
}

// Where a picture line's file is, when it is a file at all.
std::optional<QString> pictureFile(const QString& path, const std::optional<QString>& base)
{
    const QUrl url(path);
    if (url.isValid() && !url.scheme().isEmpty() && url.scheme().size() > 1) {
        if (!url.isLocalFile())
            return std::nullopt;
        return url.toLocalFile();
    }
    if (QDir::isAbsolutePath(path))
        return path;
    if (!base)
        return std::nullopt;
    return QDir(*base).filePath(QUrl::fromPercentEncoding(path.toUtf8()));
}

// Removes what inline styling hid (fonts under 1 pt) and evens out code spans at 10 pt.
void finishInlineStyling(QTextDocument& document)
{
    QList<std::pair<int, int>> hidden;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.charFormat().isImageFormat())
                continue;
            const double size = fragment.charFormat().font().pointSizeF();
            if (size > 0 && size < 1)
                hidden.append({fragment.position(), fragment.length()});
        }
    }
    QTextCursor cursor(&document);
    for (auto it = hidden.crbegin(); it != hidden.crend(); ++it) {
        cursor.setPosition(it->first);
        cursor.setPosition(it->first + it->second, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    }
    const QFont code = WritingTextDocument::monospacedSystemFont(10);
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QFont font = fragment.charFormat().font();
            if (!font.fixedPitch() || font.pointSizeF() <= 10.5)
                continue;
            QTextCharFormat smaller;
            WritingTextDocument::setFont(smaller, code);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.mergeCharFormat(smaller);
        }
    }
}

}  // namespace

std::unique_ptr<QTextDocument> document(const QString& markdown, const std::optional<QString>& imageBase)
{
    auto out = std::make_unique<QTextDocument>();
    out->setDocumentMargin(0);
    out->setDefaultFont(system(11));
    out->setTextWidth(columnWidth);

    WritingDocument decoded = WritingDocument::decode(markdown);
    const QStringList lines = decoded.text.split(QLatin1Char('\n'));
    const QList<WritingBlockKind>& kinds = decoded.blockKinds;
    QHash<int, WritingImageScan::Block> pictures;
    for (const WritingImageScan::Block& block : WritingImageScan::blocks(lines, kinds))
        pictures.insert(block.line, block);

    QMap<int, int> numbers;  // list depth -> last number used there
    QTextCursor cursor(out.get());
    bool first = true;
    const auto startParagraph = [&](const QTextBlockFormat& paragraph, const QTextCharFormat& chars) {
        if (first) {
            cursor.setBlockFormat(paragraph);
            cursor.setBlockCharFormat(chars);
            first = false;
        } else {
            cursor.insertBlock(paragraph, chars);
        }
    };

    for (int i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        const WritingBlockKind kind = i < kinds.size() ? kinds[i] : WritingBlockKind::paragraph();
        const int depth = WritingListDepth::of(line);
        QString visible = line.mid(WritingListDepth::leadingWhitespace(line).size());
        QTextBlockFormat paragraph = baseParagraph();
        QTextCharFormat chars = characters(system(11));

        if (const auto picture = pictures.constFind(i); picture != pictures.constEnd()) {
            const std::optional<QString> file = pictureFile(picture->path, imageBase);
            QImageReader reader(file.value_or(QString()));
            reader.setAutoTransform(true);
            const QImage image = file ? reader.read() : QImage();
            if (!image.isNull()) {
                const QSizeF size = image.size();
                const double scale = std::min({columnWidth / std::max(size.width(), 1.0),
                                               largestPictureHeight / std::max(size.height(), 1.0), 1.0});
                const QString name = QStringLiteral("note-picture-%1").arg(i);
                out->addResource(QTextDocument::ImageResource, QUrl(name), image);
                startParagraph(paragraph, QTextCharFormat());
                QTextImageFormat format;
                format.setName(name);
                format.setWidth(size.width() * scale);
                format.setHeight(size.height() * scale);
                cursor.insertImage(format);
            } else if (!picture->alt.isEmpty()) {
                startParagraph(paragraph, chars);
                cursor.insertText(QLatin1Char('[') + picture->alt + QLatin1Char(']'), chars);
            }
            continue;
        }

        QString marker;
        bool keepsNumbers = false;
        switch (kind.type) {
        case Type::title:
            chars = characters(system(24, QFont::Bold));
            paragraph.setBottomMargin(14);
            break;
        case Type::heading: {
            const double size = kind.level == 1 ? 18 : kind.level == 2 ? 15 : 13;
            chars = characters(system(size, QFont::Bold));
            paragraph.setTopMargin(6);
            paragraph.setBottomMargin(6);
            break;
        }
        case Type::bulletedList:
            marker = QStringLiteral("•\t");
            listIndents(paragraph, depth);
            numbers.erase(numbers.lowerBound(depth), numbers.end());
            keepsNumbers = true;
            break;
        case Type::numberedList: {
            listIndents(paragraph, depth);
            numbers.erase(numbers.upperBound(depth), numbers.end());
            const int number = numbers.value(depth, 0) + 1;
            numbers[depth] = number;
            marker = QString::number(number) + QStringLiteral(".\t");
            keepsNumbers = true;
            break;
        }
        case Type::todo:
            marker = kind.checked ? QStringLiteral("☑\t") : QStringLiteral("☐\t");
            if (kind.checked)
                chars = characters(system(11), Qt::darkGray);
            listIndents(paragraph, depth);
            break;
        case Type::quote:
        case Type::callout:
            chars = characters(system(11), Qt::darkGray);
            paragraph.setLeftMargin(14);
            break;
        case Type::code:
            chars = characters(WritingTextDocument::monospacedSystemFont(10));
            chars.setBackground(QColor::fromRgbF(0.95, 0.95, 0.95));
            paragraph.setBottomMargin(0);
            break;
        case Type::divider:
            chars = characters(system(11), Qt::lightGray);
            visible = QString(28, QChar(0x2014));
            break;
        case Type::table:
        case Type::paragraph:
            break;
        }
        if (!keepsNumbers)
            numbers.clear();

        visible.remove(QChar(0x200B));
        if (visible.isEmpty() && marker.isEmpty()) {
            // A blank line: a small spacer rather than a full empty line.
            paragraph.setLineHeight(0, QTextBlockFormat::LineDistanceHeight);
            paragraph.setTopMargin(0);
            paragraph.setBottomMargin(0);
            chars = characters(system(5));
        }
        startParagraph(paragraph, chars);
        cursor.insertText(marker + visible, chars);
    }

    InlineMarkdownPresentation::apply(*out, WritingTextRange{0, out->characterCount() - 1});
    finishInlineStyling(*out);
    return out;
}

namespace {

QList<double> pageTops(const QTextDocument& note)
{
    // Pages are cut between lines: a line that would cross the bottom of the page starts the
    // next one, so no line is ever split or printed twice.
    QList<double> tops{0};
    const QAbstractTextDocumentLayout* layout = note.documentLayout();
    for (QTextBlock block = note.begin(); block.isValid(); block = block.next()) {
        const QTextLayout* lines = block.layout();
        const double blockTop = layout->blockBoundingRect(block).top();
        for (int i = 0; lines && i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const double top = blockTop + line.y();
            const double bottom = top + line.height();
            if (bottom - tops.last() > pageContentHeight && top > tops.last())
                tops.append(top);
        }
    }
    return tops;
}

}  // namespace

Rendered render(const QString& markdown, const std::optional<QString>& imageBase)
{
    std::unique_ptr<QTextDocument> note = document(markdown, imageBase);
    const QList<double> tops = pageTops(*note);
    const int pages = int(tops.size());

    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QSizeF(paperWidth, paperHeight), QPageSize::Point));
        writer.setPageMargins(QMarginsF(horizontalMargin, verticalMargin, horizontalMargin, verticalMargin),
                              QPageLayout::Point);
        writer.setCreator(QStringLiteral("Tivorel"));
        QPainter painter(&writer);
        // Everything below is in points, whatever the writer's resolution.
        const double toDevice = writer.resolution() / 72.0;
        painter.scale(toDevice, toDevice);
        const QFont numberFont = system(8);
        for (int page = 0; page < pages; ++page) {
            if (page > 0)
                writer.newPage();
            const double top = tops[page];
            const double bottom = page + 1 < pages ? tops[page + 1] : top + pageContentHeight;
            const QRectF column(0, top, columnWidth, bottom - top);
            painter.save();
            painter.translate(0, -top);
            QAbstractTextDocumentLayout::PaintContext context;
            // The layout draws every line that touches the clip, so the line that starts the
            // next page would be drawn here too, hidden but still in the file's text.
            context.clip = column.adjusted(0, 0.5, 0, -0.5);
            painter.setClipRect(column);
            note->documentLayout()->draw(&painter, context);
            painter.restore();
            if (pages < 2)
                continue;
            // Centred in the bottom margin, 22 points above the paper's edge.
            const QString number = QStringLiteral("%1 / %2").arg(page + 1).arg(pages);
            const QFontMetricsF metrics(numberFont);
            painter.setFont(numberFont);
            painter.setPen(Qt::gray);
            const double x = (columnWidth - metrics.horizontalAdvance(number)) * 0.5;
            painter.drawText(QPointF(x, pageContentHeight + verticalMargin - 22), number);
        }
    }
    return {bytes, pages};
}

std::optional<QString> write(const QString& path, const QString& markdown, const std::optional<QString>& imageBase)
{
    const Rendered rendered = render(markdown, imageBase);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(rendered.data) != rendered.data.size() || !file.commit())
        return reason(file.error(), file.errorString());
    return std::nullopt;
}

QString fileName(const QString& title)
{
    QString name = title;
    for (const QChar c : {QLatin1Char('/'), QLatin1Char(':'), QLatin1Char('\\')})
        name.replace(c, QLatin1Char('-'));
    name = name.trimmed();
    if (name.isEmpty())
        name = L(QStringLiteral("未命名"));
    return name + QStringLiteral(".pdf");
}

QString reason(QFileDevice::FileError error, const QString& description)
{
    if (error == QFileDevice::PermissionsError || error == QFileDevice::OpenError)
        return L(QStringLiteral("这个文件夹存不进去，换一个文件夹。"));
    if (error == QFileDevice::ResourceError && description.contains(QLatin1String("space"), Qt::CaseInsensitive))
        return L(QStringLiteral("磁盘空间不够"));
    return description;
}

}  // namespace tivorel::NotePDF
