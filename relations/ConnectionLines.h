#pragma once

#include "relations/CardRelation.h"
#include "store/records/VelmCard.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace tivorel {

// One relation as outside agents read it: both ends named by their file's path inside the
// library.
struct ConnectionLine
{
    QString from;
    QString to;
    std::optional<QString> label;
    std::optional<QString> why;
    std::optional<QString> by;
    std::optional<QString> status;

    bool operator==(const ConnectionLine&) const = default;
};

// The mirror of the relations in ".tivorel/connections.json", for agents that see the cards
// only as files. It is written, never read back.
namespace ConnectionLines {

inline constexpr char kFolderName[] = ".tivorel";
inline constexpr char kFileName[] = "connections.json";

// The path of a file below the library folder, "/"-separated and without a leading slash;
// none when the file lies elsewhere. Both paths are cleaned and composed (NFC) first.
std::optional<QString> relativePath(const QString& filePath, const QString& library);
// A path as an agent wrote it, in the form used to look it up.
QString normalized(const QString& path);

// The relations whose two cards are files in the library, sorted by from and then to.
QList<ConnectionLine> lines(const QList<CardRelation>& relations, const QList<VelmCard>& cards,
                            const QString& library);
// The file's bytes: pretty-printed, keys sorted, "about" first.
QByteArray mirror(const QList<ConnectionLine>& lines);

}  // namespace ConnectionLines
}  // namespace tivorel
