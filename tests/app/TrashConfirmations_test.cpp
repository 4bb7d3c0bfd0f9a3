#include "app/Localization.h"
#include "app/TrashConfirmations.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

using namespace tivorel;

namespace {
VelmCard textCard(const QString& title)
{
    VelmCard card;
    card.kind = CardKind::text;
    card.title = title;
    return card;
}

struct LanguageScope
{
    explicit LanguageScope(ResolvedLanguage language) : m_previous(Localized::language()) { Localized::setLanguage(language); }
    ~LanguageScope() { Localized::setLanguage(m_previous); }
    ResolvedLanguage m_previous;
};
}  // namespace

TEST(TrashConfirmations, AlertTextsNameTheCardOrTheCount)
{
    LanguageScope english(ResolvedLanguage::english);
    const auto one = TrashConfirmations::trashAlert({textCard(QStringLiteral("Plan"))});
    EXPECT_EQ(one.message, QStringLiteral("Move “Plan” to the Trash?"));
    EXPECT_TRUE(one.informativeText.startsWith(QStringLiteral("Its file goes")));
    EXPECT_EQ(one.actionTitle, QStringLiteral("Move to Trash"));

    const auto two = TrashConfirmations::trashAlert({textCard(QStringLiteral("a")), textCard(QStringLiteral("b"))});
    EXPECT_EQ(two.message, QStringLiteral("Move 2 cards to the Trash?"));
    EXPECT_TRUE(two.informativeText.startsWith(QStringLiteral("Their files go")));

    // One card: the plural repair makes "these 1 cards" read "this card".
    const auto emptying = TrashConfirmations::emptyingAlert(1, QStringLiteral("Recently Deleted"));
    EXPECT_EQ(emptying.message, QStringLiteral("Empty “Recently Deleted”?"));
    EXPECT_TRUE(emptying.informativeText.startsWith(QStringLiteral("The files behind this card move")))
        << qPrintable(emptying.informativeText);
}

TEST(TrashConfirmations, AnswersWhatThePersonChose)
{
    for (bool choice : {true, false}) {
        int asked = 0;
        TrashConfirmations confirmations([&](const TrashConfirmations::Alert&) {
            ++asked;
            return choice;
        });
        EXPECT_EQ(confirmations.askBeforeTrash({textCard(QStringLiteral("x"))}), choice);
        EXPECT_EQ(confirmations.askBeforeEmptying(3, QStringLiteral("最近删除")), choice);
        EXPECT_EQ(asked, 2);
    }
}

// The shipped question, a real modal box: what the person does to it once it shows.
TEST(TrashConfirmations, OnlyAClickOnTheActionSendsFilesToTheTrash)
{
    enum class Answer { pressReturn, pressEnter, pressEscape, clickAction };
    const struct
    {
        Answer answer;
        bool moves;
    } cases[] = {
        {Answer::pressReturn, false},
        {Answer::pressEnter, false},
        {Answer::pressEscape, false},
        {Answer::clickAction, true},
    };
    for (const auto& c : cases) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            shown = true;
            switch (c.answer) {
            case Answer::pressReturn:
                QTest::keyClick(box, Qt::Key_Return);
                break;
            case Answer::pressEnter:
                QTest::keyClick(box, Qt::Key_Enter);
                break;
            case Answer::pressEscape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Answer::clickAction:
                for (QAbstractButton* button : box->buttons())
                    if (box->buttonRole(button) == QMessageBox::DestructiveRole)
                        button->click();
                break;
            }
            if (box->isVisible())
                box->done(QMessageBox::Cancel);  // never leave the test hanging on the box
        });
        TrashConfirmations confirmations({}, TrashConfirmations::ScriptedRuns::ask);
        EXPECT_EQ(confirmations.askBeforeTrash({textCard(QStringLiteral("x"))}), c.moves) << int(c.answer);
        EXPECT_TRUE(shown) << int(c.answer);
    }
}

TEST(TrashConfirmations, ScriptedProbeRunsAreNotStoppedByTheQuestionInATestBuild)
{
    qputenv("TIVOREL_PERF", "1");
    int asked = 0;
    const auto refuse = [&](const TrashConfirmations::Alert&) {
        ++asked;
        return false;
    };
    TrashConfirmations testBuild(refuse, TrashConfirmations::ScriptedRuns::answerYes);
    EXPECT_TRUE(testBuild.askBeforeTrash({textCard(QStringLiteral("x"))}));
    EXPECT_EQ(asked, 0);

    // A release build asks whatever the environment says.
    TrashConfirmations releaseBuild(refuse, TrashConfirmations::ScriptedRuns::ask);
    EXPECT_FALSE(releaseBuild.askBeforeTrash({textCard(QStringLiteral("x"))}));
    EXPECT_FALSE(releaseBuild.askBeforeEmptying(2, QStringLiteral("x")));
    EXPECT_EQ(asked, 2);

    qputenv("TIVOREL_PERF", "true");  // only "1" switches it on
    EXPECT_FALSE(testBuild.askBeforeEmptying(2, QStringLiteral("x")));
    qunsetenv("TIVOREL_PERF");
    EXPECT_EQ(asked, 3);
}
