#include "store/content/CardTextMeasures.h"

#include "store/core/GraphemeText.h"
#include "writing/document/WritingText.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace tivorel::CardTextMeasures {

namespace {

bool isSpaceSeparator(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

QString trimmedSpaces(const QString& text)
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isSpaceSeparator(text[start]))
        ++start;
    while (end > start && isSpaceSeparator(text[end - 1]))
        --end;
    return text.mid(start, end - start);
}

}  // namespace

QString contentFingerprint(const QString& text)
{
    quint64 hash = 0xcbf29ce484222325ULL;
    for (const char byte : text.toUtf8()) {
        hash ^= quint64(quint8(byte));
        hash *= 0x100000001b3ULL;
    }
    return QString::number(hash, 16);
}

QList<qsizetype> blockLineIndices(const QString& body)
{
    const QStringList lines = body.split(u'\n');
    QList<qsizetype> result;
    bool inside = false;
    bool seen = false;
    qsizetype openingLength = 0;
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // The fence rule of the note format itself: only a fence at least as long as the
        // opening one closes a block, so a shorter one inside is a code line like any other.
        // Any difference here would have a checklist change edit some other line.
        if (WritingText::isFenceLine(lines[n])
            && (!inside || WritingText::leadingBackticks(lines[n]) >= openingLength)) {
            if (inside && !seen)
                result << n;
            if (!inside)
                openingLength = WritingText::leadingBackticks(lines[n]);
            inside = !inside;
            seen = false;
            continue;
        }
        result << n;
        if (inside)
            seen = true;
    }
    return result;
}

QString withoutIndent(const QString& line)
{
    qsizetype i = 0;
    while (i < line.size() && (line[i] == u' ' || line[i] == u'\t'))
        ++i;
    return line.mid(i);
}

int indentWidth(const QString& line)
{
    int width = 0;
    for (const QChar c : line) {
        if (c == u' ')
            width += 1;
        else if (c == u'\t')
            width += 4;
        else
            break;
    }
    return width;
}

std::optional<QString> meaningfulFileName(const QString& name)
{
    if (name.startsWith(u'.'))
        return std::nullopt;
    const QString suffix = QFileInfo(name).suffix();
    const QString stem = trimmedSpaces(suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1));
    if (stem.isEmpty())
        return std::nullopt;
    static const QStringList patterns = {
        QStringLiteral("^粘贴的图片( \\d+)?$"),
        QStringLiteral("^拖入的图片( \\d+)?$"),
        QStringLiteral("^新收藏的图片( \\d+)?$"),
        QStringLiteral("^(Pasted|Dropped|New) (picture|image)( \\d+)?$"),
        QStringLiteral("^(pdf-)?preview-[0-9A-Fa-f-]{36}$"),
        QStringLiteral("^[0-9A-Fa-f-]{36}$"),
        QStringLiteral("^IMG[_-]?\\d+$"),
        QStringLiteral("^DSC[NF]?\\d+$"),
        QStringLiteral("^Screenshot[ _-].*$"),
        QStringLiteral("^截屏.*$"),
        QStringLiteral("^企业微信截图.*$"),
    };
    for (const QString& pattern : patterns) {
        const QRegularExpression re(pattern, QRegularExpression::CaseInsensitiveOption);
        if (re.match(stem).hasMatch())
            return std::nullopt;
    }
    if (stem.size() >= 16) {
        const auto hex = std::count_if(stem.cbegin(), stem.cend(), [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F')
                   || (u >= 0xFF10 && u <= 0xFF19) || (u >= 0xFF21 && u <= 0xFF26) || (u >= 0xFF41 && u <= 0xFF46);
        });
        if (double(hex) >= 0.8 * double(stem.size()))
            return std::nullopt;
    }
    return stem;
}

double textCardHeight(const QString& text, double width)
{
    const double perRow = std::max((width - 36.0) / 15.0, 8.0);
    // Rows of characters as a person sees them, not UTF-16 units: an emoji or a letter with its
    // accent takes one place. A line feed ends a line; one after a carriage return is part of
    // that one character and does not.
    double rows = 0;
    const auto addRow = [&](QStringView piece) {
        rows += std::max(1.0, std::ceil(double(GraphemeText::count(piece.toString())) / perRow));
    };
    qsizetype begin = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n' && (i == 0 || text[i - 1] != u'\r')) {
            addRow(QStringView(text).sliced(begin, i - begin));
            begin = i + 1;
        }
    }
    addRow(QStringView(text).sliced(begin));
    const double height = std::max(rows, 1.0) * 22.0 + 58.0 + 34.0;
    return std::clamp(height, 150.0, 420.0);
}

}  // namespace tivorel::CardTextMeasures
