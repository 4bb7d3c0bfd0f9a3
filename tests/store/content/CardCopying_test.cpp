#include "tests/store/content/ContentTestStore.h"
#include "app/Localization.h"
#include "store/content/ImagePasteData.h"
#include "tests/support/TestEnvironment.h"

#include <QImage>
#include <QJsonDocument>
#include <QMimeData>
#include <QUrl>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

struct CardCopyingTest : ::testing::Test
{
    CardCopyingTest()
    {
        Localized::setLanguage(ResolvedLanguage::chinese);
        store.cardCopying().writeClipboard = [this](QMimeData* data) { copied.reset(data); };
    }

    test::TempStorage storage;
    test::ContentTestStore store{storage.path()};
    std::unique_ptr<QMimeData> copied;
};

TEST_F(CardCopyingTest, EachKindOffersTheCardAndItsPlainContent)
{
    const QString picture = store.folder + QStringLiteral("/pic.png");
    QImage image(4, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(picture));

    enum class Offers { text, picture, file };
    struct Case
    {
        const char* name;
        VelmCard card;
        Offers offers;
        QString toastName;
    };
    VelmCard fileCard{.kind = CardKind::file, .body = QStringLiteral("body of file")};
    fileCard.filePath = store.folder + QStringLiteral("/doc.pdf");
    const std::vector<Case> cases{
        {"note", VelmCard{.kind = CardKind::text, .body = QStringLiteral("# Title\nwords")}, Offers::text,
         QStringLiteral("Title")},
        {"link", VelmCard{.kind = CardKind::link, .body = QStringLiteral("https://a.example")}, Offers::text,
         QStringLiteral("a.example")},
        {"picture", VelmCard{.kind = CardKind::image, .body = picture}, Offers::picture, QStringLiteral("未命名")},
        {"missing picture", VelmCard{.kind = CardKind::image, .body = store.folder + QStringLiteral("/gone.png")},
         Offers::text, QStringLiteral("未命名")},
        {"file", fileCard, Offers::file, QStringLiteral("doc.pdf")},
        {"file without a path", VelmCard{.kind = CardKind::file, .body = QStringLiteral("x")}, Offers::text,
         QStringLiteral("未命名")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store.add(c.card);
        copied.reset();
        store.cardCopying().copyCardContent(c.card.id);
        ASSERT_TRUE(copied);
        const std::optional<VelmCard> decoded =
            VelmCard::fromJson(QJsonDocument::fromJson(copied->data(QStringLiteral("kestrune.card"))).object());
        EXPECT_EQ(decoded, c.card);
        switch (c.offers) {
        case Offers::text:
            EXPECT_EQ(copied->text(), c.card.body);
            break;
        case Offers::picture:
            EXPECT_FALSE(copied->hasText());
            EXPECT_TRUE(copied->hasImage());
            EXPECT_EQ(qvariant_cast<QImage>(copied->imageData()).size(), QSize(4, 2));
            break;
        case Offers::file:
            EXPECT_EQ(copied->urls(), QList<QUrl>{QUrl::fromLocalFile(*c.card.filePath)});
            break;
        }
        ASSERT_TRUE(store.toast);
        EXPECT_EQ(store.toast->text, QStringLiteral("已复制「") + c.toastName + QStringLiteral("」"));
    }
}

TEST_F(CardCopyingTest, APassageIsRewrittenTrimmedAndFailuresAreReported)
{
    QStringList asked;
    QStringList failures;
    bool ready = true;
    std::optional<QString> answer = QStringLiteral("better");
    VelmStore_CardCopying::Rewriter& rewriter = store.cardCopying().rewriter;
    rewriter.isReadyOrNotify = [&] { return ready; };
    rewriter.rewrite = [&](const QString& passage, AIRewriteStyle, const QString& context, auto done) {
        asked << passage + u'|' + context;
        done(answer, QStringLiteral("offline"));
    };
    rewriter.reportFailure = [&](const QString& error, const QString& action) { failures << error + u'|' + action; };

    struct Case
    {
        const char* name;
        QString passage;
        bool aiReady;
        std::optional<QString> aiAnswer;
        std::optional<QString> result;
        QStringList asks;
        QStringList failureNotices;
    };
    const std::vector<Case> cases{
        {"trimmed passage, context as given", QStringLiteral("  words \n"), true, QStringLiteral("better"),
         QStringLiteral("better"), {QStringLiteral("words| ctx ")}, {}},
        {"blank passage asks nothing", QStringLiteral(" \n "), true, QStringLiteral("better"), std::nullopt, {}, {}},
        {"no AI ready", QStringLiteral("words"), false, QStringLiteral("better"), std::nullopt, {}, {}},
        {"failed request", QStringLiteral("words"), true, std::nullopt, std::nullopt, {QStringLiteral("words| ctx ")},
         {QStringLiteral("offline|缩短")}},
    };
    for (const Case& c : cases) {
        asked.clear();
        failures.clear();
        ready = c.aiReady;
        answer = c.aiAnswer;
        std::optional<QString> result = QStringLiteral("unset");
        store.cardCopying().rewritePassage(c.passage, AIRewriteStyle::shorten, QStringLiteral(" ctx "),
                                           [&](const std::optional<QString>& text) { result = text; });
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(asked, c.asks) << c.name;
        EXPECT_EQ(failures, c.failureNotices) << c.name;
    }
}

}  // namespace
}  // namespace tivorel
