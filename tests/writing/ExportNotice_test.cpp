// How the last export went: a success closes itself and forgets any retry; a failure stays
// with its retry until the person closes it or the retry succeeds.
#include "tests/support/WaitUntil.h"
#include "writing/export/ExportNotice.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(ExportNotice, AFailureKeepsItsRetryUntilASuccess)
{
    ExportNotice notice;
    EXPECT_EQ(notice.state(), ExportNotice::State::hidden);

    int attempts = 0;
    notice.failed(QStringLiteral("disk full"), [&] {
        ++attempts;
        notice.working();
        EXPECT_TRUE(notice.canRetry()) << "kept while the retry runs";
        notice.done(QUrl::fromLocalFile(QStringLiteral("/tmp/tide.pdf")));
    });
    EXPECT_EQ(notice.state(), ExportNotice::State::failed);
    EXPECT_EQ(notice.reason(), QStringLiteral("disk full"));
    ASSERT_TRUE(notice.canRetry());

    notice.retry();
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(notice.state(), ExportNotice::State::done);
    EXPECT_FALSE(notice.canRetry());
    notice.retry();
    EXPECT_EQ(attempts, 1) << "nothing left to retry";
    EXPECT_TRUE(test::waitUntil([&] { return notice.state() == ExportNotice::State::hidden; },
                                ExportNotice::hideDoneAfterMs + 5000));
}

TEST(ExportNotice, AFailureStaysUntilThePersonClosesIt)
{
    ExportNotice notice;
    notice.done(QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf")));
    // A failure that follows a success is not closed by the success's timer.
    notice.failed(QStringLiteral("gone"), {});
    EXPECT_FALSE(notice.canRetry());
    test::waitUntil([] { return false; }, ExportNotice::hideDoneAfterMs + 500);
    EXPECT_EQ(notice.state(), ExportNotice::State::failed);
    notice.hide();
    EXPECT_EQ(notice.state(), ExportNotice::State::hidden);
}

}  // namespace
}  // namespace tivorel
