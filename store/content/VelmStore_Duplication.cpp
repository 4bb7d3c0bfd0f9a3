#include "store/content/VelmStore_Duplication.h"

#include "app/Localization.h"
#include "platform/Clock.h"
#include "relations/TodoCardMarker.h"
#include "store/content/CardContentHost.h"
#include "store/content/VelmStore_CardText.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace tivorel {

namespace {

const QString waitingTag = QStringLiteral("待摆放");

// Whether the path names a place inside the folder (the library, the picture folder), symbolic
// links resolved: an existing file by its real path, a missing one by its cleaned absolute path.
bool liesInside(const QString& path, const std::optional<QString>& folder)
{
    if (!folder || path.isEmpty())
        return false;
    const QString root = QFileInfo(*folder).canonicalFilePath();
    if (root.isEmpty())
        return false;
    const QFileInfo info(path);
    if (!info.isAbsolute())
        return false;
    const QString real = info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
    return !real.isEmpty() && real.startsWith(root + QLatin1Char('/'));
}

}  // namespace

VelmStore_Duplication::VelmStore_Duplication(CardContentHost& store)
    : m_store(store)
{
}

void VelmStore_Duplication::duplicate(const VelmCard& card, const std::optional<QPointF>& at)
{
    if (card.canvasPortalID)
        return;
    m_store.clearQuery();
    VelmCard copy = card;
    copy.id = QUuid::createUuid();
    copy.boardID = m_store.activeBoardID();
    copy.createdAt = Clock::now();
    copy.x = at ? at->x() : card.x + 24;
    copy.y = at ? at->y() : card.y + 24;
    copy.isUnplacedFile = false;
    copy.tags.removeAll(waitingTag);
    const auto folder = m_store.library().canvasFolders().boardFolderURL(m_store.activeBoardID());

    switch (card.kind) {
    case CardKind::image:
    case CardKind::file:
        copy.isVisualDuplicate = true;
        break;
    case CardKind::link:
        copy.previewIsOpen = false;
        copy.lastPreviewURL = card.body;
        copy.previewTitle.reset();
        copy.previewScrollY.reset();
        copy.previewSnapshotPath.reset();
        copy.linkHistory = QList<LinkVisit>{};
        copy.filePath.reset();
        if (!card.body.isEmpty() && folder) {
            const QString name = FileWorkspaceSupport::safeFilename(card.title, L("网页链接副本"))
                                 + QStringLiteral(".webloc");
            const QString path = FileWorkspaceSupport::uniqueURL(*folder, name);
            if (FileWorkspaceSupport::writeWebloc(card.body, path))
                copy.filePath = path;
        }
        break;
    case CardKind::text:
        copy.linkedSourceCardID.reset();
        copy.linkedSourceBlockIDs.reset();
        copy.linkedSourceBlockKinds.reset();
        copy.linkedSourceIsMissing.reset();
        copy.source.clear();
        copy.textBlockIDs = VelmStore_CardText::reconciledIDs(copy.body, std::nullopt);
        copy.filePath.reset();
        if (folder) {
            QString line = FileWorkspaceSupport::firstNonEmptyLine(card.body).value_or(QString());
            if (line.isEmpty())
                line = L("文字副本");
            const QString name = FileWorkspaceSupport::textFileStem(line, L("文字副本")) + QStringLiteral(".md");
            const QString path = FileWorkspaceSupport::uniqueURL(*folder, name);
            const QString text = TodoCardMarker::file(copy.body, copy.face == QStringLiteral("todo"));
            if (FileWorkspaceSupport::writeAtomically(path, text.toUtf8()))
                copy.filePath = path;
        }
        break;
    }
    m_store.appendUserCard(copy, L("制作副本"), false);
    m_store.setSelectedID(copy.id);
}

void VelmStore_Duplication::duplicateSelectedCard()
{
    const auto selected = m_store.selectedID();
    if (!selected)
        return;
    const qsizetype index = indexOfCard(m_store.cards(), *selected);
    if (index < 0)
        return;
    duplicate(m_store.cards().at(index), std::nullopt);
}

void VelmStore_Duplication::duplicateSelectedCards()
{
    QList<QUuid> ids;
    const auto board = m_store.activeBoardID();
    for (const VelmCard& card : m_store.cards()) {
        if (m_store.multiSelection().contains(card.id) && card.boardID == board)
            ids << card.id;
    }
    if (ids.isEmpty())
        return;
    m_store.clearMultiSelection();
    for (const QUuid& id : ids) {
        const qsizetype index = indexOfCard(m_store.cards(), id);
        if (index < 0)
            continue;
        duplicate(m_store.cards().at(index), std::nullopt);
    }
}

bool VelmStore_Duplication::pasteCopiedCard(const QByteArray& json, const std::optional<QPointF>& at)
{
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        return false;
    std::optional<VelmCard> card = VelmCard::fromJson(document.object());
    if (!card || !card->hasOnlyFiniteNumbers())
        return false;
    // Bookmarks open files wherever they lie; a pasted card must reach only library files.
    card->fileBookmarkData.reset();
    if (card->kind == CardKind::image || card->kind == CardKind::file) {
        const auto& root = m_store.library().libraryRoot();
        if (card->filePath && !liesInside(*card->filePath, root))
            return false;
        // A picture card's body names its picture too (it is shown without a file path and
        // copied out as a picture), so it must lie inside as well.
        if (card->kind == CardKind::image && (!card->filePath || !card->body.isEmpty())
            && !liesInside(card->body, root))
            return false;
        if (card->kind == CardKind::file && !card->filePath)
            return false;
    }
    // Page and PDF pictures are drawn from the app's own picture folder; one named anywhere
    // else is dropped and made again.
    const std::optional<QString> pictures = m_store.imageDirectory();
    for (std::optional<QString>* picture : {&card->previewSnapshotPath, &card->pdfSnapshotPath}) {
        if (*picture && !liesInside(**picture, pictures))
            picture->reset();
    }
    const qsizetype before = m_store.cards().size();
    duplicate(*card, at);
    return m_store.cards().size() > before;
}

void VelmStore_Duplication::replaceCard(const VelmCard& card, const QString& actionName,
                                        const std::optional<QString>& managedPath, bool hideManagedPath)
{
    const qsizetype index = indexOfCard(m_store.cards(), card.id);
    if (index < 0)
        return;
    const VelmCard stored = m_store.cards().at(index);
    m_store.registerUndo(actionName, [this, stored, actionName, managedPath, hideManagedPath] {
        replaceCard(stored, actionName, managedPath, !hideManagedPath);
    });
    if (managedPath)
        m_store.setFileHidden(LibraryPaths::standardized(*managedPath), hideManagedPath);
    QList<VelmCard> cards = m_store.cards();
    cards[index] = card;
    m_store.setCards(cards);
}

}  // namespace tivorel
