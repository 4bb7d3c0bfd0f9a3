// Live PDF views of cards within their limits: which session is paused or dropped when, that
// every pause and deactivation hands back the reading position, and that a card is told when
// its view leaves it.
#include "canvas/pdf/PDFSessionManager.h"
#include "platform/Clock.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"

#include <QObject>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfPageNavigator>
#include <QPdfView>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

void writePagedPDF(const QString& path, int pages)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(300, 400), QPageSize::Point));
    QPainter p(&writer);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            writer.newPage();
        p.drawText(QPointF(100, 100), QString::number(i + 1));
    }
}

// A manager over a stepping clock, with the cards it was told about and the states it saved.
struct Sessions
{
    test::TempStorage storage;
    QString pdf = storage.filePath(QStringLiteral("paper.pdf"));
    QString otherPdf = storage.filePath(QStringLiteral("other.pdf"));
    Timestamp now = 1000;
    PDFSessionManager manager;
    QObject host;
    QList<QUuid> told;
    QList<PDFSavedState> saved;
    QList<QUuid> cards;

    Sessions()
    {
        writePagedPDF(pdf, 5);
        writePagedPDF(otherPdf, 2);
        Clock::setOverride([this] { return now; });
        manager.onSaveState = [this](const PDFSavedState& state) { saved.append(state); };
        for (int i = 0; i < 8; ++i)
            cards.append(QUuid::createUuid());
    }
    ~Sessions() { Clock::setOverride({}); }

    QPdfView* activate(const QUuid& id, qint64 page = 0, std::optional<double> scale = std::nullopt,
                       const QString& file = {})
    {
        now += 1;
        return manager.activate(id, file.isEmpty() ? pdf : file, page, {}, scale, &host,
                                [this, id](const PDFSavedState&) { told.append(id); });
    }
    QList<QUuid> savedCards() const
    {
        QList<QUuid> ids;
        for (const PDFSavedState& s : saved)
            ids.append(s.cardID);
        return ids;
    }
};

TEST(PDFSessionManager, ASeventhLiveViewPausesTheOneUsedLongestAgo)
{
    Sessions f;
    for (int i = 0; i < 6; ++i)
        ASSERT_NE(f.activate(f.cards[i]), nullptr);
    EXPECT_EQ(f.manager.liveCount(), 6);
    f.saved.clear();

    f.activate(f.cards[6]);
    EXPECT_EQ(f.manager.liveCount(), 6);
    EXPECT_TRUE(f.manager.isSuspended(f.cards[0]));
    EXPECT_EQ(f.told, QList<QUuid>{f.cards[0]});
    // The sixth was deactivated when the seventh came; the first was paused.
    EXPECT_EQ(f.savedCards(), (QList<QUuid>{f.cards[5], f.cards[0]}));
    EXPECT_EQ(f.manager.activeCardID(), f.cards[6]);
}

TEST(PDFSessionManager, OnlyTheTwoSuspendedUsedLastAreKept)
{
    Sessions f;
    for (int i = 0; i < 3; ++i)
        f.activate(f.cards[i]);
    for (int i = 0; i < 3; ++i) {
        f.now += 1;
        f.manager.pause(f.cards[i]);
    }
    EXPECT_FALSE(f.manager.hasSession(f.cards[0]));
    EXPECT_TRUE(f.manager.isSuspended(f.cards[1]));
    EXPECT_TRUE(f.manager.isSuspended(f.cards[2]));
    EXPECT_EQ(f.told, (QList<QUuid>{f.cards[0], f.cards[1], f.cards[2]}));
}

TEST(PDFSessionManager, ASuspendedViewIsDroppedTwoMinutesAfterItsLastUse)
{
    Sessions f;
    f.activate(f.cards[0]);
    const Timestamp pausedAt = f.now;
    f.manager.pause(f.cards[0]);
    f.now = pausedAt + 119;
    f.manager.discardExpiredSessions();
    EXPECT_TRUE(f.manager.hasSession(f.cards[0]));
    f.now = pausedAt + 121;
    f.manager.discardExpiredSessions();
    EXPECT_FALSE(f.manager.hasSession(f.cards[0]));
}

TEST(PDFSessionManager, ComingBackToTheSameFileReturnsTheSameViewAsItWasLeft)
{
    Sessions f;
    QPdfView* first = f.activate(f.cards[0], 3);
    ASSERT_TRUE(test::waitUntil([&] { return first->pageNavigator()->currentPage() == 3; }));
    f.manager.pause(f.cards[0]);
    ASSERT_FALSE(f.saved.isEmpty());
    EXPECT_EQ(f.saved.last().pageIndex, 3);

    // The stored position passed in is not used for a kept view.
    EXPECT_EQ(f.activate(f.cards[0], 0), first);
    EXPECT_EQ(first->pageNavigator()->currentPage(), 3);
    EXPECT_FALSE(f.manager.isSuspended(f.cards[0]));

    // Another file makes a new view at the position passed.
    QPdfView* other = f.activate(f.cards[0], 1, std::nullopt, f.otherPdf);
    ASSERT_NE(other, nullptr);
    EXPECT_NE(other, first);
    EXPECT_TRUE(test::waitUntil([&] { return other->pageNavigator()->currentPage() == 1; }));
}

