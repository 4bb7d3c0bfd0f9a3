#pragma once

#include "ai/AIOrganizerCluster.h"
#include "store/records/VelmCard.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel::FindingGroups {

// A finding card (one that cites other cards of the canvas) with the cited cards that belong
// with it: the finding first, then its cited cards in citation order.
struct Group
{
    QUuid finding;
    QString name;
    QList<QUuid> members;
    bool operator==(const Group&) const = default;
};

// The finding groups of the cards, oldest finding first; none when the citations are too thin
// (fewer than two findings, groups of fewer than three on average) or too scattered (more than
// twelve groups) to be worth keeping together. A card cited by several findings joins the
// oldest; a finding never joins another finding's group.
std::optional<QList<Group>> plan(const QList<VelmCard>& cards, const std::function<QString(const VelmCard&)>& title);

// A short group name from a card title: its first sentence without heading, list or quote
// marks, cut at 24 characters.
QString name(const QString& text);

// The clusters with the members they left out pulled in beside their finding: into the
// finding's cluster when it has one, else into a new cluster of their own when at least two
// are free. A card the clusters already place is never moved or repeated.
QList<AIOrganizerCluster> filling(const QList<AIOrganizerCluster>& clusters, const QList<Group>& groups);

}  // namespace tivorel::FindingGroups
