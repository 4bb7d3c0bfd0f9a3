#include "canvas/cardview/logic/CompactPictures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

namespace cp = CompactPictures;

// Which addresses a note's picture line may read: only files inside the library or the app's
// picture folder, by the path they really lead to.
TEST(CompactPictureFiles, OnlyFilesInsideTheAllowedFoldersAreRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = QDir(dir.path()).canonicalPath();
    const QString library = root + u"/Library";
    const QString own = root + u"/Images";
    const QString canvas = library + u"/Canvas";
    ASSERT_TRUE(QDir().mkpath(canvas + u"/pics") && QDir().mkpath(own) && QDir().mkpath(root + u"/Elsewhere"));
    ASSERT_TRUE(QFile::link(root + u"/Elsewhere", canvas + u"/escape"));
    QFile secret(root + u"/Elsewhere/secret.png");
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.close();
    ASSERT_TRUE(QFile::link(root + u"/Elsewhere/secret.png", canvas + u"/pics/link.png"));
    ASSERT_TRUE(QFile::link(root + u"/Elsewhere/later.png", canvas + u"/pics/dangling.png"));

    struct Case
    {
        const char* name;
        QString path;
        std::optional<QString> expected;
    };
    const std::vector<Case> cases = {
        {"relative to the note", QStringLiteral("pics/a.png"), canvas + u"/pics/a.png"},
        {"percent-encoded", QStringLiteral("pics/my%20cat.png"), canvas + u"/pics/my cat.png"},
        {"up into another canvas", QStringLiteral("../Other/b.png"), library + u"/Other/b.png"},
        {"up out of the library", QStringLiteral("../../Elsewhere/secret.png"), std::nullopt},
        {"encoded way out", QStringLiteral("..%2F..%2FElsewhere%2Fsecret.png"), std::nullopt},
        {"absolute inside", library + u"/Other/c.png", library + u"/Other/c.png"},
        {"absolute outside", QStringLiteral("/etc/passwd"), std::nullopt},
        {"file address inside", QStringLiteral("file://") + canvas + u"/pics/a.png", canvas + u"/pics/a.png"},
        {"file address outside", QStringLiteral("file:///etc/hosts"), std::nullopt},
        {"file address of another host", QStringLiteral("file://server/share/a.png"), std::nullopt},
        {"folder link leading out", QStringLiteral("escape/secret.png"), std::nullopt},
        {"file link leading out", QStringLiteral("pics/link.png"), std::nullopt},
        {"link leading nowhere yet", QStringLiteral("pics/dangling.png"), std::nullopt},
        {"the app's picture folder", own + u"/kept.png", own + u"/kept.png"},
        {"web address", QStringLiteral("https://example.com/a.png"), std::nullopt},
        {"plain web address", QStringLiteral("HTTP://example.com/a.png"), std::nullopt},
        {"data address", QStringLiteral("data:image/png;base64,AAAA"), std::nullopt},
        {"empty", QString(), std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp::pictureFile(c.path, canvas, {library, own}), c.expected) << c.name;

    // Without a folder for relative paths nothing is read, whatever the path.
    EXPECT_EQ(cp::pictureFile(canvas + u"/pics/a.png", std::nullopt, {library}), std::nullopt);
    // Nor without a library to stay inside.
    EXPECT_EQ(cp::pictureFile(QStringLiteral("pics/a.png"), canvas, {}), std::nullopt);
}

TEST(CompactPictureFiles, ShownSizeKeepsProportionsWithinTheLimits)
{
    struct Case
    {
        const char* name;
        QSizeF picture;
        double available;
        QSizeF shown;
    };
    const std::vector<Case> cases = {
        {"wide picture, narrow text", {2000, 1000}, 300, {290, 145}},
        {"never narrower than 60", {2000, 100}, 50, {60, 3}},
        {"tall picture", {200, 1000}, 1000, {52, 260}},
        {"never enlarged", {40, 30}, 300, {40, 30}},
        {"empty picture", {0, 30}, 300, {}},
    };
    for (const Case& c : cases) {
        const QSizeF shown = cp::shownSize(c.picture, c.available);
        EXPECT_NEAR(shown.width(), c.shown.width(), 1e-9) << c.name;
        EXPECT_NEAR(shown.height(), c.shown.height(), 1e-9) << c.name;
    }
}

// Text "Name\n![a](p)\nNext": the picture line's hidden text runs from 5 to 12.
TEST(CompactPictureEdits, EditsNeverCutIntoAPictureLine)
{
    const QList<cp::LineRange> pictures = {{5, 12}};
    struct Case
    {
        const char* name;
        cp::Edit asked;
        std::optional<cp::Edit> done;
    };
    const std::vector<Case> cases = {
        {"typing at the line's start goes above", {5, 0, QStringLiteral("x")}, cp::Edit{5, 0, QStringLiteral("x\n")}},
        {"typing at its end goes below", {12, 0, QStringLiteral("x")}, cp::Edit{12, 0, QStringLiteral("\nx")}},
        {"typing inside goes below", {8, 0, QStringLiteral("x")}, cp::Edit{12, 0, QStringLiteral("\nx")}},
        {"Return stands", {5, 0, QStringLiteral("\n")}, std::nullopt},
        {"pasted lines ending in a break stand", {12, 0, QStringLiteral("a\nb\n")}, std::nullopt},
        {"typing elsewhere stands", {2, 0, QStringLiteral("x")}, std::nullopt},
        {"Backspace after the picture takes the line", {11, 1, QString()}, cp::Edit{5, 7, QString()}},
        {"deleting half the line and the next takes the line only", {9, 8, QString()}, cp::Edit{5, 7, QString()}},
        {"replacing part of the line replaces the line", {3, 4, QStringLiteral("y")}, cp::Edit{5, 7, QStringLiteral("y")}},
        {"deleting the whole line stands", {4, 9, QString()}, std::nullopt},
        {"deleting the break before the line stands", {4, 1, QString()}, std::nullopt},
        {"deleting the break after the line stands", {12, 1, QString()}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp::rewrite(pictures, c.asked), c.done) << c.name;
}

TEST(CompactPictureEdits, CaretLeavesAPictureLinesHiddenText)
{
    const QList<cp::LineRange> pictures = {{5, 12}, {20, 30}};
    EXPECT_EQ(cp::caretOutOfPictures(pictures, 7), 12);
    EXPECT_EQ(cp::caretOutOfPictures(pictures, 21), 30);
    for (int standing : {5, 12, 0, 15, 30})
        EXPECT_EQ(cp::caretOutOfPictures(pictures, standing), std::nullopt) << standing;
}

// Lines 20 points tall: line i's middle is at 20 i + 10.
TEST(CompactPictureEdits, DraggedPictureLandsBeforeTheFirstLineBelowThePointer)
{
    const QList<std::optional<double>> middles = {10.0, 30.0, 50.0, std::nullopt, 90.0};
    const QStringList named = {QStringLiteral("Name"), QStringLiteral("![a](a.png)"), QStringLiteral("text"),
                               QString(), QStringLiteral("![b](b.png)")};
    const QStringList pictureFirst = {QStringLiteral("![a](a.png)"), QStringLiteral("Name"), QStringLiteral("text"),
                                      QString(), QStringLiteral("![b](b.png)")};
    struct Case
    {
        const char* name;
        const QStringList& lines;
        int moving;
        double y;
        int landing;
    };
    const std::vector<Case> cases = {
        {"never above the name line", named, 4, 0, 1},
        {"right under the name line", named, 4, 25, 1},
        {"between lines", named, 1, 45, 2},
        {"a line not laid out is passed over", named, 1, 70, 4},
        {"below the last line's middle", named, 1, 95, 5},
        {"a picture above the name may stay on top", pictureFirst, 0, 0, 0},
        {"another picture may not go there", pictureFirst, 4, 0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cp::landing(c.moving, c.y, middles, c.lines), c.landing) << c.name;
}

}  // namespace
}  // namespace tivorel
