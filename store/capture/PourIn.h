#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// Readers of the export files people bring from elsewhere: a browser's bookmark file (the
// Netscape bookmark HTML every browser writes) and the conversation exports of two chat
// services (conversations.json, bare or inside the service's zip archive). They only read:
// no message, no file written, safe on any thread.
namespace tivorel::PourIn {

enum class Source { bookmarks, chatGPT, claude };

// The name of the canvas a source pours into ("书签" is looked up in the interface language).
QString canvasName(Source source);

struct Bookmark
{
    QString url;
    QString title;
    std::optional<QDateTime> added;
    QStringList folders;  // outermost first

    bool operator==(const Bookmark&) const = default;
};

struct Conversation
{
    QString title;
    std::optional<QDateTime> at;
    QString lastQuestion;
    QString lastAnswer;

    bool operator==(const Conversation&) const = default;
};

struct Conversations
{
    Source source = Source::chatGPT;
    QList<Conversation> conversations;
};

using Export = std::variant<QList<Bookmark>, Conversations>;

// The most a conversations.json taken out of an archive may hold once unpacked.
inline constexpr qint64 kConversationsLimit = 512LL * 1024 * 1024;

// What the file holds, by its extension: html/htm a bookmark file, json a conversation export,
// zip an archive holding one; none for anything not recognised.
std::optional<Export> read(const QString& path);

// Whether the file is worth offering to read(): a bookmark file by its first lines, a JSON file
// that starts as a conversation export, or an archive holding conversations.json. Cheap: reads
// only the beginning of the file or the archive's list of names.
bool looksLikeExport(const QString& path);

QList<Bookmark> bookmarks(const QString& html);
std::optional<QList<Conversation>> chatGPTConversations(const QByteArray& json);
std::optional<QList<Conversation>> claudeConversations(const QByteArray& json);

// Whether the zip archive holds a conversations.json, at its top or in a folder.
bool zipHoldsConversations(const QString& path);
// The bytes of the archive's conversations.json, read in memory; none when it has none, it
// cannot be read, or it is larger than the limit.
std::optional<QByteArray> conversationsFile(const QString& zipPath);

// Seconds (or milliseconds, or microseconds) since 1970 as written in a bookmark file.
std::optional<QDateTime> dateFromEpoch(const QString& text);
QString decodeEntities(const QString& text);

// The Markdown note of a conversation card.
QString note(const Conversation& conversation, Source source);
// The opening paragraphs of a text, about `limit` characters.
QString opening(const QString& text, int limit);
// A title made usable as a file name.
QString fileSafe(const QString& name);

}  // namespace tivorel::PourIn
