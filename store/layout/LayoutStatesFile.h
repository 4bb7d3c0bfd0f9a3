#pragma once

#include "store/persistence/DataFile.h"
#include "store/records/CanvasViewState.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace tivorel {

// layout-states.json: one object from board key to that canvas's layout state. The file is
// read whole or not at all: one entry lacking a required key makes it hold no states.
class LayoutStatesFile final
{
public:
    static constexpr char kFileName[] = "layout-states.json";

    explicit LayoutStatesFile(const QString& path);

    const QString& path() const { return m_file.path(); }

    static std::optional<LayoutStates> decode(const QByteArray& bytes);
    // Compact JSON; none when a number is not finite (nothing must then be written).
    static std::optional<QByteArray> encode(const LayoutStates& states);

    // Missing, unreadable or undecodable: no states. An existing file that could not be used
    // is kept aside before the first save writes over it.
    LayoutStates load();

    enum class SaveResult { written, notEncodable, failed };
    SaveResult save(const LayoutStates& states);

private:
    GuardedDataFile m_file;
};

}  // namespace tivorel
