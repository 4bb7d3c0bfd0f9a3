#include "store/records/VelmBoard.h"

#include "store/json/JsonCodec.h"

namespace tivorel {

using namespace Qt::Literals::StringLiterals;

VelmBoard VelmBoard::make(const QUuid& id, const QString& name, std::optional<QUuid> parentID,
                          std::optional<QString> folderPath, Role role, std::optional<BoardIcon> icon,
                          bool isPinned, std::optional<QUuid> originInstructionID)
{
    VelmBoard board;
    board.id = id;
    board.name = name;
    board.parentID = std::move(parentID);
    board.folderPath = std::move(folderPath);
    board.role = role;
    board.icon = std::move(icon);
    board.isPinned = isPinned;
    board.originInstructionID = std::move(originInstructionID);
    return board;
}

std::optional<VelmBoard> VelmBoard::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    VelmBoard board;
    reader.required("id"_L1, board.id)
        .required("name"_L1, board.name)
        .optional("parentID"_L1, board.parentID)
        .optional("folderPath"_L1, board.folderPath)
        .lenientOr("role"_L1, board.role, Role::canvas)
        .lenient("icon"_L1, board.icon)
        .optionalOr("isPinned"_L1, board.isPinned, false)
        .optional("originInstructionID"_L1, board.originInstructionID);
    if (reader.ok() && !board.originInstructionID)
        reader.lenient("openedForInstruction"_L1, board.originInstructionID);
    reader.lenient("createdAt"_L1, board.createdAt)
        .lenient("appearance"_L1, board.appearance)
        .lenient("appearanceIsAutomatic"_L1, board.appearanceIsAutomatic)
        .lenient("importedFrom"_L1, board.importedFrom)
        .lenient("linesAlwaysShown"_L1, board.linesAlwaysShown);
    if (!reader.ok())
        return std::nullopt;
    return board;
}

QJsonObject VelmBoard::toJson(JsonError* error) const
{
    return toOrderedJson(error).toJsonObject();
}

QCborMap VelmBoard::toOrderedJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("id"_L1, id)
        .always("name"_L1, name)
        .ifSet("parentID"_L1, parentID)
        .ifSet("folderPath"_L1, folderPath)
        .always("role"_L1, role)
        .always("isPinned"_L1, isPinned)
        .ifSet("icon"_L1, icon)
        .ifSet("originInstructionID"_L1, originInstructionID)
        .ifSet("createdAt"_L1, createdAt)
        .ifSet("appearance"_L1, appearance)
        .ifSet("appearanceIsAutomatic"_L1, appearanceIsAutomatic)
        .ifSet("importedFrom"_L1, importedFrom)
        .ifSet("linesAlwaysShown"_L1, linesAlwaysShown);
    return writer.takeInOrder();
}

}  // namespace tivorel
