#include "store/outsideedits/LineDiff.h"

#include "store/outsideedits/LineMerge.h"
#include "store/outsideedits/OutsideEditMarks.h"

#include <QRandomGenerator>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace tivorel;

namespace {

// The length of a longest common subsequence, the slow way.
qsizetype longestCommon(const QStringList& a, const QStringList& b)
{
    std::vector<std::vector<qsizetype>> table(size_t(a.size()) + 1, std::vector<qsizetype>(size_t(b.size()) + 1, 0));
    for (qsizetype i = a.size() - 1; i >= 0; --i) {
        for (qsizetype j = b.size() - 1; j >= 0; --j)
            table[i][j] = a.at(i) == b.at(j) ? table[i + 1][j + 1] + 1 : std::max(table[i + 1][j], table[i][j + 1]);
    }
    return table[0][0];
}

QStringList randomLines(QRandomGenerator& random, int alphabet)
{
    QStringList lines;
    const int count = int(random.bounded(14));
    for (int i = 0; i < count; ++i)
        lines << QString(QChar(u'a' + random.bounded(alphabet)));
    return lines;
}

QStringList numberedLines(int count)
{
    QStringList lines;
    lines.reserve(count);
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("line %1").arg(i);
    // Blank lines between paragraphs repeat all through a note.
    for (int i = 0; i < count; i += 7)
        lines[i] = QString();
    return lines;
}

}  // namespace

TEST(LineDiff, KeepsALongestCommonRunOfLinesInOrder)
{
    QRandomGenerator random(17);
    for (int round = 0; round < 3000; ++round) {
        const int alphabet = 1 + round % 4;
        const QStringList a = randomLines(random, alphabet);
        const QStringList b = randomLines(random, alphabet);
        for (const auto& kept : {LineDiff::commonLines(a, b, LineDiff::Ties::removeFirst),
                                 LineDiff::commonLines(a, b, LineDiff::Ties::addFirst),
                                 LineDiff::commonLinesInLinearSpace(a, b)}) {
            ASSERT_EQ(kept.size(), longestCommon(a, b)) << qPrintable(a.join(u',')) << " / " << qPrintable(b.join(u','));
            for (qsizetype k = 0; k < kept.size(); ++k) {
                ASSERT_EQ(a.at(kept[k].first), b.at(kept[k].second));
                if (k > 0) {
                    ASSERT_LT(kept[k - 1].first, kept[k].first);
                    ASSERT_LT(kept[k - 1].second, kept[k].second);
                }
            }
        }
        // The changes between the kept lines rebuild the edited text from the base.
        QStringList rebuilt;
        qsizetype position = 0;
        for (const LineMerge::Hunk& hunk : LineMerge::hunks(a, b)) {
            rebuilt << a.mid(position, hunk.start - position) << hunk.lines;
            position = hunk.end;
        }
        rebuilt << a.mid(position);
        ASSERT_EQ(rebuilt, b);
    }
}

TEST(LineDiff, TiesKeepTheLineTheCallerExpects)
{
    const QStringList a{QStringLiteral("x"), QStringLiteral("y")};
    const QStringList b{QStringLiteral("y"), QStringLiteral("x")};
    using Pairs = QList<std::pair<qsizetype, qsizetype>>;
    // Removing first walks past x and keeps y; adding first walks past y and keeps x.
    EXPECT_EQ(LineDiff::commonLines(a, b, LineDiff::Ties::removeFirst), (Pairs{{1, 0}}));
    EXPECT_EQ(LineDiff::commonLines(a, b, LineDiff::Ties::addFirst), (Pairs{{0, 1}}));
}

TEST(LineDiff, AHundredThousandLineNoteComparesAndMerges)
{
    const QStringList base = numberedLines(100'000);
    QStringList theirs = base;
    theirs[10] = QStringLiteral("changed outside");
    theirs.insert(50'000, QStringLiteral("added outside"));
    QStringList mine = base;
    mine.removeAt(90'000);

    EXPECT_EQ(LineMerge::hunks(base, theirs),
              (QList<LineMerge::Hunk>{{10, 11, {QStringLiteral("changed outside")}},
                                      {50'000, 50'000, {QStringLiteral("added outside")}}}));

    const auto lines = OutsideEditMarks::changed(base.join(u'\n'), theirs.join(u'\n'));
    EXPECT_EQ(lines.removed, QStringList{QStringLiteral("line 10")});
    EXPECT_EQ(lines.added, (QStringList{QStringLiteral("changed outside"), QStringLiteral("added outside")}));

    QStringList both = theirs;
    both.removeAt(90'001);
    const auto outcome = LineMerge::merge(base.join(u'\n'), mine.join(u'\n'), theirs.join(u'\n'), true);
    EXPECT_EQ(outcome.text, both.join(u'\n'));
    EXPECT_TRUE(outcome.clashes.isEmpty());

    // Two texts with nothing in common: every line goes and every line comes.
    const QStringList other = [] {
        QStringList lines;
        for (int i = 0; i < 100'000; ++i)
            lines << QStringLiteral("other %1").arg(i);
        return lines;
    }();
    const auto rewritten = OutsideEditMarks::changed(base.join(u'\n'), other.join(u'\n'));
    EXPECT_EQ(rewritten.added.size(), 100'000);
    EXPECT_EQ(rewritten.removed.size(), 100'000 - (100'000 + 6) / 7);
}
