// VelmStore's side of the library: the store owns the library features and answers what they
// ask of it (LibraryHost). Kept apart from VelmStore.cpp so the library's needs stay together.
#include "store/core/VelmStore.h"

#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/capture/VelmStore_PourIn.h"
#include "app/Localization.h"
#include "relations/CardBirth.h"
#include "platform/Clock.h"
#include "store/content/CardHistoryStore.h"
#include "store/content/VelmStore_CardText.h"
#include "store/content/VelmStore_Projections.h"
#include "store/core/Preferences.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/files/VelmStore_DocumentText.h"
#include "store/layout/geometry/FreeSpot.h"
#include "store/layout/VelmStore_Layout.h"
#include "store/library/VelmStore_CardMoves.h"
#include "store/library/VelmStore_FolderScan.h"
#include "store/library/VelmStore_FolderWatching.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_TextCardFiles.h"
#include "store/outsideedits/VelmStore_OutsideChanges.h"
#include "store/services/ExternalAIOpener.h"
#include "store/services/OutsideAIAccess.h"
#include "store/services/VelmStore_Services.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTimer>
#include <QUuid>

#include <utility>

namespace tivorel {

void VelmStore::wireLibrary()
{
    m_library = std::make_unique<VelmStore_Library>(*this, this);
    VelmStore_Library& library = *m_library;
    connect(&library, &VelmStore_Library::libraryRootChanged, this,
            [this] { setLibraryRootURL(m_library->libraryRoot()); });
    connect(&library.folderScan(), &VelmStore_FolderScan::libraryLooksEmptiedChanged, this,
            [this](bool emptied) {
                setLibraryLooksEmptied(emptied);
                if (!emptied)
                    m_library->textCardFiles().resumeHeldWrites();
            });
    connect(&library.folderScan(), &VelmStore_FolderScan::emptiedFoldersChanged, this,
            [this] { setEmptiedFolders(m_library->folderScan().emptiedFolders()); });
    connect(&library.outsideChanges(), &VelmStore_OutsideChanges::externalChangesChanged, this,
            [this] { setExternalChanges(m_library->outsideChanges().externalChanges()); });
    connect(m_preferences.get(), &Preferences::showHiddenFilesChanged, this,
            [this](bool) { m_library->folderWatching().showHiddenFilesChanged(); });
    setFlushStep(FlushStep::pendingTextWrites, [this] { m_library->textCardFiles().flushAllPendingWrites(); });
    setFlushStep(FlushStep::hiddenFiles, [this] { m_library->folderWatching().saveHiddenFiles(); });
    library.cardMoves().roomFor = [this](const QList<VelmCard>& cards, const std::optional<QUuid>& boardID) {
        return m_layout ? m_layout->roomFor(cards, boardID) : QPointF();
    };
    library.cardMoves().showToast = [this](const Toast& toast) { setToast(toast); };
    library.documentText().textStore = [this] { return m_services ? &m_services->documentText() : nullptr; };
    library.documentText().onTextStored = [this] { raiseDocumentTextRevision(); };
    library.addingFiles().importMode = [this] { return m_preferences->fileImportMode(); };
    library.addingFiles().clearSearch = [this] { clearQuery(); };
    library.addingFiles().pourIn = [this](const QString& path) { return m_pourIn && m_pourIn->pourInAndSay(path); };
    library.addingFiles().registerCreatedBoard = [this](const VelmBoard& board) {
        if (m_boardOps)
            m_boardOps->creation().registerCreatedBoardForUndo(board);
    };

    library.presentLibraryRootPicker = [this](std::function<void(bool)> done) {
        if (presentLibraryRootPicker)
            presentLibraryRootPicker(std::move(done));
        else
            done(false);
    };

    OutsideAIAccess::Hooks outsideAI;
    outsideAI.libraryRoot = [this] { return m_library->libraryRoot(); };
    outsideAI.announceChange = [this] { emit m_library->outsideAIChanged(); };
    outsideAI.writeConnectionMirror = [this] { writeConnectionMirror(); };
    outsideAI.openExternally = [this](const QUrl& url) {
        if (m_library->openExternally)
            m_library->openExternally(url);
    };
    // Where the app is not installed the first prompt waits on the clipboard; a store without
    // a GUI application (tools, tests) has no clipboard.
    outsideAI.copyToClipboard = [](const QString& text) {
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::clipboard()->setText(text);
    };
    outsideAI.isInstalled = [](ExternalAIOpener app) { return ExternalAIOpeners::desktopEntry(app).has_value(); };
    library.setOutsideAI(std::make_unique<OutsideAIAccess>(m_preferences->settings(), std::move(outsideAI)));
}

std::vector<QRectF> VelmStore::layoutUnitRects(const std::optional<QUuid>& boardID) const
{
    std::vector<QRectF> rects;
    for (const VelmCard& card : m_cards) {
        if (card.boardID == boardID)
            rects.emplace_back(card.x, card.y, card.width, card.height);
    }
    return rects;
}

QPointF VelmStore::freeSpot(const std::optional<QUuid>& boardID, double width, double height, QPointF centeredOn) const
{
    return FreeSpot::find(layoutUnitRects(boardID), width, height, centeredOn, std::nullopt);
}

QString VelmStore::defaultBoardName() const
{
    const QString typed = m_preferences->typedDefaultBoardName();
    return typed.isEmpty() ? QStringLiteral("随手放") : typed;
}

std::optional<QString> VelmStore::stringPreference(const char* key) const
{
    return Preferences::stringValue(m_preferences->settings().value(QString::fromLatin1(key)));
}

void VelmStore::setStringPreference(const char* key, const std::optional<QString>& value)
{
    QSettings& settings = m_preferences->settings();
    if (value && !value->isEmpty())
        settings.setValue(QString::fromLatin1(key), *value);
    else
        settings.remove(QString::fromLatin1(key));
}

bool VelmStore::showHiddenFiles() const
{
    return m_preferences->showHiddenFiles();
}

void VelmStore::setDefaultLibraryAdoptedAt(std::optional<Timestamp> at)
{
    m_preferences->setDefaultLibraryAdoptedAt(at);
}

void VelmStore::noteFileArrived(const VelmCard& card)
{
    if (onFileArrived)
        onFileArrived(card);
}

void VelmStore::keepEarlierVersion(const QUuid& cardID, const QString& text)
{
    m_cardHistory->keep(text, cardID, CardVersion::Reason::outside, L(QStringLiteral("电脑")), Clock::now());
}

void VelmStore::forgetCardHistory(const QUuid& cardID)
{
    m_cardHistory->forget(cardID);
}

void VelmStore::updateTextDocument(const QUuid& cardID, const QString& body)
{
    for (const VelmCard& card : m_cards) {
        if (card.id != cardID)
            continue;
        // Text from the card's file goes through the text path, so block ids stay on their
        // lines and cards that follow it catch up; the library keeps the earlier text itself.
        if (card.kind == CardKind::text) {
            cardText().updateTextDocument(cardID, body, VelmStore_CardText::reconciledIDs(body, card.textBlockIDs),
                                          false);
            return;
        }
        VelmCard changed = card;
        changed.body = body;
        setCard(changed);
        m_library->textCardFiles().scheduleTextFileWrite(changed);
        return;
    }
}

void VelmStore::syncLinkedProjections(const QUuid& sourceID)
{
    projections().syncLinkedProjections(sourceID);
}

void VelmStore::afterFolderScan()
{
    // Outside agents read the connections from their own file, whose paths a scan may have
    // changed.
    writeConnectionMirror();
    mendBirthDates();
    if (onAfterFolderScan)
        onAfterFolderScan();
}

void VelmStore::mendBirthDates()
{
    // Each look asks the file system about a card's file: a library's first look after start
    // does it for every card, so it goes in turns of the event loop and the window keeps
    // answering. Cards looked at are not asked about again.
    constexpr int kChecksPerTurn = 500;
    int checks = 0;
    // Read through the const list and copied only when a date changes: a walk through mutable
    // cards copied every card of the library on each turn.
    QList<VelmCard> cards = m_cards;
    bool changed = false;
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const VelmCard& card = std::as_const(cards).at(i);
        if (!card.filePath || m_birthsChecked.contains(card.id))
            continue;
        if (++checks > kChecksPerTurn) {
            QTimer::singleShot(0, this, [this] { mendBirthDates(); });
            break;
        }
        m_birthsChecked.insert(card.id);
        const auto born = CardBirth::of(*card.filePath,
                                        card.kind == CardKind::text ? std::optional<QString>(card.body) : std::nullopt);
        if (born && *born < card.createdAt - 60) {
            cards[i].createdAt = *born;
            changed = true;
        }
    }
    if (changed)
        setCards(cards);
}

