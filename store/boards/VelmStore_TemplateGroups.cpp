#include "store/boards/VelmStore_TemplateGroups.h"

#include "store/boards/VelmStore_Boards.h"
#include "store/core/VelmStore.h"
#include "store/layout/VelmStore_Grouping.h"
#include "writing/document/WritingText.h"

namespace tivorel {

VelmStore_TemplateGroups::VelmStore_TemplateGroups(VelmStore_Boards& boards)
    : m_boards(boards)
{
}

void VelmStore_TemplateGroups::ensureTemplateGroups(const QStringList& names, const std::optional<QUuid>& boardID)
{
    VelmStore_Grouping& grouping = m_boards.store().grouping();
    QList<AISuggestedCluster> groups = grouping.clusters(boardID);
    bool added = false;
    for (const QString& name : names) {
        if (name.isEmpty())
            continue;
        const QString lower = name.toLower();
        const bool present = std::any_of(groups.cbegin(), groups.cend(),
                                         [&](const AISuggestedCluster& g) { return g.name.toLower() == lower; });
        if (present)
            continue;
        AISuggestedCluster group;
        group.id = QUuid::createUuid();
        group.name = name;
        group.colorIndex = groups.size();
        group.fixed = true;
        groups << group;
        added = true;
    }
    if (added)
        grouping.commitClusters(groups, boardID);
}

void VelmStore_TemplateGroups::refixTemplateGroups(const QSet<QString>& names, const std::optional<QUuid>& boardID)
{
    QSet<QString> wanted;
    for (const QString& name : names) {
        const QString normal = WritingText::trimmedSpacesAndTabs(name).toString().toLower();
        if (!normal.isEmpty())
            wanted.insert(normal);
    }
    VelmStore_Grouping& grouping = m_boards.store().grouping();
    QList<AISuggestedCluster> groups = grouping.clusters(boardID);
    bool changed = false;
    for (AISuggestedCluster& g : groups) {
        if (g.fixed.value_or(false) || !wanted.contains(g.name.toLower()))
            continue;
        g.fixed = true;
        changed = true;
    }
    if (changed)
        grouping.commitClusters(groups, boardID);
}

}  // namespace tivorel
