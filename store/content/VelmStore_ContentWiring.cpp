// VelmStore's side of card content: the store owns the content features and answers what they
// ask of it (CardContentHost). Kept apart from VelmStore.cpp so these needs stay together.
//
// Answers whose feature is not part of the store yet stay neutral: no AI tidy results, no AI
// briefings to tick, no quiet arrivals (every link counts as seen) and no card history to note.
#include "store/core/VelmStore.h"

#include "app/Localization.h"
#include "store/content/CardHistoryStore.h"
#include "store/content/CardTextMeasures.h"
#include "store/content/VelmStore_ContentFeatures.h"
#include "store/core/DefaultCardColors.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore_ViewStates.h"
#include "store/files/VelmStore_DocumentText.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/layout/VelmStore_LayoutTidy.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/LibraryPaths.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "relations/CardProperties.h"
#include "store/layout/geometry/PastePlacement.h"
#include "store/records/CardColorKind.h"
#include "ai/CardEmbedder.h"
#include "ai/CardEmbeddingStore.h"
#include "ai/CustomPromptStore.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/canvasviews/VelmStore_TaskBoard.h"
#include "store/content/VelmStore_DueTimes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace tivorel {

namespace {

// The words of a card that say whether it is still the example it came as: without its
// property header and with every tick taken off, so ticking items or setting properties
// leaves an example an example.
QString wordsOfSample(const QString& text)
{
    static const QRegularExpression ticked(QStringLiteral("^(\\s*[-*+]\\s+)\\[[xX]\\]"));
    QStringList lines = CardProperties::split(text).words.split(u'\n');
    for (QString& line : lines)
        line.replace(ticked, QStringLiteral("\\1[ ]"));
    return lines.join(u'\n');
}

}  // namespace

void VelmStore::wireContent()
{
    m_content = std::make_unique<VelmStore_ContentFeatures>(*this);
    m_content->linkPreviews.linkPreviews().load();
    setLinkPreviewFetch([this] { m_content->linkPreviews.fetchMissingLinkPreviews(); });
    onFetchMissingLinkPreviews = [this] { m_content->linkPreviews.fetchMissingLinkPreviews(); };
    setFlushStep(FlushStep::linkPreviews, [this] { m_content->linkPreviews.linkPreviews().flush(); });
    m_dueTimes = std::make_unique<VelmStore_DueTimes>(*this, preferences().settings(), [this](const VelmCard& card) {
        return boardOps().taskBoard().taskStatus(card) == TaskStatus::done;
    });
    m_customPrompts = std::make_unique<CustomPromptStore>(preferences().settings());
    m_cardEmbedder = std::make_unique<CardEmbedder>();
    m_cardEmbeddings = std::make_unique<CardEmbeddingStore>(dataFolderPath());
}

void VelmStore::removeCustomPrompt(const QUuid& id)
{
    m_customPrompts->remove(id);
    raiseCustomPromptsRevision();
}

VelmStore_CardText& VelmStore::cardText() { return m_content->text; }
VelmStore_Projections& VelmStore::projections() { return m_content->projections; }
VelmStore_Checklists& VelmStore::checklists() { return m_content->checklists; }
VelmStore_CardProperties& VelmStore::cardProperties() { return m_content->properties; }
VelmStore_Duplication& VelmStore::duplication() { return m_content->duplication; }
VelmStore_ImageFraming& VelmStore::imageFraming() { return m_content->imageFraming; }
VelmStore_CardTitles& VelmStore::cardTitles() { return m_content->titles; }
VelmStore_CardCopying& VelmStore::cardCopying() { return m_content->copying; }
VelmStore_PaperTidy& VelmStore::paperTidy() { return m_content->paperTidy; }
VelmStore_CanvasTodos& VelmStore::canvasTodos() { return m_content->canvasTodos; }
VelmStore_LinkNavigation& VelmStore::linkNavigation() { return m_content->linkNavigation; }
VelmStore_LinkStartPage& VelmStore::linkStartPage() { return m_content->linkStartPage; }
VelmStore_LinkPreviews& VelmStore::linkPreviews() { return m_content->linkPreviews; }

