#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace tivorel::LineMerge {

// A three-way, line-by-line merge of two edits of one text against the text both started
// from. Changes made by one side only are all kept; where both sides changed the same lines
// differently the winner's lines stay and the loser's are handed back as a clash. Lines are
// compared under Unicode canonical equivalence. Pure; safe on any thread.

struct Hunk
{
    int start = 0;  // first replaced base line
    int end = 0;    // one past the last replaced base line (start == end: pure insertion)
    QStringList lines;

    bool operator==(const Hunk&) const = default;
};

struct Clash
{
    QString kept;
    QString lost;

    bool operator==(const Clash&) const = default;
};

struct Outcome
{
    QString text;
    QList<Clash> clashes;

    bool operator==(const Outcome&) const = default;
};

// The changes that turn the base lines into the edited lines, in increasing start.
QList<Hunk> hunks(const QStringList& base, const QStringList& edited);

Outcome merge(const std::optional<QString>& base, const QString& mine, const QString& theirs, bool theirsWins);

}  // namespace tivorel::LineMerge
