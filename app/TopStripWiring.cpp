#include "app/TopStripWiring.h"

#include "app/Localization.h"
#include "app/ShownKeys.h"
#include "app/WaitingHooks.h"
#include "store/capture/VelmStore_Capture.h"
#include "store/layout/VelmStore_Grouping.h"
#include "store/files/VelmStore_AddingFiles.h"
#include "store/boards/VelmStore_BoardLook.h"
#include "store/boards/VelmStore_BoardSelection.h"
#include "store/boards/VelmStore_BoardSummary.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/core/AppNotice.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/core/VelmStore_SearchMatches.h"
#include "store/layout/VelmStore_LayoutTidy.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_PuttingBack.h"
#include "store/library/VelmStore_RecentlyDeleted.h"
#include "window/MainWindow.h"
#include "window/topstrip/TopStrip.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMimeData>
#include <QToolButton>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include <memory>
#include <string_view>

namespace tivorel {

namespace {

QString kindMark(CardKind kind)
{
    switch (kind) {
    case CardKind::text:
        return QStringLiteral("¶");
    case CardKind::link:
        return QStringLiteral("🔗");
    case CardKind::image:
        return QStringLiteral("🖼");
    case CardKind::file:
        return QStringLiteral("📄");
    }
    return {};
}

QList<SearchCardRow> cardRows(const VelmStore& store, const QList<CardMatch>& matches)
{
    QList<SearchCardRow> rows;
    rows.reserve(matches.size());
    for (const CardMatch& m : matches) {
        QString title = m.title;
        // A card without a title shows its first line.
        if (title.isEmpty()) {
            if (const std::optional<VelmCard> card = store.card(m.id)) {
                for (const QString& line : card->body.split(QLatin1Char('\n'))) {
                    if (!line.trimmed().isEmpty()) {
                        title = line.trimmed().left(80);
                        break;
                    }
                }
            }
        }
        rows << SearchCardRow{m.id, m.boardID, m.boardName, kindMark(m.kind), title};
    }
    return rows;
}

SearchActions searchActions(QPointer<VelmStore> weak, std::shared_ptr<VelmStore_SearchMatches> matches)
{
    SearchActions a;
    a.setQuery = [weak](const QString& text) {
        if (weak)
            weak->setQuery(text);
    };
    a.results = [weak, matches](bool focused) {
        SearchResults r;
        if (!weak)
            return r;
        const QString query = weak->query();
        r.suggestions = searchSuggestions(query, Localized::language() == ResolvedLanguage::english);
        for (const BoardMatch& b : matches->canvasMatches())
            r.canvases << SearchBoardRow{b.id, b.name};
        // Only the rows the dropdown lists are made; the rest are counted.
        const CardMatches here = matches->matchesOnThisCanvas(kSearchRowsPerSection);
        const CardMatches other = matches->matchesOnOtherCanvases(kSearchRowsPerSection);
        r.here = cardRows(*weak, here.first);
        r.hereCount = here.count;
        r.other = cardRows(*weak, other.first);
        r.otherCount = other.count;
        r.showsAIPrompt = focused && !query.trimmed().isEmpty() && r.suggestions.isEmpty();
        return r;
    };
    a.openBoard = [weak](const std::optional<QUuid>& board) {
        if (weak)
            weak->boardOps().selection().selectBoard(board);
    };
    a.revealCard = [weak](const QUuid& card, const std::optional<QUuid>& board) {
        if (weak)
            weak->boardOps().summary().reveal(card, board);
    };
    // Searching with AI waits for an AI to be set up; until then the prompt says so.
    a.askAI = [weak] {
        if (weak)
            weak->setNotice(AppNotice::make(L(QStringLiteral("搜索")), L(QStringLiteral("还没设置 AI"))));
    };
    return a;
}

// An item that runs `body` while the store lives.
QAction* addItem(QMenu* menu, const QString& text, const char* objectName, QPointer<VelmStore> weak,
                 std::function<void(VelmStore&)> body)
{
    QAction* action = menu->addAction(text);
    action->setObjectName(QLatin1String(objectName));
    QObject::connect(action, &QAction::triggered, menu, [weak, body = std::move(body)] {
        if (weak)
            body(*weak);
    });
    return action;
}

// An item whose feature is not built yet is shown, disabled, with what it waits for.
void markWaiting(QAction* action, std::string_view hook)
{
    const std::string_view feature = featureAwaitedBy(hook);
    if (feature.empty())
        return;
    action->setEnabled(false);
    action->setToolTip(QString::fromUtf8(feature.data(), qsizetype(feature.size())));
}

// The new menu's items, the same in the strip's own menu and in the canvas menu. Each adds
// where the store chooses, since no point on the canvas was given.
void fillNewItems(QPointer<VelmStore> weak, QMenu* menu)
{
    addItem(menu, L(QStringLiteral("新建文本")), "newText", weak, [](VelmStore& s) { s.addText(std::nullopt); });
    addItem(menu, L(QStringLiteral("新建待办")), "newTodo", weak, [](VelmStore& s) { s.addTodoCard(std::nullopt); });
    addItem(menu, L(QStringLiteral("新建链接")), "newLink", weak, [](VelmStore& s) { s.addLink(std::nullopt); });
    addItem(menu, L(QStringLiteral("添加图片…")), "addImages", weak, [](VelmStore& s) { s.chooseImages(std::nullopt); });
    addItem(menu, L(QStringLiteral("添加文件…")), "addFiles", weak, [](VelmStore& s) {
        s.library().addingFiles().chooseFiles(std::nullopt, L(QStringLiteral("添加文件")), std::nullopt);
    });
    QAction* paste = addItem(menu, L(QStringLiteral("粘贴")), "paste", weak, [](VelmStore& s) {
        s.capture().captureClipboard(QGuiApplication::clipboard()->mimeData(), std::nullopt);
    });
    const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
    paste->setEnabled(clip && !clip->formats().isEmpty());
}

QAction* addGroupItem(QPointer<VelmStore> weak, QMenu* menu)
{
    QAction* group = addItem(menu, L(QStringLiteral("AI 分组")), "groupWithAI", weak, [](VelmStore&) {});
    markWaiting(group, "NativeCanvasModel::requestAIOrganize");
    return group;
}

void tidyOrScatter(VelmStore& store)
{
    if (store.isTidied())
        store.layoutTidy().scatter();
    else
        store.layoutTidy().tidy();
}

void fillCanvasMenu(QPointer<VelmStore> weak, QMenu* menu, const TopActionsFit& fit)
{
    if (!weak)
        return;
    VelmStore& store = *weak;
    // First what the strip has no room for, as its buttons would do it.
    if (!fit.showsNew)
        fillNewItems(weak, menu);
    if (!fit.showsGroup)
        addGroupItem(weak, menu);
    if (!fit.showsTidy) {
        addItem(menu, L(store.isTidied() ? QStringLiteral("恢复散落") : QStringLiteral("整理")), "tidy", weak,
                tidyOrScatter);
    }
    if (!menu->isEmpty())
        menu->addSeparator();
    markWaiting(addItem(menu, L(QStringLiteral("分享这块画布…")), "shareCanvas", weak, [](VelmStore&) {}),
                "NativeCanvasModel::openSharePanel");
    // A canvas of the person's own (not the default one) may also be kept on the phone and
    // have a look of its own.
    if (store.activeBoardID()) {
        markWaiting(addItem(menu, L(QStringLiteral("在手机上也看")), "onPhone", weak, [](VelmStore&) {}),
                    "CanvasMenu::onPhone");
        markWaiting(addItem(menu, L(QStringLiteral("外观…")), "appearance", weak, [](VelmStore&) {}),
                    "CanvasMenu::appearance");
    }
    menu->addSeparator();
    markWaiting(addItem(menu, L(QStringLiteral("全部收进标签页")), "parkAllWorking", weak, [](VelmStore&) {}),
                "NativeCanvasDocument::parkAllWorking");
    // Shown but idle while nothing on the canvas on screen can be gone back to.
    QAction* lastUsed = addItem(menu, L(QStringLiteral("回到最近用过的卡片")), "goToLastUsedCard", weak, [](VelmStore& s) {
        if (const std::optional<QUuid> card = s.lastUsedCard())
            s.boardOps().summary().revealCard(*card);
    });
    lastUsed->setEnabled(store.lastUsedCard().has_value());
    if (!store.aiClusters().isEmpty()) {
        // Every group of the canvas on screen goes, as one step to undo.
        addItem(menu, L(QStringLiteral("清除全部分组")), "clearGroups", weak, [](VelmStore& s) {
            QSet<QUuid> ids;
            for (const AISuggestedCluster& group : s.aiClusters())
                ids.insert(group.id);
            s.grouping().ungroupClusters(ids);
        });
    }
    menu->addSeparator();
    QAction* folder = menu->addAction(L(QStringLiteral("在访达中显示")));
    folder->setObjectName(QStringLiteral("showCanvasFolder"));
    QObject::connect(folder, &QAction::triggered, menu, [weak] {
        if (weak)
            weak->boardOps().look().openBoardFolder(weak->activeBoardID());
    });
    VelmStore_RecentlyDeleted& bin = store.library().recentlyDeleted();
    if (bin.recentlyDeletedBoard() && bin.recentlyDeletedCount() >= 1) {
        QAction* deleted = menu->addAction(L(QStringLiteral("最近删除（%d）"), bin.recentlyDeletedCount()));
        deleted->setObjectName(QStringLiteral("openRecentlyDeleted"));
        QObject::connect(deleted, &QAction::triggered, menu, [weak] {
            if (weak)
                weak->library().puttingBack().openRecentlyDeleted();
        });
    }
}

}  // namespace

TopStrip* installTopStrip(VelmStore& store, MainWindow& window)
{
    QPointer<VelmStore> weak(&store);
    auto matches = std::make_shared<VelmStore_SearchMatches>(store);
    TopStripActions actions;
    actions.search = searchActions(weak, matches);
    actions.fillNew = [weak](QMenu* menu) { fillNewItems(weak, menu); };
    actions.fillOverflow = [weak](QMenu* menu, const TopActionsFit& fit) { fillCanvasMenu(weak, menu, fit); };
    // Grouping with AI waits for its feature (listed under the canvas's own request for it):
    // without `requestGroup` the button stays disabled.
    actions.tidyOrScatter = [weak] {
        if (weak)
            tidyOrScatter(*weak);
    };
    auto* strip = new TopStrip(std::move(actions));
    window.setTopStrip(strip);
    QPointer<TopStrip> view(strip);
    strip->searchBox()->glassButton()->setToolTip(L(QStringLiteral("搜索")) + QLatin1Char(' ')
                                                  + shownKeys(QKeySequence(Qt::CTRL | Qt::Key_F)));
    if (QWidget* group = strip->groupButton(); !group->isEnabled()) {
        const std::string_view feature = featureAwaitedBy("NativeCanvasModel::requestAIOrganize");
        group->setToolTip(QString::fromUtf8(feature.data(), qsizetype(feature.size())));
    }
    strip->setTidied(store.isTidied());
    QObject::connect(&store, &VelmStore::isTidiedChanged, strip, [weak, view] {
        if (weak && view)
            view->setTidied(weak->isTidied());
    });

    const auto rename = [weak, view] {
        if (!weak || !view)
            return;
        // The Recently Deleted canvas is named in the interface language, whatever its record says.
        view->setCanvasName(weak->activeCanvas().isViewingRecentlyDeleted()
                                ? VelmStore_RecentlyDeleted::recentlyDeletedName()
                                : weak->boardOps().summary().nameOfBoard(weak->activeBoardID()));
    };
    rename();
    QObject::connect(&store, &VelmStore::activeBoardIDChanged, strip, rename);
    QObject::connect(&store, &VelmStore::boardsChanged, strip, rename);
    QObject::connect(&store.preferences(), &Preferences::typedDefaultBoardNameChanged, strip, rename);
    QObject::connect(&store.preferences(), &Preferences::languageChanged, strip, rename);

    // The field follows the store's text (a canvas switch empties it); what it reaches follows
    // the cards, taken together on the next turn since they change in bursts.
    QObject::connect(&store, &VelmStore::queryChanged, strip, [weak, view] {
        if (weak && view)
            view->searchBox()->showQuery(weak->query());
    });
    auto* later = new QTimer(strip);
    later->setSingleShot(true);
    later->setInterval(0);
    QObject::connect(later, &QTimer::timeout, strip, [view] {
        if (view && view->searchBox()->field()->hasFocus())
            view->searchBox()->refresh();
    });
    QObject::connect(&store, &VelmStore::cardsChanged, later, qOverload<>(&QTimer::start));
    QObject::connect(&store, &VelmStore::activeBoardIDChanged, later, qOverload<>(&QTimer::start));
    // Edit > Search (Ctrl+F).
    QObject::connect(&store, &VelmStore::searchFocusRequestChanged, strip, [view] {
        if (view)
            view->searchBox()->focusField();
    });
    return strip;
}

}  // namespace tivorel
