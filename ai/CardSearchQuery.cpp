#include "ai/CardSearchQuery.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

namespace tivorel {

namespace {

std::optional<CardKind> kindToken(const QString& lower)
{
    static const QHash<QString, CardKind> tokens{
        {QStringLiteral("/文本"), CardKind::text},  {QStringLiteral("/文字"), CardKind::text},
        {QStringLiteral("/text"), CardKind::text},  {QStringLiteral("/链接"), CardKind::link},
        {QStringLiteral("/link"), CardKind::link},  {QStringLiteral("/图片"), CardKind::image},
        {QStringLiteral("/image"), CardKind::image}, {QStringLiteral("/文件"), CardKind::file},
        {QStringLiteral("/file"), CardKind::file},
    };
    const auto it = tokens.constFind(lower);
    return it == tokens.constEnd() ? std::nullopt : std::optional(*it);
}

// Case-insensitive containment as the person's language compares letters.
bool containsIgnoringCase(const QString& text, const QString& word)
{
    if (word.isEmpty())
        return true;
    const QLocale locale;
    return locale.toLower(text).contains(locale.toLower(word));
}

}  // namespace

CardSearchQuery::CardSearchQuery(const QString& text)
{
    const QStringList tokens = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString& token : tokens) {
        const QString lower = token.toLower();
        if (const auto kind = kindToken(lower)) {
            kinds.insert(*kind);
        } else if (lower == u"/重复" || lower == u"/duplicate" || lower == u"/duplicates") {
            duplicatesOnly = true;
        } else if (lower == u"/全部" || lower == u"/all") {
            continue;
        } else {
            words.append(token);
        }
    }
    // Lower case by Unicode's rules, the same for words and cards, and cheap enough for a
    // whole library.
    for (const QString& word : std::as_const(words)) {
        loweredWords.append(word.toLower());
        squeezedLoweredWords.append(squeezed(word).toLower());
    }
}

bool CardSearchQuery::passesFilters(const VelmCard& card, bool isDuplicate) const
{
    return (isDuplicate || !duplicatesOnly) && (kinds.empty() || kinds.count(card.kind) > 0);
}

bool CardSearchQuery::matches(const VelmCard& card, const Searchable& searchable, bool isDuplicate,
                              const std::optional<CardPinyin::Sound>& sound) const
{
    if (!passesFilters(card, isDuplicate))
        return false;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QString& word = words[i];
        // A query or a searchable text put together by hand, without its lower-case forms, is
        // compared the slow way.
        const bool loweredReady = loweredWords.size() == words.size() && !(searchable.lowered.isEmpty() && !searchable.text.isEmpty());
        if (loweredReady ? searchable.lowered.contains(loweredWords[i]) : containsIgnoringCase(searchable.text, word))
            continue;
        if (loweredReady ? searchable.squeezedLowered.contains(squeezedLoweredWords[i])
                         : containsIgnoringCase(searchable.squeezed, squeezed(word)))
            continue;
        if (sound && word.size() >= 2 && CardPinyin::isWorthSounding(word)) {
            const QString lower = word.toLower();
            if (sound->initials.contains(lower) || sound->full.contains(lower))
                continue;
        }
        return false;
    }
    return true;
}

CardSearchQuery::Searchable CardSearchQuery::searchable(const VelmCard& card, bool indexFileContents,
                                                        const std::optional<QString>& documentText)
{
    const QStringList parts{
        card.title,
        (!card.filePath || indexFileContents) ? card.body : QString(),
        card.source,
        card.tags.join(QLatin1Char(' ')),
        (indexFileContents && documentText) ? *documentText : QString(),
    };
    Searchable result;
    result.text = parts.join(QLatin1Char(' '));
    result.squeezed = squeezed(result.text);
    result.lowered = result.text.toLower();
    result.squeezedLowered = result.squeezed.toLower();
    return result;
}

QString CardSearchQuery::squeezed(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            result.append(c);
    }
    return result;
}

}  // namespace tivorel
