#pragma once

#include <QLatin1String>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <utility>

namespace tivorel {

// One table of raw texts per enumeration, used for both directions, so a stored value and
// the value written back can never drift apart. An enumeration joins by declaring, in its
// own namespace, `constexpr const auto& rawValueTable(MyEnum) { return kMyEnumValues; }`;
// the helpers below find it by argument-dependent lookup.
template <typename E, std::size_t N>
struct RawValueTable
{
    std::array<std::pair<E, const char*>, N> entries;

    QLatin1String raw(E value) const
    {
        for (const auto& [candidate, text] : entries) {
            if (candidate == value)
                return QLatin1String(text);
        }
        return {};
    }

    // Exact, case-sensitive comparison: "Done" is not "done".
    std::optional<E> fromRaw(QStringView text) const
    {
        for (const auto& [candidate, raw] : entries) {
            if (text == QLatin1String(raw))
                return candidate;
        }
        return std::nullopt;
    }
};

template <typename E>
concept RawValueEnum = requires(E value) {
    rawValueTable(value).raw(value);
};

template <RawValueEnum E>
QString rawValue(E value)
{
    return QString(rawValueTable(value).raw(value));
}

template <RawValueEnum E>
std::optional<E> fromRawValue(QStringView text)
{
    return rawValueTable(E{}).fromRaw(text);
}

// Raw texts of optional enumerations that a newer version wrote and this one has no case for,
// by their JSON key. The field itself reads as unset; while it stays unset the text is written
// back as it was, so opening and saving a file here never erases a newer version's value.
// Setting the field replaces the text.
using NewerRawValues = QMap<QString, QString>;

// Every case in declaration order (the order of the table).
template <RawValueEnum E>
QList<E> allCases()
{
    QList<E> cases;
    for (const auto& entry : rawValueTable(E{}).entries)
        cases.append(entry.first);
    return cases;
}

}  // namespace tivorel
