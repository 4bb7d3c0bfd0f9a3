#include "store/library/LibrarySnapshots.h"

#include "app/Localization.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/persistence/CardsJournal.h"
#include "store/persistence/DataFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace tivorel::LibrarySnapshots {

namespace {

const QString kStampFormat = QStringLiteral("yyyy-MM-dd-HHmm");

struct ReasonRow
{
    Reason reason;
    const char* raw;
    const char* sentence;
    int quota;
};

const ReasonRow reasonRows[] = {
    {Reason::daily, "daily", "每天自动", 7},
    {Reason::beforeALargeLoss, "before-a-large-loss", "大量卡片消失前", 3},
    {Reason::beforeARestore, "before-a-restore", "上次恢复前", 3},
    {Reason::beforeARepair, "before-a-repair", "自动恢复之前的样子", 3},
};

const ReasonRow& reasonRowOf(Reason reason)
{
    for (const ReasonRow& row : reasonRows) {
        if (row.reason == reason)
            return row;
    }
    return reasonRows[0];
}

// A relative path that stays below its base: no absolute path, no "." or ".." piece.
bool isPlainRelative(const QString& relative)
{
    if (relative.isEmpty() || relative.startsWith(QLatin1Char('/')))
        return false;
    for (const QString& piece : relative.split(QLatin1Char('/'))) {
        if (piece.isEmpty() || piece == QLatin1String(".") || piece == QLatin1String(".."))
            return false;
    }
    return true;
}

bool copyIfPresent(const QString& source, const QString& target)
{
    if (!QFileInfo::exists(source))
        return true;
    return QFile::copy(source, target);
}

}  // namespace

QList<Reason> allReasons()
{
    return {Reason::daily, Reason::beforeALargeLoss, Reason::beforeARestore, Reason::beforeARepair};
}

QString rawValue(Reason reason)
{
    return QString::fromLatin1(reasonRowOf(reason).raw);
}

std::optional<Reason> reasonFromRawValue(const QString& text)
{
    for (const ReasonRow& row : reasonRows) {
        if (text == QLatin1String(row.raw))
            return row.reason;
    }
    return std::nullopt;
}

QString sentence(Reason reason)
{
    return L(QString::fromUtf8(reasonRowOf(reason).sentence));
}

QString stamp(const QDateTime& at)
{
    return QLocale::c().toString(at.toLocalTime(), kStampFormat);
}

QString name(const QDateTime& takenAt, Reason reason, qint64 cardCount)
{
    return stamp(takenAt) + QLatin1Char('-') + rawValue(reason) + QLatin1Char('-') + QString::number(cardCount);
}

std::optional<Entry> read(const QString& name, const QString& folder)
{
    const QStringList pieces = name.split(QLatin1Char('-'), Qt::SkipEmptyParts);
    if (pieces.size() < 5)
        return std::nullopt;
    static const QRegularExpression decimal(QStringLiteral("^[+-]?[0-9]+$"));
    const QString& last = pieces.last();
    if (!decimal.match(last).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qint64 count = last.startsWith(QLatin1Char('+')) ? last.mid(1).toLongLong(&ok) : last.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    const QDateTime takenAt = QLocale::c().toDateTime(pieces.mid(0, 4).join(QLatin1Char('-')), kStampFormat);
    if (!takenAt.isValid())
        return std::nullopt;
    const auto reason = reasonFromRawValue(pieces.mid(4, pieces.size() - 5).join(QLatin1Char('-')));
    if (!reason)
        return std::nullopt;
    return Entry{folder, takenAt, *reason, count};
}

QList<Entry> entries(const QString& snapshotsFolder)
{
    const QDir dir(snapshotsFolder);
    QList<Entry> result;
    if (!dir.exists())
        return result;
    for (const QString& item : dir.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System, QDir::Name)) {
        if (const auto entry = read(item, dir.filePath(item)))
            result << *entry;
    }
    std::stable_sort(result.begin(), result.end(),
                     [](const Entry& a, const Entry& b) { return a.takenAt > b.takenAt; });
    return result;
}

