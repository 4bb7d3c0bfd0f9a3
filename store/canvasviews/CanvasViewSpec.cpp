#include "store/canvasviews/CanvasViewSpec.h"

#include "app/Localization.h"

namespace tivorel {

QString title(CanvasViewKind kind)
{
    return kind == CanvasViewKind::taskBoard ? L("看板") : L("面板");
}

std::optional<CanvasViewSpec> CanvasViewSpec::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject o = value.toObject();
    const QJsonValue id = o.value(QLatin1String("id"));
    const QJsonValue kind = o.value(QLatin1String("kind"));
    const QJsonValue name = o.value(QLatin1String("name"));
    if (!id.isString() || !kind.isString() || !name.isString())
        return std::nullopt;
    CanvasViewSpec spec;
    spec.id = QUuid::fromString(id.toString());
    const auto k = fromRawValue<CanvasViewKind>(kind.toString());
    if (spec.id.isNull() || !k)
        return std::nullopt;
    spec.kind = *k;
    spec.name = name.toString();
    const QJsonValue board = o.value(QLatin1String("board"));
    if (!board.isUndefined() && !board.isNull()) {
        spec.board = TaskBoardState::fromJson(board);
        if (!spec.board)
            return std::nullopt;
    }
    return spec;
}

QJsonObject CanvasViewSpec::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper()},
                  {QStringLiteral("kind"), rawValue(kind)},
                  {QStringLiteral("name"), name}};
    if (board)
        o.insert(QStringLiteral("board"), board->toJson());
    return o;
}

}  // namespace tivorel