void VelmStore::clearMultiSelection()
{
    if (!m_multiSelection.isEmpty())
        setMultiSelection({});
}

void VelmStore::clearQuery()
{
    setQuery(QString());
}

void VelmStore::setFileHidden(const QString& path, bool hidden)
{
    VelmStore_FolderWatching& watching = m_library->folderWatching();
    QSet<QString> paths = watching.hiddenFilePaths();
    const QString standardized = LibraryPaths::standardized(path);
    if (hidden)
        paths.insert(standardized);
    else
        paths.remove(standardized);
    watching.setHiddenFilePaths(paths);
    watching.saveHiddenFiles();
}

bool VelmStore::boolPreference(const char* key, bool fallback) const
{
    return Preferences::boolValue(m_preferences->settings().value(QString::fromLatin1(key))).value_or(fallback);
}

// ---- New cards

void VelmStore::appendUserCard(const VelmCard& card, const QString& actionName, bool startsWithItsKindsColor)
{
    VelmCard added = card;
    if (startsWithItsKindsColor && !added.colorIndex)
        added.colorIndex = DefaultCardColors::index(CardColorKinds::of(added), m_preferences->settings());
    QList<VelmCard> cards = m_cards;
    cards << added;
    setCards(cards);
    const QUuid id = added.id;
    registerUndo(actionName, [this, id, actionName] { removeAppendedCard(id, actionName); });
    m_library->documentText().scheduleDocumentTextExtraction(added);
}

void VelmStore::removeAppendedCard(const QUuid& id, const QString& actionName)
{
    const qsizetype index = indexOfCard(m_cards, id);
    if (index < 0)
        return;
    const VelmCard card = m_cards.at(index);
    const std::optional<QByteArray> fileBytes = takeAwayAppendedFile(card);
    registerUndo(actionName, [this, card, index, actionName, fileBytes] {
        restoreAppendedCard(card, index, actionName, fileBytes);
    });
    QList<VelmCard> cards = m_cards;
    cards.removeAt(index);
    setCards(cards);
    if (m_selectedID == id)
        setSelectedID(std::nullopt);
    if (card.kind == CardKind::text)
        m_content->projections.syncLinkedProjections(id);
}

std::optional<QByteArray> VelmStore::takeAwayAppendedFile(const VelmCard& card)
{
    // Only a note's or a link's own file was written for the card; a picture or file copy
    // shares the file of the card it was copied from.
    if (!card.filePath || card.isVisualDuplicate.value_or(false)
        || (card.kind != CardKind::text && card.kind != CardKind::link))
        return std::nullopt;
    const QString path = *card.filePath;
    const QString standardized = LibraryPaths::standardized(path);
    for (const VelmCard& other : std::as_const(m_cards)) {
        if (other.id != card.id && other.filePath && LibraryPaths::standardized(*other.filePath) == standardized)
            return std::nullopt;
    }
    // A write still waiting would bring the file back after it went.
    if (card.kind == CardKind::text)
        m_library->textCardFiles().flushTextWrite(card);
    QFile file(path);
    if (!file.exists())
        return std::nullopt;
    std::optional<QByteArray> bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    file.close();
    if (bytes && QFile::remove(path))
        return bytes;
    // A file that cannot be taken away stays for the redo, kept out of the folder scan so the
    // card does not come back on its own.
    setFileHidden(path, true);
    return std::nullopt;
}

