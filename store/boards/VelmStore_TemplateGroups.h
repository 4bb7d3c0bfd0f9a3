#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace tivorel {

class VelmStore_Boards;

// The groups a template's panel reads its cards by: made when missing and marked as fixed,
// so they stay even while empty.
class VelmStore_TemplateGroups final
{
public:
    explicit VelmStore_TemplateGroups(VelmStore_Boards& boards);

    // Adds a fixed, empty group for each name the canvas lacks (compared ignoring case).
    void ensureTemplateGroups(const QStringList& names, const std::optional<QUuid>& boardID);
    // Marks the existing groups with these names (trimmed and case-blind) as fixed again.
    void refixTemplateGroups(const QSet<QString>& names, const std::optional<QUuid>& boardID);

private:
    VelmStore_Boards& m_boards;
};

}  // namespace tivorel