void VelmStore::clusterStatesChanged(const std::optional<QUuid>& boardID)
{
    if (boardID == m_activeBoardID)
        setAIClusters(m_aiClusterStates.value(boardKey(boardID)));
    saveAIClusters();
}

void VelmStore::dropBoardStates(const QUuid& boardID)
{
    const QString key = boardKey(boardID);
    m_viewStates.remove(key);
    m_layoutStates.remove(key);
}

int VelmStore::movedToBinCount() const
{
    return m_movedToBin ? m_movedToBin->count : 0;
}

void VelmStore::publishMovedToBin(int count, Timestamp at)
{
    setMovedToBinAt(at);
    setMovedToBin(count > 0 ? std::optional(MovedToBin{count, QUuid::createUuid()}) : std::nullopt);
}

bool VelmStore::confirmMovingCardsToTrash(const QList<VelmCard>& cards)
{
    return !confirmMovingToTrash || confirmMovingToTrash(cards);
}

bool VelmStore::restoreRelations(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    if (!document.isArray())
        return false;
    QList<CardRelation> relations;
    for (const QJsonValue& value : document.array()) {
        const auto relation = CardRelation::fromJson(value);
        if (!relation)
            return false;
        relations << *relation;
    }
    // The snapshot's bytes go back as they were, so the file reads exactly as it did then.
    QSaveFile out(relationsURL());
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        reportWriteFailure(relationsURL(), false);
    setRelations(relations);
    return true;
}

}  // namespace tivorel
