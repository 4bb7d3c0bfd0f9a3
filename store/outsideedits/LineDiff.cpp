#include "store/outsideedits/LineDiff.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace tivorel::LineDiff {

namespace {

using Pairs = QList<std::pair<qsizetype, qsizetype>>;

// Myers' linear-space difference over two lists of line numbers.
class MiddleSnakeDiff
{
public:
    MiddleSnakeDiff(const std::vector<int>& a, const std::vector<int>& b)
        : m_a(a)
        , m_b(b)
        , m_forward(2 * (a.size() + b.size()) + 3)
        , m_backward(2 * (a.size() + b.size()) + 3)
    {
    }

    // Appends the kept pairs of a[aLo, aHi) and b[bLo, bHi), in order.
    void compare(qsizetype aLo, qsizetype aHi, qsizetype bLo, qsizetype bHi, Pairs& kept)
    {
        while (aLo < aHi && bLo < bHi && m_a[aLo] == m_b[bLo])
            kept.append({aLo++, bLo++});
        qsizetype tail = 0;
        while (aLo < aHi - tail && bLo < bHi - tail && m_a[aHi - tail - 1] == m_b[bHi - tail - 1])
            ++tail;
        const qsizetype aEnd = aHi - tail;
        const qsizetype bEnd = bHi - tail;
        if (aLo < aEnd && bLo < bEnd) {
            const Snake snake = middleSnake(aLo, aEnd, bLo, bEnd);
            compare(aLo, snake.x, bLo, snake.y, kept);
            for (qsizetype k = 0; k < snake.u - snake.x; ++k)
                kept.append({snake.x + k, snake.y + k});
            compare(snake.u, aEnd, snake.v, bEnd, kept);
        }
        for (qsizetype k = 0; k < tail; ++k)
            kept.append({aEnd + k, bEnd + k});
    }

private:
    struct Snake
    {
        qsizetype x, y, u, v;  // from (x, y) to (u, v), absolute positions
    };

    // The middle snake of a shortest path through a[aLo, aHi) × b[bLo, bHi); both ranges are
    // non-empty and differ in their first and in their last line.
    Snake middleSnake(qsizetype aLo, qsizetype aHi, qsizetype bLo, qsizetype bHi)
    {
        const qsizetype n = aHi - aLo;
        const qsizetype m = bHi - bLo;
        const qsizetype delta = n - m;
        const bool odd = (delta & 1) != 0;
        const qsizetype reach = (n + m + 1) / 2;
        const qsizetype offset = reach + 1;
        // m_forward[offset + k]: furthest x on diagonal k = x - y from the start.
        // m_backward[offset + k]: furthest distance from the end on reverse diagonal k.
        m_forward[offset + 1] = 0;
        m_backward[offset + 1] = 0;
        for (qsizetype d = 0; d <= reach; ++d) {
            for (qsizetype k = -d; k <= d; k += 2) {
                qsizetype x = (k == -d || (k != d && m_forward[offset + k - 1] < m_forward[offset + k + 1]))
                    ? m_forward[offset + k + 1]
                    : m_forward[offset + k - 1] + 1;
                qsizetype y = x - k;
                const qsizetype startX = x;
                const qsizetype startY = y;
                while (x < n && y < m && m_a[aLo + x] == m_b[bLo + y]) {
                    ++x;
                    ++y;
                }
                m_forward[offset + k] = x;
                const qsizetype reverse = delta - k;
                if (odd && reverse >= -(d - 1) && reverse <= d - 1 && x + m_backward[offset + reverse] >= n)
                    return {aLo + startX, bLo + startY, aLo + x, bLo + y};
            }
            for (qsizetype k = -d; k <= d; k += 2) {
                qsizetype x = (k == -d || (k != d && m_backward[offset + k - 1] < m_backward[offset + k + 1]))
                    ? m_backward[offset + k + 1]
                    : m_backward[offset + k - 1] + 1;
                qsizetype y = x - k;
                const qsizetype startX = x;
                const qsizetype startY = y;
                while (x < n && y < m && m_a[aHi - 1 - x] == m_b[bHi - 1 - y]) {
                    ++x;
                    ++y;
                }
                m_backward[offset + k] = x;
                const qsizetype forward = delta - k;
                if (!odd && forward >= -d && forward <= d && x + m_forward[offset + forward] >= n)
                    return {aHi - x, bHi - y, aHi - startX, bHi - startY};
            }
        }
        // Unreachable: the two searches meet by d = reach.
        return {aLo, bLo, aLo, bLo};
    }

