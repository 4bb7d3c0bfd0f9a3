#include "store/library/FileWorkspaceSupport.h"

#include "store/library/FileFacts.h"

#include "app/Localization.h"
#include "store/core/GraphemeText.h"
#include "store/persistence/DataFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QXmlStreamReader>


#include <sys/stat.h>

namespace tivorel::FileWorkspaceSupport {

namespace {

constexpr qsizetype kStemLimit = 80;

bool isNewline(char32_t c)
{
    return (c >= 0x0A && c <= 0x0D) || c == 0x85 || c == 0x2028 || c == 0x2029;
}

bool splitsFilename(char32_t c)
{
    if (c == U'/' || c == U':' || isNewline(c))
        return true;
    const QChar::Category category = QChar::category(c);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

// White space and newlines: the Z* categories, U+000A to U+000D and U+0085 (and the tab).
bool isWhiteOrNewline(QChar c)
{
    const ushort u = c.unicode();
    if (u == 0x09 || (u >= 0x0A && u <= 0x0D) || u == 0x85)
        return true;
    const QChar::Category category = c.category();
    return category == QChar::Separator_Space || category == QChar::Separator_Line
           || category == QChar::Separator_Paragraph;
}

QString trimmedBy(const QString& text, bool (*strip)(QChar))
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && strip(text.at(start)))
        ++start;
    while (end > start && strip(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

bool isSpaceOrTab(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

// Splits at the separators, joins the non-empty pieces with "-", trims, and drops leading
// dots (with the blanks they leave) so the name can never be hidden, "." or "..".
QString cleaned(const QString& text)
{
    QStringList pieces;
    QString current;
    for (const char32_t c : text.toUcs4()) {
        if (splitsFilename(c)) {
            if (!current.isEmpty())
                pieces << current;
            current.clear();
        } else {
            current += QString::fromUcs4(&c, 1);
        }
    }
    if (!current.isEmpty())
        pieces << current;
    QString result = trimmedBy(pieces.join(QLatin1Char('-')), isWhiteOrNewline);
    while (result.startsWith(QLatin1Char('.')))
        result = trimmedBy(result.mid(1), isWhiteOrNewline);
    return result;
}

const QRegularExpression& pattern(int index)
{
    static const QRegularExpression patterns[] = {
        QRegularExpression(QStringLiteral(R"(!\[([^\]]*)\]\([^)]*\))")),
        QRegularExpression(QStringLiteral(R"(\[([^\]]*)\]\([^)]*\))")),
        QRegularExpression(QStringLiteral(R"(<(https?://[^>]+)>)")),
        QRegularExpression(QStringLiteral(R"((\*\*|__|~~|==|`))")),
        QRegularExpression(QStringLiteral(R"((?<![\p{L}\p{N}])[*_](?=\S)(.+?)(?<=\S)[*_](?![\p{L}\p{N}]))"),
                           QRegularExpression::UseUnicodePropertiesOption),
        QRegularExpression(QStringLiteral(R"(^(?:[-*+>]\s+)?(?:\[[ xX]\]\s+)?)"),
                           QRegularExpression::UseUnicodePropertiesOption),
    };
    return patterns[index];
}

// --- binary property lists: just enough to read a dictionary of strings ---

class BinaryPlist
{
public:
    explicit BinaryPlist(const QByteArray& data) : m_data(data) {}

    std::optional<QString> stringForKey(const QString& wantedKey)
    {
        if (m_data.size() < 40 || !m_data.startsWith("bplist00"))
            return std::nullopt;
        const qsizetype trailer = m_data.size() - 32;
        m_offsetSize = quint8(m_data.at(trailer + 6));
        m_refSize = quint8(m_data.at(trailer + 7));
        const auto count = uint(trailer + 8, 8);
        const auto top = uint(trailer + 16, 8);
        m_tableOffset = uint(trailer + 24, 8).value_or(~quint64(0));
        if (!count || !top || m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return std::nullopt;
        m_objectCount = *count;
        const auto topOffset = objectOffset(*top);
        if (!topOffset)
            return std::nullopt;
        const quint8 marker = quint8(m_data.at(qsizetype(*topOffset)));
        if ((marker >> 4) != 0xD)
            return std::nullopt;
        quint64 position = *topOffset + 1;
        const auto entries = length(marker & 0x0F, position);
        if (!entries)
            return std::nullopt;
        for (quint64 i = 0; i < *entries; ++i) {
            const auto keyRef = uint(qsizetype(position + i * m_refSize), m_refSize);
            const auto valueRef = uint(qsizetype(position + (*entries + i) * m_refSize), m_refSize);
            if (!keyRef || !valueRef)
                return std::nullopt;
            if (string(*keyRef) == wantedKey)
                return string(*valueRef);
        }
        return std::nullopt;
    }

private:
    std::optional<quint64> uint(qsizetype at, int size) const
    {
        if (at < 0 || size < 1 || size > 8 || at + size > m_data.size())
            return std::nullopt;
        quint64 value = 0;
        for (int i = 0; i < size; ++i)
            value = (value << 8) | quint8(m_data.at(at + i));
        return value;
    }

    std::optional<quint64> objectOffset(quint64 ref) const
    {
        if (ref >= m_objectCount || m_tableOffset > quint64(m_data.size()))
            return std::nullopt;
        const auto offset = uint(qsizetype(m_tableOffset + ref * m_offsetSize), m_offsetSize);
        if (!offset || *offset >= quint64(m_data.size()))
            return std::nullopt;
        return offset;
    }

    // A length held in the marker's low nibble, or in the integer object that follows it.
    std::optional<quint64> length(int nibble, quint64& position) const
    {
        if (nibble != 0x0F)
            return quint64(nibble);
        if (position >= quint64(m_data.size()))
            return std::nullopt;
        const quint8 marker = quint8(m_data.at(qsizetype(position)));
        if ((marker >> 4) != 0x1 || (marker & 0x0F) > 3)
            return std::nullopt;
        const int size = 1 << (marker & 0x0F);
        const auto value = uint(qsizetype(position + 1), size);
        position += 1 + size;
        return value;
    }

    std::optional<QString> string(quint64 ref) const
    {
        const auto offset = objectOffset(ref);
        if (!offset)
            return std::nullopt;
        const quint8 marker = quint8(m_data.at(qsizetype(*offset)));
        quint64 position = *offset + 1;
        const auto size = length(marker & 0x0F, position);
        if (!size)
            return std::nullopt;
        if ((marker >> 4) == 0x5) {
            if (position + *size > quint64(m_data.size()))
                return std::nullopt;
            return QString::fromLatin1(m_data.mid(qsizetype(position), qsizetype(*size)));
        }
        if ((marker >> 4) == 0x6) {
            if (position + *size * 2 > quint64(m_data.size()))
                return std::nullopt;
            QString text;
            text.reserve(qsizetype(*size));
            for (quint64 i = 0; i < *size; ++i)
                text += QChar(ushort(*uint(qsizetype(position + i * 2), 2)));
            return text;
        }
        return std::nullopt;
    }

    const QByteArray& m_data;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_tableOffset = 0;
};

std::optional<QString> xmlPlistString(const QByteArray& data, const QString& wantedKey)
{
    QXmlStreamReader xml(data);
    int depth = 0;  // element depth, to read only the top dictionary's own entries
    bool sawTopDict = false;
    QString lastKey;
    bool expectValue = false;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            ++depth;
            const auto name = xml.name();
            if (depth == 1 && name != QLatin1String("plist"))
                return std::nullopt;
            if (depth == 2) {
                if (name != QLatin1String("dict") || sawTopDict)
                    return std::nullopt;
                sawTopDict = true;
                continue;
            }
            if (depth == 3) {
                if (name == QLatin1String("key")) {
                    lastKey = xml.readElementText();
                    --depth;
                    expectValue = true;
                    continue;
                }
                const bool wanted = expectValue && lastKey == wantedKey;
                expectValue = false;
                if (wanted) {
                    if (name != QLatin1String("string"))
                        return std::nullopt;
                    const QString value = xml.readElementText();
                    if (xml.hasError())
                        return std::nullopt;
                    return value;
                }
            }
        } else if (xml.isEndElement()) {
            --depth;
        }
    }
    return std::nullopt;
}

QString xmlEscaped(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QStringLiteral("&amp;"); break;
        case '<': out += QStringLiteral("&lt;"); break;
        case '>': out += QStringLiteral("&gt;"); break;
        default: out += c;
        }
    }
    return out;
}

std::optional<QMimeType> typeForExtension(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return std::nullopt;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("x.") + suffix, QMimeDatabase::MatchExtension);
    if (!type.isValid() || type.isDefault())
        return std::nullopt;
    return type;
}

QString standardized(const QString& path)
{
    return QDir::cleanPath(QDir::isAbsolutePath(path) ? path : QDir::current().absoluteFilePath(path));
}

}  // namespace

