// Reading the export files people bring: a browser's bookmark file and the conversation exports
// of two chat services, bare or zipped, and the names and notes made from them.
#include "app/Localization.h"
#include "store/capture/PourIn.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QDir>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include <gtest/gtest.h>

#include <variant>

namespace tivorel {
namespace {

using PourIn::Bookmark;

bool writeZip(const QString& path, const QString& entry, const QByteArray& bytes)
{
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdCreate))
        return false;
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(entry)))
        return false;
    const bool written = file.write(bytes) == bytes.size();
    file.close();
    zip.close();
    return written;
}

QDateTime utc(qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); }

TEST(PourIn, ABookmarkFileGivesItsWebBookmarksWithTheirFolders)
{
    const QString html = QStringLiteral(
        "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<title>Bookmarks</title>\n<dl><p>\n"
        "  <dt><a href=\"https://top.example/\" add_date=\"1700000000\">Top &amp; first</a>\n"
        "  <dt><h3>Bookmarks Bar</h3>\n  <dl><p>\n"
        "    <dt><H3>Work</H3>\n    <DL><p>\n"
        "      <DT><A HREF=\"https://work.example/a\" ADD_DATE=\"1700000000000\">A &amp;lt; B</A>\n"
        "      <DT><A HREF=\"javascript:alert(1)\">Script</A>\n"
        "      <DT><A HREF=\"file:///etc/passwd\">Local</A>\n"
        "    </DL><p>\n"
        "    <DT><A HREF=\"http://bar.example\" ADD_DATE=\"0\">Back in the bar</A>\n"
        "  </DL><p>\n</dl>\n");
    const QList<Bookmark> found = PourIn::bookmarks(html);
    const QList<Bookmark> expected = {
        {QStringLiteral("https://top.example/"), QStringLiteral("Top & first"), utc(1700000000), {}},
        {QStringLiteral("https://work.example/a"), QStringLiteral("A &lt; B"), utc(1700000000),
         {QStringLiteral("Bookmarks Bar"), QStringLiteral("Work")}},
        {QStringLiteral("http://bar.example"), QStringLiteral("Back in the bar"), std::nullopt,
         {QStringLiteral("Bookmarks Bar")}},
    };
    EXPECT_EQ(found, expected);
}

TEST(PourIn, BookmarkDates)
{
    struct Case
    {
        const char* text;
        std::optional<QDateTime> date;
    };
    const Case cases[] = {
        {"1700000000", utc(1700000000)},
        {"1700000000000", utc(1700000000)},
        {"1700000000000000", utc(1700000000)},
        {" 1700000000\t", utc(1700000000)},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"soon", std::nullopt},
        {"inf", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PourIn::dateFromEpoch(QString::fromLatin1(c.text)), c.date) << c.text;
}

TEST(PourIn, ChatExportsGiveTheirLastQuestionAndAnswer)
{
    // The current branch runs root -> q1 -> a1 -> q2 -> a2; an edited question q1b was left.
    const QByteArray chatGPT = R"([
      {"title": "Soup", "update_time": 1700000100, "current_node": "a2", "mapping": {
        "root": {"message": null},
        "q1": {"parent": "root", "message": {"author": {"role": "user"}, "content": {"parts": ["First?"]}}},
        "q1b": {"parent": "root", "message": {"author": {"role": "user"}, "content": {"parts": ["Abandoned?"]}}},
        "a1": {"parent": "q1", "message": {"author": {"role": "assistant"}, "content": {"parts": ["One."]}}},
        "q2": {"parent": "a1", "message": {"author": {"role": "user"}, "content": {"parts": ["Second", "question?"]}}},
        "a2": {"parent": "q2", "message": {"author": {"role": "assistant"}, "content": {"parts": ["Two."]}}}}},
      {"title": "Only answers", "current_node": "x", "mapping": {
        "x": {"message": {"author": {"role": "assistant"}, "content": {"parts": ["Hello"]}}}}},
      {"title": "No current node", "mapping": {}}
    ])";
    const std::optional<QList<PourIn::Conversation>> fromChatGPT = PourIn::chatGPTConversations(chatGPT);
    ASSERT_TRUE(fromChatGPT);
    ASSERT_EQ(fromChatGPT->size(), 1);
    EXPECT_EQ(fromChatGPT->first(), (PourIn::Conversation{QStringLiteral("Soup"), utc(1700000100),
                                                          QStringLiteral("Second\nquestion?"), QStringLiteral("Two.")}));
    EXPECT_FALSE(PourIn::claudeConversations(chatGPT));

    const QByteArray claude = R"([
      {"name": "", "updated_at": "2024-03-01T10:00:00.123Z", "chat_messages": [
        {"sender": "human", "text": "What should I plant in March in a small garden?"},
        {"sender": "assistant", "text": "", "content": [{"text": "Peas"}, {"text": "and beans."}]}]}
    ])";
    const std::optional<QList<PourIn::Conversation>> fromClaude = PourIn::claudeConversations(claude);
    ASSERT_TRUE(fromClaude);
    ASSERT_EQ(fromClaude->size(), 1);
    EXPECT_EQ(fromClaude->first().title, QStringLiteral("What should I plant in March i"));
    EXPECT_EQ(fromClaude->first().lastAnswer, QStringLiteral("Peas\nand beans."));
    EXPECT_EQ(fromClaude->first().at, QDateTime(QDate(2024, 3, 1), QTime(10, 0, 0, 123), Qt::UTC));

    // A single object is no export.
    EXPECT_FALSE(PourIn::chatGPTConversations(R"({"mapping": {}})"));
}