void VelmStore::restoreAppendedCard(const VelmCard& card, qsizetype index, const QString& actionName,
                                    const std::optional<QByteArray>& fileBytes)
{
    if (indexOfCard(m_cards, card.id) >= 0)
        return;
    const QUuid id = card.id;
    registerUndo(actionName, [this, id, actionName] { removeAppendedCard(id, actionName); });
    VelmCard restored = card;
    if (fileBytes && card.filePath) {
        // Its file comes back where it was, or beside it when that name has been taken since.
        const QFileInfo was(*card.filePath);
        QString path = was.filePath();
        if (was.exists())
            path = FileWorkspaceSupport::uniqueURL(was.absolutePath(), was.fileName());
        QDir().mkpath(was.absolutePath());
        if (FileWorkspaceSupport::writeAtomically(path, *fileBytes))
            restored.filePath = path;
    } else if (card.filePath && m_library->folderWatching().hiddenFilePaths().contains(LibraryPaths::standardized(*card.filePath))) {
        setFileHidden(*card.filePath, false);
    }
    QList<VelmCard> cards = m_cards;
    cards.insert(std::min(index, cards.size()), restored);
    setCards(cards);
    if (card.kind == CardKind::text)
        m_content->projections.syncLinkedProjections(id);
}

QUuid VelmStore::appendTextCard(const QString& body, QPointF at, const std::optional<std::optional<QUuid>>& board,
                                const std::optional<QString>& face)
{
    const bool todo = face == QStringLiteral("todo");
    VelmCard card{.kind = CardKind::text, .body = body, .x = at.x(), .y = at.y(), .width = 300};
    card.height = todo ? 260 : std::max(CardTextMeasures::textCardHeight(body, 300), 220.0);
    card.boardID = board ? *board : m_activeBoardID;
    card.face = face;
    card.textBlockIDs = VelmStore_CardText::reconciledIDs(body, std::nullopt);
    m_library->textCardFiles().writeTextCardFile(card, card.boardID, L("未命名文字"));
    const QString actionName = todo ? L("新建待办") : body.isEmpty() ? L("新建文字") : L("粘贴文字");
    appendUserCard(card, actionName, true);
    return card.id;
}

// ---- Other features

void VelmStore::noteNoLongerAnExample(const QUuid& id, const std::optional<QUuid>& boardID, const QString& from,
                                      const QString& to)
{
    // Clearing a template's examples deletes the cards on this list, so a card whose words the
    // person rewrote must leave it. Not undoable: undoing the edit keeps the card theirs.
    if (!boardID)
        return;
    const qsizetype index = std::find_if(m_boards.cbegin(), m_boards.cend(),
                                         [&](const VelmBoard& board) { return board.id == *boardID; })
                          - m_boards.cbegin();
    if (index >= m_boards.size() || !m_boards.at(index).importedFrom
        || !m_boards.at(index).importedFrom->exampleCardIDs.contains(id))
        return;
    if (wordsOfSample(from) == wordsOfSample(to))
        return;
    QList<VelmBoard> boards = m_boards;
    boards[index].importedFrom->exampleCardIDs.removeAll(id);
    setBoards(boards);
}

void VelmStore::cardHistoryWrote(const QUuid& id, const QString& before, const QString& now)
{
    m_cardHistory->wrote(id, before, now);
}

bool VelmStore::isAIWorkspace(const std::optional<QUuid>& boardID) const
{
    if (!boardID)
        return false;
    return std::any_of(m_boards.cbegin(), m_boards.cend(), [&](const VelmBoard& board) {
        return board.id == *boardID && board.role == VelmBoard::Role::aiWorkspace;
    });
}

QPointF VelmStore::pasteOrigin(double width, double height)
{
    const std::optional<QPointF> pointer = canvasPasteAnchorProvider ? canvasPasteAnchorProvider() : std::nullopt;
    const std::optional<QRectF> view = m_canvasViewport ? std::optional<QRectF>(m_canvasViewport->rect()) : std::nullopt;
    PastePlacement::Cascade cascade{m_lastPasteAnchor, m_pasteCascadeIndex};
    const QPointF origin = PastePlacement::origin(QSizeF(width, height), pointer, view, m_cards.size(), cascade);
    m_lastPasteAnchor = cascade.lastAnchor;
    m_pasteCascadeIndex = cascade.index;
    return origin;
}