    const std::vector<int>& m_a;
    const std::vector<int>& m_b;
    std::vector<qsizetype> m_forward;
    std::vector<qsizetype> m_backward;
};

// Pairs of lines up to which the full table is used: 16 MB of counts at most.
constexpr qsizetype kTableCells = qsizetype(1) << 22;

Pairs walkTable(const QStringList& a, const QStringList& b, Ties ties)
{
    const qsizetype n = a.size();
    const qsizetype m = b.size();
    const qsizetype width = m + 1;
    // at(i, j): the longest common run of a from i and b from j.
    std::vector<int> table(size_t((n + 1) * width), 0);
    auto at = [&](qsizetype i, qsizetype j) -> int& { return table[size_t(i * width + j)]; };
    for (qsizetype i = n - 1; i >= 0; --i) {
        for (qsizetype j = m - 1; j >= 0; --j)
            at(i, j) = a.at(i) == b.at(j) ? at(i + 1, j + 1) + 1 : std::max(at(i + 1, j), at(i, j + 1));
    }
    Pairs kept;
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < n && j < m) {
        if (a.at(i) == b.at(j)) {
            kept.append({i++, j++});
            continue;
        }
        const bool add = ties == Ties::removeFirst ? at(i + 1, j) < at(i, j + 1) : at(i, j + 1) >= at(i + 1, j);
        if (add)
            ++j;
        else
            ++i;
    }
    return kept;
}

}  // namespace

Pairs commonLines(const QStringList& first, const QStringList& second, Ties ties)
{
    if (first.isEmpty() || second.isEmpty())
        return {};
    if (first.size() <= kTableCells / second.size())
        return walkTable(first, second, ties);
    return commonLinesInLinearSpace(first, second);
}

Pairs commonLinesInLinearSpace(const QStringList& first, const QStringList& second)
{

    // Lines become numbers, and a line the other side lacks is left out of the comparison:
    // it is changed whatever the rest does, and leaving it out keeps the search short.
    QHash<QString, int> numbers;
    std::vector<int> firstNumbers;
    firstNumbers.reserve(size_t(first.size()));
    for (const QString& line : first) {
        auto found = numbers.find(line);
        if (found == numbers.end())
            found = numbers.insert(line, int(numbers.size()));
        firstNumbers.push_back(found.value());
    }
    std::vector<bool> inSecond(numbers.size(), false);
    std::vector<int> secondNumbers;
    secondNumbers.reserve(size_t(second.size()));
    for (const QString& line : second) {
        const auto found = numbers.constFind(line);
        const int number = found == numbers.constEnd() ? -1 : found.value();
        secondNumbers.push_back(number);
        if (number >= 0)
            inSecond[size_t(number)] = true;
    }

    std::vector<int> a;
    std::vector<qsizetype> aPlace;
    for (size_t i = 0; i < firstNumbers.size(); ++i) {
        if (inSecond[size_t(firstNumbers[i])]) {
            a.push_back(firstNumbers[i]);
            aPlace.push_back(qsizetype(i));
        }
    }
    std::vector<int> b;
    std::vector<qsizetype> bPlace;
    for (size_t j = 0; j < secondNumbers.size(); ++j) {
        if (secondNumbers[j] >= 0) {
            b.push_back(secondNumbers[j]);
            bPlace.push_back(qsizetype(j));
        }
    }

    Pairs kept;
    MiddleSnakeDiff(a, b).compare(0, qsizetype(a.size()), 0, qsizetype(b.size()), kept);
    for (auto& [i, j] : kept) {
        i = aPlace[size_t(i)];
        j = bPlace[size_t(j)];
    }
    return kept;
}

}  // namespace tivorel::LineDiff
