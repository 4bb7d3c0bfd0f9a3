#include "store/boards/VelmStore_BoardImport.h"

#include "app/Localization.h"
#include "share/ShareImporter.h"
#include "store/boards/VelmStore_BoardCreation.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/layout/VelmStore_Grouping.h"
#include "store/library/FileWorkspaceSupport.h"
#include "store/library/VelmStore_CanvasFolders.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_PathRepair.h"
#include "store/lifecycle/FirstScreenFocus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace tivorel {

namespace {

constexpr double kGroupBoxSide = 20;
constexpr double kGroupBoxTop = 54;

// A name the library can hold: the text the bundle gave, but never one that would name the
// current or the enclosing folder once it becomes a folder name.
QString canvasNameFrom(const QString& resolved)
{
    if (resolved.isEmpty() || resolved.trimmed() == QLatin1String(".") || resolved.trimmed() == QLatin1String(".."))
        return L("分享的画布");
    return resolved;
}

}  // namespace

VelmStore_BoardImport::VelmStore_BoardImport(VelmStore_Boards& boards)
    : today([] { return QDate::currentDate(); })
    , m_boards(boards)
{
}

QPointF VelmStore_BoardImport::importShift(const QList<VelmCard>& cards, const QSet<QUuid>& grouped)
{
    if (cards.isEmpty())
        return {0, 0};
    double left = std::numeric_limits<double>::max();
    double top = std::numeric_limits<double>::max();
    for (const VelmCard& card : cards) {
        const bool inGroup = grouped.contains(card.id);
        left = std::min(left, inGroup ? card.x - kGroupBoxSide : card.x);
        top = std::min(top, inGroup ? card.y - kGroupBoxTop : card.y);
    }
    return {64 - left, 56 - top};
}

std::optional<QRectF> VelmStore_BoardImport::firstScreenFocus(const QList<VelmCard>& cards,
                                                              const QList<AISuggestedCluster>& groups,
                                                              const QSet<QUuid>& guides)
{
    return FirstScreenFocus::firstScreenFocus(cards, groups, guides);
}

