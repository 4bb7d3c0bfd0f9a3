#pragma once

#include "writing/document/WritingBlockKind.h"

#include <QList>
#include <QString>

namespace tivorel {

// The marker drawn beside each line of a note edited in place, where the Markdown marker it
// stands for is not part of the text: a bullet, the item's number, a to-do box, a quote bar,
// the heading's level. Plain lines have none (an empty string).
QStringList compactLineMarkers(const QList<WritingBlockKind>& kinds);

}  // namespace tivorel
