#include "store/outsideedits/VelmStore_OutsideChanges.h"

#include "store/services/ExternalAIOpener.h"
#include "store/services/OutsideAIAccess.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "relations/CardProperties.h"
#include "relations/TodoCardMarker.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FileCards.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/persistence/DataFile.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>

namespace tivorel {

VelmStore_OutsideChanges::VelmStore_OutsideChanges(VelmStore_Library& library)
    : m_library(library)
{
}

VelmStore_OutsideChanges::~VelmStore_OutsideChanges() = default;

void VelmStore_OutsideChanges::publish(QList<ExternalFileChange> changes)
{
    m_changes = std::move(changes);
    emit externalChangesChanged();
}

void VelmStore_OutsideChanges::loadExternalChanges()
{
    m_file = std::make_unique<ExternalChangesFile>(m_library.host().dataFolder());
    const QList<ExternalFileChange> decoded = m_file->load();
    QList<ExternalFileChange> kept;
    for (const ExternalFileChange& change : decoded) {
        if (change.kind == ExternalFileChange::Kind::changed && change.before) {
            const auto words = currentWords(change);
            if (words && sameWords(*words, *change.before))
                continue;  // the file went back to its earlier words
        }
        kept << change;
    }
    publish(kept);
    if (kept.size() != decoded.size())
        saveExternalChanges();
}

void VelmStore_OutsideChanges::saveExternalChanges()
{
    if (!m_file)
        m_file = std::make_unique<ExternalChangesFile>(m_library.host().dataFolder());
    m_file->save(m_changes);
}

void VelmStore_OutsideChanges::noteExternalChange(ExternalFileChange change)
{
    LibraryHost& host = m_library.host();
    if (change.before)
        host.keepEarlierVersion(change.card, *change.before);
    if (!change.beforeTitle && change.before) {
        for (const QString& line : change.before->split(u'\n', Qt::SkipEmptyParts)) {
            QString title = line;
            while (!title.isEmpty() && (title.front() == u'#' || title.front() == u' '))
                title.remove(0, 1);
            while (!title.isEmpty() && (title.back() == u'#' || title.back() == u' '))
                title.chop(1);
            change.beforeTitle = title;
            break;
        }
    }
    // The app an agent names in the file's header becomes the one shown as at work on the
    // library. It is only the writer's claim: it picks an icon and a menu entry, nothing more.
    if (change.kind == ExternalFileChange::Kind::changed) {
        if (OutsideAIAccess* outsideAI = m_library.outsideAI()) {
            if (const auto words = currentWords(change)) {
                if (const auto app = ExternalAIOpeners::named(ExternalFileChange::editor(*words)))
                    outsideAI->setConnectedOutsideAI(app);
            }
        }
    }
    // Changed in place: copying the list for each note made recording an edit cost what the
    // whole list holds.
    const auto existing = std::find_if(m_changes.begin(), m_changes.end(),
                                       [&](const ExternalFileChange& c) { return c.card == change.card; });
    if (existing != m_changes.end()) {
        // The record keeps the text from before the first outside change.
        existing->kind = change.kind;
        existing->at = change.at;
    } else {
        m_changes << change;
    }
    changed();
}

void VelmStore_OutsideChanges::changed()
{
    if (m_batches > 0) {
        m_changedInBatch = true;
        return;
    }
    emit externalChangesChanged();
    saveExternalChanges();
}

VelmStore_OutsideChanges::Batch::Batch(VelmStore_OutsideChanges& changes)
    : m_changes(&changes)
{
    ++changes.m_batches;
}

VelmStore_OutsideChanges::Batch::~Batch()
{
    end();
}

void VelmStore_OutsideChanges::Batch::end()
{
    if (!m_changes)
        return;
    VelmStore_OutsideChanges& changes = *m_changes;
    m_changes = nullptr;
    if (--changes.m_batches > 0 || !changes.m_changedInBatch)
        return;
    changes.m_changedInBatch = false;
    changes.changed();
}

void VelmStore_OutsideChanges::keepExternalChange(const QUuid& cardID)
{
    QList<ExternalFileChange> changes = m_changes;
    changes.removeIf([&](const ExternalFileChange& c) { return c.card == cardID; });
    publish(changes);
    saveExternalChanges();
}

void VelmStore_OutsideChanges::forgetRemoval(const QUuid& cardID)
{
    const qsizetype removed = m_changes.removeIf([&](const ExternalFileChange& c) {
        return c.card == cardID
               && (c.kind == ExternalFileChange::Kind::removed || c.kind == ExternalFileChange::Kind::removedFile);
    });
    if (removed == 0)
        return;
    changed();
}

void VelmStore_OutsideChanges::restoreExternalChange(const QUuid& cardID)
{
    const auto record = std::find_if(m_changes.cbegin(), m_changes.cend(),
                                     [&](const ExternalFileChange& c) { return c.card == cardID; });
    if (record == m_changes.cend() || !record->before)
        return;
    const ExternalFileChange change = *record;
    LibraryHost& host = m_library.host();

    if (QFileInfo::exists(change.path)) {
        // The outside version is kept before it is written over; without that copy the restore
        // would lose it for good, so it does not go on.
        const QString stamp = QLocale(QStringLiteral("en_US_POSIX"))
                                  .toString(Clock::nowDateTime().toLocalTime(), QStringLiteral("yyyy-MM-dd-HHmmss"));
        const QString folder = QDir(host.dataFolder()).filePath(QStringLiteral("Replaced/") + stamp);
        const bool kept = QDir().mkpath(folder)
                          && QFile::copy(change.path, FileWorkspaceSupport::uniqueURL(folder, QFileInfo(change.path).fileName()));
        if (!kept) {
            host.setWorkspaceNotice(
                L(QStringLiteral("没能先把外面改过的版本留一份，为了不丢东西，这次没有恢复。")));
            return;
        }
    }

    QList<VelmCard> cards = host.cards();
    const auto card = std::find_if(cards.begin(), cards.end(), [&](const VelmCard& c) { return c.id == cardID; });
    if (card != cards.end()) {
        card->fileIsMissing = false;
        // The note comes back as a file only where the library still holds its folder: a path
        // that now leads out of it (through a link) gets nothing written there.
        if (change.kind == ExternalFileChange::Kind::removed
            && FileWorkspaceSupport::staysInsideLibrary(change.path, m_library.libraryRoot())) {
            QDir().mkpath(QFileInfo(change.path).absolutePath());
            const bool isTodo = card->face == QStringLiteral("todo");
            if (DataFile::write(change.path, TodoCardMarker::file(*change.before, isTodo).toUtf8()).ok())
                m_library.textCardFiles().rememberOwnTextWrite(change.path);
        }
        if (change.kind == ExternalFileChange::Kind::removed) {
            // Emptied first so that putting the text back always counts as a change.
            card->body.clear();
        }
        host.setCards(cards);
        host.updateTextDocument(cardID, *change.before);
    }
    keepExternalChange(cardID);
}

void VelmStore_OutsideChanges::replacePathPrefix(const QString& oldPrefix, const QString& newPrefix)
{
    QList<ExternalFileChange> changes = m_changes;
    bool changed = false;
    for (ExternalFileChange& change : changes) {
        if (const auto replaced = LibraryPaths::replacingPrefix(change.path, oldPrefix, newPrefix)) {
            change.path = *replaced;
            changed = true;
        }
    }
    if (!changed)
        return;
    publish(changes);
    saveExternalChanges();
}

std::optional<QString> VelmStore_OutsideChanges::currentWords(const ExternalFileChange& change)
{
    const auto text = VelmStore_FileCards::readCardText(change.path);
    if (!text)
        return std::nullopt;
    return TodoCardMarker::strip(*text).text;
}

bool VelmStore_OutsideChanges::sameWords(const QString& a, const QString& b)
{
    return CardProperties::split(a).words.trimmed() == CardProperties::split(b).words.trimmed();
}

bool VelmStore_OutsideChanges::isOnlyInCloud(const QString&)
{
    return false;
}

QStringList VelmStore_OutsideChanges::emptiedCanvasNames() const
{
    QStringList names;
    const auto defaultFolder = m_library.canvasFolders().boardFolderURL(std::nullopt);
    for (const QString& path : m_library.folderScan().emptiedFolders()) {
        bool found = false;
        for (const VelmBoard& board : m_library.host().boards()) {
            if (board.folderPath && LibraryPaths::standardized(*board.folderPath) == path) {
                names << board.name;
                found = true;
                break;
            }
        }
        if (!found && defaultFolder && LibraryPaths::standardized(*defaultFolder) == path)
            names << m_library.host().defaultBoardName();
    }
    names.sort();
    return names;
}

void VelmStore_OutsideChanges::showTrashInFinder() const
{
    const QString trash = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                          + QStringLiteral("/Trash/files");
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo::exists(trash) ? trash : QDir::homePath()));
}

std::optional<OutsideEditMarks::Label> VelmStore_OutsideChanges::outsideEditLabel(const QUuid& cardID) const
{
    return OutsideEditMarks::label(m_changes, cardID, &VelmStore_OutsideChanges::currentWords);
}

std::optional<OutsideEditMarks::Comparison> VelmStore_OutsideChanges::outsideEditComparison(const QUuid& cardID) const
{
    return OutsideEditMarks::comparison(m_changes, cardID, &VelmStore_OutsideChanges::currentWords);
}

}  // namespace tivorel
