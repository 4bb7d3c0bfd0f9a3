#pragma once

#include "store/records/VelmCard.h"

#include <QList>
#include <QString>

#include <optional>

namespace tivorel {

// The kinds of card that each carry a default colour of their own, in the order the settings
// list them. The raw value is the kind's name.
enum class CardColorKind { note, todo, table, code, web, html, pdf, image, file };

namespace CardColorKinds {

enum class Group { text, web, file };

QList<CardColorKind> all();
QString name(CardColorKind kind);
std::optional<CardColorKind> fromName(const QString& name);

// The kind a card counts as: to-dos by their face, code by a leading fence, tables by a pipe
// table from the first line, HTML and PDF files by their extension.
CardColorKind of(const VelmCard& card);

QString displayName(CardColorKind kind);
Group group(CardColorKind kind);
QString title(Group group);

}  // namespace CardColorKinds
}  // namespace tivorel
