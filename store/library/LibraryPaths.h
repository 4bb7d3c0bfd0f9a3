#pragma once

#include <QDir>
#include <QFileInfo>
#include <QString>

#include <optional>

namespace tivorel::LibraryPaths {

// The path with "." and ".." removed and no trailing slash; symbolic links are not resolved.
// Library folders and files are compared and keyed by this form.
inline QString standardized(const QString& path)
{
    if (path.isEmpty())
        return path;
    return QDir::cleanPath(path);
}

// The path with symbolic links resolved where they exist; the standardized path otherwise.
inline QString resolved(const QString& path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? standardized(path) : canonical;
}

// True when `path` lies strictly inside `folder` (standardized, no link resolution).
inline bool isInside(const QString& path, const QString& folder)
{
    const QString p = standardized(path);
    const QString f = standardized(folder);
    if (f.isEmpty() || p.size() <= f.size())
        return false;
    return p.startsWith(f == u"/" ? f : f + u'/');
}

// `stored` rewritten from `oldPrefix` to `newPrefix` when it is that path or lies below it;
// none otherwise. A sibling whose name merely starts with the same characters does not match.
inline std::optional<QString> replacingPrefix(const QString& stored, const QString& oldPrefix,
                                              const QString& newPrefix)
{
    if (stored == oldPrefix)
        return newPrefix;
    if (stored.startsWith(oldPrefix + u'/'))
        return newPrefix + stored.mid(oldPrefix.size());
    return std::nullopt;
}

inline bool exists(const QString& path)
{
    return QFileInfo::exists(path) || QFileInfo(path).isSymLink();
}

}  // namespace tivorel::LibraryPaths
