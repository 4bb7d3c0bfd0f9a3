#include "store/files/DocumentTextExtractor.h"

#include "app/Localization.h"
#include "platform/ChildProcess.h"
#include "platform/modules/PDFServices.h"
#include "store/core/GraphemeText.h"
#include "store/files/HTMLText.h"
#include "store/files/RtfText.h"
#include "store/library/FileWorkspaceSupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QXmlStreamReader>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace tivorel::DocumentTextExtractor {

namespace {

// Archive entries are read in memory, one at a time, never unpacked to disk; these caps
// keep a hostile or broken archive from eating memory or time.
constexpr qint64 kEntryLimit = 32 * 1024 * 1024;
constexpr qint64 kArchiveLimit = 256 * 1024 * 1024;
constexpr int kSlideLimit = 2000;
// HTML is read only this far: the text is clipped far below it anyway.
constexpr qint64 kHtmlLimit = 8 * 1024 * 1024;
// Old Word documents are read by helper programs; a damaged file must not hold the worker (and
// so the quit, which waits for it) for long, nor fill memory with output. The time is for both
// helpers together.
constexpr int kLegacyWordTimeLimitMs = 10000;
constexpr qint64 kLegacyWordOutputLimit = kHtmlLimit;

enum class DocumentReader { none, pdf, slides, html, wordProcessing, legacyWord, rtf };

const QString kPresentation = QStringLiteral("application/vnd.openxmlformats-officedocument.presentationml.presentation");
const QString kWordDocument = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.document");

DocumentReader readerFor(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return DocumentReader::none;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + suffix, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return DocumentReader::none;
    if (type.inherits(QStringLiteral("application/pdf")))
        return DocumentReader::pdf;
    if (type.inherits(kPresentation))
        return DocumentReader::slides;
    if (type.inherits(QStringLiteral("text/html")))
        return DocumentReader::html;
    if (type.inherits(kWordDocument))
        return DocumentReader::wordProcessing;
    if (type.inherits(QStringLiteral("application/msword")))
        return DocumentReader::legacyWord;
    if (type.inherits(QStringLiteral("application/rtf")))
        return DocumentReader::rtf;
    return DocumentReader::none;
}

std::optional<QString> pdfText(const QString& path)
{
    // The PDF library is loaded with the first PDF read; without it there is no text (the
    // loader has said why).
    PDFServices* pdf = pdfServices();
    if (!pdf)
        return std::nullopt;
    QStringList pages;
    qsizetype total = 0;
    const bool opened = pdf->readPages(path, [&](const QString& text) {
        if (text.isEmpty())
            return true;
        const QString normalized = normalizePdfPage(text);
        if (normalized.isEmpty())
            return true;
        pages << normalized;
        total += GraphemeText::count(normalized);
        return total < clipLength;
    });
    if (!opened)
        return std::nullopt;
    const QString joined = pages.join(QLatin1Char('\n'));
    if (joined.trimmed().isEmpty())
        return std::nullopt;
    return GraphemeText::prefix(joined, clipLength);
}

// Reads one entry of an open archive, refusing entries past the caps.
std::optional<QByteArray> readEntry(QuaZip& zip, qint64& budget)
{
    QuaZipFileInfo64 info;
    if (!zip.getCurrentFileInfo(&info) || info.uncompressedSize > quint64(kEntryLimit)
        || qint64(info.uncompressedSize) > budget)
        return std::nullopt;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The stated size may lie; never read past the cap whatever it says.
    const QByteArray bytes = file.read(kEntryLimit + 1);
    const bool ok = file.getZipError() == UNZ_OK && bytes.size() <= kEntryLimit;
    file.close();
    if (!ok || file.getZipError() != UNZ_OK)
        return std::nullopt;
    budget -= bytes.size();
    return bytes;
}

std::optional<QString> utf8(const QByteArray& bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> readSlides(const QString& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return std::nullopt;
    const QString container = QStringLiteral("ppt/slides/");
    struct Slide
    {
        int number;
        QString xml;
    };
    QList<Slide> slides;
    qint64 budget = kArchiveLimit;
    for (bool more = zip.goToFirstFile(); more && slides.size() < kSlideLimit; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        if (!name.startsWith(container))
            continue;
        const QString fileName = name.mid(container.size());
        if (fileName.contains(QLatin1Char('/')) || !fileName.startsWith(QLatin1String("slide"))
            || !fileName.endsWith(QLatin1String(".xml")))
            continue;
        const auto bytes = readEntry(zip, budget);
        if (!bytes)
            continue;
        if (const auto xml = utf8(*bytes))
            slides << Slide{slideNumber(fileName), *xml};
    }
    zip.close();
    std::stable_sort(slides.begin(), slides.end(), [](const Slide& a, const Slide& b) { return a.number < b.number; });
    QStringList parts;
    for (const Slide& slide : std::as_const(slides)) {
        const QStringList slideRuns = runs(slide.xml);
        if (slideRuns.isEmpty())
            continue;
        parts << QStringLiteral("## ") + L(QStringLiteral("第 %d 页"), slide.number) + QStringLiteral("\n\n")
                     + slideRuns.join(QLatin1Char('\n'));
    }
    if (parts.isEmpty())
        return std::nullopt;
    return parts.join(QStringLiteral("\n\n"));
}

// The words of a word-processing document's main part: one line per paragraph, tabs and
// line breaks kept.
std::optional<QString> readWordProcessing(const QString& path)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return std::nullopt;
    if (!zip.setCurrentFile(QStringLiteral("word/document.xml")))
        return std::nullopt;
    qint64 budget = kArchiveLimit;
    const auto bytes = readEntry(zip, budget);
    zip.close();
    if (!bytes)
        return std::nullopt;

    QXmlStreamReader xml(*bytes);
    QString text;
    bool inParagraph = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const auto name = xml.qualifiedName();
            if (name == QLatin1String("w:p")) {
                if (inParagraph || !text.isEmpty())
                    text += QLatin1Char('\n');
                inParagraph = true;
            } else if (name == QLatin1String("w:t")) {
                text += xml.readElementText();
            } else if (name == QLatin1String("w:tab")) {
                text += QLatin1Char('\t');
            } else if (name == QLatin1String("w:br") || name == QLatin1String("w:cr")) {
                text += QLatin1Char('\n');
            }
        }
    }
    if (xml.hasError())
        return std::nullopt;
    return text;
}

