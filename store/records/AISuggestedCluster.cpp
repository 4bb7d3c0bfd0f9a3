#include "store/records/AISuggestedCluster.h"

#include "store/json/JsonCodec.h"

namespace tivorel {

using namespace Qt::Literals::StringLiterals;

std::optional<AISuggestedCluster> AISuggestedCluster::fromJson(const QJsonValue& value, JsonError* error)
{
    JsonError local;
    json::ObjectReader reader(value, error ? *error : local);
    AISuggestedCluster cluster;
    reader.required("id"_L1, cluster.id)
        .required("name"_L1, cluster.name)
        .required("cardIDs"_L1, cluster.cardIDs)
        .required("colorIndex"_L1, cluster.colorIndex)
        .optionalOr("source"_L1, cluster.source, Source::user)
        .optionalOr("holdsAIOutput"_L1, cluster.holdsAIOutput, false)
        .optional("fixed"_L1, cluster.fixed)
        .optional("kept"_L1, cluster.kept)
        .optional("place"_L1, cluster.place);
    if (!reader.ok())
        return std::nullopt;
    return cluster;
}

QJsonObject AISuggestedCluster::toJson(JsonError* error) const
{
    json::ObjectWriter writer(error);
    writer.always("id"_L1, id)
        .always("name"_L1, name)
        .always("cardIDs"_L1, cardIDs)
        .always("colorIndex"_L1, colorIndex)
        .always("source"_L1, source)
        .always("holdsAIOutput"_L1, holdsAIOutput)
        .ifSet("fixed"_L1, fixed)
        .ifSet("kept"_L1, kept)
        .ifSet("place"_L1, place);
    return writer.take();
}

}  // namespace tivorel
