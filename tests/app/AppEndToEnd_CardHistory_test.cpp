// The earlier texts of a card, kept by the app as it ships: typing keeps the text before it
// and, at quit, the last text typed; a card removed for good takes its history with it.
#include "app/AppComposition.h"
#include "store/content/CardContentHost.h"
#include "store/content/CardHistoryStore.h"
#include "store/content/VelmStore_CardText.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_PuttingBack.h"
#include "tests/support/TestEnvironment.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace tivorel {
namespace {

TEST(AppEndToEndCardHistory, TypingIsKeptAtQuitAndForgottenWithTheCard)
{
    test::TempStorage storage;
    AppComposition app(QDir(storage.path()).absolutePath());
    VelmStore& store = app.store();

    std::optional<VelmCard> note;
    for (const VelmCard& card : store.cards()) {
        if (card.kind == CardKind::text) {
            note = card;
            break;
        }
    }
    ASSERT_TRUE(note);
    const QString original = note->body;
    store.cardText().updateTextDocument(note->id, original + QStringLiteral("\nfirst"), std::nullopt, true);
    store.cardText().updateTextDocument(note->id, original + QStringLiteral("\nfirst\nsecond"), std::nullopt, true);

    CardHistoryStore& history = store.cardHistory();
    store.waitForPendingWrites();
    EXPECT_EQ(QFileInfo(history.fileOf(note->id)).dir().dirName(), QStringLiteral("CardHistory"));
    ASSERT_EQ(history.versions(note->id).size(), 1);
    EXPECT_EQ(history.versions(note->id).first().text, original);

    // What quitting runs.
    store.flushPersistence();
    const QList<CardVersion> kept = history.versions(note->id);
    ASSERT_EQ(kept.size(), 2);
    QStringList texts;
    for (const CardVersion& version : kept)
        texts << version.text;
    EXPECT_TRUE(texts.contains(original + QStringLiteral("\nfirst\nsecond")));

    store.library().deleting().deleteCard(note->id);
    store.library().puttingBack().emptyTrash(std::nullopt);
    EXPECT_FALSE(store.card(note->id));
    store.waitForPendingWrites();
    EXPECT_FALSE(QFileInfo::exists(history.fileOf(note->id)));
}

}  // namespace
}  // namespace tivorel
