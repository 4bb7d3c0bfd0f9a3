#include "store/capture/PourIn.h"

#include "app/Localization.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTimeZone>
#include <QUrl>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace tivorel::PourIn {

namespace {

const QString conversationsName = QStringLiteral("conversations.json");

bool namesConversations(const QString& entry)
{
    return entry == conversationsName || entry.endsWith(QLatin1Char('/') + conversationsName);
}

QString trimmedLines(const QString& text) { return text.trimmed(); }

std::optional<QList<Conversation>> conversationsOf(const QByteArray& json, const QString& marker,
                                                   const std::function<std::optional<Conversation>(const QJsonObject&)>& read)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray list = document.array();
    if (!std::all_of(list.begin(), list.end(), [](const QJsonValue& v) { return v.isObject(); }))
        return std::nullopt;
    if (std::none_of(list.begin(), list.end(), [&](const QJsonValue& v) { return v.toObject().contains(marker); }))
        return std::nullopt;
    QList<Conversation> out;
    for (const QJsonValue& value : list)
        if (std::optional<Conversation> conversation = read(value.toObject()))
            out.append(*conversation);
    return out;
}

struct Message
{
    QString text;
    bool fromPerson = false;
};

std::optional<Conversation> summarised(const std::optional<QString>& title, const std::optional<QDateTime>& at,
                                       const QList<Message>& messages)
{
    const auto question = std::find_if(messages.crbegin(), messages.crend(), [](const Message& m) { return m.fromPerson; });
    if (question == messages.crend())
        return std::nullopt;
    const auto answer = std::find_if(messages.crbegin(), messages.crend(), [](const Message& m) { return !m.fromPerson; });
    Conversation conversation;
    conversation.lastQuestion = question->text;
    conversation.lastAnswer = answer == messages.crend() ? QString() : answer->text;
    conversation.title = trimmedLines(title.value_or(QString()));
    if (conversation.title.isEmpty())
        conversation.title = conversation.lastQuestion.left(30);
    conversation.at = at;
    return conversation;
}

std::optional<Conversation> chatGPTConversation(const QJsonObject& object)
{
    const QJsonValue mappingValue = object.value(QLatin1String("mapping"));
    if (!mappingValue.isObject())
        return std::nullopt;
    const QJsonObject mapping = mappingValue.toObject();
    for (auto it = mapping.begin(); it != mapping.end(); ++it)
        if (!it.value().isObject())
            return std::nullopt;
    QList<Message> messages;
    const QJsonValue current = object.value(QLatin1String("current_node"));
    if (current.isString()) {
        QSet<QString> visited;
        QString node = current.toString();
        while (!visited.contains(node) && mapping.contains(node)) {
            visited.insert(node);
            const QJsonObject entry = mapping.value(node).toObject();
            const QJsonObject message = entry.value(QLatin1String("message")).toObject();
            const QJsonValue role = message.value(QLatin1String("author")).toObject().value(QLatin1String("role"));
            if (role.isString()) {
                QStringList parts;
                for (const QJsonValue& part : message.value(QLatin1String("content")).toObject().value(QLatin1String("parts")).toArray())
                    if (part.isString())
                        parts << part.toString();
                const QString text = trimmedLines(parts.join(QLatin1Char('\n')));
                if (!text.isEmpty())
                    messages.append({text, role.toString() == u"user"});
            }
            const QJsonValue parent = entry.value(QLatin1String("parent"));
            if (!parent.isString())
                break;
            node = parent.toString();
        }
        std::reverse(messages.begin(), messages.end());
    }
    std::optional<QDateTime> at;
    for (const char* key : {"update_time", "create_time"}) {
        const QJsonValue time = object.value(QLatin1String(key));
        if (time.isDouble()) {
            at = QDateTime::fromMSecsSinceEpoch(qint64(std::llround(time.toDouble() * 1000)), Qt::UTC);
            break;
        }
    }
    const QJsonValue title = object.value(QLatin1String("title"));
    return summarised(title.isString() ? std::optional(title.toString()) : std::nullopt, at, messages);
}

std::optional<QDateTime> internetDate(const QString& text)
{
    QDateTime date = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(text, Qt::ISODate);
    return date.isValid() ? std::optional(date) : std::nullopt;
}

