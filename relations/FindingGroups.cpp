#include "relations/FindingGroups.h"

#include "app/Localization.h"
#include "store/core/GraphemeText.h"

#include <QSet>

#include <algorithm>

namespace tivorel::FindingGroups {

namespace {

constexpr qsizetype kFewestFindings = 2;
constexpr qsizetype kFewestMembers = 2;
constexpr qsizetype kMostGroups = 12;
constexpr double kFewestMembersOnAverage = 3.0;
constexpr qsizetype kLongestName = 24;

bool isTrimmed(QChar c)
{
    static const QString marks = QStringLiteral("#-*•·> ");
    return c.isSpace() || marks.contains(c);
}

bool endsSentence(QChar c)
{
    static const QString ends = QStringLiteral("。！？；.!?;");
    return ends.contains(c);
}

}  // namespace

QString name(const QString& text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && isTrimmed(text[from]))
        ++from;
    while (to > from && isTrimmed(text[to - 1]))
        --to;
    qsizetype end = from;
    while (end < to && !endsSentence(text[end]))
        ++end;
    const QString kept = text.mid(from, end - from);
    const QString cut = GraphemeText::count(kept) <= kLongestName
                            ? kept
                            : GraphemeText::prefix(kept, kLongestName) + QStringLiteral("…");
    return cut.isEmpty() ? L("一条发现") : cut;
}

std::optional<QList<Group>> plan(const QList<VelmCard>& cards, const std::function<QString(const VelmCard&)>& title)
{
    QSet<QUuid> cardSet;
    for (const VelmCard& card : cards)
        cardSet.insert(card.id);

    QList<const VelmCard*> findings;
    for (const VelmCard& card : cards) {
        const QList<QUuid> cited = card.citedCardIDs.value_or(QList<QUuid>{});
        if (std::any_of(cited.cbegin(), cited.cend(),
                        [&](const QUuid& id) { return id != card.id && cardSet.contains(id); }))
            findings.append(&card);
    }
    std::stable_sort(findings.begin(), findings.end(), [](const VelmCard* a, const VelmCard* b) {
        if (a->createdAt != b->createdAt)
            return a->createdAt < b->createdAt;
        return a->id.toString(QUuid::WithoutBraces).toUpper() < b->id.toString(QUuid::WithoutBraces).toUpper();
    });
    if (findings.size() < kFewestFindings)
        return std::nullopt;

    QSet<QUuid> findingSet;
    for (const VelmCard* finding : std::as_const(findings))
        findingSet.insert(finding->id);
    QSet<QUuid> claimed;
    QList<Group> groups;
    qsizetype memberCount = 0;
    for (const VelmCard* finding : std::as_const(findings)) {
        QList<QUuid> members{finding->id};
        for (const QUuid& id : finding->citedCardIDs.value_or(QList<QUuid>{})) {
            if (!cardSet.contains(id) || findingSet.contains(id) || claimed.contains(id))
                continue;
            claimed.insert(id);
            members.append(id);
        }
        if (members.size() < kFewestMembers)
            continue;
        memberCount += members.size();
        groups.append({finding->id, name(title(*finding)), members});
    }
    if (groups.isEmpty() || groups.size() > kMostGroups)
        return std::nullopt;
    if (double(memberCount) / double(groups.size()) < kFewestMembersOnAverage)
        return std::nullopt;
    return groups;
}

QList<AIOrganizerCluster> filling(const QList<AIOrganizerCluster>& clusters, const QList<Group>& groups)
{
    QSet<QUuid> used;
    for (const AIOrganizerCluster& cluster : clusters)
        for (const QUuid& id : cluster.cardIDs)
            used.insert(id);
    QList<AIOrganizerCluster> result = clusters;
    for (const Group& group : groups) {
        QList<QUuid> free;
        for (const QUuid& id : group.members)
            if (!used.contains(id))
                free.append(id);
        const auto home = std::find_if(result.begin(), result.end(), [&](const AIOrganizerCluster& cluster) {
            return cluster.cardIDs.contains(group.finding);
        });
        if (home != result.end())
            home->cardIDs.append(free);
        else if (free.size() >= 2)
            result.append({group.name, free});
        else
            continue;
        for (const QUuid& id : std::as_const(free))
            used.insert(id);
    }
    return result;
}

}  // namespace tivorel::FindingGroups
