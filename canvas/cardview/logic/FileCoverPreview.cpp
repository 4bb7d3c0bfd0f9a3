#include "canvas/cardview/logic/FileCoverPreview.h"

#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringDecoder>

namespace tivorel {

namespace {

const QSet<QString>& codeExtensions()
{
    static const QSet<QString> extensions = {
        QStringLiteral("c"),    QStringLiteral("cc"),   QStringLiteral("cpp"),  QStringLiteral("cxx"),
        QStringLiteral("h"),    QStringLiteral("hh"),   QStringLiteral("hpp"),  QStringLiteral("m"),
        QStringLiteral("mm"),   QStringLiteral("swift"), QStringLiteral("rs"),  QStringLiteral("go"),
        QStringLiteral("java"), QStringLiteral("kt"),   QStringLiteral("cs"),   QStringLiteral("py"),
        QStringLiteral("rb"),   QStringLiteral("php"),  QStringLiteral("pl"),   QStringLiteral("lua"),
        QStringLiteral("js"),   QStringLiteral("mjs"),  QStringLiteral("ts"),   QStringLiteral("tsx"),
        QStringLiteral("jsx"),  QStringLiteral("css"),  QStringLiteral("scss"), QStringLiteral("sql"),
        QStringLiteral("sh"),   QStringLiteral("bash"), QStringLiteral("zsh"),  QStringLiteral("json"),
        QStringLiteral("yaml"), QStringLiteral("yml"),  QStringLiteral("toml"), QStringLiteral("xml"),
        QStringLiteral("ini"),  QStringLiteral("cmake"), QStringLiteral("r"),   QStringLiteral("zig"),
    };
    return extensions;
}

}  // namespace

std::optional<FileCoverPreview::Kind> FileCoverPreview::kindOf(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"csv" || extension == u"tsv")
        return Kind::table;
    if (codeExtensions().contains(extension))
        return Kind::code;
    return std::nullopt;
}

QList<QStringList> FileCoverPreview::separatedRows(const QString& text, QChar separator)
{
    QList<QStringList> rows;
    QStringList fields;
    QString field;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
            continue;
        }
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
            any = true;
        } else if (c == separator) {
            fields.append(field);
            field.clear();
            any = true;
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            if (any || !field.isEmpty()) {
                fields.append(field);
                rows.append(fields);
            }
            fields.clear();
            field.clear();
            any = false;
        } else {
            field += c;
            any = true;
        }
    }
    if (any || !field.isEmpty()) {
        fields.append(field);
        rows.append(fields);
    }
    return rows;
}

std::optional<FileCoverPreview> FileCoverPreview::make(const QString& path, const QByteArray& head, bool complete)
{
    const std::optional<Kind> kind = kindOf(path);
    if (!kind || head.contains('\0'))
        return std::nullopt;
    QByteArray bytes = head;
    if (!complete) {
        // The last line may be cut in the middle of a character or a quoted field.
        const qsizetype lastBreak = bytes.lastIndexOf('\n');
        bytes.truncate(lastBreak < 0 ? 0 : lastBreak + 1);
    }
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);

    FileCoverPreview preview;
    preview.kind = *kind;
    preview.language = QFileInfo(path).suffix().toLower();
    if (*kind == Kind::code) {
        QStringList lines = text.split(u'\n');
        while (!lines.isEmpty() && lines.last().trimmed().isEmpty())
            lines.removeLast();
        for (QString& line : lines) {
            if (line.endsWith(u'\r'))
                line.chop(1);
            line.replace(u'\t', QStringLiteral("    "));
            if (preview.codeLines.size() == maximumCodeLines)
                break;
            preview.codeLines.append(line);
        }
        if (preview.codeLines.isEmpty())
            return std::nullopt;
        return preview;
    }
    QList<QStringList> rows = separatedRows(text, preview.language == u"tsv" ? QChar(u'\t') : QChar(u','));
    if (rows.isEmpty())
        return std::nullopt;
    preview.table.headers = rows.takeFirst();
    for (QString& header : preview.table.headers)
        header = header.trimmed();
    preview.table.alignments = QList<MarkdownTable::Alignment>(preview.table.headers.size(),
                                                              MarkdownTable::Alignment::unset);
    for (QStringList& row : rows) {
        if (preview.table.rows.size() == maximumRows)
            break;
        for (QString& cell : row)
            cell = cell.trimmed();
        preview.table.rows.append(row);
    }
    return preview;
}

std::optional<FileCoverPreview> FileCoverPreview::read(const QString& path)
{
    if (!kindOf(path))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(headBytes);
    return make(path, head, file.atEnd());
}

}  // namespace tivorel
