#include "app/MenuCommands.h"

#include "app/FocusedTextUndo.h"

#include "app/Localization.h"
#include "app/WaitingHooks.h"
#include "store/boards/VelmStore_BoardImport.h"
#include "store/capture/VelmStore_Capture.h"
#include "store/boards/VelmStore_Boards.h"
#include "store/boards/VelmStore_BoardSummary.h"
#include "store/boards/VelmStore_CanvasCardMoves.h"
#include "store/boards/VelmStore_CanvasCards.h"
#include "store/content/VelmStore_Duplication.h"
#include "store/files/VelmStore_CanvasIntake.h"
#include "store/core/Preferences.h"
#include "store/core/UndoManager.h"
#include "store/core/VelmStore.h"
#include "store/core/VelmStore_ActiveCanvas.h"
#include "store/layout/VelmStore_Grouping.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_PuttingBack.h"
#include "store/lifecycle/VelmStore_Samples.h"
#include "store/services/Feedback.h"
#include "store/services/UpdateCheck.h"

#include <QClipboard>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>

#include <string>
#include <string_view>

namespace tivorel {

namespace {

using Titled = std::function<QString()>;

Titled text(const char* chinese)
{
    return [key = QString::fromUtf8(chinese)] { return L(key); };
}

// The one list of hooks waiting for a feature decides which commands are shown disabled, so
// the list and the menu cannot disagree.
void markWaitingCommands(QList<MenuSpec>& menus)
{
    for (MenuSpec& menu : menus) {
        for (MenuEntry& entry : menu.entries) {
            if (entry.separator)
                continue;
            const std::string hook = "MenuCommands::" + entry.objectName.toStdString();
            const std::string_view feature = featureAwaitedBy(hook);
            entry.waitsFor = QString::fromUtf8(feature.data(), qsizetype(feature.size()));
        }
    }
}

}  // namespace

QList<MenuSpec> menuCommands(VelmStore& store, std::function<void()> quit)
{
    QPointer<VelmStore> weak(&store);
    // A command runs only while the store lives; a condition is false without it.
    const auto run = [weak](std::function<void(VelmStore&)> body) {
        return [weak, body] {
            if (weak)
                body(*weak);
        };
    };
    const auto when = [weak](std::function<bool(VelmStore&)> test) {
        return [weak, test] { return weak && test(*weak); };
    };

    MenuSpec file{QStringLiteral("fileMenu"), text("文件"), {}};
    file.entries = {
        {.objectName = QStringLiteral("newTextCard"), .title = text("新建文本卡片"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_N),
         .action = run([](VelmStore& s) { s.addText(std::nullopt); })},
        // Whatever the clipboard holds, onto the canvas on screen, from the menu alone.
        {.objectName = QStringLiteral("pasteIntoTivorel"), .title = text("粘贴到 Tivorel"),
         .enabled = [] { return VelmStore_CanvasIntake::canTake(QGuiApplication::clipboard()->mimeData()); },
         .action = run([](VelmStore& s) {
             s.capture().captureClipboard(QGuiApplication::clipboard()->mimeData(), std::nullopt);
         })},
        MenuEntry::separatorLine(),
        {.objectName = QStringLiteral("shareCanvas"), .title = text("分享这块画布…"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_E),
         .action = run([](VelmStore& s) { s.setIsSharePanelOpen(true); })},
        {.objectName = QStringLiteral("openShareFile"), .title = text("打开分享文件…"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
         .action = run([](VelmStore& s) { s.boardOps().importer().chooseSharedCanvasToImport(); })},
        MenuEntry::separatorLine(),
        {.objectName = QStringLiteral("quit"), .title = text("退出"), .shortcut = QKeySequence::Quit,
         .action = std::move(quit)},
    };

    MenuSpec edit{QStringLiteral("editMenu"), text("编辑"), {}};
    edit.entries = {
        // Offered only when there is a step to take, in the text being typed or in the store.
        {.objectName = QStringLiteral("undo"), .title = text("撤销"), .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Z),
         .enabled = when([](VelmStore& s) { return FocusedTextUndo::canUndoInFocusedText() || s.undoManager().canUndo(); }),
         .action = run([](VelmStore& s) { s.activeCanvas().undoContent(); })},
        {.objectName = QStringLiteral("redo"), .title = text("重做"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
         .enabled = when([](VelmStore& s) { return FocusedTextUndo::canRedoInFocusedText() || s.undoManager().canRedo(); }),
         .action = run([](VelmStore& s) { s.activeCanvas().redoContent(); })},
        MenuEntry::separatorLine(),
        {.objectName = QStringLiteral("search"), .title = text("搜索"), .shortcut = QKeySequence(Qt::CTRL | Qt::Key_F),
         .action = run([](VelmStore& s) { s.raiseSearchFocusRequest(); })},
    };

    MenuSpec view{QStringLiteral("viewMenu"), text("显示"), {}};
    view.entries = {
        {.objectName = QStringLiteral("recentlyDeleted"), .title = text("最近删除"),
         .action = run([](VelmStore& s) { s.library().puttingBack().openRecentlyDeleted(); })},
        {.objectName = QStringLiteral("toggleSidebar"),
         .title = [weak] { return L(weak && weak->preferences().showsSidebar() ? QStringLiteral("隐藏边栏") : QStringLiteral("显示边栏")); },
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_Backslash),
         .action = run([](VelmStore& s) { s.preferences().setShowsSidebar(!s.preferences().showsSidebar()); })},
        {.objectName = QStringLiteral("toggleInsightPanel"),
         .title = [weak] {
             return L(weak && weak->preferences().showsInsightPanel() ? QStringLiteral("隐藏 AI 面板") : QStringLiteral("显示 AI 面板"));
         },
         .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backslash),
         .action = run([](VelmStore& s) { s.preferences().setShowsInsightPanel(!s.preferences().showsInsightPanel()); })},
        {.objectName = QStringLiteral("togglePanelsAway"),
         .title = [weak] {
             const bool putAway = !weak || weak->preferences().panelsBeforeFocus().has_value();
             const bool anyShown =
                 weak && (weak->preferences().showsSidebar() || weak->preferences().showsInsightPanel());
             return L(!putAway && anyShown ? QStringLiteral("收起两边") : QStringLiteral("展开两边"));
         },
         .shortcut = QKeySequence(Qt::CTRL | Qt::META | Qt::Key_S),
         .action = run([](VelmStore& s) { s.preferences().togglePanelsAway(); })},
        // From every canvas but the default one, so no canvas is a dead end.
        {.objectName = QStringLiteral("backUpALevel"), .title = text("回到上一级画布"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::Key_BracketLeft),
         .enabled = when([](VelmStore& s) { return s.boardOps().canvasCards().canBackUpALevel(); }),
         .action = run([](VelmStore& s) { s.boardOps().canvasCards().backUpALevel(); })},
    };

