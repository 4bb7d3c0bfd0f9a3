// End-to-end: the real binary on a temporary storage folder.
#include "tests/support/AppProcess.h"
#include "tests/support/SavedCards.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <csignal>

#include <gtest/gtest.h>

using namespace tivorel;

namespace {

// The file as a whole JSON array, or an empty document when it is cut off or unreadable.
QJsonArray wholeArray(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << qPrintable(path);
    return document.array();
}

// The ids of the cards in a cards file, in file order.
QList<QString> cardIDs(const QString& path)
{
    QList<QString> ids;
    for (const QJsonValue& card : wholeArray(path))
        ids << card.toObject().value(QStringLiteral("id")).toString();
    return ids;
}

}  // namespace

TEST(AppLifecycle, QuitSignalsFlushAndExitZero)
{
    const QStringList flushed{QStringLiteral("velm.json"), QStringLiteral("velm.backup.json"),
                              QStringLiteral("boards.json"), QStringLiteral("document-text.json")};
    for (int number : {SIGTERM, SIGINT, SIGHUP}) {
        test::TempStorage storage;
        // A first run makes the library and its files; the second start then has nothing to write.
        {
            test::AppProcess first(storage.path());
            first.start();
            ASSERT_TRUE(first.waitForReady()) << qPrintable(first.output());
            first.sendSignal(SIGTERM);
            ASSERT_TRUE(first.waitForExit(20000));
        }
        const QList<QString> cardsBefore = cardIDs(storage.filePath(QStringLiteral("velm.json")));
        ASSERT_FALSE(cardsBefore.isEmpty());

        test::AppProcess app(storage.path());
        app.start();
        ASSERT_TRUE(app.waitForReady()) << qPrintable(app.output());
        EXPECT_TRUE(app.output().contains(QStringLiteral("LIFECYCLE ready windows=1"))) << qPrintable(app.output());
        // The files on disk no longer hold what the running app has: only the quit can bring them back.
        for (const QString& name : flushed) {
            QFile::remove(storage.filePath(name));
            ASSERT_FALSE(QFile::exists(storage.filePath(name))) << qPrintable(name);
        }
        app.sendSignal(number);
        ASSERT_TRUE(app.waitForExit(20000)) << "signal " << number;
        EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(app.process().exitCode(), 0);
        EXPECT_TRUE(app.output().contains(QStringLiteral("LIFECYCLE quit"))) << qPrintable(app.output());
        for (const QString& name : flushed)
            EXPECT_TRUE(QFile::exists(storage.filePath(name))) << qPrintable(name) << " after signal " << number;
        // Whole files holding the cards the app had.
        EXPECT_EQ(cardIDs(storage.filePath(QStringLiteral("velm.json"))), cardsBefore) << "signal " << number;
        EXPECT_EQ(cardIDs(storage.filePath(QStringLiteral("velm.backup.json"))), cardsBefore) << "signal " << number;
        wholeArray(storage.filePath(QStringLiteral("boards.json")));
        EXPECT_TRUE(QFileInfo(storage.libraryRoot()).isDir());
    }
}

TEST(AppLifecycle, SecondStartOnTheSameFolderHandsOverAndExits)
{
    // The temporary folder is each start's own: a second start with another one still finds
    // the first and never runs a second store on the same data folder.
    for (const bool ownTemporaryFolder : {false, true}) {
        test::TempStorage storage;
        test::AppProcess first(storage.path());
        first.start();
        ASSERT_TRUE(first.waitForReady()) << qPrintable(first.output());

        test::AppProcess second(storage.path());
        const QString otherTemp = storage.path() + QStringLiteral("/other-tmp");
        if (ownTemporaryFolder) {
            ASSERT_TRUE(QDir().mkpath(otherTemp));
            second.environment().insert(QStringLiteral("TMPDIR"), otherTemp);
        }
        second.start({QStringLiteral("tivorel://card/00000000-0000-0000-0000-000000000001")});
        ASSERT_TRUE(second.waitForExit(10000)) << "own temporary folder: " << ownTemporaryFolder;
        EXPECT_EQ(second.process().exitCode(), 0);
        EXPECT_FALSE(second.output().contains(QStringLiteral("LIFECYCLE ready")));
        EXPECT_EQ(first.process().state(), QProcess::Running);

        first.sendSignal(SIGTERM);
        ASSERT_TRUE(first.waitForExit(20000));
        EXPECT_EQ(first.process().exitCode(), 0);
    }
}

TEST(AppLifecycle, WithoutADisplayItSaysSoInsteadOfCrashing)
{
    test::TempStorage storage;
    test::AppProcess app(storage.path());
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        app.environment().remove(QString::fromLatin1(name));
    app.start();
    ASSERT_TRUE(app.waitForExit(10000));
    EXPECT_EQ(app.process().exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.process().exitCode(), 2);
    EXPECT_TRUE(app.output().contains(QStringLiteral("no display was found"))) << qPrintable(app.output());
}

TEST(AppLifecycle, AFileHandedToASecondStartBecomesACardOfTheRunningApp)
{
    test::TempStorage storage;
    const QString outside = QDir(storage.path()).filePath(QStringLiteral("handed.txt"));
    {
        QFile file(outside);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("handed over");
    }
    test::AppProcess first(storage.path());
    first.start();
    ASSERT_TRUE(first.waitForReady()) << qPrintable(first.output());

    test::AppProcess second(storage.path());
    second.start({outside});
    ASSERT_TRUE(second.waitForExit(10000));
    EXPECT_EQ(second.process().exitCode(), 0);

    // The running app took it in; the quit writes it to the cards file.
    QTest::qWait(500);
    first.sendSignal(SIGTERM);
    ASSERT_TRUE(first.waitForExit(20000));
    EXPECT_EQ(first.process().exitCode(), 0);
    bool found = false;
    for (const VelmCard& card : test::savedCards(storage.path())) {
        const QString path = card.filePath.value_or(QString());
        if (path.endsWith(QStringLiteral("/handed.txt")) && path.startsWith(storage.libraryRoot()))
            found = true;
    }
    EXPECT_TRUE(found) << qPrintable(first.output());
}

// The start-up benchmark times the first frame of the canvas that drew cards; the first start
// puts its welcome note on the canvas shown at launch, so that frame comes.
TEST(AppLifecycle, SaysWhenTheCanvasFirstDrewCardsWithThePeakMemory)
{
    test::TempStorage storage;
    test::AppProcess app(storage.path());
    app.start();
    const QString prefix = QStringLiteral("LIFECYCLE first-canvas-painted cards=");
    ASSERT_TRUE(app.waitForOutputLine(prefix, 20000)) << qPrintable(app.output());
    const QString output = app.output();
    const QString line = output.mid(output.indexOf(prefix)).section(QLatin1Char('\n'), 0, 0).trimmed();
    const QStringList fields = line.split(QLatin1Char(' '));
    ASSERT_EQ(fields.size(), 4) << qPrintable(line);
    EXPECT_GE(fields[2].section(QLatin1Char('='), 1).toInt(), 1) << qPrintable(line);
    EXPECT_TRUE(fields[3].startsWith(QStringLiteral("rss-peak-kb="))) << qPrintable(line);
    EXPECT_GT(fields[3].section(QLatin1Char('='), 1).toLongLong(), 0) << qPrintable(line);
    app.sendSignal(SIGTERM);
    ASSERT_TRUE(app.waitForExit(20000));
    // Once per run, however often the canvas is drawn after.
    EXPECT_EQ(app.output().count(QStringLiteral("first-canvas-painted")), 1) << qPrintable(app.output());
}