QString safeFilename(const QString& text, const QString& fallback)
{
    QString result = cleaned(text);
    if (result.isEmpty())
        result = cleaned(fallback);
    if (result.isEmpty())
        result = L(QStringLiteral("未命名"));
    return GraphemeText::prefix(result, kStemLimit);
}

QString plainWords(const QString& text)
{
    QString result = text;
    result.replace(pattern(0), QStringLiteral("\\1"));
    result.replace(pattern(1), QStringLiteral("\\1"));
    result.replace(pattern(2), QStringLiteral("\\1"));
    result.replace(pattern(3), QString());
    result.replace(pattern(4), QStringLiteral("\\1"));
    return trimmedBy(result, isSpaceOrTab);
}

QString textFileStem(const QString& line, const QString& fallback)
{
    qsizetype start = 0;
    while (start < line.size()
           && (line.at(start) == QLatin1Char('#') || line.at(start) == QLatin1Char(' ')
               || line.at(start) == QLatin1Char('\t')))
        ++start;
    QString rest = line.mid(start);
    const QRegularExpressionMatch marker = pattern(5).match(rest);
    if (marker.hasMatch())
        rest.remove(0, marker.capturedLength());
    const QString words = plainWords(rest);
    if (!words.isEmpty())
        return safeFilename(words, fallback);
    if (rest.contains(QLatin1String("![")))
        return L(QStringLiteral("图片"));
    return safeFilename(QString(), fallback);
}

