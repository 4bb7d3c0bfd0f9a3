#pragma once

#include <QList>
#include <QStringList>
#include <QUrl>

namespace tivorel {

// Files and links handed to the app on its command line (the desktop file passes %U).
// Relative paths are made absolute against the folder of the start that received them,
// so they still mean the same file after they are forwarded to the running instance.
QStringList absoluteLaunchArguments(const QStringList& arguments, const QString& workingFolder);
QList<QUrl> urlsFromLaunchArguments(const QStringList& arguments);

}  // namespace tivorel
