#include "store/records/CanvasViewState.h"

#include "store/json/JsonCodec.h"

#include <cmath>

namespace tivorel {

using namespace Qt::Literals::StringLiterals;

QString boardKey(const std::optional<QUuid>& boardID)
{
    return boardID ? json::uuidText(*boardID) : QString::fromLatin1(kDefaultBoardKey);
}

bool CanvasViewport::isFinite() const
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(width) && std::isfinite(height);
}

std::optional<CanvasViewport> CanvasViewport::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    CanvasViewport viewport;
    reader.required("x"_L1, viewport.x)
        .required("y"_L1, viewport.y)
        .required("width"_L1, viewport.width)
        .required("height"_L1, viewport.height);
    if (!reader.ok())
        return std::nullopt;
    return viewport;
}

QJsonObject CanvasViewport::toJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("x"_L1, x).always("y"_L1, y).always("width"_L1, width).always("height"_L1, height);
    return writer.take();
}

bool CanvasViewState::isFinite() const
{
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(zoom);
}

std::optional<CanvasViewState> CanvasViewState::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    CanvasViewState state;
    reader.required("x"_L1, state.x)
        .required("y"_L1, state.y)
        .required("zoom"_L1, state.zoom)
        .optional("holdsTheMiddle"_L1, state.holdsTheMiddle);
    if (!reader.ok())
        return std::nullopt;
    return state;
}

QJsonObject CanvasViewState::toJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("x"_L1, x).always("y"_L1, y).always("zoom"_L1, zoom).ifSet("holdsTheMiddle"_L1, holdsTheMiddle);
    return writer.take();
}

std::optional<StoredCardPosition> StoredCardPosition::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    StoredCardPosition position;
    reader.required("x"_L1, position.x).required("y"_L1, position.y);
    if (!reader.ok())
        return std::nullopt;
    return position;
}

QJsonObject StoredCardPosition::toJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("x"_L1, x).always("y"_L1, y);
    return writer.take();
}

std::optional<BoardLayoutState> BoardLayoutState::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    BoardLayoutState state;
    reader.required("isTidied"_L1, state.isTidied).required("loosePositions"_L1, state.loosePositions);
    if (!reader.ok())
        return std::nullopt;
    return state;
}

QJsonObject BoardLayoutState::toJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("isTidied"_L1, isTidied).always("loosePositions"_L1, loosePositions);
    return writer.take();
}

}  // namespace tivorel
