#include "store/records/FloatFrame.h"

#include "store/json/JsonCodec.h"

namespace tivorel {

using namespace Qt::Literals::StringLiterals;

std::optional<FloatFrame> FloatFrame::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    FloatFrame frame;
    reader.required("x"_L1, frame.x)
        .required("y"_L1, frame.y)
        .required("width"_L1, frame.width)
        .required("height"_L1, frame.height);
    if (!reader.ok())
        return std::nullopt;
    return frame;
}

QJsonObject FloatFrame::toJson(JsonError* error) const
{
    return toOrderedJson(error).toJsonObject();
}

QCborMap FloatFrame::toOrderedJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("x"_L1, x).always("y"_L1, y).always("width"_L1, width).always("height"_L1, height);
    return writer.takeInOrder();
}

}  // namespace tivorel