TEST(PourIn, FilesAreRecognisedByWhatTheyHold)
{
    test::TempStorage storage;
    const QString dir = storage.filePath(QStringLiteral("exports"));
    QDir().mkpath(dir);
    const QByteArray chat = R"([{"title": "T", "current_node": "q", "mapping": {
        "q": {"message": {"author": {"role": "user"}, "content": {"parts": ["Q?"]}}}}}])";
    ASSERT_TRUE(test::writeFile(dir + QStringLiteral("/bookmarks.html"),
                                "<!DOCTYPE NETSCAPE-Bookmark-file-1><DL><DT><A HREF=\"https://a.example\">A</A></DL>"));
    ASSERT_TRUE(test::writeFile(dir + QStringLiteral("/page.html"), "<html><a href=\"https://a.example\">A</a></html>"));
    ASSERT_TRUE(test::writeFile(dir + QStringLiteral("/conversations.json"), chat));
    ASSERT_TRUE(test::writeFile(dir + QStringLiteral("/other.json"), R"({"name": "settings"})"));
    ASSERT_TRUE(writeZip(dir + QStringLiteral("/export.zip"), QStringLiteral("data-2024/conversations.json"), chat));
    ASSERT_TRUE(writeZip(dir + QStringLiteral("/photos.zip"), QStringLiteral("photo.json"), chat));
    ASSERT_TRUE(writeZip(dir + QStringLiteral("/lookalike.zip"), QStringLiteral("my-conversations.json"), chat));

    struct Case
    {
        const char* file;
        bool recognised;
    };
    const Case cases[] = {
        {"bookmarks.html", true}, {"page.html", false},   {"conversations.json", true}, {"other.json", false},
        {"export.zip", true},     {"photos.zip", false},  {"lookalike.zip", false},
    };
    for (const Case& c : cases) {
        const QString path = dir + QLatin1Char('/') + QLatin1String(c.file);
        EXPECT_EQ(PourIn::looksLikeExport(path), c.recognised) << c.file;
        EXPECT_EQ(PourIn::read(path).has_value(), c.recognised) << c.file;
    }
    const std::optional<PourIn::Export> zipped = PourIn::read(dir + QStringLiteral("/export.zip"));
    ASSERT_TRUE(zipped && std::holds_alternative<PourIn::Conversations>(*zipped));
    EXPECT_EQ(std::get<PourIn::Conversations>(*zipped).conversations.first().lastQuestion, QStringLiteral("Q?"));
}

TEST(PourIn, OpeningsNotesAndFileNames)
{
    const QString p250 = QString(250, u'x');
    EXPECT_EQ(PourIn::opening(QString(2000, u'a'), 600), QString(600, u'a') + QStringLiteral("…"));
    EXPECT_EQ(PourIn::opening(QString(1000, u'a'), 600), QString(1000, u'a'));
    EXPECT_EQ(PourIn::opening(p250 + QStringLiteral("\n\n") + p250 + QStringLiteral("\n\n \n\n") + p250, 600),
              p250 + QStringLiteral("\n\n") + p250);

    const PourIn::Conversation asked{QStringLiteral("Soup"), std::nullopt, QStringLiteral("How?"), QString()};
    EXPECT_EQ(PourIn::note(asked, PourIn::Source::claude), QStringLiteral("# Soup\n\n") + L("我问：") + QStringLiteral("How?"));
    PourIn::Conversation answered = asked;
    answered.lastAnswer = QStringLiteral("Slowly.");
    EXPECT_EQ(PourIn::note(answered, PourIn::Source::chatGPT),
              QStringLiteral("# Soup\n\n") + L("我问：") + QStringLiteral("How?\n\n") + L("%@ 答：", QStringLiteral("ChatGPT"))
                  + QStringLiteral("\n\nSlowly."));

    EXPECT_EQ(PourIn::fileSafe(QStringLiteral(" .a/b:c\\d\te. ")), QStringLiteral("a-b-c-d-e"));
    EXPECT_EQ(PourIn::fileSafe(QStringLiteral(" .. . ")), L("未命名"));
    EXPECT_EQ(PourIn::decodeEntities(QStringLiteral("&amp;lt; &#39;x&#x27; &#64;")), QStringLiteral("&lt; 'x' &#64;"));
}

}  // namespace
}  // namespace tivorel
