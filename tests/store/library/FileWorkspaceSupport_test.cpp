#include "store/library/FileWorkspaceSupport.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tivorel;
namespace fws = tivorel::FileWorkspaceSupport;

namespace {

void touch(const QString& path, const QByteArray& bytes = {})
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

TEST(FileWorkspaceSupport, SafeFilename)
{
    struct Case
    {
        const char* text;
        const char* fallback;
        QString expected;
    };
    const Case cases[] = {
        {"Q3: plan/budget", "x", QStringLiteral("Q3- plan-budget")},
        {"   /   ", "x", QStringLiteral("-")},
        {"", "Web link", QStringLiteral("Web link")},
        {":/\n", "fallback", QStringLiteral("fallback")},
        {"tab\tstays", "x", QStringLiteral("tab-stays")},
        // Never a hidden name, "." or "..", never a separator, the fallback cleaned as well.
        {"..", "x", QStringLiteral("x")},
        {".", "x", QStringLiteral("x")},
        {"../../etc/passwd", "x", QStringLiteral("-..-etc-passwd")},
        {".hidden", "x", QStringLiteral("hidden")},
        {". .. config", "x", QStringLiteral("config")},
        {"", "../up/and:away", QStringLiteral("-up-and-away")},
        {"", "..", QString()},  // both empty once cleaned: a neutral name follows
    };
    for (const Case& c : cases) {
        const QString result = fws::safeFilename(QString::fromUtf8(c.text), QString::fromUtf8(c.fallback));
        if (!c.expected.isEmpty()) {
            EXPECT_EQ(result, c.expected) << c.text << " gave " << qPrintable(result);
        }
        EXPECT_FALSE(result.isEmpty()) << c.text;
        EXPECT_FALSE(result.startsWith(QLatin1Char('.'))) << c.text;
        EXPECT_FALSE(result.contains(QLatin1Char('/'))) << c.text;
    }
}

TEST(FileWorkspaceSupport, SafeFilenameCountsCharactersNotBytes)
{
    EXPECT_EQ(fws::safeFilename(QString(100, QLatin1Char('a')), {}), QString(80, QLatin1Char('a')));
    const QString han = QString(100, QChar(0x5B57));
    EXPECT_EQ(fws::safeFilename(han, {}), QString(80, QChar(0x5B57)));
    // An emoji with a skin-tone modifier is one character: 81 of them cut to 80 whole ones.
    QString emoji;
    for (int i = 0; i < 81; ++i)
        emoji += QStringLiteral("\U0001F44D\U0001F3FD");
    EXPECT_EQ(fws::safeFilename(emoji, {}), emoji.left(emoji.size() - 4));
    EXPECT_EQ(fws::safeFilename(QString(), QString(90, QLatin1Char('f'))), QString(80, QLatin1Char('f')));
}

TEST(FileWorkspaceSupport, TextFileStem)
{
    struct Case
    {
        const char* line;
        const char* expected;
    };
    const Case cases[] = {
        {"- [x] Buy **milk**", "Buy milk"},
        {"## [Site](https://example.com) notes", "Site notes"},
        {"<https://example.com/a/b>", "https-example.com-a-b"},
        {"snake_case_name", "snake_case_name"},
        {"a _word_ here", "a word here"},
        {"> quoted ~~old~~ ==new==", "quoted old new"},
        {"###", "fallback"},
        {"", "fallback"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fws::textFileStem(QString::fromUtf8(c.line), QStringLiteral("fallback")), QString::fromUtf8(c.expected))
            << c.line;
    // A line that held only an image names the file after a picture.
    const QString imageOnly = fws::textFileStem(QStringLiteral("![](pic.png)"), QStringLiteral("fallback"));
    EXPECT_NE(imageOnly, QStringLiteral("fallback"));
    EXPECT_FALSE(imageOnly.isEmpty());
}

TEST(FileWorkspaceSupport, UniqueURLNumbersTakenNamesAndStaysInItsFolder)
{
    test::TempStorage storage;
    const QDir dir(storage.path());
    touch(dir.filePath(QStringLiteral("note.md")));
    touch(dir.filePath(QStringLiteral("note 2.md")));
    touch(dir.filePath(QStringLiteral("README")));
    touch(dir.filePath(QStringLiteral("archive.tar.gz")));
    dir.mkdir(QStringLiteral("folder.md"));

    EXPECT_EQ(fws::uniqueURL(dir.path(), QStringLiteral("note.md")), dir.filePath(QStringLiteral("note 3.md")));
    EXPECT_EQ(fws::uniqueURL(dir.path(), QStringLiteral("README")), dir.filePath(QStringLiteral("README 2")));
    EXPECT_EQ(fws::uniqueURL(dir.path(), QStringLiteral("archive.tar.gz")), dir.filePath(QStringLiteral("archive.tar 2.gz")));
    EXPECT_EQ(fws::uniqueURL(dir.path(), QStringLiteral("folder.md")), dir.filePath(QStringLiteral("folder 2.md")));
    EXPECT_EQ(fws::uniqueURL(dir.path(), QStringLiteral(".env")), dir.filePath(QStringLiteral(".env")));
    for (const char* escaping : {"..", "../x.md", "a/../../b"}) {
        const QString result = fws::uniqueURL(dir.path(), QString::fromLatin1(escaping));
        EXPECT_EQ(QFileInfo(result).absolutePath(), dir.path()) << escaping;
    }
}

TEST(FileWorkspaceSupport, WeblocRoundTripsAndReadsBinaryPropertyLists)
{
    test::TempStorage storage;
    const QString path = QDir(storage.path()).filePath(QStringLiteral("link.webloc"));
    const QString address = QStringLiteral("https://example.com/?a=1&b=<2>");
    ASSERT_TRUE(fws::writeWebloc(address, path));
    EXPECT_EQ(fws::readWebloc(path), address);

    // bplist00 with { "URL": "https://x.org" }: a dict, an ASCII key and an ASCII value.
    QByteArray binary("bplist00");
    binary += QByteArray::fromHex("d10102");  // dict of 1: key ref 1, value ref 2
    binary += QByteArray::fromHex("53") + "URL";
    binary += QByteArray::fromHex("5d") + "https://x.org";
    const int offsetTable = binary.size();
    binary += QByteArray::fromHex("08") + QByteArray::fromHex("0b") + QByteArray::fromHex("0f");
    QByteArray trailer(32, '\0');
    trailer[6] = 1;   // offset size
    trailer[7] = 1;   // reference size
    trailer[15] = 3;  // objects
    trailer[23] = 0;  // top object
    trailer[31] = char(offsetTable);
    binary += trailer;
    const QString binaryPath = QDir(storage.path()).filePath(QStringLiteral("binary.webloc"));
    touch(binaryPath, binary);
    EXPECT_EQ(fws::readWebloc(binaryPath), QStringLiteral("https://x.org"));

    const QString numberPath = QDir(storage.path()).filePath(QStringLiteral("number.webloc"));
    touch(numberPath, "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>URL</key><integer>3</integer></dict></plist>");
    EXPECT_FALSE(fws::readWebloc(numberPath).has_value());
    const QString truncated = QDir(storage.path()).filePath(QStringLiteral("cut.webloc"));
    touch(truncated, binary.left(binary.size() - 5));
    EXPECT_FALSE(fws::readWebloc(truncated).has_value());
    EXPECT_FALSE(fws::readWebloc(QDir(storage.path()).filePath(QStringLiteral("missing.webloc"))).has_value());
}

TEST(FileWorkspaceSupport, FileFacts)
{
    test::TempStorage storage;
    const QDir dir(storage.path());
    touch(dir.filePath(QStringLiteral("a.txt")), "hello");
    const auto before = fws::resourceIdentifier(dir.filePath(QStringLiteral("a.txt")));
    ASSERT_TRUE(before.has_value());
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("a.txt")), dir.filePath(QStringLiteral("b.txt"))));
    EXPECT_EQ(fws::resourceIdentifier(dir.filePath(QStringLiteral("b.txt"))), before) << "identity survives a rename";
    EXPECT_FALSE(fws::resourceIdentifier(dir.filePath(QStringLiteral("a.txt"))).has_value());
    EXPECT_TRUE(fws::modificationDate(dir.filePath(QStringLiteral("b.txt"))).has_value());

    EXPECT_TRUE(fws::isEditableText(QStringLiteral("/x/NOTES.MD")));
    EXPECT_TRUE(fws::isEditableText(QStringLiteral("/x/a.txt")));
    EXPECT_TRUE(fws::isEditableText(QStringLiteral("/x/a.csv")));
    EXPECT_FALSE(fws::isEditableText(QStringLiteral("/x/README")));
    EXPECT_FALSE(fws::isEditableText(QStringLiteral("/x/a.png")));
    for (const char* page : {"/x/a.html", "/x/a.HTM", "/x/index.htm"})
        EXPECT_FALSE(fws::isEditableText(QString::fromLatin1(page))) << page << " is a page, not a note";
    EXPECT_TRUE(fws::isImage(QStringLiteral("/x/a.PNG")));
    EXPECT_FALSE(fws::isImage(QStringLiteral("/x/a.pdf")));

    const QStringList body = fws::descriptiveBody(dir.filePath(QStringLiteral("b.txt"))).split(QLatin1Char('\n'));
    ASSERT_EQ(body.size(), 3);
    EXPECT_EQ(body.first(), QStringLiteral("b.txt"));
    EXPECT_EQ(fws::descriptiveBody(dir.filePath(QStringLiteral("gone.bin"))), QStringLiteral("gone.bin"));
}

