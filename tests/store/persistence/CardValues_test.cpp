#include "store/persistence/CardValues.h"

#include "store/json/JsonCodec.h"
#include "store/persistence/CardsFile.h"
#include "tests/store/records/RecordTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <limits>
#include <vector>

namespace tivorel {
namespace {

// Cards whose texts hold what could mislead a reader that finds each card's bytes: brackets,
// braces, commas, quotes escaped after odd runs of backslashes and a text ending in one; and
// every optional field (lists of visits and clashes, newer enumeration values), read on
// whichever thread takes it.
QList<VelmCard> trickyCards(int count)
{
    const QList<VelmCard> everyField = *CardsFile::decode(test::testData(QStringLiteral("velm-every-field.json")));
    QList<VelmCard> cards;
    cards.reserve(count);
    for (int i = 0; i < count; ++i) {
        VelmCard card = i % 3 == 0 ? everyField.at(i % everyField.size())
                                   : VelmCard{.title = QStringLiteral("card %1").arg(i), .createdAt = 789000000.0 + i};
        card.id = QUuid::createUuidV5(QUuid(), QString::number(i));
        card.body = QStringLiteral("line %1 ], [ {\"quoted\"}, \\\" and \\\\\"],[{\n} 一二").arg(i);
        card.source = QStringLiteral("ends in a backslash \\");
        card.x = i * 10.0;
        cards.append(card);
    }
    return cards;
}

// One value per card, as the cards file holds them, so one of them can be replaced.
QList<QByteArray> valuesOf(const QList<VelmCard>& cards)
{
    QList<QByteArray> values;
    for (const VelmCard& card : cards) {
        const QByteArray one = *CardsFile::encode({card});
        values.append(one.mid(1, one.size() - 2));
    }
    return values;
}

QByteArray listOf(const QList<QByteArray>& values)
{
    return "[" + values.join(",\n ") + "]";
}

// What a parse of the whole list at once reads: the reference for the card-by-card read.
std::optional<QList<VelmCard>> wholeParse(const QByteArray& bytes, QString* error)
{
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isArray())
        return std::nullopt;
    QList<VelmCard> cards;
    JsonError err;
    if (!json::read(QJsonValue(document.array()), cards, err)) {
        *error = err.description();
        return std::nullopt;
    }
    return cards;
}

int threads()
{
    return QThreadPool::globalInstance()->maxThreadCount();
}

TEST(CardValues, RunsCoverEveryValueOnceInOrder)
{
    for (const qsizetype count : {qsizetype(0), qsizetype(1), qsizetype(63), qsizetype(64), qsizetype(65),
                                  qsizetype(511), qsizetype(512), qsizetype(2049), qsizetype(100003)}) {
        for (const int threadCount : {0, 1, 2, 3, 8, 64}) {
            SCOPED_TRACE(testing::Message() << count << " values, " << threadCount << " threads");
            const auto runs = CardValues::runsFor(count, threadCount);
            qsizetype next = 0;
            qsizetype shortest = count;
            qsizetype longest = 0;
            for (const auto& [begin, end] : runs) {
                EXPECT_EQ(begin, next);
                EXPECT_LT(begin, end);
                shortest = std::min(shortest, end - begin);
                longest = std::max(longest, end - begin);
                next = end;
            }
            EXPECT_EQ(next, count);
            // Even, so no thread is left with much more to read than the others.
            if (!runs.isEmpty())
                EXPECT_LE(longest - shortest, 1);
            EXPECT_LE(runs.size(), std::max(threadCount, 1) * 4);
        }
    }
}

// Around the size from which the list is read in parallel, and where the runs the values are
// handed out in do not divide the list evenly: the same cards in the same order as a parse of
// the whole list.
TEST(CardValues, ReadInParallelTheSameCardsAsAWholeParse)
{
    const qsizetype from = CardValues::kReadInParallelFrom;
    const qsizetype runs = CardValues::runsFor(100000, threads()).size();
    // Where the number of runs stops growing with the list, and one value past even runs.
    const qsizetype full = runs * CardValues::kShortestRun;
    for (const qsizetype count : {qsizetype(1), from - 1, from, from + 1, full - 1, full + 7, qsizetype(3001)}) {
        SCOPED_TRACE(testing::Message() << count << " cards");
        const QList<VelmCard> cards = trickyCards(int(count));
        const QByteArray bytes = listOf(valuesOf(cards));
        QString error;
        const auto reference = wholeParse(bytes, &error);
        ASSERT_TRUE(reference) << error.toStdString();
        ASSERT_EQ(*reference, cards);
        const auto read = CardsFile::decode(bytes);
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, cards);
        // Card by card, with no whole parse to fall back on: every value found where it lies.
        const auto partial = CardsFile::decodeReadableCards(bytes);
        ASSERT_TRUE(partial);
        EXPECT_EQ(partial->leftOut, 0);
        EXPECT_EQ(partial->cards, cards);
    }
}

