#pragma once

#include "store/records/VelmCard.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel::DuplicateFinder {

using FileSize = std::function<std::optional<qint64>(const QString& path)>;
using FileHash = std::function<std::optional<QString>(const QString& path)>;

// The comparison form of a web address: no scheme or fragment, the host in lower case without
// "www.", no trailing slashes, no tracking parameters, the other parameters sorted by name.
// Text that does not parse comes back unchanged.
QString normalizedLink(const QString& link);
// A link card's normalized address (its body, else its last previewed address); none without.
std::optional<QString> linkKey(const VelmCard& card);
// A text card's text without any white space, when 8 or more characters are left.
std::optional<QString> textKey(const VelmCard& card);

// Groups of two or more cards holding the same page, the same text or the same file bytes,
// members in input order and groups ordered by their first member. Files are hashed only
// when another file has exactly the same size.
QList<QList<QUuid>> duplicateGroups(const QList<VelmCard>& cards, const FileSize& fileSize, const FileHash& fileHash);
QSet<QUuid> duplicateIDs(const QList<VelmCard>& cards, const FileSize& fileSize, const FileHash& fileHash);

// SHA-256 of the file's bytes as 64 lower-case hex digits, read 1 MiB at a time; none when
// the file cannot be opened.
std::optional<QString> contentHash(const QString& path);

}  // namespace tivorel::DuplicateFinder