TEST(PDFSessionManager, StoredPositionsOpenWithinTheDocument)
{
    struct Case
    {
        const char* name;
        qint64 page;
        std::optional<double> scale;
        int shownPage;
        QPdfView::ZoomMode zoomMode;
    };
    const Case cases[] = {
        {"a page past the end opens the last", 40, std::nullopt, 4, QPdfView::ZoomMode::FitToWidth},
        {"a negative page opens the first", -3, std::nullopt, 0, QPdfView::ZoomMode::FitToWidth},
        {"a stored zoom is kept", 2, 1.75, 2, QPdfView::ZoomMode::Custom},
        {"a zoom of 0 is a fitted page", 1, 0.0, 1, QPdfView::ZoomMode::FitToWidth},
    };
    for (const Case& c : cases) {
        Sessions f;
        QPdfView* view = f.activate(f.cards[0], c.page, c.scale);
        ASSERT_NE(view, nullptr) << c.name;
        EXPECT_TRUE(test::waitUntil([&] { return view->pageNavigator()->currentPage() == c.shownPage; })) << c.name;
        EXPECT_EQ(view->zoomMode(), c.zoomMode) << c.name;
        f.manager.deactivate(f.cards[0]);
        ASSERT_EQ(f.saved.size(), 1) << c.name;
        EXPECT_EQ(f.saved.last().pageIndex, c.shownPage) << c.name;
        EXPECT_EQ(f.saved.last().scaleFactor, c.scale.value_or(0)) << c.name;
    }
}

TEST(PDFSessionManager, AFileThatIsNoPDFMakesNoSession)
{
    Sessions f;
    f.activate(f.cards[1]);
    const QString notPdf = f.storage.filePath(QStringLiteral("notes.pdf"));
    QFile file(notPdf);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("just words");
    file.close();
    EXPECT_EQ(f.activate(f.cards[0], 0, std::nullopt, notPdf), nullptr);
    EXPECT_FALSE(f.manager.hasSession(f.cards[0]));
    EXPECT_EQ(f.manager.activeCardID(), std::nullopt) << "the card active before was deactivated";
}

TEST(PDFSessionManager, MemoryPressureLeavesOnlyTheActiveView)
{
    Sessions f;
    for (int i = 0; i < 6; ++i)
        f.activate(f.cards[i]);
    f.manager.pause(f.cards[0]);
    f.activate(f.cards[5]);
    f.told.clear();
    f.saved.clear();

    f.manager.handleMemoryPressure();
    EXPECT_EQ(f.manager.liveCount(), 1);
    EXPECT_EQ(f.manager.suspendedCount(), 0);
    EXPECT_EQ(f.manager.activeCardID(), f.cards[5]);
    EXPECT_EQ(f.told.size(), 4);
    EXPECT_EQ(f.saved.size(), 4);
    EXPECT_FALSE(f.told.contains(f.cards[5]));
}

TEST(PDFSessionManager, QuittingSavesEveryLivePositionThenDropsAll)
{
    Sessions f;
    for (int i = 0; i < 3; ++i)
        f.activate(f.cards[i]);
    f.saved.clear();
    f.manager.prepareForTermination();
    EXPECT_EQ(f.saved.size(), 3);
    EXPECT_TRUE(f.savedCards().contains(f.cards[2])) << "the active one too";
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(f.manager.hasSession(f.cards[i]));
}

TEST(PDFSessionManager, SelectingASuspendedCardOrDiscardingChangesNothingElse)
{
    Sessions f;
    f.activate(f.cards[0]);
    f.manager.pause(f.cards[0]);
    f.activate(f.cards[1]);
    f.saved.clear();

    f.manager.select(f.cards[0], &f.host, {});
    EXPECT_TRUE(f.manager.isSuspended(f.cards[0]));
    EXPECT_EQ(f.manager.activeCardID(), std::nullopt);
    EXPECT_EQ(f.savedCards(), QList<QUuid>{f.cards[1]}) << "the card active before was deactivated";

    f.told.clear();
    f.saved.clear();
    f.manager.discard(f.cards[1]);
    EXPECT_FALSE(f.manager.hasSession(f.cards[1]));
    EXPECT_TRUE(f.told.isEmpty());
    EXPECT_TRUE(f.saved.isEmpty());
}

}  // namespace
}  // namespace tivorel