// A value that is not a card, in the first, a middle or the last run or right at the edge
// between two runs, fails the whole read, which then says what is wrong as a whole parse does;
// a partial read keeps every other card in order.
TEST(CardValues, ABadValueAnywhereFallsBackAsBefore)
{
    const qsizetype count =
        std::max<qsizetype>(CardValues::kReadInParallelFrom * 2, CardValues::kShortestRun * 4 * threads() + 5);
    const auto runs = CardValues::runsFor(count, threads());
    ASSERT_GT(runs.size(), 2);
    const auto middle = runs.at(runs.size() / 2);
    const QList<VelmCard> cards = trickyCards(int(count));
    const QList<QByteArray> values = valuesOf(cards);

    QJsonObject missingHeight = cards.at(1).toJson();
    missingHeight.remove(QStringLiteral("height"));
    struct Bad
    {
        const char* name;
        QByteArray value;
        const char* said;
    };
    const std::vector<Bad> bads{
        {"a card without a required key", QJsonDocument(missingHeight).toJson(QJsonDocument::Compact), "height"},
        {"a card of the wrong type", QByteArray(values.at(1)).replace("\"kind\":\"text\"", "\"kind\":7"), "kind"},
        {"not JSON", R"({"id": , "kind": "text"})", "not JSON"},
        {"not an object", R"(["a", {"b": 1}])", "expected an object"},
    };
    struct Place
    {
        const char* name;
        qsizetype at;
    };
    const std::vector<Place> places{
        {"first value", 0},
        {"last of the first run", runs.at(0).second - 1},
        {"first of a middle run", middle.first},
        {"last of a middle run", middle.second - 1},
        {"last value", count - 1},
    };
    for (const Bad& bad : bads) {
        for (const Place& place : places) {
            SCOPED_TRACE(testing::Message() << bad.name << " at the " << place.name);
            QList<QByteArray> withBad = values;
            withBad[place.at] = bad.value;
            const QByteArray bytes = listOf(withBad);

            JsonError error;
            EXPECT_FALSE(CardsFile::decode(bytes, &error));
            EXPECT_TRUE(error.description().contains(QLatin1String(bad.said))) << error.description().toStdString();
            QString wholeError;
            if (!wholeParse(bytes, &wholeError).has_value() && !wholeError.isEmpty()) {
                EXPECT_EQ(error.description(), wholeError);
            }

            const auto partial = CardsFile::decodeReadableCards(bytes);
            ASSERT_TRUE(partial);
            EXPECT_EQ(partial->leftOut, 1);
            QList<VelmCard> kept = cards;
            kept.removeAt(place.at);
            EXPECT_EQ(partial->cards, kept);
        }
    }
}

// The spans handed back are wiped at once, as a page given back to the system reads as zero:
// the cards still come out whole, so no span held a byte still to be read. Together the spans
// cover every value once, so nothing is kept that could have gone and nothing handed twice.
TEST(CardValues, BytesHandedBackAreNeverReadAgain)
{
    struct Case
    {
        qsizetype count;
        // Long enough that a run hands its bytes back in several spans, not only at its end.
        bool longTexts;
    };
    const qsizetype from = CardValues::kReadInParallelFrom;
    for (const Case c : {Case{1, false}, Case{from - 1, false}, Case{from, false}, Case{3001, false},
                         Case{from - 1, true}, Case{1000, true}}) {
        SCOPED_TRACE(testing::Message() << c.count << " cards" << (c.longTexts ? " with long texts" : ""));
        QList<VelmCard> cards = trickyCards(int(c.count));
        if (c.longTexts) {
            for (VelmCard& card : cards)
                card.body += QString(2000, QChar(0x6F22));
        }
        QByteArray bytes = listOf(valuesOf(cards));
        bytes.detach();
        const auto values = [&] {
            QList<QByteArrayView> found;
            const QList<QByteArray> each = valuesOf(cards);
            qsizetype at = 1;
            for (const QByteArray& value : each) {
                found.append(QByteArrayView(bytes.constData() + at, value.size()));
                at += value.size() + 3;  // ",\n "
            }
            return found;
        }();
        ASSERT_EQ(values.constLast().data() + values.constLast().size(), bytes.constData() + bytes.size() - 1);

        QMutex mutex;
        QList<std::pair<qsizetype, qsizetype>> spans;
        const auto read = CardValues::cardsOf(values, [&](QByteArrayView span) {
            const qsizetype start = span.data() - bytes.constData();
            std::memset(bytes.data() + start, 0, size_t(span.size()));
            QMutexLocker lock(&mutex);
            spans.append({start, start + span.size()});
        });
        ASSERT_TRUE(read);
        EXPECT_EQ(*read, cards);

        std::sort(spans.begin(), spans.end());
        for (qsizetype i = 1; i < spans.size(); ++i)
            EXPECT_LE(spans.at(i - 1).second, spans.at(i).first) << "spans " << i - 1 << " and " << i << " overlap";
        for (qsizetype i = 0; i < values.size(); ++i) {
            const qsizetype start = values.at(i).data() - bytes.constData();
            const auto span = std::upper_bound(spans.cbegin(), spans.cend(), std::pair{start, std::numeric_limits<qsizetype>::max()});
            ASSERT_NE(span, spans.cbegin()) << "value " << i << " never handed back";
            EXPECT_GE(std::prev(span)->second, start + values.at(i).size()) << "value " << i << " not handed back whole";
        }
    }
}

}  // namespace
}  // namespace tivorel
