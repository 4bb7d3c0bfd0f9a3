#pragma once

#include "platform/Timestamp.h"
#include "store/outsideedits/ExternalFileChange.h"
#include "store/services/ExternalAIOpener.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

namespace tivorel::OutsideEditMarks {

// The mark a card shows while an outside change of its file waits for review, and the data
// of the before/now comparison behind it. The reader of a card file's present words is
// passed in (the store's currentWords), so this stays free of the store.

using WordsReader = std::function<std::optional<QString>(const ExternalFileChange&)>;

struct Label
{
    QString text;
    std::optional<ExternalAIOpener> app;

    bool operator==(const Label&) const = default;
};

struct Comparison
{
    QString before;
    QString now;
    QString who;
    Timestamp at = 0;

    bool operator==(const Comparison&) const = default;
};

struct ChangedLines
{
    QStringList removed;  // in their earlier order
    QStringList added;    // in their present order

    bool operator==(const ChangedLines&) const = default;
};

// The first record of the card whose kind is changed.
std::optional<ExternalFileChange> pendingChange(const QList<ExternalFileChange>& changes, const QUuid& card);

std::optional<Label> label(const QList<ExternalFileChange>& changes, const QUuid& card, const WordsReader& currentWords);
std::optional<Comparison> comparison(const QList<ExternalFileChange>& changes, const QUuid& card,
                                     const WordsReader& currentWords);

// The lines removed and added by a shortest line difference, blank lines left out.
ChangedLines changed(const QString& before, const QString& now);

// "%@ 改了 %d 行 · %@" with the larger of the removed and added counts.
QString header(const ChangedLines& lines, const QString& who, const QString& ago);
// A short relative time such as "5 分钟前" / "5 min. ago".
QString ago(const QDateTime& date, const QDateTime& now);

// The words of a card text after its front-matter block (the leading "---" block).
QString wordsAfterHeader(const QString& text);

}  // namespace tivorel::OutsideEditMarks
