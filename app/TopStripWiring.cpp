#include "app/TopStripWiring.h"

#include "app/Localization.h"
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

#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>

#include <memory>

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
        // A card without a title shows its first line, in the rows the dropdown lists.
        if (title.isEmpty() && rows.size() < kSearchRowsPerSection) {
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
        r.here = cardRows(*weak, matches->matchesOnThisCanvas());
        r.other = cardRows(*weak, matches->matchesOnOtherCanvases());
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

void fillCanvasMenu(QPointer<VelmStore> weak, QMenu* menu)
{
    if (!weak)
        return;
    VelmStore& store = *weak;
    QAction* text = menu->addAction(L(QStringLiteral("新建文本")));
    text->setObjectName(QStringLiteral("newText"));
    QObject::connect(text, &QAction::triggered, menu, [weak] {
        if (weak)
            weak->addText(std::nullopt);
    });
    const bool tidied = store.isTidied();
    QAction* tidy = menu->addAction(L(tidied ? QStringLiteral("恢复散落") : QStringLiteral("整理")));
    tidy->setObjectName(QStringLiteral("tidy"));
    QObject::connect(tidy, &QAction::triggered, menu, [weak, tidied] {
        if (!weak)
            return;
        if (tidied)
            weak->layoutTidy().scatter();
        else
            weak->layoutTidy().tidy();
    });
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
    auto* strip = new TopStrip(searchActions(weak, matches), [weak](QMenu* menu) { fillCanvasMenu(weak, menu); });
    window.setTopStrip(strip);
    QPointer<TopStrip> view(strip);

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