std::optional<QUuid> VelmStore_BoardImport::importSharedCanvas(const QString& bundle, const std::optional<QUuid>& parent,
                                                               bool opens, QString* error)
{
    ShareImporter::Failure failure;
    const auto canvas = ShareImporter::read(bundle, &failure);
    if (!canvas) {
        if (error)
            *error = failure.description();
        return std::nullopt;
    }
    VelmStore& store = m_boards.store();
    const QDate day = today();

    // Canvases nest one level only: asked to go under a sub-canvas, the import goes beside it.
    std::optional<QUuid> under = parent;
    if (under) {
        if (const auto b = m_boards.board(*under); b && b->parentID)
            under = b->parentID;
    }
    VelmBoard board = VelmBoard::make(QUuid::createUuid(), canvasNameFrom(ShareTemplate::resolve(canvas->title, day)), under);
    if (VelmStore_Library* library = m_boards.library()) {
        if (const auto folder = library->canvasFolders().createFolder(board, false))
            board.folderPath = *folder;
    }
    ShareImporter::Prepared prepared = ShareImporter::prepare(*canvas, bundle, board.id, day);
    const QString destination = board.folderPath.value_or(store.imageDirectory());
    QDir().mkpath(destination);

    QSet<QUuid> grouped;
    for (const AISuggestedCluster& g : prepared.groups)
        grouped.unite(QSet<QUuid>(g.cardIDs.cbegin(), g.cardIDs.cend()));
    const QPointF shift = importShift(prepared.cards, grouped);
    const bool guideCanvas = canvas->kind == QLatin1String("guide");
    const bool templateCanvas = canvas->kind == QLatin1String("template");
    QSet<QUuid> guides;
    QList<QUuid> examples;
    for (int i = 0; i < prepared.cards.size(); ++i) {
        VelmCard& card = prepared.cards[i];
        const bool isGuide = i < canvas->cards.size() && canvas->cards[i].isGuide.value_or(false);
        if (isGuide)
            guides.insert(card.id);
        else
            examples << card.id;
        card.x += shift.x();
        card.y += shift.y();
        if (const auto file = prepared.files.constFind(card.id); file != prepared.files.constEnd()) {
            const QString fallback = QFileInfo(*file).fileName();
            const auto shared = prepared.filenames.constFind(card.id);
            const QString name = shared != prepared.filenames.constEnd()
                ? FileWorkspaceSupport::safeFilename(*shared, fallback)
                : fallback;
            const QString target = FileWorkspaceSupport::uniqueURL(destination, name);
            if (QFile::copy(*file, target)) {
                card.filePath = target;
                if (card.kind == CardKind::image)
                    card.body = target;
            } else {
                card.kind = CardKind::text;
                card.body = fallback;
                card.fileIsMissing = true;
            }
        }
        if (guideCanvas && card.kind == CardKind::text)
            card.timesQuiet = true;
    }

    const QString author = canvas->author.value_or(QString()).trimmed();
    if (!author.isEmpty()) {
        ImportedOrigin origin;
        origin.author = author.left(40);
        origin.isTemplate = templateCanvas;
        if (templateCanvas)
            origin.exampleCardIDs = examples;
        if (guideCanvas)
            origin.isCollection = true;
        board.importedFrom = origin;
    }
    if (!prepared.relations.isEmpty()) {
        board.linesAlwaysShown = true;
        const auto explained = Preferences::boolValue(store.preferences().settings().value(QStringLiteral("LinesAlwaysShownExplained")));
        if (!explained.value_or(false))
            store.setLinesExplanationPending(board.id);
    }

    if (const auto focus = firstScreenFocus(prepared.cards, prepared.groups, guides)) {
        const QSizeF size = store.lastCanvasSize().value_or(QSizeF(1040, 700));
        const double zoom = std::clamp(std::min(size.width() / std::max(focus->right() + 64, 1.0),
                                                size.height() / std::max(focus->bottom() + 56, 1.0)),
                                       0.45, 1.0);
        store.viewStates().insert(boardKey(board.id), CanvasViewState{0, 0, zoom, std::nullopt});
        store.saveViewStates();
    }

    QList<VelmBoard> boards = store.boards();
    boards.insert(m_boards.creation().insertionIndex(under), board);
    store.setBoards(boards);
    m_boards.writeBoardMarker(board.id, board.folderPath);

    QList<VelmCard> cards = store.cards();
    cards.append(prepared.cards);
    store.setCards(cards);
    if (board.folderPath && m_boards.library())
        m_boards.library()->pathRepair().migrateLegacyCardsToFolders();
    if (!prepared.relations.isEmpty()) {
        QList<CardRelation> relations = store.relations();
        relations.append(prepared.relations);
        store.setRelations(relations);
        if (m_boards.saveRelations)
            m_boards.saveRelations();
    }

    const auto enabled = Preferences::boolValue(store.preferences().settings().value(QStringLiteral("TemplatePanelsEnabled")));
    // Without panels in the app the bundle's panel cannot be shown, so its groups stay plain
    // kept groups rather than template groups fixed for a panel that is not there.
    const bool panelsOn = prepared.panel && enabled.value_or(true) && addPanel;
    for (AISuggestedCluster& g : prepared.groups) {
        if (panelsOn)
            g.fixed = true;
        else
            g.kept = true;
    }
    store.grouping().commitClusters(prepared.groups, board.id);
    if ((templateCanvas || guideCanvas) && markLookedAt) {
        QList<QUuid> ids;
        for (const VelmCard& c : prepared.cards)
            ids << c.id;
        markLookedAt(ids);
    }
    if (opens) {
        const QUuid id = board.id;
        if (store.agentWriteDepth() == 0)
            store.registerUndo(L("导入分享"), [this, id] { m_boards.creation().removeCreatedBoardForUndo(id); });
        store.setActiveBoardID(board.id);
    }
    m_boards.rebuildFolderMonitors();
    if (panelsOn) {
        SharedPanel panel = *prepared.panel;
        panel.spec.insert(QStringLiteral("template"), true);
        if (panel.guide)
            panel.spec.insert(QStringLiteral("guide"), *panel.guide);
        const auto view = addPanel(panel, board.id);
        if (opens && view)
            store.setActiveCanvasViewID(view);
    }
    return board.id;
}

void VelmStore_BoardImport::chooseSharedCanvasToImport()
{
    if (!chooseBundle)
        return;
    const auto chosen = chooseBundle();
    if (!chosen || chosen->isEmpty())
        return;
    QString bundle = *chosen;
    if (QFileInfo(bundle).suffix().toLower() == QLatin1String("html"))
        bundle = QFileInfo(bundle).absolutePath();
    QString error;
    if (!importSharedCanvas(bundle, std::nullopt, true, &error)) {
        AppNotice notice;
        notice.id = QUuid::createUuid();
        notice.title = L("打不开这个分享文件。");
        notice.message = error;
        m_boards.store().setNotice(notice);
    }
}

void VelmStore_BoardImport::setPendingSharedImport(const std::optional<SharedImport>& import)
{
    const bool wasPending = m_pending.has_value();
    m_pending = import;
    if (onPendingChanged)
        onPendingChanged();
    if (!import && wasPending)
        showNextSharedImport();
}

void VelmStore_BoardImport::offerSharedImport(const SharedImport& import)
{
    if (!m_pending) {
        setPendingSharedImport(import);
        return;
    }
    if (*m_pending == import || m_waiting.contains(import))
        return;
    m_waiting << import;
}

void VelmStore_BoardImport::showNextSharedImport()
{
    if (m_waiting.isEmpty())
        return;
    QPointer<VelmStore> store(&m_boards.store());
    QTimer::singleShot(400, &m_boards.store(), [this, store] {
        if (!store || m_pending || m_waiting.isEmpty())
            return;
        setPendingSharedImport(m_waiting.takeFirst());
    });
}

}  // namespace tivorel
