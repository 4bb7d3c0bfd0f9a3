#include "store/persistence/ReleasableBytes.h"

#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"

#include <QFile>

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <thread>
#include <vector>

namespace tivorel {
namespace {

const qsizetype kPage = qsizetype(::sysconf(_SC_PAGESIZE));

// Bytes where a shifted or misplaced stretch never reads the same: no two pages alike.
QByteArray patterned(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + i / kPage * 7 + 1) % 251 + 1);
    return bytes;
}

std::optional<ReleasableBytes> readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    return ReleasableBytes::readAll(file);
}

bool isResident(const char* page)
{
    unsigned char resident = 0;
    return ::mincore(const_cast<char*>(page), size_t(kPage), &resident) == 0 && (resident & 1) != 0;
}

// Around page sizes and over the size the mapping starts with: every byte read, none more.
TEST(ReleasableBytes, ReadsEveryByteWhateverTheSize)
{
    test::TempStorage storage;
    for (const qsizetype size : {qsizetype(0), qsizetype(1), kPage - 1, kPage, kPage + 1, 3 * kPage + 17,
                                 qsizetype(3 << 20) + 5}) {
        SCOPED_TRACE(testing::Message() << size << " bytes");
        const QString path = storage.filePath(QStringLiteral("file-%1").arg(size));
        const QByteArray bytes = patterned(size);
        test::put(path, bytes);
        const auto read = readWhole(path);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->size(), size);
        EXPECT_TRUE(read->view() == QByteArrayView(bytes));
    }
}

// A file whose size says nothing of what it holds (a pipe, here) is read to its end: the
// memory grows under the bytes already read without losing or moving any of them.
TEST(ReleasableBytes, ReadsWhatTheFileGainsAfterItsSizeWasTaken)
{
    test::TempStorage storage;
    const QString path = storage.filePath(QStringLiteral("pipe"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    const QByteArray bytes = patterned(5 * kPage + 123);
    std::thread writer([&] {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
            return;
        // In pieces, so the reader meets the end of what is there more than once.
        for (qsizetype at = 0; at < bytes.size(); at += 1000)
            file.write(bytes.constData() + at, std::min<qsizetype>(1000, bytes.size() - at));
    });
    const auto read = readWhole(path);
    writer.join();
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->view() == QByteArrayView(bytes));
}

// Only the whole pages inside the range go back; every byte of a page reaching outside it
// stays as read, since a neighbour may still be reading it.
TEST(ReleasableBytes, HandsBackOnlyTheWholePagesInsideARange)
{
    test::TempStorage storage;
    const QString path = storage.filePath(QStringLiteral("file"));
    const QByteArray bytes = patterned(5 * kPage + 100);
    test::put(path, bytes);
    struct Case
    {
        const char* name;
        qsizetype from;
        qsizetype to;
        qsizetype firstGone;  // the pages expected back: [firstGone, endGone)
        qsizetype endGone;
    };
    const std::vector<Case> cases{
        {"within one page", 10, 100, 0, 0},
        {"from just past a page to just before another", kPage + 1, 4 * kPage - 1, 2 * kPage, 3 * kPage},
        {"on page edges", kPage, 3 * kPage, kPage, 3 * kPage},
        {"from before the start", -50, kPage + 1, 0, kPage},
        {"past the end, whose last page is not whole", 2 * kPage + 5, 100 * kPage, 3 * kPage, 5 * kPage},
        {"empty", 3 * kPage, 3 * kPage, 0, 0},
        {"the wrong way round", 3 * kPage, kPage, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto read = readWhole(path);
        ASSERT_TRUE(read);
        read->release(c.from, c.to);
        const char* data = read->view().data();
        for (qsizetype page = c.firstGone; page < c.endGone; page += kPage)
            EXPECT_FALSE(isResident(data + page)) << "page at " << page;
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const bool gone = i >= c.firstGone && i < c.endGone;
            if (data[i] != (gone ? '\0' : bytes[i])) {
                ADD_FAILURE() << "byte " << i << (gone ? " was handed back but reads " : " changed to ") << int(data[i]);
                break;
            }
        }
    }
}

}  // namespace
}  // namespace tivorel