// The words of an old binary Word document, through antiword, or catdoc where antiword gives
// nothing (it refuses the oldest formats, which catdoc reads). Neither installed: no text.
std::optional<QString> readLegacyWord(const QString& path)
{
    // catdoc prints stray bytes for an empty file; an empty file has no words anyway.
    if (QFileInfo(path).size() == 0)
        return std::nullopt;
    // Absolute, so a file name starting with "-" can never be taken for an option.
    const QString file = QFileInfo(path).absoluteFilePath();
    const struct
    {
        QString program;
        QStringList arguments;
    } readers[] = {
        {QStringLiteral("antiword"), {QStringLiteral("-m"), QStringLiteral("UTF-8.txt"), QStringLiteral("-w"), QStringLiteral("0"), file}},
        {QStringLiteral("catdoc"), {QStringLiteral("-d"), QStringLiteral("utf-8"), QStringLiteral("-w"), file}},
    };
    const QDeadlineTimer deadline(kLegacyWordTimeLimitMs);
    for (const auto& reader : readers) {
        const QString program = QStandardPaths::findExecutable(reader.program);
        if (program.isEmpty() || deadline.hasExpired())
            continue;
        const ChildProcess::Output output =
            ChildProcess::run(program, reader.arguments, int(deadline.remainingTime()), kLegacyWordOutputLimit);
        // A cut output still holds the document's first words, which is all that is kept.
        if ((output.succeeded || output.cut) && !output.bytes.trimmed().isEmpty())
            return QString::fromUtf8(output.bytes);
    }
    return std::nullopt;
}

