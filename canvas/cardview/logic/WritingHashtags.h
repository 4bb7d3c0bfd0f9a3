#pragma once

#include <QString>
#include <QStringList>

class QRegularExpression;

namespace tivorel::WritingHashtags {

// A hashtag is "#" and 1 to 24 letters, digits, "_" or "-" of any script, where the "#" does
// not follow a word character or a character of an address ("/", "#", "&", "=", "?", ":",
// ".", "-"), so fragments, query strings and "##" are no tags. Greedy, without an end
// boundary: 30 tag characters give a tag of the first 24.
const QRegularExpression& pattern();

// The longest text searched, in UTF-8 bytes; a longer one is cut to as many characters.
inline constexpr qsizetype longestText = 200'000;

// The tags of a text without their "#", in order of first appearance, each once (compared
// exactly), at most `limit`. Code fences and inline code are not searched.
QStringList tags(const QString& text, int limit);

}  // namespace tivorel::WritingHashtags
