#pragma once

#include "share/SharedCanvas.h"
#include "share/SharePreflight.h"
#include "share/ShareRequest.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tivorel {

// Turns one canvas's cards, groups and relations into the document of a share bundle, the
// files that travel with it and the preflight the person sees first. Reads only through the
// sources and writes nothing.
namespace ShareExporter {

struct PendingAsset
{
    SharedAsset asset;
    QByteArray data;  // exactly the bytes whose digest is asset.id
    bool operator==(const PendingAsset&) const = default;
};

struct Result
{
    SharedCanvas canvas;
    QList<PendingAsset> assets;  // sorted by asset id, one per id
    SharePreflight preflight;
};

// Files above this size are sent with a warning.
inline constexpr qint64 largeFileBytes = 26214400;

Result build(const ShareRequest& request, const ShareSources& sources);
// A prepared file named by the SHA-256 digest of its bytes; none when it cannot be prepared.
std::optional<PendingAsset> asset(const QString& path, const ShareSources& sources);
// The name a finding shows for a card: its title, its first line (24 characters) or its kind.
QString displayTitle(const VelmCard& card);
// Local paths and secrets in a text card's title, body and source.
QList<SharePreflight::Finding> privacyFindings(const VelmCard& card, const QString& name);

}  // namespace ShareExporter

}  // namespace tivorel
