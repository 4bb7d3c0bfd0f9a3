#include "writing/markdown/InlineMarkdownPresentation.h"

#include "writing/document/WritingTextDocument.h"
#include "writing/markdown/WritingLinks.h"
#include "writing/style/WritingColorSpans.h"
#include "writing/style/WritingThemeColors.h"

#include <QRegularExpression>
#include <QTextDocument>

#include <functional>

namespace tivorel {

namespace {

using WritingTextDocument::merge;

struct Rule {
    QRegularExpression expression;
    int contentGroup;
    std::function<QTextCharFormat(const QFont& base)> attributes;
    bool excludesBareAddresses;
    int linkGroup;  // 0: none
};

QTextCharFormat boldFormat(const QFont& base)
{
    QFont bold = base;
    bold.setWeight(QFont::Bold);
    QTextCharFormat format;
    WritingTextDocument::setFont(format, bold);
    return format;
}

// The slant of italic text: the font keeps its family, size and weight.
QTextCharFormat slantFormat()
{
    QTextCharFormat format;
    format.setFontItalic(true);
    return format;
}

const QList<Rule>& rules()
{
    static const QList<Rule> list = [] {
        QList<Rule> rules;
        rules.append({QRegularExpression(WritingLinks::linkPattern(), QRegularExpression::UseUnicodePropertiesOption), 1,
                      [](const QFont&) {
                          QTextCharFormat format;
                          format.setForeground(WritingThemeColors::link().resolved());
                          format.setFontUnderline(true);
                          return format;
                      },
                      true, 2});
        rules.append({QRegularExpression(QStringLiteral("\\*\\*\\*([^\\n*]+)\\*\\*\\*")), 1,
                      [](const QFont& base) {
                          QTextCharFormat format = boldFormat(base);
                          format.setFontItalic(true);
                          return format;
                      },
                      false, 0});
        rules.append({QRegularExpression(QStringLiteral("\\*\\*([^\\n*]+)\\*\\*")), 1, boldFormat, false, 0});
        rules.append({QRegularExpression(QStringLiteral("==([^\\n=]+)==")), 1,
                      [](const QFont&) {
                          QTextCharFormat format;
                          format.setBackground(WritingThemeColors::markBackground().resolved());
                          return format;
                      },
                      false, 0});
        rules.append({QRegularExpression(QStringLiteral("~~([^\\n~]+)~~")), 1,
                      [](const QFont&) {
                          QTextCharFormat format;
                          format.setFontStrikeOut(true);
                          return format;
                      },
                      false, 0});
        rules.append({QRegularExpression(QStringLiteral("`([^\\n`]+)`")), 1,
                      [](const QFont&) {
                          QTextCharFormat format;
                          WritingTextDocument::setFont(format, WritingTextDocument::monospacedSystemFont(15));
                          format.setBackground(WritingThemeColors::codeBackground().resolved());
                          return format;
                      },
                      true, 0});
        rules.append({QRegularExpression(QStringLiteral("(?<!\\*)\\*([^\\n*]+)\\*(?!\\*)")), 1, [](const QFont&) { return slantFormat(); }, false, 0});
        rules.append({QRegularExpression(QStringLiteral("(?<![\\p{L}\\p{N}_])_([^\\n_]+)_(?![\\p{L}\\p{N}_])"), QRegularExpression::UseUnicodePropertiesOption), 1,
                      [](const QFont&) { return slantFormat(); }, false, 0});
        return rules;
    }();
    return list;
}

QTextCharFormat markerFormat()
{
    QTextCharFormat format;
    format.setForeground(Qt::transparent);
    WritingTextDocument::setVanishingFont(format, 0.1);
    return format;
}

void hideMarkers(QTextDocument& document, WritingTextRange content, WritingTextRange whole)
{
    const QTextCharFormat marker = markerFormat();
    merge(document, {whole.location, content.location - whole.location}, marker);
    merge(document, {content.end(), whole.end() - content.end()}, marker);
}

QFont baseFont(const QTextDocument& document, qsizetype position)
{
    const QTextCharFormat format = WritingTextDocument::formatAt(document, position);
    if (!format.hasProperty(QTextFormat::FontPointSize) && !format.hasProperty(QTextFormat::FontPixelSize))
        return WritingTextDocument::systemFont(17);
    return format.font();
}

bool intersects(WritingTextRange a, WritingTextRange b)
{
    return std::min(a.end(), b.end()) > std::max(a.location, b.location);
}

}  // namespace

void InlineMarkdownPresentation::apply(QTextDocument& document, WritingTextRange searchRange, const QList<WritingTextRange>& excluding)
{
    const QString text = WritingTextDocument::text(document);
    const qsizetype location = std::clamp<qsizetype>(searchRange.location, 0, text.size());
    const qsizetype length = std::clamp<qsizetype>(searchRange.length, 0, text.size() - location);
    if (length == 0)
        return;
    const QStringView window = QStringView(text).sliced(location, length);
    QList<WritingTextRange> excluded = excluding;

    for (const Rule& rule : rules()) {
        if (!rule.expression.isValid())
            continue;
        auto matches = rule.expression.globalMatch(window);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            const WritingTextRange whole{location + match.capturedStart(0), match.capturedLength(0)};
            if (rule.excludesBareAddresses)
                excluded.append(whole);
            if (match.capturedStart(rule.contentGroup) < 0 || match.capturedLength(rule.contentGroup) == 0)
                continue;
            const WritingTextRange content{location + match.capturedStart(rule.contentGroup), match.capturedLength(rule.contentGroup)};
            QTextCharFormat format = rule.attributes(baseFont(document, content.location));
            if (rule.linkGroup > 0 && match.capturedLength(rule.linkGroup) > 0) {
                format.setAnchor(true);
                format.setAnchorHref(match.captured(rule.linkGroup));
            }
            merge(document, content, format);
            hideMarkers(document, content, whole);
        }
    }

    if (window.contains(u"<span")) {
        static const QRegularExpression span(WritingColorSpans::spanPattern());
        auto matches = span.globalMatch(window);
        while (matches.hasNext()) {
            const QRegularExpressionMatch match = matches.next();
            if (match.capturedLength(2) == 0)
                continue;
            const WritingColorSpans::Style style(match.captured(1));
            QTextCharFormat format;
            if (const auto color = style.textColor())
                format.setForeground(color->resolved());
            if (const auto color = style.backgroundColor())
                format.setBackground(color->resolved());
            const WritingTextRange content{location + match.capturedStart(2), match.capturedLength(2)};
            merge(document, content, format);
            hideMarkers(document, content, {location + match.capturedStart(0), match.capturedLength(0)});
        }
    }

    for (const auto& bare : WritingLinks::bareAddresses(text, {location, length})) {
        const bool avoided = std::any_of(excluded.begin(), excluded.end(), [&](const WritingTextRange& r) { return intersects(r, bare.range); });
        if (avoided)
            continue;
        QTextCharFormat format;
        format.setForeground(WritingThemeColors::link().resolved());
        format.setFontUnderline(true);
        format.setAnchor(true);
        format.setAnchorHref(bare.address);
        merge(document, bare.range, format);
    }
}

}  // namespace tivorel
