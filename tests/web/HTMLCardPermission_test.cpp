// The answers a person gives about an HTML card's page: their stored form, and that they hold
// for that card and that content only, across a restart.
#include "platform/Clock.h"
#include "web/htmlcard/HTMLCardPermission.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QTemporaryDir>

namespace tivorel {
namespace {

const QUuid kAnsweredCard = QUuid::fromString(QStringLiteral("{7A1C0000-0000-4000-8000-000000000001}"));
const QUuid kUnansweredCard = QUuid::fromString(QStringLiteral("{7A1C0000-0000-4000-8000-000000000002}"));

TEST(HTMLCardPermission, StoredForm)
{
    const HTMLCardPermission plain{.cardID = kAnsweredCard, .contentHash = QStringLiteral("abc"), .decidedAt = 12.5};
    const QJsonObject written = plain.toJson();
    EXPECT_FALSE(written.contains(QStringLiteral("scripts"))) << "no answer, no key";
    EXPECT_EQ(HTMLCardPermission::fromJson(written), plain);

    HTMLCardPermission answered = plain;
    answered.scripts = HTMLCardPermission::Answer::allow;
    answered.hosts.insert(QStringLiteral("example.org"), HTMLCardPermission::Answer::deny);
    EXPECT_EQ(answered.toJson().value(QStringLiteral("scripts")).toString(), QStringLiteral("allow"));
    EXPECT_EQ(HTMLCardPermission::fromJson(answered.toJson()), answered);

    struct Case
    {
        const char* name;
        const char* json;
    };
    const Case unreadable[] = {
        {"no hosts", R"({"cardID":"7A1C0000-0000-4000-8000-000000000001","contentHash":"h","decidedAt":1})"},
        {"no date", R"({"cardID":"7A1C0000-0000-4000-8000-000000000001","contentHash":"h","hosts":{}})"},
        {"unknown answer",
         R"({"cardID":"7A1C0000-0000-4000-8000-000000000001","contentHash":"h","hosts":{},"decidedAt":1,"scripts":"maybe"})"},
        {"unknown host answer",
         R"({"cardID":"7A1C0000-0000-4000-8000-000000000001","contentHash":"h","hosts":{"a.org":"Allow"},"decidedAt":1})"},
    };
    for (const Case& c : unreadable)
        EXPECT_FALSE(HTMLCardPermission::fromJson(QJsonDocument::fromJson(c.json).object()).has_value()) << c.name;
}

TEST(HTMLCardPermissionStore, AnswersHoldForTheirCardAndContentAcrossARestart)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Clock::setOverride([] { return 800.0; });
    {
        HTMLCardPermissionStore store(dir.path());
        EXPECT_FALSE(store.permission(kAnsweredCard, QStringLiteral("v1")).has_value());
        ASSERT_TRUE(store.setScripts(kAnsweredCard, QStringLiteral("v1"), HTMLCardPermission::Answer::allow));
    }
    Clock::setOverride({});

    HTMLCardPermissionStore reopened(dir.path());
    const std::optional<HTMLCardPermission> kept = reopened.permission(kAnsweredCard, QStringLiteral("v1"));
    ASSERT_TRUE(kept.has_value());
    EXPECT_EQ(kept->scripts, HTMLCardPermission::Answer::allow);
    EXPECT_EQ(kept->decidedAt, 800.0);
    // The same card with edited content, and another card with the same content, were never answered.
    EXPECT_FALSE(reopened.permission(kAnsweredCard, QStringLiteral("v2")).has_value());
    EXPECT_FALSE(reopened.permission(kUnansweredCard, QStringLiteral("v1")).has_value());

    // Taking the answer back is an answer too.
    ASSERT_TRUE(reopened.setScripts(kAnsweredCard, QStringLiteral("v1"), HTMLCardPermission::Answer::deny));
    EXPECT_EQ(HTMLCardPermissionStore(dir.path()).permission(kAnsweredCard, QStringLiteral("v1"))->scripts,
              HTMLCardPermission::Answer::deny);
}

TEST(HTMLCardPermissionStore, ContentHashFollowsTheFileBytes)
{
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("page.html"));
    EXPECT_FALSE(HTMLCardPermission::contentHashOf(path).has_value()) << "no file, no hash";
    const auto write = [&](const QByteArray& bytes) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    write("<p>one</p>");
    const std::optional<QString> first = HTMLCardPermission::contentHashOf(path);
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(HTMLCardPermission::contentHashOf(path), first);
    write("<p>one</p><script>x()</script>");
    EXPECT_NE(HTMLCardPermission::contentHashOf(path), first);
}

}  // namespace
}  // namespace tivorel
