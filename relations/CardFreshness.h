#pragma once

#include <QDateTime>
#include <QString>

namespace tivorel::CardFreshness {

// How old a card is next to a reference moment, in the app's language: "3天前", "2 days ago".
// Less than an hour, or a date after the reference, reads as just now. Any thread.
QString label(const QDateTime& date, const QDateTime& reference);

}  // namespace tivorel::CardFreshness
