#include "window/topstrip/SearchChoices.h"

#include "app/Localization.h"

#include <algorithm>

namespace tivorel {

QList<SearchSuggestion> searchSuggestions(const QString& query, bool english)
{
    const QString text = query.trimmed();
    if (!text.startsWith(QLatin1Char('/')))
        return {};
    if (std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); }))
        return {};
    struct Row
    {
        const char16_t* english;
        const char16_t* chinese;
        const char16_t* help;
    };
    static constexpr Row table[] = {
        {u"/text", u"/文本", u"只看文本"},       {u"/link", u"/链接", u"只看链接"},
        {u"/image", u"/图片", u"只看图片"},      {u"/file", u"/文件", u"只看文件"},
        {u"/duplicate", u"/重复", u"只看重复的内容"}, {u"/all", u"/全部", u"搜索全部类型"},
    };
    QList<SearchSuggestion> result;
    for (const Row& row : table) {
        const QString command = QString::fromUtf16(english ? row.english : row.chinese);
        if (text == QLatin1String("/") || command.startsWith(text))
            result << SearchSuggestion{command, L(QString::fromUtf16(row.help))};
    }
    return result;
}

QList<SearchChoice> searchChoices(const SearchResults& results)
{
    QList<SearchChoice> choices;
    for (const SearchSuggestion& s : results.suggestions) {
        SearchChoice c{SearchChoice::Kind::suggestion, QStringLiteral("suggestion:") + s.command};
        c.suggestion = s;
        choices << c;
    }
    for (const SearchBoardRow& b : results.canvases.mid(0, kSearchRowsPerSection)) {
        SearchChoice c{SearchChoice::Kind::board,
                       QStringLiteral("board:") + (b.id ? b.id->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("default"))};
        c.board = b;
        choices << c;
    }
    for (const QList<SearchCardRow>* list : {&results.here, &results.other}) {
        for (const SearchCardRow& card : list->mid(0, kSearchRowsPerSection)) {
            SearchChoice c{SearchChoice::Kind::card, QStringLiteral("card:") + card.id.toString(QUuid::WithoutBraces).toUpper()};
            c.card = card;
            choices << c;
        }
    }
    if (results.showsAIPrompt)
        choices << SearchChoice{SearchChoice::Kind::askAI, QStringLiteral("ai")};
    return choices;
}

int shownSearchHighlight(int highlighted, int count)
{
    return count <= 0 ? -1 : std::min(highlighted, count - 1);
}

int steppedSearchHighlight(int highlighted, int delta, int count)
{
    if (count <= 0)
        return highlighted;
    const int h = std::min(highlighted, count - 1);
    return std::max(0, std::min(h + delta, count - 1));
}

}  // namespace tivorel