std::optional<Entry> take(Reason reason, qint64 cardCount, const QString& cards, const QString& boards,
                          const std::optional<QString>& insights, const std::optional<QString>& relations,
                          const QList<NoteFile>& files, const QString& into, const QDateTime& at)
{
    if (!QFileInfo::exists(cards))
        return std::nullopt;
    const QString folderName = name(at, reason, cardCount);
    const QDir snapshots(into);
    const QString folder = snapshots.filePath(folderName);
    if (QFileInfo::exists(folder) || QFileInfo(folder).isSymLink())
        return read(folderName, folder);

    const QDir target(folder);
    const bool copied = QDir().mkpath(folder)
                        && QFile::copy(cards, target.filePath(QStringLiteral("velm.json")))
                        // The cards changed since the cards file was written whole, which a
                        // restore applies to this copy.
                        && copyIfPresent(CardsJournal::pathFor(cards), target.filePath(QStringLiteral("velm.journal")))
                        && copyIfPresent(boards, target.filePath(QStringLiteral("boards.json")))
                        && (!insights || copyIfPresent(*insights, target.filePath(QStringLiteral("board-insights.json"))))
                        && (!relations || copyIfPresent(*relations, target.filePath(QStringLiteral("relations.json"))));
    if (!copied) {
        FileWorkspaceSupport::removeItem(folder);
        return std::nullopt;
    }
    if (!files.isEmpty())
        copyNotes(files, folder);
    prune(into);
    return read(folderName, folder);
}

bool notesAreComplete(const QString& snapshotFolder)
{
    return QFileInfo::exists(QDir(snapshotFolder).filePath(notesCompleteMarkerName));
}

bool copyNotes(const QList<NoteFile>& files, const QString& snapshotFolder, const std::function<bool()>& stop)
{
    const QDir notes(QDir(snapshotFolder).filePath(notesFolderName));
    for (const NoteFile& file : files) {
        if (stop && stop())
            return false;
        if (!isPlainRelative(file.relative))
            continue;
        const QString destination = notes.filePath(file.relative);
        // A copy lands under its name only when whole, so one already there is kept.
        if (QFileInfo::exists(destination))
            continue;
        if (QDir().mkpath(QFileInfo(destination).path()))
            QFile::copy(file.source, destination);
    }
    QFile marker(QDir(snapshotFolder).filePath(notesCompleteMarkerName));
    // A note that could not be copied is not tried again at every start.
    return marker.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

void prune(const QString& snapshotsFolder)
{
    const QList<Entry> all = entries(snapshotsFolder);
    for (const ReasonRow& row : reasonRows) {
        int kept = 0;
        for (const Entry& entry : all) {
            if (entry.reason != row.reason)
                continue;
            if (kept < row.quota)
                ++kept;
            else
                FileWorkspaceSupport::removeItem(entry.folder);
        }
    }
}

SafetyCopy takeSafetyCopy(qint64 cardCount, const QString& cards, const QString& boards,
                          const std::optional<QString>& insights, const std::optional<QString>& relations,
                          const QString& into, const QDateTime& at)
{
    if (!QFileInfo::exists(cards))
        return SafetyCopy::nothingToKeep;
    const auto entry = take(Reason::beforeARestore, cardCount, cards, boards, insights, relations, {}, into, at);
    return entry ? SafetyCopy::taken : SafetyCopy::failed;
}

NotesRestore restoreNotes(const Entry& entry, const QString& libraryRoot)
{
    NotesRestore outcome;
    const QDir notes(QDir(entry.folder).filePath(notesFolderName));
    if (!QFileInfo(notes.path()).isDir())
        return outcome;
    outcome.hadNotes = true;
    const QString root = QDir::cleanPath(libraryRoot);
    QDirIterator it(notes.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    QStringList relatives;
    while (it.hasNext()) {
        const QString source = it.next();
        // A copy cut short by a kill leaves Qt's temporary file behind; it never became a note.
        if (it.fileName().startsWith(QLatin1String("qt_temp.")))
            continue;
        relatives << notes.relativeFilePath(source);
    }
    relatives.sort();
    for (const QString& relative : std::as_const(relatives)) {
        const QString source = notes.filePath(relative);
        const QString target = QDir(root).filePath(relative);
        bool ok = isPlainRelative(relative) && !QFileInfo(source).isSymLink();
        // Every existing piece of the way must stay inside the library.
        for (QString step = target; ok && step != root; step = QFileInfo(step).path()) {
            if (QFileInfo(step).isSymLink() && !FileWorkspaceSupport::linkStaysInside(step, root))
                ok = false;
            if (step == QFileInfo(step).path())
                ok = false;  // reached "/" without meeting the root
        }
        if (ok)
            ok = QDir().mkpath(QFileInfo(target).path());
        if (ok) {
            QFile file(source);
            ok = file.open(QIODevice::ReadOnly);
            if (ok) {
                const QByteArray bytes = file.readAll();
                ok = file.error() == QFileDevice::NoError && DataFile::write(target, bytes).ok();
            }
        }
        if (ok)
            ++outcome.restored;
        else
            outcome.notRestored << relative;
    }
    return outcome;
}

QString notRestoredSentence(const QStringList& parts)
{
    if (parts.isEmpty())
        return {};
    return L(QStringLiteral("这些没有恢复：%@"), parts.join(L(QStringLiteral("、"))));
}

}  // namespace tivorel::LibrarySnapshots
