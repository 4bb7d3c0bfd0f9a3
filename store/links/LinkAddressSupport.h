#pragma once

#include <QString>

#include <optional>

namespace tivorel {

// The two address helpers every link operation rests on.
namespace LinkAddressSupport {

// What a person typed into an address field, as the address to load: an http or https
// address as typed, a bare domain completed to https, or else a web search for the text.
// Nothing for text that is empty once trimmed.
std::optional<QString> normalizedAddress(const QString& typed);

// The form under which two addresses count as the same page: scheme and host in lower case
// and a path of exactly "/" dropped; everything else as written. Text that is not an address
// is its own key.
QString comparisonKey(const QString& address);

// The search page a text that is not an address is sent to.
inline constexpr char searchEndpoint[] = "https://www.google.com/search";

}  // namespace LinkAddressSupport

// Whether an item found in a canvas folder may be taken by the library scan: anything that
// is not a symbolic link, and a symbolic link only when it leads inside the library. An item
// whose link status cannot be read counts as leading outside.
class VelmStore_LinkAddresses final
{
public:
    static bool linkStaysInside(const QString& item, const std::optional<QString>& libraryRoot);
};

}  // namespace tivorel
