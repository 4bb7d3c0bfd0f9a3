#include "store/library/VelmStore_TextCardFiles.h"

#include "app/Localization.h"
#include "relations/TodoCardMarker.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryHost.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_Library.h"
#include "store/persistence/DataFile.h"
#include "writing/document/WritingDocument.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

namespace tivorel {

namespace {

QString writeFailureMessage(const QString& path, const QString& reason)
{
    return L("文字文件“%@”暂时无法保存：%@", QFileInfo(path).fileName(), reason);
}

}  // namespace

VelmStore_TextCardFiles::VelmStore_TextCardFiles(VelmStore_Library& library)
    : m_library(library)
{
    m_writer.setMaxThreadCount(1);
}

VelmStore_TextCardFiles::~VelmStore_TextCardFiles()
{
    // The writer's jobs reach into this object; none may outlive it.
    waitForWritesInFlight();
}

QString VelmStore_TextCardFiles::fileText(const VelmCard& card)
{
    return TodoCardMarker::file(card.body, card.face == QStringLiteral("todo"));
}

void VelmStore_TextCardFiles::writeTextCardFile(VelmCard& card, const std::optional<QUuid>& boardID,
                                                const QString& fallbackName, const std::optional<QString>& stem)
{
    const auto folder = m_library.canvasFolders().boardFolderURL(boardID);
    const auto& root = m_library.libraryRoot();
    if (!folder || !FileWorkspaceSupport::staysInsideLibrary(*folder, root))
        return;
    const QString line = stem ? *stem : FileWorkspaceSupport::firstNonEmptyLine(card.body).value_or(fallbackName);
    const QString name = FileWorkspaceSupport::textFileStem(line, fallbackName) + QStringLiteral(".md");
    QDir().mkpath(*folder);
    const QString path = FileWorkspaceSupport::uniqueURL(*folder, name);
    if (DataFile::write(path, fileText(card).toUtf8()).ok()) {
        card.filePath = path;
        rememberOwnTextWrite(path);
    }
}

void VelmStore_TextCardFiles::scheduleTextFileWrite(const VelmCard& card)
{
    if (card.kind != CardKind::text || !card.filePath)
        return;
    PendingTextWrite& pending = m_pending[card.id];
    if (!pending.timer) {
        pending.timer = new QTimer(this);
        pending.timer->setSingleShot(true);
        pending.timer->setInterval(writeDelayMs);
        const QUuid id = card.id;
        connect(pending.timer, &QTimer::timeout, this, [this, id] { startWrite(id); });
    }
    pending.generation = QUuid::createUuid();
    pending.data = fileText(card).toUtf8();
    // While the library looks emptied nothing is written to it; the change waits here until
    // the folder is back (or is written by the flush at quitting) instead of being dropped.
    if (!m_library.folderScan().libraryLooksEmptied())
        pending.timer->start();
}

void VelmStore_TextCardFiles::resumeHeldWrites()
{
    for (PendingTextWrite& pending : m_pending) {
        if (pending.timer && !pending.timer->isActive())
            pending.timer->start();
    }
}

VelmStore_TextCardFiles::LastSeen VelmStore_TextCardFiles::lastSeen(const VelmCard& card)
{
    return LastSeen{card.fileModifiedAt, card.fileResourceIdentifier};
}

QString VelmStore_TextCardFiles::replacedFolder() const
{
    const QString stamp = QLocale(QStringLiteral("en_US_POSIX"))
                              .toString(Clock::nowDateTime().toLocalTime(), QStringLiteral("yyyy-MM-dd-HHmmss"));
    return QDir(m_library.host().dataFolder()).filePath(QStringLiteral("Replaced/") + stamp);
}

bool VelmStore_TextCardFiles::changedElsewhere(const QString& path, const LastSeen& seen) const
{
    const auto present = FileWorkspaceSupport::fileStamp(path);
    if (!present)
        return false;  // nothing there to lose
    if (const auto own = ownTextWrite(LibraryPaths::standardized(path)); own && *own == *present)
        return false;
    if (seen.modifiedAt && *seen.modifiedAt == fromDateTime(present->modified)
        && (!seen.identity || *seen.identity == present->identity))
        return false;
    // A file the app has neither written nor seen cannot be judged; it is written as before.
    return seen.modifiedAt.has_value() || ownTextWrite(LibraryPaths::standardized(path)).has_value();
}

VelmStore_TextCardFiles::WriteOutcome VelmStore_TextCardFiles::replaceFile(const QString& path, const QByteArray& data,
                                                                         const LastSeen& seen,
                                                                         const QString& replacedFolder)
{
    WriteOutcome outcome;
    // A link put in the note's place leads elsewhere: what it points to is neither kept aside
    // nor written over. DataFile::write looks again right before it writes.
    if (DataFile::isSymbolicLink(path)) {
        outcome.notice = writeFailureMessage(path, L("那里是一个指向别处的链接"));
        return outcome;
    }
    if (changedElsewhere(path, seen)) {
        // Saved outside while the app's change waited: that version is kept before it is
        // written over, the way an outside version is kept when an earlier text is restored.
        const QString name = QFileInfo(path).fileName();
        const bool kept = QDir().mkpath(replacedFolder)
                          && QFile::copy(path, FileWorkspaceSupport::uniqueURL(replacedFolder, name));
        if (!kept) {
            outcome.notice = L("“%@”在别处也改过，那边的版本没能先留一份，所以这次没有写入。", name);
            return outcome;
        }
        outcome.notice = L("“%@”在别处也改过；那边的版本留在了数据文件夹的 Replaced 里。", name);
    }
    const DataFile::WriteResult result = DataFile::write(path, data);
    if (!result.ok()) {
        outcome.notice = writeFailureMessage(path, result.error);
        return outcome;
    }
    rememberOwnTextWrite(path);
    outcome.written = true;
    return outcome;
}

void VelmStore_TextCardFiles::waitForWritesInFlight()
{
    m_writer.waitForDone();
}

void VelmStore_TextCardFiles::startWrite(const QUuid& cardID)
{
    const auto it = m_pending.find(cardID);
    if (it == m_pending.end())
        return;
    // The card's present file, not the one it had when the change was made: the file may have
    // moved with its card since.
    const QList<VelmCard>& cards = m_library.host().cards();
    const auto card = std::find_if(cards.cbegin(), cards.cend(), [&](const VelmCard& c) { return c.id == cardID; });
    if (card == cards.cend() || card->kind != CardKind::text || !card->filePath) {
        delete it->timer;
        m_pending.erase(it);
        return;
    }
    if (const auto refused = refusedOutsideTheLibrary(*card)) {
        delete it->timer;
        m_pending.erase(it);
        m_library.host().setWorkspaceNotice(*refused);
        return;
    }
    const QUuid generation = it->generation;
    const QByteArray data = it->data;
    const QString path = *card->filePath;
    const LastSeen seen = lastSeen(*card);
    const QString replaced = replacedFolder();
    QPointer<VelmStore_TextCardFiles> self(this);
    m_writer.start([this, self, cardID, generation, data, path, seen, replaced] {
        // The destructor waits for the writer, so `this` outlives the write.
        const WriteOutcome outcome = replaceFile(path, data, seen, replaced);
        QMetaObject::invokeMethod(
            this,
            [self, cardID, generation, outcome] {
                if (self)
                    self->finishWrite(cardID, generation, outcome.notice);
            },
            Qt::QueuedConnection);
    });
}

void VelmStore_TextCardFiles::finishWrite(const QUuid& cardID, const QUuid& generation,
                                          const std::optional<QString>& notice)
{
    if (notice)
        m_library.host().setWorkspaceNotice(*notice);
    const auto it = m_pending.find(cardID);
    if (it == m_pending.end() || it->generation != generation)
        return;  // a newer change replaced this write, or it was flushed
    if (it->timer && it->timer->isActive())
        return;  // a newer change is waiting for its turn
    delete it->timer;
    m_pending.erase(it);
}

VelmStore_TextCardFiles::WriteOutcome VelmStore_TextCardFiles::writeNow(const VelmCard& card)
{
    if (!card.filePath)
        return {};
    if (const auto refused = refusedOutsideTheLibrary(card))
        return {.written = false, .notice = refused};
    return replaceFile(*card.filePath, fileText(card).toUtf8(), lastSeen(card), replacedFolder());
}

std::optional<QString> VelmStore_TextCardFiles::refusedOutsideTheLibrary(const VelmCard& card) const
{
    // A note of the library's own whose path now leads out of it (through a linked folder, or
    // left behind in an earlier library) is not written there; its text stays on the card. A
    // file the card only refers to is the person's, written where it lies as before.
    if (card.isExternalFileReference.value_or(false)
        || FileWorkspaceSupport::staysInsideLibrary(*card.filePath, m_library.libraryRoot()))
        return std::nullopt;
    return writeFailureMessage(*card.filePath, L("它不在资料库里"));
}

void VelmStore_TextCardFiles::flushTextWrite(const VelmCard& card)
{
    const auto it = m_pending.find(card.id);
    if (it == m_pending.end())
        return;
    delete it->timer;
    m_pending.erase(it);
    // A write already running finishes first, so it cannot land after the file has moved.
    waitForWritesInFlight();
    if (const WriteOutcome outcome = writeNow(card); outcome.notice)
        m_library.host().setWorkspaceNotice(*outcome.notice);
}

void VelmStore_TextCardFiles::flushAllPendingWrites()
{
    if (m_pending.isEmpty())
        return;
    const QList<QUuid> ids = m_pending.keys();
    for (PendingTextWrite& pending : m_pending)
        delete pending.timer;
    m_pending.clear();
    waitForWritesInFlight();
    for (const VelmCard& card : m_library.host().cards()) {
        if (card.kind != CardKind::text || !card.filePath || !ids.contains(card.id))
            continue;
        if (const WriteOutcome outcome = writeNow(card); outcome.notice)
            m_library.host().setWorkspaceNotice(*outcome.notice);
    }
}

void VelmStore_TextCardFiles::rememberOwnTextWrite(const QString& path)
{
    const QString key = LibraryPaths::standardized(path);
    const auto stamp = FileWorkspaceSupport::fileStamp(path);
    const QMutexLocker lock(&m_ownWritesLock);
    ++m_ownWritesRemembered;
    if (stamp)
        m_ownTextWrites.insert(key, *stamp);
    else
        m_ownTextWrites.remove(key);
}

int VelmStore_TextCardFiles::ownWritesRemembered() const
{
    const QMutexLocker lock(&m_ownWritesLock);
    return m_ownWritesRemembered;
}

std::optional<FileWorkspaceSupport::FileStamp> VelmStore_TextCardFiles::ownTextWrite(const QString& standardizedPath) const
{
    const QMutexLocker lock(&m_ownWritesLock);
    const auto it = m_ownTextWrites.constFind(standardizedPath);
    if (it == m_ownTextWrites.constEnd())
        return std::nullopt;
    return *it;
}

QHash<QString, FileWorkspaceSupport::FileStamp> VelmStore_TextCardFiles::ownTextWrites() const
{
    const QMutexLocker lock(&m_ownWritesLock);
    return m_ownTextWrites;
}

void VelmStore_TextCardFiles::forgetOwnTextWrite(const QString& path)
{
    const QMutexLocker lock(&m_ownWritesLock);
    // Called for every note a scan refreshes; resolving the path costs a look-up per folder.
    if (m_ownTextWrites.isEmpty())
        return;
    m_ownTextWrites.remove(LibraryPaths::standardized(path));
    m_ownTextWrites.remove(LibraryPaths::resolved(path));
}

bool VelmStore_TextCardFiles::isOwnTextWrite(const QString& path) const
{
    // Asked for every note of a scan: with no write of the app's own waiting to be recognised
    // there is nothing to stat or resolve.
    {
        const QMutexLocker lock(&m_ownWritesLock);
        if (m_ownTextWrites.isEmpty())
            return false;
    }
    const auto present = FileWorkspaceSupport::fileStamp(path);
    if (!present)
        return false;
    if (const auto own = ownTextWrite(LibraryPaths::standardized(path)); own && *own == *present)
        return true;
    const auto own = ownTextWrite(LibraryPaths::resolved(path));
    return own && *own == *present;
}

bool VelmStore_TextCardFiles::isUntitledNoteFile(const QString& path)
{
    const QString name = QFileInfo(path).completeBaseName();
    for (const QString& untitled : {QStringLiteral("未命名文字"), QStringLiteral("Untitled note")}) {
        if (name == untitled)
            return true;
        static const QString tail = QStringLiteral(" [0-9]+$");
        const QRegularExpression pattern(u'^' + QRegularExpression::escape(untitled) + tail);
        if (pattern.match(name).hasMatch())
            return true;
    }
    return false;
}

void VelmStore_TextCardFiles::nameUntitledFileAfterItsWords(const QUuid& cardID)
{
    LibraryHost& host = m_library.host();
    QList<VelmCard> cards = host.cards();
    const auto it = std::find_if(cards.begin(), cards.end(), [&](const VelmCard& c) { return c.id == cardID; });
    if (it == cards.end() || it->kind != CardKind::text || !it->filePath || !isUntitledNoteFile(*it->filePath))
        return;
    // A file the card only refers to keeps the name its owner gave it.
    const auto& root = m_library.libraryRoot();
    if (it->isExternalFileReference.value_or(false) || !FileWorkspaceSupport::staysInsideLibrary(*it->filePath, root))
        return;
    const QString text = WritingDocument::decode(it->body).text;
    const auto line = FileWorkspaceSupport::firstNonEmptyLine(text);
    if (!line)
        return;
    const QString trimmed = line->trimmed();
    if (trimmed.isEmpty())
        return;
    const QString stem = FileWorkspaceSupport::textFileStem(trimmed, QString());
    if (stem.isEmpty())
        return;
    flushTextWrite(*it);
    const QString folder = QFileInfo(*it->filePath).absolutePath();
    const QString target = FileWorkspaceSupport::uniqueURL(folder, stem + QStringLiteral(".md"));
    if (!QFile::rename(*it->filePath, target))
        return;
    it->filePath = target;
    host.setCards(cards);
    rememberOwnTextWrite(target);
}

QString VelmStore_TextCardFiles::textCardDisplayName(const VelmCard& card)
{
    const QString text = WritingDocument::decode(card.body).text;
    QString first = text.section(u'\n', 0, 0);
    first.remove(QChar(0x200B));
    first = first.trimmed();
    if (first.isEmpty())
        return L("无标题页面");
    return first.left(36);
}

}  // namespace tivorel