TEST(FileWorkspaceSupport, OnlyRegularFilesCountAsFilesLinksFollowed)
{
    test::TempStorage storage;
    const QDir dir(storage.path());
    touch(dir.filePath(QStringLiteral("note.md")), "words");
    ASSERT_TRUE(dir.mkpath(QStringLiteral("folder")));
    ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath(QStringLiteral("pipe.md"))).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("note.md")), dir.filePath(QStringLiteral("to-note.md"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("pipe.md")), dir.filePath(QStringLiteral("to-pipe.md"))));
    ASSERT_TRUE(QFile::link(dir.filePath(QStringLiteral("gone.md")), dir.filePath(QStringLiteral("dangling.md"))));
    const struct
    {
        const char* name;
        bool regular;
    } cases[] = {
        {"note.md", true},     {"to-note.md", true},   {"folder", false},  {"pipe.md", false},
        {"to-pipe.md", false}, {"dangling.md", false}, {"gone.md", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fws::isRegularFile(dir.filePath(QString::fromLatin1(c.name))), c.regular) << c.name;
}

TEST(FileWorkspaceSupport, EphemeralPlaces)
{
    EXPECT_TRUE(fws::isEphemeral(QDir::tempPath() + QStringLiteral("/drop/a.png")));
    EXPECT_TRUE(fws::isEphemeral(QStringLiteral("/tmp/x.pdf")));
    EXPECT_TRUE(fws::isEphemeral(QStringLiteral("/home/a/screencaptureui/shot.png")));
    EXPECT_FALSE(fws::isEphemeral(QStringLiteral("/tmpfolder/x.pdf")));
    EXPECT_FALSE(fws::isEphemeral(QStringLiteral("/home/a/Documents/x.pdf")));
}