std::optional<QString> readRtf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Pictures make RTF files large; their text is clipped far below this anyway.
    const QByteArray bytes = file.read(kEntryLimit);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return RtfText::plainText(bytes);
}

std::optional<QString> readHtml(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.read(kHtmlLimit);
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    const QString text = utf8(bytes).value_or(QString::fromLatin1(bytes));
    return HTMLText::words(text);
}

QString decodeXmlEntitiesOnce(const QString& run)
{
    QString out;
    out.reserve(run.size());
    static const std::pair<const char*, QChar> entities[] = {
        {"&lt;", QLatin1Char('<')}, {"&gt;", QLatin1Char('>')}, {"&quot;", QLatin1Char('"')},
        {"&apos;", QLatin1Char('\'')}, {"&amp;", QLatin1Char('&')},
    };
    qsizetype i = 0;
    while (i < run.size()) {
        bool replaced = false;
        if (run.at(i) == QLatin1Char('&')) {
            for (const auto& [entity, character] : entities) {
                const QLatin1String name(entity);
                if (QStringView(run).mid(i).startsWith(name)) {
                    out += character;
                    i += name.size();
                    replaced = true;
                    break;
                }
            }
        }
        if (!replaced)
            out += run.at(i++);
    }
    return out;
}

}  // namespace

QString clipMarker()
{
    return QStringLiteral("\n\n_（还有更多，用原应用打开）_");
}

bool canExtract(const QString& path)
{
    return readerFor(path) != DocumentReader::none;
}

std::optional<QString> text(const QString& path)
{
    // Text is extracted on a worker the app waits for when it quits; a FIFO or device
    // named like a document would hold it (and so the quit) until something wrote to it.
    if (!FileWorkspaceSupport::isRegularFile(path))
        return std::nullopt;
    switch (readerFor(path)) {
    case DocumentReader::pdf: return pdfText(path);
    case DocumentReader::slides: return clipped(readSlides(path));
    case DocumentReader::html: return clipped(readHtml(path));
    case DocumentReader::wordProcessing: return clipped(readWordProcessing(path));
    case DocumentReader::legacyWord: return clipped(readLegacyWord(path));
    case DocumentReader::rtf: return clipped(readRtf(path));
    case DocumentReader::none: break;
    }
    return std::nullopt;
}

std::optional<QString> clipped(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    QString value = *text;
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    value.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    value = value.trimmed();
    if (value.isEmpty())
        return std::nullopt;
    const QString head = GraphemeText::prefix(value, clipLength);
    if (head.size() == value.size())
        return value;
    return head + clipMarker();
}

QString normalizePdfPage(const QString& page)
{
    QString text = page;
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QString joined;
    for (const QString& piece : text.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        qsizetype start = 0;
        qsizetype end = piece.size();
        auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
        while (start < end && blank(piece.at(start)))
            ++start;
        while (end > start && blank(piece.at(end - 1)))
            --end;
        joined += QStringView(piece).mid(start, end - start);
    }
    return joined;
}

QStringList runs(const QString& slideXml)
{
    QStringList result;
    const QLatin1String open("<a:t>");
    const QLatin1String close("</a:t>");
    qsizetype from = 0;
    while (true) {
        const qsizetype start = slideXml.indexOf(open, from);
        if (start < 0)
            break;
        const qsizetype contentStart = start + open.size();
        const qsizetype end = slideXml.indexOf(close, contentStart);
        if (end < 0)
            break;
        const QString run = decodeXmlEntitiesOnce(slideXml.mid(contentStart, end - contentStart)).trimmed();
        if (!run.isEmpty())
            result << run;
        from = end + close.size();
    }
    return result;
}

int slideNumber(const QString& fileName)
{
    QString digits;
    for (const QChar c : fileName) {
        if (c.isDigit())
            digits += QString::number(c.digitValue());
    }
    bool ok = false;
    const int number = digits.toInt(&ok);
    return ok ? number : 0;
}

}  // namespace tivorel::DocumentTextExtractor
