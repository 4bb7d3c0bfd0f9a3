#pragma once

#include <QDateTime>

namespace tivorel {

// Seconds since 2001-01-01 00:00:00 UTC, kept exactly as stored so files round-trip to the
// last bit. Convert to QDateTime only at the edges.
using Timestamp = double;

constexpr qint64 kReferenceDateUnixSeconds = 978307200;  // 2001-01-01T00:00:00Z

inline QDateTime toDateTime(Timestamp t)
{
    return QDateTime::fromMSecsSinceEpoch(qint64((t + kReferenceDateUnixSeconds) * 1000.0), Qt::UTC);
}

inline Timestamp fromDateTime(const QDateTime& d)
{
    return double(d.toMSecsSinceEpoch()) / 1000.0 - double(kReferenceDateUnixSeconds);
}

}  // namespace tivorel