TEST(FileWorkspaceSupport, LinksStayInsideTheLibrary)
{
    test::TempStorage storage;
    const QDir root(storage.libraryRoot());
    root.mkpath(QStringLiteral("Canvas"));
    touch(root.filePath(QStringLiteral("Canvas/a.md")));
    touch(storage.filePath(QStringLiteral("outside.md")));
    QFile::link(root.filePath(QStringLiteral("Canvas/a.md")), root.filePath(QStringLiteral("Canvas/in.md")));
    QFile::link(storage.filePath(QStringLiteral("outside.md")), root.filePath(QStringLiteral("Canvas/out.md")));

    const std::optional<QString> library = root.path();
    EXPECT_TRUE(fws::linkStaysInside(root.filePath(QStringLiteral("Canvas/a.md")), library));
    EXPECT_TRUE(fws::linkStaysInside(root.filePath(QStringLiteral("Canvas/in.md")), library));
    EXPECT_FALSE(fws::linkStaysInside(root.filePath(QStringLiteral("Canvas/out.md")), library));
    EXPECT_FALSE(fws::linkStaysInside(root.filePath(QStringLiteral("Canvas/in.md")), std::nullopt));
    EXPECT_FALSE(fws::linkStaysInside(root.filePath(QStringLiteral("Canvas/nothing.md")), library))
        << "a link state that cannot be read counts as outside";
}

