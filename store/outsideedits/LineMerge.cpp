#include "store/outsideedits/LineMerge.h"

#include "store/outsideedits/LineDiff.h"

#include <algorithm>

namespace tivorel::LineMerge {

namespace {

QString canonical(const QString& text)
{
    return text.normalized(QString::NormalizationForm_D);
}

bool same(const QString& a, const QString& b)
{
    return a == b || canonical(a) == canonical(b);
}

bool sameLines(const QStringList& a, const QStringList& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!same(a.at(i), b.at(i)))
            return false;
    }
    return true;
}

QStringList linesOf(const QString& text)
{
    return text.split(QLatin1Char('\n'));
}

bool isBlank(const QString& line)
{
    for (const QChar c : line) {
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t'))
            return false;
    }
    return true;
}

struct Piece
{
    Hunk hunk;
    bool fromWinner = false;

    bool isInsertion() const { return hunk.start == hunk.end; }
};

bool collide(const Piece& p, const Piece& q)
{
    const Hunk& a = p.hunk;
    const Hunk& b = q.hunk;
    if (b.start < a.end && a.start < b.end)
        return true;
    if (p.isInsertion() && q.isInsertion())
        return a.start == b.start;
    if (p.isInsertion())
        return b.start < a.start && a.start < b.end;
    if (q.isInsertion())
        return a.start < b.start && b.start < a.end;
    return false;
}

QStringList apply(const QStringList& base, int lo, int hi, const QList<Hunk>& sideHunks)
{
    QStringList result;
    int position = lo;
    for (const Hunk& hunk : sideHunks) {
        for (int i = position; i < hunk.start; ++i)
            result << base.at(i);
        result << hunk.lines;
        position = hunk.end;
    }
    for (int i = position; i < hi; ++i)
        result << base.at(i);
    return result;
}

}  // namespace

QList<Hunk> hunks(const QStringList& base, const QStringList& edited)
{
    const int n = int(base.size());
    const int m = int(edited.size());
    QStringList baseKeys;
    QStringList editedKeys;
    for (const QString& line : base)
        baseKeys << canonical(line);
    for (const QString& line : edited)
        editedKeys << canonical(line);

    // Each stretch between two kept lines is one change.
    QList<Hunk> result;
    qsizetype i = 0;
    qsizetype j = 0;
    auto changeUpTo = [&](qsizetype baseEnd, qsizetype editedEnd) {
        if (i < baseEnd || j < editedEnd)
            result << Hunk{int(i), int(baseEnd), edited.mid(j, editedEnd - j)};
    };
    for (const auto& [keptBase, keptEdited] : LineDiff::commonLines(baseKeys, editedKeys, LineDiff::Ties::removeFirst)) {
        changeUpTo(keptBase, keptEdited);
        i = keptBase + 1;
        j = keptEdited + 1;
    }
    changeUpTo(n, m);
    return result;
}

Outcome merge(const std::optional<QString>& base, const QString& mine, const QString& theirs, bool theirsWins)
{
    if (same(mine, theirs))
        return {mine, {}};
    const QString& winner = theirsWins ? theirs : mine;
    const QString& loser = theirsWins ? mine : theirs;
    if (!base)
        return {winner, {Clash{winner, loser}}};
    if (same(*base, mine))
        return {theirs, {}};
    if (same(*base, theirs))
        return {mine, {}};

    const QStringList baseLines = linesOf(*base);
    QList<Piece> pieces;
    for (const Hunk& hunk : hunks(baseLines, linesOf(winner)))
        pieces << Piece{hunk, true};
    for (const Hunk& hunk : hunks(baseLines, linesOf(loser)))
        pieces << Piece{hunk, false};
    std::stable_sort(pieces.begin(), pieces.end(), [](const Piece& a, const Piece& b) {
        if (a.hunk.start != b.hunk.start)
            return a.hunk.start < b.hunk.start;
        if (a.isInsertion() != b.isInsertion())
            return a.isInsertion();
        return a.fromWinner && !b.fromWinner;
    });

    QList<QList<Piece>> groups;
    for (const Piece& piece : std::as_const(pieces)) {
        bool joins = false;
        if (!groups.isEmpty()) {
            for (const Piece& other : std::as_const(groups.last())) {
                if (other.fromWinner != piece.fromWinner && collide(other, piece)) {
                    joins = true;
                    break;
                }
            }
        }
        if (joins)
            groups.last() << piece;
        else
            groups << QList<Piece>{piece};
    }

    QStringList result;
    QList<Clash> clashes;
    int cursor = 0;
    for (const QList<Piece>& group : std::as_const(groups)) {
        int lo = group.first().hunk.start;
        int hi = group.first().hunk.end;
        bool hasWinner = false;
        bool hasLoser = false;
        QList<Hunk> winnerHunks;
        QList<Hunk> loserHunks;
        for (const Piece& piece : group) {
            lo = std::min(lo, piece.hunk.start);
            hi = std::max(hi, piece.hunk.end);
            (piece.fromWinner ? hasWinner : hasLoser) = true;
            (piece.fromWinner ? winnerHunks : loserHunks) << piece.hunk;
        }
        for (int i = cursor; i < lo; ++i)
            result << baseLines.at(i);
        if (!(hasWinner && hasLoser)) {
            result << group.first().hunk.lines;
        } else if (lo == hi) {
            QStringList winnerLines;
            for (const Hunk& hunk : std::as_const(winnerHunks))
                winnerLines << hunk.lines;
            result << winnerLines;
            for (const Hunk& hunk : std::as_const(loserHunks)) {
                for (const QString& line : hunk.lines) {
                    const bool known = std::any_of(winnerLines.begin(), winnerLines.end(),
                                                   [&](const QString& w) { return same(w, line); });
                    if (isBlank(line) || !known)
                        result << line;
                }
            }
        } else {
            auto byStart = [](const Hunk& a, const Hunk& b) { return a.start < b.start; };
            std::stable_sort(winnerHunks.begin(), winnerHunks.end(), byStart);
            std::stable_sort(loserHunks.begin(), loserHunks.end(), byStart);
            const QStringList kept = apply(baseLines, lo, hi, winnerHunks);
            const QStringList lost = apply(baseLines, lo, hi, loserHunks);
            result << kept;
            if (!sameLines(kept, lost))
                clashes << Clash{kept.join(QLatin1Char('\n')), lost.join(QLatin1Char('\n'))};
        }
        cursor = hi;
    }
    for (int i = cursor; i < baseLines.size(); ++i)
        result << baseLines.at(i);
    return {result.join(QLatin1Char('\n')), clashes};
}

}  // namespace tivorel::LineMerge
