#include "app/AppComposition.h"
#include "platform/Clock.h"
#include "store/core/VelmStore.h"
#include "store/records/VelmBoard.h"
#include "store/records/VelmCard.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"
#include "window/sidebar/SidebarCanvasRow.h"
#include "window/sidebar/SidebarView.h"

#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

// The app as it ships, with what its sidebar rows tell beside the canvas names.
class AppEndToEndSidebarMarks : public ::testing::Test
{
public:
    void SetUp() override
    {
        app = std::make_unique<AppComposition>(QDir(storage.path()).absolutePath());
        app->window().resize(1200, 800);
        app->showAndRaise();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->window()));
        full = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Garden"));
        empty = VelmBoard::make(QUuid::createUuid(), QStringLiteral("Attic"));
        app->store().setBoards(app->store().boards() + QList<VelmBoard>{full, empty});
        QList<VelmCard> cards = app->store().cards();
        for (int i = 0; i < 2; ++i)
            cards << VelmCard{.kind = CardKind::text, .title = QStringLiteral("Seeds %1").arg(i),
                              .createdAt = Clock::now() - 7200, .width = 200,
                              .height = 120, .boardID = full.id};
        app->store().setCards(cards);
        ASSERT_TRUE(test::waitUntil([&] { return row(full.id) && row(empty.id); }));
    }

    void TearDown() override
    {
        app->store().flushPersistence();
        app.reset();
    }

    SidebarView* sidebar() const { return app->window().findChild<SidebarView*>(QStringLiteral("sidebar")); }
    SidebarCanvasRow* row(const std::optional<QUuid>& id) const
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return sidebar()->rowWidget(sidebarRowKey(id));
    }
    // The tooltip the name shows once the pointer rests on it.
    QString tooltipOf(const std::optional<QUuid>& id) const
    {
        auto* name = row(id)->findChild<QLabel*>(QStringLiteral("rowName"));
        QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), name->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(name, &help);
        return name->toolTip();
    }

    test::TempStorage storage;
    std::unique_ptr<AppComposition> app;
    VelmBoard full;
    VelmBoard empty;
};

TEST_F(AppEndToEndSidebarMarks, ANameTellsHowManyCardsItsCanvasHoldsAndWhenItLastChanged)
{
    const QString tip = tooltipOf(full.id);
    EXPECT_TRUE(tip.startsWith(QStringLiteral("Garden · 2 "))) << qPrintable(tip);
    EXPECT_EQ(tip.count(QStringLiteral(" · ")), 2) << qPrintable(tip);
    EXPECT_EQ(tooltipOf(empty.id), QStringLiteral("Attic")) << "a canvas without cards shows its name alone";
}

TEST_F(AppEndToEndSidebarMarks, ACanvasKeptOnThePhoneShowsThePhoneMark)
{
    EXPECT_EQ(row(full.id)->findChild<QLabel*>(QStringLiteral("phoneMark")), nullptr);
    app->store().setPhoneCanvases({full.id});
    ASSERT_TRUE(test::waitUntil([&] { return row(full.id)->findChild<QLabel*>(QStringLiteral("phoneMark")); }));
    EXPECT_EQ(row(empty.id)->findChild<QLabel*>(QStringLiteral("phoneMark")), nullptr);
    EXPECT_EQ(row(std::nullopt)->findChild<QLabel*>(QStringLiteral("phoneMark")), nullptr);

    app->store().setPhoneCanvases({});
    ASSERT_TRUE(test::waitUntil([&] { return !row(full.id)->findChild<QLabel*>(QStringLiteral("phoneMark")); }));
}

}  // namespace
}  // namespace tivorel
