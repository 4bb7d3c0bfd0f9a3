#pragma once

#include <QByteArray>
#include <QString>

namespace tivorel::OwnerOnlyFile {

// Writes a file that holds secrets: through a temporary file created readable and writable
// by its owner alone before any byte lands in it (so a secret is never briefly readable by
// others), synced, then renamed over the target. The old file stays whole on failure.
bool write(const QString& path, const QByteArray& bytes);

}  // namespace tivorel::OwnerOnlyFile
