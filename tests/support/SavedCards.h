#pragma once

#include "store/persistence/CardsFile.h"
#include "store/persistence/SaveQueue.h"
#include "store/records/VelmCard.h"

#include <QDir>
#include <QList>
#include <QString>

namespace tivorel::test {

// The cards a start would read from a data folder: velm.json (or its backup) with the journal
// of the cards changed since it was written whole. Tests that ask what was saved ask this, not
// velm.json's bytes.
inline QList<VelmCard> savedCards(const QString& dataFolder)
{
    const QDir folder(dataFolder);
    SaveQueue queue;
    CardsFile file(SavePlaces{folder.filePath(QStringLiteral("velm.json")),
                              folder.filePath(QStringLiteral("velm.backup.json"))},
                   queue);
    return file.load().cards;
}

}  // namespace tivorel::test
