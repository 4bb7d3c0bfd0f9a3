#pragma once

#include "platform/Timestamp.h"
#include "store/json/JsonEnum.h"
#include "store/json/JsonError.h"
#include "store/records/BoardAppearance.h"
#include "store/records/BoardIcon.h"
#include "store/records/ImportedOrigin.h"

#include <QCborMap>
#include <QJsonObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace tivorel {

// The record of one canvas: identity, name, place in the canvas tree, library folder, role,
// pin, icon, look and a few origin marks. A plain value; a changed board replaces the old one.
struct VelmBoard
{
    enum class Role { canvas, recentlyDeleted, aiWorkspace };

    QUuid id{};
    QString name{};
    std::optional<QUuid> parentID{};
    std::optional<QString> folderPath{};
    Role role = Role::canvas;
    bool isPinned = false;
    std::optional<BoardIcon> icon{};
    std::optional<QUuid> originInstructionID{};
    std::optional<Timestamp> createdAt{};
    std::optional<BoardAppearance> appearance{};
    std::optional<bool> appearanceIsAutomatic{};
    std::optional<ImportedOrigin> importedFrom{};
    std::optional<bool> linesAlwaysShown{};

    // The eight values the folder scan and the shared-canvas import know; the other five
    // fields start absent.
    static VelmBoard make(const QUuid& id, const QString& name, std::optional<QUuid> parentID = std::nullopt,
                          std::optional<QString> folderPath = std::nullopt, Role role = Role::canvas,
                          std::optional<BoardIcon> icon = std::nullopt, bool isPinned = false,
                          std::optional<QUuid> originInstructionID = std::nullopt);

    bool operator==(const VelmBoard&) const = default;

    // Only a missing or mistyped id or name, or a mistyped parentID, folderPath, isPinned or
    // originInstructionID makes a record unreadable; every other bad value reads as absent
    // (role as canvas). originInstructionID falls back to the older key
    // "openedForInstruction", which is never written.
    static std::optional<VelmBoard> fromJson(const QJsonValue& value, JsonError* error = nullptr);
    QJsonObject toJson(JsonError* error = nullptr) const;
    // The same object with its keys in field order, as the cards and canvas files hold it.
    QCborMap toOrderedJson(JsonError* error = nullptr) const;
};

inline constexpr RawValueTable<VelmBoard::Role, 3> kBoardRoleValues{{{
    {VelmBoard::Role::canvas, "canvas"},
    {VelmBoard::Role::recentlyDeleted, "recentlyDeleted"},
    {VelmBoard::Role::aiWorkspace, "aiWorkspace"},
}}};
constexpr const auto& rawValueTable(VelmBoard::Role) { return kBoardRoleValues; }

}  // namespace tivorel