QString uniqueURL(const QString& folder, const QString& filename)
{
    QString name = filename;
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        name = QStringLiteral("-");
    const QDir dir(folder);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    const bool hasExtension = dot > 0;
    const QString stem = hasExtension ? name.left(dot) : name;
    const QString extension = hasExtension ? name.mid(dot + 1) : QString();

    QString candidate = dir.filePath(name);
    for (qint64 n = 2; QFileInfo(candidate).exists() || QFileInfo(candidate).isSymLink(); ++n) {
        const QString numbered = stem + QLatin1Char(' ') + QString::number(n);
        candidate = dir.filePath(hasExtension ? numbered + QLatin1Char('.') + extension : numbered);
    }
    return candidate;
}

std::optional<QString> readWebloc(const QString& path)
{
    if (!isRegularFile(path))
        return std::nullopt;
    const DataFile::ReadResult file = DataFile::read(path);
    if (file.status != DataFile::ReadStatus::ok)
        return std::nullopt;
    const QString key = QStringLiteral("URL");
    if (file.bytes.startsWith("bplist"))
        return BinaryPlist(file.bytes).stringForKey(key);
    return xmlPlistString(file.bytes, key);
}

QByteArray weblocBytes(const QString& address)
{
    return QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                             "<plist version=\"1.0\">\n<dict>\n\t<key>URL</key>\n\t<string>")
           + xmlEscaped(address).toUtf8() + QByteArrayLiteral("</string>\n</dict>\n</plist>\n");
}

bool writeWebloc(const QString& address, const QString& path, QString* error)
{
    const DataFile::WriteResult result = DataFile::write(path, weblocBytes(address));
    if (!result.ok() && error)
        *error = result.error;
    return result.ok();
}

std::optional<QString> resolveBookmark(const QByteArray& data)
{
    const QString path = QString::fromUtf8(data);
    if (path.isEmpty() || !QDir::isAbsolutePath(path) || !QFileInfo::exists(path))
        return std::nullopt;
    return QDir::cleanPath(path);
}

bool statusOf(const QString& path, struct stat* status)
{
    if (const FileFacts* facts = FileFacts::current()) {
        if (const FileFacts::Fact* fact = facts->find(path)) {
            if (fact->found)
                *status = fact->status;
            return fact->found;
        }
    }
    return ::stat(QFile::encodeName(path).constData(), status) == 0;
}

bool exists(const QString& path)
{
    struct stat status {};
    return !path.isEmpty() && statusOf(path, &status);
}

std::optional<QDateTime> modificationDate(const QString& path)
{
    if (const FileFacts* facts = FileFacts::current()) {
        if (const FileFacts::Fact* fact = facts->find(path)) {
            // As QFileInfo reads it: the time to the millisecond, in local time.
            if (!fact->found)
                return std::nullopt;
            const qint64 ms = qint64(fact->status.st_mtim.tv_sec) * 1000 + fact->status.st_mtim.tv_nsec / 1'000'000;
            return QDateTime::fromMSecsSinceEpoch(ms);
        }
    }
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    const QDateTime date = info.lastModified();
    if (!date.isValid())
        return std::nullopt;
    return date;
}

std::optional<QString> resourceIdentifier(const QString& path)
{
    struct stat status {};
    if (!statusOf(path, &status))
        return std::nullopt;
    return QString::number(quint64(status.st_dev)) + QLatin1Char(':') + QString::number(quint64(status.st_ino));
}

