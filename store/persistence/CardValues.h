#pragma once

#include "store/records/VelmCard.h"

#include <QByteArrayView>
#include <QList>

#include <functional>
#include <optional>
#include <utility>

namespace tivorel {

// Reading the values of the cards file as cards, each value on its own. A large list is read
// by several threads at once, each taking a contiguous run of values and writing its cards in
// their places, so the list comes out in file order without being copied or joined.
namespace CardValues {

// Lists shorter than this are read on the calling thread: starting threads would cost more
// than it saves.
inline constexpr qsizetype kReadInParallelFrom = 512;
// Below this many values a run is not worth handing to another thread.
inline constexpr qsizetype kShortestRun = 64;

// The runs [begin, end) the values are read in, in order and together covering all of them:
// a few per thread so that a thread given longer cards does not hold the others back, yet
// never so short that handing them out costs more than reading them.
QList<std::pair<qsizetype, qsizetype>> runsFor(qsizetype count, int threads);

// The card one value holds; none when the value is not exactly one card.
std::optional<VelmCard> cardOf(QByteArrayView value);

// Roughly how many bytes of values are read before they are handed to `done` below.
inline constexpr qsizetype kDoneEvery = 256 * 1024;

// Called, on whichever thread read them, with spans of the bytes whose values are all made into
// cards, so that the caller may let them go: a span runs from the start of a value to the start
// of the next value of the same run (the separator between them included), or to the end of the
// run's last value. Spans never overlap and are never handed twice.
using DoneWith = std::function<void(QByteArrayView span)>;

// Every value as a card, in order; none as soon as one of them is not a card.
std::optional<QList<VelmCard>> cardsOf(const QList<QByteArrayView>& values, const DoneWith& done = {});

}  // namespace CardValues

}  // namespace tivorel