QPointF VelmStore::freeSpotInView(const std::optional<QUuid>& boardID, double width, double height,
                                  QPointF centeredOn) const
{
    return m_layout->freeSpot(boardID, width, height, centeredOn, m_layout->visibleBounds(boardID));
}

void VelmStore::setCardFrame(const QUuid& id, double x, double y, double width, double height,
                             bool clearsUnplacedState, const QString& actionName)
{
    m_layout->setCardFrame(id, x, y, width, height, clearsUnplacedState, actionName);
}

void VelmStore::resolveUnitOverlaps(const std::optional<QUuid>& boardID, const std::optional<QUuid>& anchored)
{
    m_layout->resolveUnitOverlaps(boardID, anchored);
}

void VelmStore::registerTidyUndo(const VelmCard& before)
{
    m_layoutTidy->registerTidyUndo(before);
}

std::optional<AITidyResult> VelmStore::aiTidied(const QUuid&) const
{
    return std::nullopt;
}

void VelmStore::setBriefingTodoDone(const QUuid&, bool, const QString&)
{
}

bool VelmStore::arrivedQuietlyAndUnseen(const QUuid&) const
{
    return false;
}

// Where a new text or to-do card goes: the point given, else a free spot for a text card's
// size in the view, near where pastes go.
QPointF VelmStore::newTextCardSpot(const std::optional<QPointF>& at)
{
    constexpr double width = 300;
    constexpr double height = 220;
    if (at)
        return *at;
    const QPointF origin = pasteOrigin(width, height);
    return freeSpotInView(m_activeBoardID, width, height, origin + QPointF(width / 2, height / 2));
}

void VelmStore::addText(const std::optional<QPointF>& at)
{
    // A search filter would hide the card the person just asked for.
    clearQuery();
    const QPointF point = newTextCardSpot(at);
    const QUuid id = appendTextCard(QString(), point, std::optional<std::optional<QUuid>>(m_activeBoardID), std::nullopt);
    setSelectedID(id);
    if (at || !m_canvasViewport || m_canvasViewport->width <= 0 || m_canvasViewport->height <= 0)
        return;
    const auto card = std::find_if(m_cards.cbegin(), m_cards.cend(), [&](const VelmCard& c) { return c.id == id; });
    if (card != m_cards.cend() && !m_canvasViewport->rect().contains(QRectF(card->x, card->y, card->width, card->height)))
        requestFocus(id, false, true);
}

void VelmStore::addTodoCard(const std::optional<QPointF>& at)
{
    clearQuery();
    const QPointF point = newTextCardSpot(at);
    const QString body = QStringLiteral("# ") + L("待办") + QStringLiteral("\n- [ ] ");
    const QUuid id = appendTextCard(body, point, std::optional<std::optional<QUuid>>(m_activeBoardID),
                                    QStringLiteral("todo"));
    setSelectedID(id);
}

void VelmStore::addLink(const std::optional<QPointF>& at)
{
    constexpr double width = 480;
    constexpr double height = 388;
    clearQuery();
    QPointF point;
    if (at) {
        point = *at;
    } else {
        const QPointF origin = pasteOrigin(width, height);
        point = m_layout->freeSpot(m_activeBoardID, width, height, origin + QPointF(width / 2, height / 2),
                                   m_canvasViewport);
    }
    // No file is written yet: there is no address to put in it.
    VelmCard card{.kind = CardKind::link, .title = L("新链接"), .x = point.x(), .y = point.y(), .width = width,
                  .height = height};
    card.boardID = m_activeBoardID;
    appendUserCard(card, L("新建链接"), true);
    setSelectedID(card.id);
}

}  // namespace tivorel
