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
#include <QPointer>
#include <QRegularExpression>
#include <QThreadPool>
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
}

VelmStore_TextCardFiles::~VelmStore_TextCardFiles() = default;

QString VelmStore_TextCardFiles::fileText(const VelmCard& card)
{
    return TodoCardMarker::file(card.body, card.face == QStringLiteral("todo"));
}

void VelmStore_TextCardFiles::writeTextCardFile(VelmCard& card, const std::optional<QUuid>& boardID,
                                                const QString& fallbackName, const std::optional<QString>& stem)
{
    const auto folder = m_library.canvasFolders().boardFolderURL(boardID);
    const auto& root = m_library.libraryRoot();
    if (!folder || !root || !LibraryPaths::isInside(*folder, *root))
        return;
    const QString line = stem ? *stem : FileWorkspaceSupport::firstNonEmptyLine(card.body).value_or(fallbackName);
    const QString name = FileWorkspaceSupport::textFileStem(line, fallbackName) + QStringLiteral(".md");
    QDir().mkpath(*folder);
    const QString path = FileWorkspaceSupport::uniqueURL(*folder, name);
    if (DataFile::write(path, fileText(card).toUtf8()).ok())
        card.filePath = path;
}

void VelmStore_TextCardFiles::scheduleTextFileWrite(const VelmCard& card)
{
    if (m_library.folderScan().libraryLooksEmptied())
        return;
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
    pending.path = *card.filePath;
    pending.timer->start();
}

void VelmStore_TextCardFiles::startWrite(const QUuid& cardID)
{
    const auto it = m_pending.find(cardID);
    if (it == m_pending.end())
        return;
    const QUuid generation = it->generation;
    const QByteArray data = it->data;
    const QString path = it->path;
    QPointer<VelmStore_TextCardFiles> self(this);
    QThreadPool::globalInstance()->start([self, cardID, generation, data, path] {
        const DataFile::WriteResult result = DataFile::write(path, data);
        std::optional<QString> message;
        if (!result.ok())
            message = writeFailureMessage(path, result.error);
        if (!self)
            return;
        QMetaObject::invokeMethod(
            self.data(),
            [self, cardID, generation, path, message] {
                if (self)
                    self->finishWrite(cardID, generation, path, message);
            },
            Qt::QueuedConnection);
    });
}

void VelmStore_TextCardFiles::finishWrite(const QUuid& cardID, const QUuid& generation, const QString& path,
                                          const std::optional<QString>& message)
{
    const auto it = m_pending.find(cardID);
    if (it == m_pending.end() || it->generation != generation)
        return;  // a newer change replaced this write, or it was flushed
    if (it->timer && it->timer->isActive())
        return;  // a newer change is waiting for its turn
    delete it->timer;
    m_pending.erase(it);
    if (message)
        m_library.host().setWorkspaceNotice(*message);
    else
        rememberOwnTextWrite(path);
}

bool VelmStore_TextCardFiles::writeNow(const VelmCard& card, QString* error)
{
    if (!card.filePath)
        return false;
    const DataFile::WriteResult result = DataFile::write(*card.filePath, fileText(card).toUtf8());
    if (!result.ok()) {
        if (error)
            *error = result.error;
        return false;
    }
    rememberOwnTextWrite(*card.filePath);
    return true;
}

void VelmStore_TextCardFiles::flushTextWrite(const VelmCard& card)
{
    const auto it = m_pending.find(card.id);
    if (it == m_pending.end())
        return;
    delete it->timer;
    m_pending.erase(it);
    writeNow(card, nullptr);
}

void VelmStore_TextCardFiles::flushAllPendingWrites()
{
    if (m_pending.isEmpty())
        return;
    const QList<QUuid> ids = m_pending.keys();
    for (PendingTextWrite& pending : m_pending)
        delete pending.timer;
    m_pending.clear();
    for (const VelmCard& card : m_library.host().cards()) {
        if (card.kind != CardKind::text || !card.filePath || !ids.contains(card.id))
            continue;
        QString error;
        if (!writeNow(card, &error))
            m_library.host().setWorkspaceNotice(writeFailureMessage(*card.filePath, error));
    }
}

void VelmStore_TextCardFiles::rememberOwnTextWrite(const QString& path)
{
    const QString key = LibraryPaths::standardized(path);
    if (const auto date = FileWorkspaceSupport::modificationDate(path))
        m_ownTextWrites.insert(key, *date);
    else
        m_ownTextWrites.remove(key);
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
    if (it->isExternalFileReference.value_or(false) || !root || !LibraryPaths::isInside(*it->filePath, *root))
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