std::optional<Conversation> claudeConversation(const QJsonObject& object)
{
    const QJsonValue list = object.value(QLatin1String("chat_messages"));
    if (!list.isArray())
        return std::nullopt;
    const QJsonArray items = list.toArray();
    if (!std::all_of(items.begin(), items.end(), [](const QJsonValue& v) { return v.isObject(); }))
        return std::nullopt;
    QList<Message> messages;
    for (const QJsonValue& value : items) {
        const QJsonObject message = value.toObject();
        const QJsonValue sender = message.value(QLatin1String("sender"));
        if (!sender.isString())
            continue;
        QString text = message.value(QLatin1String("text")).toString();
        if (text.isEmpty()) {
            QStringList parts;
            for (const QJsonValue& part : message.value(QLatin1String("content")).toArray()) {
                const QJsonValue partText = part.toObject().value(QLatin1String("text"));
                if (partText.isString())
                    parts << partText.toString();
            }
            text = parts.join(QLatin1Char('\n'));
        }
        text = trimmedLines(text);
        if (!text.isEmpty())
            messages.append({text, sender.toString() == u"human"});
    }
    std::optional<QDateTime> at;
    for (const char* key : {"updated_at", "created_at"}) {
        const QJsonValue time = object.value(QLatin1String(key));
        if (time.isString()) {
            at = internetDate(time.toString());
            break;
        }
    }
    const QJsonValue name = object.value(QLatin1String("name"));
    return summarised(name.isString() ? std::optional(name.toString()) : std::nullopt, at, messages);
}

std::optional<Export> conversationsExport(const QByteArray& json)
{
    if (std::optional<QList<Conversation>> found = chatGPTConversations(json))
        return Conversations{Source::chatGPT, *found};
    if (std::optional<QList<Conversation>> found = claudeConversations(json))
        return Conversations{Source::claude, *found};
    return std::nullopt;
}

std::optional<QString> bookmarkText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    return text;
}

bool carriesBookmarkMarker(const QString& text)
{
    return text.left(400).contains(QLatin1String("NETSCAPE-Bookmark-file-1"), Qt::CaseInsensitive);
}

}  // namespace

QString canvasName(Source source)
{
    switch (source) {
    case Source::bookmarks:
        return L("书签");
    case Source::chatGPT:
        return QStringLiteral("ChatGPT");
    case Source::claude:
        return QStringLiteral("Claude");
    }
    return {};
}

std::optional<Export> read(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"html" || extension == u"htm") {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        const std::optional<QString> text = bookmarkText(file.readAll());
        if (!text || !carriesBookmarkMarker(*text))
            return std::nullopt;
        return bookmarks(*text);
    }
    if (extension == u"json") {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return conversationsExport(file.readAll());
    }
    if (extension == u"zip") {
        const std::optional<QByteArray> json = conversationsFile(path);
        return json ? conversationsExport(*json) : std::nullopt;
    }
    return std::nullopt;
}

bool looksLikeExport(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == u"zip")
        return zipHoldsConversations(path);
    if (extension != u"html" && extension != u"htm" && extension != u"json")
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray start = file.read(64 * 1024);
    if (extension != u"json")
        return carriesBookmarkMarker(bookmarkText(start).value_or(QString()));
    const QByteArray trimmed = start.trimmed();
    return trimmed.startsWith('[') && (start.contains("\"mapping\"") || start.contains("\"chat_messages\""));
}

QList<Bookmark> bookmarks(const QString& html)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)(DL|H3|A)\\b([^>]*)>([^<]*)"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression href(QStringLiteral("\\bHREF\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression added(QStringLiteral("\\bADD_DATE\\s*=\\s*\"([^\"]*)\""),
                                          QRegularExpression::CaseInsensitiveOption);
    QList<Bookmark> out;
    QStringList folders;
    std::optional<QString> pending;
    for (auto it = tag.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const bool closing = match.capturedView(1) == u"/";
        const QString name = match.captured(2).toUpper();
        const QString attributes = match.captured(3);
        const QString text = decodeEntities(match.captured(4)).trimmed();
        if (closing) {
            if (name == u"DL" && !folders.isEmpty())
                folders.removeLast();
            continue;
        }
        if (name == u"H3") {
            pending = text;
        } else if (name == u"DL") {
            if (pending) {
                folders.append(*pending);
                pending.reset();
            } else if (!out.isEmpty() || !folders.isEmpty()) {
                folders.append(QString());
            }
        } else {
            const QRegularExpressionMatch address = href.match(attributes);
            if (!address.hasMatch())
                continue;
            const QString url = decodeEntities(address.captured(1));
            const QString scheme = QUrl(url).scheme().toLower();
            if (scheme != u"http" && scheme != u"https")
                continue;
            Bookmark bookmark{.url = url, .title = text};
            const QRegularExpressionMatch date = added.match(attributes);
            if (date.hasMatch())
                bookmark.added = dateFromEpoch(decodeEntities(date.captured(1)));
            for (const QString& folder : std::as_const(folders))
                if (!folder.isEmpty())
                    bookmark.folders << folder;
            out.append(bookmark);
        }
    }
    return out;
}