TEST(FileWorkspaceSupport, TheLibraryIsJudgedWithItsLinksResolved)
{
    test::TempStorage storage;
    const QDir root(storage.libraryRoot());
    root.mkpath(QStringLiteral("Canvas/Sub"));
    touch(root.filePath(QStringLiteral("Canvas/a.md")));
    QDir(storage.path()).mkpath(QStringLiteral("Elsewhere/inner"));
    touch(storage.filePath(QStringLiteral("Elsewhere/theirs.md")));
    QFile::link(storage.filePath(QStringLiteral("Elsewhere")), root.filePath(QStringLiteral("Linked")));
    QFile::link(storage.filePath(QStringLiteral("Elsewhere")), root.filePath(QStringLiteral("Canvas/Linked")));
    QFile::link(root.filePath(QStringLiteral("Canvas")), root.filePath(QStringLiteral("Alias")));
    QFile::link(storage.filePath(QStringLiteral("Elsewhere/theirs.md")), root.filePath(QStringLiteral("Canvas/out.md")));
    QFile::link(storage.filePath(QStringLiteral("nothing")), root.filePath(QStringLiteral("Canvas/dangling.md")));
    QFile::link(root.filePath(QStringLiteral("Canvas/loop.md")), root.filePath(QStringLiteral("Canvas/loop.md")));
    // The library reached through a link of its own is the same library.
    QFile::link(storage.libraryRoot(), storage.filePath(QStringLiteral("LibraryAlias")));

    struct Case
    {
        const char* path;  // below the storage folder
        bool inside;
    };
    const Case cases[] = {
        {"Library/Canvas", true},
        {"Library/Canvas/a.md", true},
        {"Library/Canvas/not yet made.md", true},
        {"Library/New canvas/not yet made.md", true},
        {"Library/Alias/a.md", true},
        {"LibraryAlias/Canvas/a.md", true},
        {"Library/Canvas/dangling.md", true},
        {"Library/Canvas/loop.md", true},
        {"Library", false},
        {"Library/..", false},
        {"Library/../velm.json", false},
        {"Library/Canvas/../../boards.json", false},
        {"Library/Linked", false},
        {"Library/Linked/theirs.md", false},
        {"Library/Linked/inner/not yet made.md", false},
        {"Library/Canvas/Linked/inner", false},
        {"Library/Canvas/out.md", false},
        {"Elsewhere/theirs.md", false},
        {"LibraryAliasNot/a.md", false},
    };
    const std::optional<QString> library = storage.libraryRoot();
    for (const Case& c : cases) {
        const QString path = storage.filePath(QString::fromUtf8(c.path));
        EXPECT_EQ(fws::staysInsideLibrary(path, library), c.inside) << c.path;
    }
    EXPECT_TRUE(fws::staysInsideLibrary(storage.filePath(QStringLiteral("Library/Canvas/a.md")),
                                        storage.filePath(QStringLiteral("LibraryAlias"))))
        << "a library root given through a link";
    EXPECT_FALSE(fws::staysInsideLibrary(storage.filePath(QStringLiteral("Library/Canvas/a.md")), std::nullopt));
}
