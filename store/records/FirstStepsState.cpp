#include "store/records/FirstStepsState.h"

#include "store/json/JsonCodec.h"

#include <algorithm>

namespace tivorel {

using namespace Qt::Literals::StringLiterals;

std::optional<FirstStepsState> FirstStepsState::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    FirstStepsState state;
    QList<int> skipped;
    reader.required("collapsed"_L1, state.collapsed)
        .required("skipped"_L1, skipped)
        .optional("finishedAt"_L1, state.finishedAt);
    if (!reader.ok())
        return std::nullopt;
    state.skipped = QSet<int>(skipped.begin(), skipped.end());
    return state;
}

QJsonObject FirstStepsState::toJson(JsonError* error) const
{
    QList<int> ordered(skipped.begin(), skipped.end());
    std::sort(ordered.begin(), ordered.end());
    json::ObjectWriter writer(error);
    writer.always("collapsed"_L1, collapsed).always("skipped"_L1, ordered).ifSet("finishedAt"_L1, finishedAt);
    return writer.take();
}

}  // namespace tivorel