std::optional<QList<Conversation>> chatGPTConversations(const QByteArray& json)
{
    return conversationsOf(json, QStringLiteral("mapping"), chatGPTConversation);
}

std::optional<QList<Conversation>> claudeConversations(const QByteArray& json)
{
    return conversationsOf(json, QStringLiteral("chat_messages"), claudeConversation);
}

bool zipHoldsConversations(const QString& path)
{
    if (QFileInfo(path).suffix().toLower() != u"zip")
        return false;
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    const QStringList names = zip.getFileNameList();
    return std::any_of(names.cbegin(), names.cend(), namesConversations);
}

std::optional<QByteArray> conversationsFile(const QString& zipPath)
{
    QuaZip zip(zipPath);
    if (!zip.open(QuaZip::mdUnzip))
        return std::nullopt;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFileInfo64 info;
        if (!zip.getCurrentFileInfo(&info) || !namesConversations(info.name))
            continue;
        if (info.uncompressedSize > quint64(kConversationsLimit))
            return std::nullopt;
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        // The stated size may lie; never read past the limit whatever it says.
        const QByteArray bytes = file.read(kConversationsLimit + 1);
        const bool whole = file.getZipError() == UNZ_OK && bytes.size() <= kConversationsLimit;
        file.close();
        if (!whole || file.getZipError() != UNZ_OK)
            return std::nullopt;
        return bytes;
    }
    return std::nullopt;
}

std::optional<QDateTime> dateFromEpoch(const QString& text)
{
    bool ok = false;
    double seconds = QLocale::c().toDouble(text.trimmed(), &ok);
    // An infinite number never comes down to seconds; it is no date.
    if (!ok || !std::isfinite(seconds) || seconds <= 0)
        return std::nullopt;
    while (seconds > 10'000'000'000.0)
        seconds /= 1000;
    return QDateTime::fromMSecsSinceEpoch(qint64(std::llround(seconds * 1000)), Qt::UTC);
}

QString decodeEntities(const QString& text)
{
    if (!text.contains(QLatin1Char('&')))
        return text;
    QString out = text;
    out.replace(QLatin1String("&lt;"), QLatin1String("<"))
        .replace(QLatin1String("&gt;"), QLatin1String(">"))
        .replace(QLatin1String("&quot;"), QLatin1String("\""))
        .replace(QLatin1String("&#39;"), QLatin1String("'"))
        .replace(QLatin1String("&#x27;"), QLatin1String("'"))
        .replace(QLatin1String("&nbsp;"), QLatin1String(" "))
        .replace(QLatin1String("&amp;"), QLatin1String("&"));
    return out;
}

QString note(const Conversation& conversation, Source source)
{
    QStringList lines{QStringLiteral("# ") + conversation.title, QString(), L("我问：") + conversation.lastQuestion};
    if (!conversation.lastAnswer.isEmpty())
        lines << QString() << L("%@ 答：", canvasName(source)) << QString() << opening(conversation.lastAnswer, 600);
    return lines.join(QLatin1Char('\n'));
}

QString opening(const QString& text, int limit)
{
    QStringList taken;
    qsizetype count = 0;
    for (const QString& paragraph : text.split(QStringLiteral("\n\n"))) {
        if (paragraph.trimmed().isEmpty())
            continue;
        if (!taken.isEmpty() && count + paragraph.size() > limit)
            break;
        taken << paragraph;
        count += paragraph.size();
        if (count >= limit)
            break;
    }
    const QString joined = taken.join(QStringLiteral("\n\n"));
    return joined.size() <= 2 * limit ? joined : joined.left(limit) + QStringLiteral("…");
}

QString fileSafe(const QString& name)
{
    QString safe = name;
    for (QChar c : {u'/', u'\\', u':', u'\n', u'\r', u'\t'})
        safe.replace(c, QLatin1Char('-'));
    qsizetype start = 0;
    qsizetype end = safe.size();
    const auto trimmable = [](QChar c) { return c.isSpace() || c == u'.'; };
    while (start < end && trimmable(safe.at(start)))
        ++start;
    while (end > start && trimmable(safe.at(end - 1)))
        --end;
    safe = safe.mid(start, end - start);
    return safe.isEmpty() ? L("未命名") : safe;
}

}  // namespace tivorel::PourIn