    MenuSpec cards{QStringLiteral("cardsMenu"), text("卡片"), {}};
    cards.entries = {
        {.objectName = QStringLiteral("moveIntoNewSubCanvas"), .title = text("放进新子画布"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_N),
         .enabled = when([](VelmStore& s) { return s.boardOps().canvasCardMoves().canMoveSelectionIntoNewCanvas(); }),
         .action = run([](VelmStore& s) { s.boardOps().canvasCardMoves().moveSelectionIntoNewCanvas(); })},
        MenuEntry::separatorLine(),
        {.objectName = QStringLiteral("duplicate"), .title = text("制作副本"), .shortcut = QKeySequence(Qt::CTRL | Qt::Key_D),
         .enabled = when([](VelmStore& s) { return s.selectedID().has_value(); }),
         .action = run([](VelmStore& s) { s.duplication().duplicateSelectedCard(); })},
        {.objectName = QStringLiteral("moveToCanvas"), .title = text("移到画布"),
         .enabled = when([](VelmStore& s) { return s.selectedID().has_value() || !s.multiSelection().isEmpty(); }),
         .submenu =
             [weak] {
                 QList<std::pair<QString, std::function<void()>>> items;
                 if (!weak)
                     return items;
                 for (const BoardMatch& match : weak->boardOps().summary().boardsCardsCanMoveTo(weak->activeBoardID())) {
                     items.append({match.name, [weak, target = match.id] {
                                       if (weak)
                                           weak->boardOps().summary().moveSelectedCardsToBoard(target);
                                   }});
                 }
                 return items;
             }},
        MenuEntry::separatorLine(),
        {.objectName = QStringLiteral("group"), .title = text("编成一组"), .shortcut = QKeySequence(Qt::CTRL | Qt::Key_G),
         .enabled = when([](VelmStore& s) { return s.grouping().canGroupSelection(); }),
         .action = run([](VelmStore& s) { s.grouping().groupSelectedCards(); })},
        {.objectName = QStringLiteral("ungroup"), .title = text("取消编组"),
         .shortcut = QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G),
         .enabled = when([](VelmStore& s) { return !s.grouping().clustersTouchingSelection().isEmpty(); }),
         .action = run([](VelmStore& s) { s.grouping().ungroupSelectedCards(); })},
    };

    MenuSpec help{QStringLiteral("helpMenu"), text("帮助"), {}};
    help.entries = {
        {.objectName = QStringLiteral("restoreSampleCards"), .title = text("把示例卡片放回来"),
         .action = run([](VelmStore& s) { s.samples().restoreSampleCards(); })},
        MenuEntry::separatorLine(),
        {.objectName = QStringLiteral("reportProblem"), .title = text("报告问题…"), .action = run([](VelmStore& s) {
             Feedback::compose(s.updateCheck().runningVersion(), int(s.updateCheck().runningBuild()), std::nullopt,
                               [](const QUrl& url) { QDesktopServices::openUrl(url); });
         })},
    };

    QList<MenuSpec> menus{file, edit, view, cards, help};
    markWaitingCommands(menus);
    return menus;
}

}  // namespace tivorel
