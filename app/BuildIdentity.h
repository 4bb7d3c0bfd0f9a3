#pragma once

#include <QProcessEnvironment>
#include <QString>

#include <optional>

namespace tivorel {

// Who this build is. The channel and identity are fixed when the program is built
// (TIVOREL_BUILD_CHANNEL, TIVOREL_BUNDLE_ID in CMake); only the channel "test" changes behaviour.
class BuildIdentity final
{
public:
    static constexpr const char* releaseBundleID = "kestrune.app";

    static std::optional<QString> channel();
    static QString bundleID();

    // The separate storage folder of a test build, or none. Pure: creates nothing.
    static std::optional<QString> ownStorage(const std::optional<QString>& channel,
                                             const std::optional<QString>& bundleID,
                                             const QProcessEnvironment& environment,
                                             const std::optional<QString>& applicationSupport);

    // A test build wearing the release identity would open and change the real library.
    static bool isWearingTheOfficialName(const std::optional<QString>& channel, const QString& bundleID);
};

}  // namespace tivorel
