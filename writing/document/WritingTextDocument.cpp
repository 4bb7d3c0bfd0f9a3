#include "writing/document/WritingTextDocument.h"

#include <QFontDatabase>
#include <QTextCursor>
#include <QTextDocument>

namespace tivorel::WritingTextDocument {

QString text(const QTextDocument& document)
{
    QString raw = document.toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

void merge(QTextDocument& document, WritingTextRange range, const QTextCharFormat& format)
{
    if (range.length <= 0)
        return;
    QTextCursor cursor(&document);
    cursor.setPosition(int(range.location));
    cursor.setPosition(int(range.end()), QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(format);
}

QTextCharFormat formatAt(const QTextDocument& document, qsizetype position)
{
    QTextCursor cursor(const_cast<QTextDocument*>(&document));
    cursor.setPosition(int(position));
    cursor.setPosition(int(position) + 1, QTextCursor::KeepAnchor);
    return cursor.charFormat();
}

void setFont(QTextCharFormat& format, const QFont& font)
{
    format.setFontFamilies(QStringList{font.family()});
    format.setFontPointSize(font.pointSizeF());
    format.setFontWeight(font.weight());
    format.setFontFixedPitch(font.fixedPitch());
}

void setVanishingFont(QTextCharFormat& format, double pointSize)
{
    format.setFontFamilies(QStringList{});
    format.setFontPointSize(pointSize);
    format.setFontWeight(QFont::Normal);
    format.setFontFixedPitch(false);
}

QFont systemFont(double pointSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

QFont monospacedSystemFont(double pointSize, QFont::Weight weight)
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    font.setFixedPitch(true);
    return font;
}

}  // namespace tivorel::WritingTextDocument
