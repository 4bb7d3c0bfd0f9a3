#include "store/core/AppNotice.h"

#include "app/Localization.h"

#include <gtest/gtest.h>

namespace tivorel {
namespace {

// Restores the lookup language a test changed.
class LanguageScope final
{
public:
    explicit LanguageScope(ResolvedLanguage language) : m_previous(Localized::language()) { Localized::setLanguage(language); }
    ~LanguageScope() { Localized::setLanguage(m_previous); }

private:
    ResolvedLanguage m_previous;
};

TEST(AppNotice, IsIdentifiedByItsIdAlone)
{
    const AppNotice first = AppNotice::make(QStringLiteral("t"), QStringLiteral("m"));
    const AppNotice sameTexts = AppNotice::make(QStringLiteral("t"), QStringLiteral("m"));
    AppNotice retitled = first;
    retitled.title = QStringLiteral("other");

    EXPECT_NE(first, sameTexts);
    EXPECT_EQ(first, retitled);
}

TEST(AppNotice, WorkspaceNoticeIsTitledFilesAndOpensNothing)
{
    struct Case
    {
        ResolvedLanguage language;
        QString title;
    };
    for (const Case& c : {Case{ResolvedLanguage::chinese, QStringLiteral("文件空间")},
                          Case{ResolvedLanguage::english, QStringLiteral("Files")}}) {
        LanguageScope scope(c.language);
        const auto notice = AppNotice::workspace(std::optional<QString>(QStringLiteral("已经存好")));
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->title, c.title);
        EXPECT_EQ(notice->message, QStringLiteral("已经存好")) << "the message is shown as given";
        EXPECT_FALSE(notice->openSettings);
        EXPECT_FALSE(notice->openURL);
        EXPECT_FALSE(notice->id.isNull());
    }
    EXPECT_FALSE(AppNotice::workspace(std::optional<QString>()));
    EXPECT_NE(AppNotice::workspace(QStringLiteral("a")), AppNotice::workspace(QStringLiteral("a")))
        << "a later notice replaces an earlier one even with the same text";
}

}  // namespace
}  // namespace tivorel
