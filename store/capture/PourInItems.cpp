#include "store/capture/PourInItems.h"

#include "app/Localization.h"
#include "platform/Timestamp.h"
#include "store/content/VelmStore_CardText.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QUrl>

#include <algorithm>
#include <variant>

namespace tivorel::PourInItems {

namespace {

// The shortest decimal that reads back to the same seconds, with a digit after the point.
QString secondsText(const std::optional<QDateTime>& at)
{
    const double seconds = at ? double(at->toMSecsSinceEpoch()) / 1000.0 : 0.0;
    QString text = QString::number(seconds, 'g', 17);
    for (int precision = 1; precision <= 17; ++precision) {
        const QString shorter = QString::number(seconds, 'g', precision);
        if (shorter.toDouble() == seconds) {
            text = shorter;
            break;
        }
    }
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

// Writes a new file, never over one that is there. A pour writes thousands of new files that
// nothing reads yet, so they go straight to disk, without the safe-replace dance of data files.
bool writeNew(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return false;
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    file.close();
    if (!written)
        QFile::remove(path);
    return written;
}

}  // namespace

bool isBrowserFolder(const QString& name)
{
    static const QSet<QString> names = {
        QStringLiteral("bookmarks bar"), QStringLiteral("bookmarks toolbar"), QStringLiteral("bookmarks menu"),
        QStringLiteral("favorites"), QStringLiteral("favourites"), QStringLiteral("other bookmarks"),
        QStringLiteral("mobile bookmarks"), QStringLiteral("书签栏"), QStringLiteral("书签菜单"),
        QStringLiteral("个人收藏"), QStringLiteral("其他书签"), QStringLiteral("移动设备书签"),
        QStringLiteral("收藏夹栏"), QStringLiteral("bookmarks"), QStringLiteral("书签")};
    return names.contains(name.toLower());
}

PourIn::Source sourceOf(const PourIn::Export& found)
{
    if (const auto* conversations = std::get_if<PourIn::Conversations>(&found))
        return conversations->source;
    return PourIn::Source::bookmarks;
}

QList<Item> items(const PourIn::Export& found)
{
    QList<Item> out;
    if (const auto* conversations = std::get_if<PourIn::Conversations>(&found)) {
        for (const PourIn::Conversation& c : conversations->conversations)
            out.append({.key = c.title + QLatin1Char('|') + secondsText(c.at), .title = c.title, .at = c.at,
                        .words = PourIn::note(c, conversations->source)});
        return out;
    }
    for (const PourIn::Bookmark& b : std::get<QList<PourIn::Bookmark>>(found)) {
        Item item{.key = b.url, .title = b.title, .at = b.added, .link = b.url};
        for (auto folder = b.folders.crbegin(); folder != b.folders.crend(); ++folder) {
            if (!isBrowserFolder(*folder)) {
                item.tag = *folder;
                break;
            }
        }
        out.append(item);
    }
    return out;
}

Kept keep(const QList<Item>& all, QSet<QString> known)
{
    Kept kept;
    for (const Item& item : all) {
        if (known.contains(item.key))
            continue;
        known.insert(item.key);
        kept.items.append(item);
    }
    kept.alreadyThere = int(all.size() - kept.items.size());
    std::stable_sort(kept.items.begin(), kept.items.end(), [](const Item& a, const Item& b) {
        if (a.at && b.at)
            return *a.at > *b.at;
        return a.at.has_value() && !b.at.has_value();
    });
    return kept;
}

QList<VelmCard> write(const QList<Item>& items, const QString& folder, const std::optional<QUuid>& boardID,
                      double topEdge)
{
    QList<VelmCard> cards;
    for (const Item& item : items) {
        if (!item.link && !item.words)
            continue;
        const QString base = item.title.isEmpty() ? item.link.value_or(L("未命名")) : item.title;
        const QString name = PourIn::fileSafe(base).left(kNameLength);
        VelmCard card;
        if (item.link) {
            const QString path = FileWorkspaceSupport::uniqueURL(folder, name + QStringLiteral(".webloc"));
            if (!writeNew(path, FileWorkspaceSupport::weblocBytes(*item.link)))
                continue;
            const QString host = QUrl(*item.link).host();
            card.kind = CardKind::link;
            card.title = item.title.isEmpty() ? QFileInfo(path).completeBaseName() : item.title;
            card.body = *item.link;
            card.source = host.isEmpty() ? L("网页链接") : host;
            card.filePath = path;
        } else {
            const QString path = FileWorkspaceSupport::uniqueURL(folder, name + QStringLiteral(".md"));
            if (!writeNew(path, item.words->toUtf8()))
                continue;
            card.kind = CardKind::text;
            card.body = *item.words;
            card.textBlockIDs = VelmStore_CardText::reconciledIDs(card.body, std::nullopt);
            card.filePath = path;
        }
        const auto index = cards.size();
        card.boardID = boardID;
        card.x = kMargin + double(index % kColumns) * (kCardWidth + kGap);
        card.y = topEdge + double(index / kColumns) * (kCardHeight + kGap);
        card.width = kCardWidth;
        card.height = kCardHeight;
        if (item.at)
            card.createdAt = fromDateTime(*item.at);
        card.isUnplacedFile = false;
        card.fileIsMissing = false;
        card.fileResourceIdentifier = FileWorkspaceSupport::resourceIdentifier(*card.filePath);
        if (const std::optional<QDateTime> modified = FileWorkspaceSupport::modificationDate(*card.filePath))
            card.fileModifiedAt = fromDateTime(*modified);
        if (item.tag && !item.tag->trimmed().isEmpty())
            card.tags = {item.tag->trimmed()};
        card.pourInKey = item.key;
        cards.append(card);
    }
    return cards;
}

Merged merge(QList<VelmCard> cards, const QList<VelmCard>& written, const QUuid& canvas)
{
    Merged merged;
    QHash<QString, qsizetype> scanned;
    for (qsizetype i = 0; i < cards.size(); ++i)
        if (cards.at(i).boardID == canvas && cards.at(i).filePath)
            scanned.insert(LibraryPaths::standardized(*cards.at(i).filePath), i);
    cards.reserve(cards.size() + written.size());
    merged.poured.reserve(written.size());
    for (const VelmCard& card : written) {
        const qsizetype at = scanned.isEmpty() ? -1 : scanned.value(LibraryPaths::standardized(*card.filePath), -1);
        if (at < 0) {
            cards.append(card);
            merged.poured.append(card.id);
            ++merged.appended;
            continue;
        }
        VelmCard& found = cards[at];
        found.x = card.x;
        found.y = card.y;
        found.width = card.width;
        found.height = card.height;
        found.createdAt = card.createdAt;
        if (card.kind == CardKind::link)
            found.title = card.title;
        found.isUnplacedFile = false;
        found.tags.removeAll(QStringLiteral("待摆放"));
        if (!card.tags.isEmpty())
            found.tags = card.tags;
        found.pourInKey = card.pourInKey;
        merged.poured.append(found.id);
    }
    merged.cards = std::move(cards);
    return merged;
}

}  // namespace tivorel::PourInItems