std::optional<FileStamp> fileStamp(const QString& path)
{
    struct stat status {};
    if (!statusOf(path, &status))
        return std::nullopt;
    const qint64 ms = qint64(status.st_mtim.tv_sec) * 1000 + status.st_mtim.tv_nsec / 1'000'000;
    return FileStamp{
        .modified = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC),
        .size = qint64(status.st_size),
        .identity = QString::number(quint64(status.st_dev)) + QLatin1Char(':') + QString::number(quint64(status.st_ino)),
    };
}

bool isRegularFile(const QString& path)
{
    struct stat status {};
    return statusOf(path, &status) && S_ISREG(status.st_mode);
}

bool isEditableText(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.isEmpty())
        return false;
    if (suffix.toLower() == QLatin1String("md"))
        return true;
    const auto type = typeForExtension(path);
    if (!type)
        return false;
    // The MIME database files HTML under plain text, but an HTML file is a page to be shown,
    // not a note to be edited: it becomes a file card, whose face renders the page.
    if (type->inherits(QStringLiteral("text/html")))
        return false;
    return type->inherits(QStringLiteral("text/plain"));
}

bool isImage(const QString& path)
{
    const auto type = typeForExtension(path);
    return type && type->name().startsWith(QLatin1String("image/"));
}

QString descriptiveBody(const QString& path)
{
    const QFileInfo info(path);
    QStringList lines{info.fileName()};
    if (!info.exists())
        return lines.first();
    // Only a folder or a regular file may be looked into for its kind; anything else is named
    // from its extension, since reading it could block.
    const bool mayLookInside = info.isDir() || isRegularFile(path);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(
        info, mayLookInside ? QMimeDatabase::MatchDefault : QMimeDatabase::MatchExtension);
    if (type.isValid() && !type.comment().isEmpty())
        lines << type.comment();
    if (info.isFile())
        lines << QLocale().formattedDataSize(info.size(), 1, QLocale::DataSizeSIFormat);
    return lines.join(QLatin1Char('\n'));
}

bool isEphemeral(const QString& path)
{
    const QString standard = standardized(path);
    for (const char* part : {"/TemporaryItems/", "NSIRD_", "screencaptureui"}) {
        if (standard.contains(QLatin1String(part)))
            return true;
    }
    QStringList temporaryFolders{QDir::cleanPath(QDir::tempPath()), QStringLiteral("/tmp"), QStringLiteral("/var/tmp")};
    for (const QString& folder : temporaryFolders) {
        if (standard == folder || standard.startsWith(folder + QLatin1Char('/')))
            return true;
    }
    return false;
}

bool linkStaysInside(const QString& path, const std::optional<QString>& libraryRoot)
{
    const FileFacts* facts = FileFacts::current();
    const FileFacts::Fact* fact = facts ? facts->find(path) : nullptr;
    if (fact) {
        if (!fact->linkFound)
            return false;
        if (!fact->isLink)
            return true;
    } else {
        struct stat status {};
        if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
            return false;
        if (!S_ISLNK(status.st_mode))
            return true;
    }
    if (!libraryRoot)
        return false;
    const QString target = QFileInfo(path).canonicalFilePath();
    const QString root = QFileInfo(*libraryRoot).canonicalFilePath();
    if (target.isEmpty() || root.isEmpty())
        return false;
    return target.startsWith(root + QLatin1Char('/'));
}

QString resolvedPath(const QString& path)
{
    QString head = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    QString tail;
    while (true) {
        const QString canonical = QFileInfo(head).canonicalFilePath();
        if (!canonical.isEmpty())
            return tail.isEmpty() ? canonical : QDir::cleanPath(canonical + tail);
        const qsizetype slash = head.lastIndexOf(u'/');
        if (slash <= 0)
            return QDir::cleanPath(head + tail);
        tail.prepend(head.mid(slash));
        head.truncate(slash);
    }
}

bool staysInsideLibrary(const QString& path, const std::optional<QString>& libraryRoot)
{
    if (!libraryRoot || libraryRoot->isEmpty() || path.isEmpty())
        return false;
    const QString root = resolvedPath(*libraryRoot);
    const QString resolved = resolvedPath(path);
    return resolved.startsWith(root == u"/" ? root : root + u'/') && resolved.size() > root.size() + 1;
}

bool writeAtomically(const QString& path, const QByteArray& bytes)
{
    if (!QFileInfo(QFileInfo(path).absolutePath()).isDir())
        return false;
    return DataFile::write(path, bytes).ok();
}

bool removeItem(const QString& path)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isDir())
        return QFile::remove(path);
    return QDir(path).removeRecursively();
}

std::optional<QString> firstNonEmptyLine(const QString& text)
{
    for (const QString& line : text.split(u'\n', Qt::SkipEmptyParts))
        return line;
    return std::nullopt;
}

}  // namespace tivorel::FileWorkspaceSupport
