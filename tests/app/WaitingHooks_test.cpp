// The list of hooks that wait for a later feature stays true: every card view callback, every
// live-content member and every canvas model operation is either connected in the app or
// listed with the feature it waits for, never both and never neither.
//
// The declarations are read from the headers themselves, so a field or operation added later
// cannot slip past; whether a callback is connected is seen on card views the real canvas
// built over a real store.
#include "app/AppComposition.h"
#include "app/ArchiveConfirmation.h"
#include "app/NoticeDisplay.h"
#include "app/WaitingHooks.h"
#include "canvas/cardview/NativeCardView.h"
#include "canvas/cardview/NativeCardViewCallbacks.h"
#include "canvas/document/NativeCanvasDocument.h"
#include "canvas/host/NativeCanvas.h"
#include "canvas/model/NativeCanvasStoreModel.h"
#include "store/core/Preferences.h"
#include "store/core/VelmStore.h"
#include "store/library/VelmStore_Deleting.h"
#include "store/library/VelmStore_Library.h"
#include "store/library/VelmStore_PuttingBack.h"
#include "store/records/VelmBoard.h"
#include "store/records/VelmCard.h"
#include "tests/support/TestEnvironment.h"
#include "tests/support/TestFiles.h"
#include "tests/support/WaitUntil.h"
#include "window/MainWindow.h"
#include "window/shell/AgentTourBar.h"
#include "window/shell/RecentlyDeletedHeader.h"
#include "window/shell/CanvasTimelineColumn.h"
#include "window/shell/TimelineCorner.h"
#include "window/shell/TimelineHints.h"
#include "window/shell/ToastCapsule.h"
#include "window/shell/ZoomCorner.h"

#include <QDir>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace tivorel {
namespace {

QString headerText(const char* relativePath)
{
    const QByteArray bytes = test::contents(QStringLiteral(TIVOREL_SOURCE_DIR "/") + QLatin1String(relativePath));
    EXPECT_FALSE(bytes.isEmpty()) << relativePath;
    QString text = QString::fromUtf8(bytes);
    // Comments may name members that are not declared.
    text.remove(QRegularExpression(QStringLiteral("//[^\n]*")));
    return text;
}

// The body of the struct or class of that name, between its outer braces.
QString bodyOf(const QString& text, const QString& name)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("\\b(?:class|struct)\\s+%1\\b[^;{]*\\{").arg(name)).match(text);
    EXPECT_TRUE(m.hasMatch()) << name.toStdString();
    if (!m.hasMatch())
        return {};
    int depth = 1;
    for (qsizetype i = m.capturedEnd(); i < text.size(); ++i) {
        if (text[i] == u'{')
            ++depth;
        else if (text[i] == u'}' && --depth == 0)
            return text.mid(m.capturedEnd(), i - m.capturedEnd());
    }
    return {};
}

// The closure members of a struct: each statement that declares a std::function.
QStringList closureMembers(const QString& body)
{
    QStringList names;
    for (const QString& statement : body.split(QLatin1Char(';'))) {
        const QString s = statement.trimmed();
        if (!s.startsWith(QLatin1String("std::function<")))
            continue;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(\\w+)\\s*$")).match(s);
        if (m.hasMatch())
            names.append(m.captured(1));
    }
    return names;
}

// The public closure fields of a class whose body also holds inline functions: each
// std::function that starts a statement and names a field (private m_ members aside).
QStringList closureFields(const QString& body)
{
    QStringList names;
    const QString opening = QStringLiteral("std::function<");
    for (qsizetype at = body.indexOf(opening); at >= 0; at = body.indexOf(opening, at + 1)) {
        qsizetype before = at - 1;
        while (before >= 0 && body[before].isSpace())
            --before;
        if (before >= 0 && body[before] != u';' && body[before] != u'{' && body[before] != u'}'
            && body[before] != u':')
            continue;  // a parameter or a return type, not a field
        int depth = 1;
        qsizetype i = at + opening.size();
        for (; i < body.size() && depth > 0; ++i) {
            if (body[i] == u'<')
                ++depth;
            else if (body[i] == u'>')
                --depth;
        }
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("^\\s*(\\w+)\\s*[;=]")).match(body.mid(i));
        if (m.hasMatch() && !m.captured(1).startsWith(QLatin1String("m_")))
            names.append(m.captured(1));
    }
    return names;
}

// The names of a class's virtual operations (the destructor aside).
QStringList virtualOperations(const QString& body)
{
    QStringList names;
    QRegularExpressionMatchIterator it =
        QRegularExpression(QStringLiteral("\\bvirtual\\b[^;{(]*?\\b(\\w+)\\s*\\(")).globalMatch(body);
    while (it.hasNext())
        names.append(it.next().captured(1));
    return names;
}

// The names of the operations a class declares `override`.
QSet<QString> overriddenOperations(const QString& body)
{
    QSet<QString> names;
    for (const QString& statement : body.split(QLatin1Char(';'))) {
        if (!statement.contains(QRegularExpression(QStringLiteral("\\boverride\\b"))))
            continue;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("(~?\\w+)\\s*\\(")).match(statement);
        if (m.hasMatch() && !m.captured(1).startsWith(u'~'))
            names.insert(m.captured(1));
    }
    return names;
}

bool isListed(const QString& hook) { return !featureAwaitedBy(hook.toStdString()).empty(); }

// A real store shown by the real canvas: the callbacks a card view gets are the app's own.
struct ShownStore
{
    test::TempStorage storage;
    std::unique_ptr<VelmStore> store = std::make_unique<VelmStore>(
        storage.path(), std::make_unique<Preferences>(storage.filePath(QStringLiteral("settings.ini"))));
    NativeCanvasStoreModel model{store.get()};
    NativeCanvas canvas;

    ShownStore() { store->finishRestoringPersistence(); }

    NativeCardView* viewOf(const QUuid& id)
    {
        if (!test::waitUntil([&] { return canvas.document()->cardViews().contains(id); }))
            return nullptr;
        return canvas.document()->cardViews().value(id);
    }
};

// Which closures of card views are set: on an ordinary canvas, and on the Recently Deleted
// canvas, whose cards alone get a bin menu.
struct SeenOnCardViews
{
    QHash<QString, bool> callbacks;
    QHash<QString, bool> liveContent;

    void add(const NativeCardView& view)
    {
        const QHash<QString, bool> set = view.callbacks.fieldsSet();
        for (auto it = set.cbegin(); it != set.cend(); ++it)
            callbacks[it.key()] = callbacks.value(it.key()) || it.value();
        const QHash<QString, bool> live = view.liveContent.fieldsSet();
        for (auto it = live.cbegin(); it != live.cend(); ++it)
            liveContent[it.key()] = liveContent.value(it.key()) || it.value();
    }
};

SeenOnCardViews closuresOfTheApp()
{
    ShownStore shown;
    const QUuid bin = QUuid::createUuid();
    VelmBoard recentlyDeleted = VelmBoard::make(bin, QStringLiteral("Recently Deleted"));
    recentlyDeleted.role = VelmBoard::Role::recentlyDeleted;
    shown.store->setBoards({recentlyDeleted});
    VelmCard note{.kind = CardKind::text, .body = QStringLiteral("Plan"), .width = 300, .height = 200};
    VelmCard binned{.kind = CardKind::text, .body = QStringLiteral("Old"), .width = 300, .height = 200};
    binned.boardID = bin;
    shown.store->setCards({note, binned});
    shown.canvas.resize(800, 600);
    shown.canvas.show();
    shown.canvas.setModel(&shown.model);

    SeenOnCardViews seen;
    NativeCardView* onTheCanvas = shown.viewOf(note.id);
    EXPECT_NE(onTheCanvas, nullptr);
    if (onTheCanvas)
        seen.add(*onTheCanvas);
    shown.store->setActiveBoardID(bin);
    NativeCardView* inTheBin = shown.viewOf(binned.id);
    EXPECT_NE(inTheBin, nullptr);
    if (inTheBin)
        seen.add(*inTheBin);
    return seen;
}

// The names fieldsSet() reports that the struct does not declare, joined for the message.
QString notDeclared(const QHash<QString, bool>& reported, const QStringList& declared)
{
    QStringList extra;
    for (auto it = reported.cbegin(); it != reported.cend(); ++it) {
        if (!declared.contains(it.key()))
            extra.append(it.key());
    }
    extra.sort();
    return extra.join(QStringLiteral(", "));
}

void expectConnectedOrListed(const QString& owner, const QStringList& declared, const QHash<QString, bool>& connected)
{
    for (const QString& name : declared) {
        const QString hook = owner + QStringLiteral("::") + name;
        ASSERT_TRUE(connected.contains(name)) << hook.toStdString() << " is not reported by fieldsSet()";
        if (connected.value(name))
            EXPECT_FALSE(isListed(hook)) << hook.toStdString() << " is connected but still listed as waiting";
        else
            EXPECT_TRUE(isListed(hook)) << hook.toStdString() << " is neither connected nor listed as waiting";
    }
}

TEST(WaitingHooks, EveryCardViewClosureIsConnectedOrWaiting)
{
    const QString header = headerText("canvas/cardview/NativeCardViewCallbacks.h");
    const QStringList callbacks = closureMembers(bodyOf(header, QStringLiteral("NativeCardViewCallbacks")));
    const QStringList live = closureMembers(bodyOf(header, QStringLiteral("CardLiveContentProvider")));
    ASSERT_GT(callbacks.size(), 100);
    ASSERT_EQ(live.size(), 16);

    const SeenOnCardViews seen = closuresOfTheApp();
    // fieldsSet() names exactly the declared fields: a field left out of it would never be checked.
    EXPECT_EQ(notDeclared(seen.callbacks, callbacks), QString());
    EXPECT_EQ(notDeclared(seen.liveContent, live), QString());
    expectConnectedOrListed(QStringLiteral("NativeCardViewCallbacks"), callbacks, seen.callbacks);
    expectConnectedOrListed(QStringLiteral("CardLiveContentProvider"), live, seen.liveContent);
}

TEST(WaitingHooks, EveryCanvasModelOperationIsAnsweredByTheStoreOrWaiting)
{
    const QStringList operations =
        virtualOperations(bodyOf(headerText("canvas/model/NativeCanvasModel.h"), QStringLiteral("NativeCanvasModel")));
    const QSet<QString> overridden = overriddenOperations(
        bodyOf(headerText("canvas/model/NativeCanvasStoreModel.h"), QStringLiteral("NativeCanvasStoreModel")));
    ASSERT_GT(operations.size(), 100);
    for (const QString& name : operations) {
        const QString hook = QStringLiteral("NativeCanvasModel::") + name;
        if (overridden.contains(name))
            EXPECT_FALSE(isListed(hook)) << hook.toStdString() << " is answered by the store but still listed";
        else
            EXPECT_TRUE(isListed(hook)) << hook.toStdString() << " keeps its neutral answer and is not listed";
    }
}

// The store's hooks for other features, seen on the store of the app as it is put together:
// each is set by the app or listed as waiting, never both and never neither.
TEST(WaitingHooks, EveryStoreHookIsSetByTheAppOrWaiting)
{
    test::TempStorage storage;
    AppComposition app(QDir(storage.path()).absolutePath());
    VelmStore& store = app.store();
    const QHash<QString, bool> set = {
        {QStringLiteral("VelmStore::onConnectToSystem"), bool(store.onConnectToSystem)},
        {QStringLiteral("VelmStore::onFetchMissingLinkPreviews"), bool(store.onFetchMissingLinkPreviews)},
        {QStringLiteral("VelmStore::presentLibraryRootPicker"), bool(store.presentLibraryRootPicker)},
        {QStringLiteral("VelmStore::canvasPasteAnchorProvider"), bool(store.canvasPasteAnchorProvider)},
        {QStringLiteral("VelmStore::confirmEmptyingTrash"), bool(store.confirmEmptyingTrash)},
        {QStringLiteral("VelmStore::confirmMovingToTrash"), bool(store.confirmMovingToTrash)},
        {QStringLiteral("VelmStore::onPersistenceFlush"), bool(store.onPersistenceFlush)},
        {QStringLiteral("VelmStore::onFileArrived"), bool(store.onFileArrived)},
        {QStringLiteral("VelmStore::onAfterFolderScan"), bool(store.onAfterFolderScan)},
        {QStringLiteral("VelmStore::agentBatches"), bool(store.agentBatches)},
        {QStringLiteral("VelmStore::agentAuthorOf"), bool(store.agentAuthorOf)},
        {QStringLiteral("VelmStore_Deleting::onCardLeaving"), bool(store.library().deleting().onCardLeaving)},
    };

    // The table above covers every closure field the store declares, and those of the two
    // features whose hooks wait.
    QStringList declared;
    for (const QString& name : closureFields(bodyOf(headerText("store/core/VelmStore.h"), QStringLiteral("VelmStore"))))
        declared.append(QStringLiteral("VelmStore::") + name);
    for (const char* feature : {"VelmStore_Deleting", "VelmStore_PuttingBack"}) {
        const QString owner = QString::fromLatin1(feature);
        const QString header = headerText(QStringLiteral("store/library/%1.h").arg(owner).toUtf8().constData());
        for (const QString& name : closureFields(bodyOf(header, owner))) {
            if (name.startsWith(QLatin1String("on")))
                declared.append(owner + QStringLiteral("::") + name);
        }
    }
    QStringList known = set.keys();
    known.sort();
    declared.sort();
    EXPECT_EQ(known, declared);

    for (auto it = set.cbegin(); it != set.cend(); ++it) {
        if (it.value())
            EXPECT_FALSE(isListed(it.key())) << it.key().toStdString() << " is set but still listed as waiting";
        else
            EXPECT_TRUE(isListed(it.key())) << it.key().toStdString() << " is neither set nor listed as waiting";
    }
    store.flushPersistence();
}

// The closures of the pieces the window lays over the canvas, seen on the window of the app as
// it is put together: each is connected or listed as waiting, never both and never neither.
TEST(WaitingHooks, EveryShellClosureIsConnectedOrWaiting)
{
    test::TempStorage storage;
    AppComposition app(QDir(storage.path()).absolutePath());
    MainWindow& window = app.window();
    auto* corner = window.findChild<ZoomCorner*>();
    auto* toast = window.findChild<ToastCapsule*>();
    auto* header = window.findChild<RecentlyDeletedHeader*>();
    auto* line = window.findChild<MovedToBinLine*>();
    auto* notice = window.findChild<NoticeAlert*>();
    auto* archive = window.findChild<ArchiveConfirmation*>();
    auto* tour = window.findChild<AgentTourBar*>();
    auto* timeline = window.findChild<TimelineCorner*>();
    auto* hints = window.findChild<TimelineHints*>();
    ASSERT_TRUE(corner && toast && header && line && notice && archive && tour && timeline && hints);
    const QHash<QString, bool> set = {
        {QStringLiteral("ZoomCorner::onZoomOut"), bool(corner->onZoomOut)},
        {QStringLiteral("ZoomCorner::onZoomIn"), bool(corner->onZoomIn)},
        {QStringLiteral("ZoomCorner::onActualSize"), bool(corner->onActualSize)},
        {QStringLiteral("ZoomCorner::onShowEverything"), bool(corner->onShowEverything)},
        {QStringLiteral("ZoomCorner::onToggleMap"), bool(corner->onToggleMap)},
        {QStringLiteral("ToastCapsule::onOpenLater"), bool(toast->onOpenLater)},
        {QStringLiteral("ToastCapsule::onRevealCard"), bool(toast->onRevealCard)},
        {QStringLiteral("ToastCapsule::onUndoEcho"), bool(toast->onUndoEcho)},
        {QStringLiteral("ToastCapsule::onUndoSwapBack"), bool(toast->onUndoSwapBack)},
        {QStringLiteral("ToastCapsule::onUndoAddedCard"), bool(toast->onUndoAddedCard)},
        {QStringLiteral("ToastCapsule::onDismiss"), bool(toast->onDismiss)},
        {QStringLiteral("ToastCapsule::onExpired"), bool(toast->onExpired)},
        {QStringLiteral("RecentlyDeletedHeader::onRestoreAll"), bool(header->onRestoreAll)},
        {QStringLiteral("RecentlyDeletedHeader::onEmpty"), bool(header->onEmpty)},
        {QStringLiteral("RecentlyDeletedHeader::onRestoreSelected"), bool(header->onRestoreSelected)},
        {QStringLiteral("RecentlyDeletedHeader::onMoveToTrash"), bool(header->onMoveToTrash)},
        {QStringLiteral("RecentlyDeletedHeader::onDeselect"), bool(header->onDeselect)},
        {QStringLiteral("RecentlyDeletedHeader::onDismissNote"), bool(header->onDismissNote)},
        {QStringLiteral("MovedToBinLine::onOpen"), bool(line->onOpen)},
        {QStringLiteral("MovedToBinLine::onExpired"), bool(line->onExpired)},
        {QStringLiteral("NoticeAlert::openSettingsWindow"), bool(notice->openSettingsWindow)},
        {QStringLiteral("ArchiveConfirmation::acceptCluster"), bool(archive->acceptCluster)},
        {QStringLiteral("AgentTourBar::onStep"), bool(tour->onStep)},
        {QStringLiteral("AgentTourBar::onClose"), bool(tour->onClose)},
        {QStringLiteral("TimelineCorner::onSelect"), bool(timeline->onSelect)},
        {QStringLiteral("CanvasTimelineColumn::onSelect"), bool(timeline->column()->onSelect)},
        {QStringLiteral("CanvasTimelineColumn::captionFor"), bool(timeline->column()->captionFor)},
        {QStringLiteral("TimelineHints::onReveal"), bool(hints->onReveal)},
    };
    QStringList declared;
    const std::pair<const char*, const char*> owners[] = {
        {"window/shell/ZoomCorner.h", "ZoomCorner"},
        {"window/shell/ToastCapsule.h", "ToastCapsule"},
        {"window/shell/RecentlyDeletedHeader.h", "RecentlyDeletedHeader"},
        {"window/shell/RecentlyDeletedHeader.h", "MovedToBinLine"},
        {"app/NoticeDisplay.h", "NoticeAlert"},
        {"app/ArchiveConfirmation.h", "ArchiveConfirmation"},
        {"window/shell/AgentTourBar.h", "AgentTourBar"},
        {"window/shell/TimelineCorner.h", "TimelineCorner"},
        {"window/shell/CanvasTimelineColumn.h", "CanvasTimelineColumn"},
        {"window/shell/TimelineHints.h", "TimelineHints"},
    };
    for (const auto& [path, owner] : owners)
        for (const QString& name : closureFields(bodyOf(headerText(path), QString::fromLatin1(owner))))
            declared.append(QString::fromLatin1(owner) + QStringLiteral("::") + name);
    QStringList known = set.keys();
    known.sort();
    declared.sort();
    EXPECT_EQ(known, declared);
    // The side panel's place is filled once its content is built.
    EXPECT_NE(window.insightPanel() != nullptr, isListed(QStringLiteral("MainWindow::setInsightPanel")));
    for (auto it = set.cbegin(); it != set.cend(); ++it) {
        if (it.value())
            EXPECT_FALSE(isListed(it.key())) << it.key().toStdString() << " is connected but still listed as waiting";
        else
            EXPECT_TRUE(isListed(it.key())) << it.key().toStdString() << " is neither connected nor listed as waiting";
    }
    app.store().flushPersistence();
}

// Every entry names a member that exists, once, with the feature it waits for.
TEST(WaitingHooks, EveryEntryNamesADeclaredMemberOnce)
{
    const QString callbacks = headerText("canvas/cardview/NativeCardViewCallbacks.h");
    const QHash<QString, QString> bodies = {
        {QStringLiteral("NativeCardViewCallbacks"), bodyOf(callbacks, QStringLiteral("NativeCardViewCallbacks"))},
        {QStringLiteral("CardLiveContentProvider"), bodyOf(callbacks, QStringLiteral("CardLiveContentProvider"))},
        {QStringLiteral("NativeCanvasModel"),
         bodyOf(headerText("canvas/model/NativeCanvasModel.h"), QStringLiteral("NativeCanvasModel"))},
        {QStringLiteral("NativeCanvasStoreModel"),
         bodyOf(headerText("canvas/model/NativeCanvasStoreModel.h"), QStringLiteral("NativeCanvasStoreModel"))},
        {QStringLiteral("NativeCanvasDocument"),
         bodyOf(headerText("canvas/document/NativeCanvasDocument.h"), QStringLiteral("NativeCanvasDocument"))},
        {QStringLiteral("NativeCardView"),
         bodyOf(headerText("canvas/cardview/NativeCardView.h"), QStringLiteral("NativeCardView"))},
        {QStringLiteral("VelmStore_ViewStates"),
         bodyOf(headerText("store/core/VelmStore_ViewStates.h"), QStringLiteral("VelmStore_ViewStates"))},
        {QStringLiteral("VelmStore_AddingFiles"),
         bodyOf(headerText("store/files/VelmStore_AddingFiles.h"), QStringLiteral("VelmStore_AddingFiles"))},
        {QStringLiteral("VelmStore"), bodyOf(headerText("store/core/VelmStore.h"), QStringLiteral("VelmStore"))},
        {QStringLiteral("VelmStore_Deleting"),
         bodyOf(headerText("store/library/VelmStore_Deleting.h"), QStringLiteral("VelmStore_Deleting"))},
        {QStringLiteral("VelmStore_PuttingBack"),
         bodyOf(headerText("store/library/VelmStore_PuttingBack.h"), QStringLiteral("VelmStore_PuttingBack"))},
        {QStringLiteral("VelmStore_BoardImport"),
         bodyOf(headerText("store/boards/VelmStore_BoardImport.h"), QStringLiteral("VelmStore_BoardImport"))},
        {QStringLiteral("VelmStore_CanvasCardMoves"),
         bodyOf(headerText("store/boards/VelmStore_CanvasCardMoves.h"), QStringLiteral("VelmStore_CanvasCardMoves"))},
        {QStringLiteral("VelmStore_CanvasMiniature"),
         bodyOf(headerText("store/boards/VelmStore_CanvasMiniature.h"), QStringLiteral("VelmStore_CanvasMiniature"))},
        {QStringLiteral("VelmStore_BoardSelection"),
         bodyOf(headerText("store/boards/VelmStore_BoardSelection.h"), QStringLiteral("VelmStore_BoardSelection"))},
        {QStringLiteral("ShareSources"), bodyOf(headerText("share/ShareRequest.h"), QStringLiteral("ShareSources"))},
        {QStringLiteral("VelmStore_CardCopying"),
         bodyOf(headerText("store/content/VelmStore_CardCopying.h"), QStringLiteral("VelmStore_CardCopying"))},
        {QStringLiteral("VelmStore_LinkNavigation"),
         bodyOf(headerText("store/links/VelmStore_LinkNavigation.h"), QStringLiteral("VelmStore_LinkNavigation"))},
        {QStringLiteral("VelmStore_LinkPreviews"),
         bodyOf(headerText("store/links/VelmStore_LinkPreviews.h"), QStringLiteral("VelmStore_LinkPreviews"))},
        {QStringLiteral("ToastCapsule"),
         bodyOf(headerText("window/shell/ToastCapsule.h"), QStringLiteral("ToastCapsule"))},
        {QStringLiteral("MainWindow"), bodyOf(headerText("window/MainWindow.h"), QStringLiteral("MainWindow"))},
        {QStringLiteral("NoticeAlert"), bodyOf(headerText("app/NoticeDisplay.h"), QStringLiteral("NoticeAlert"))},
        {QStringLiteral("ArchiveConfirmation"),
         bodyOf(headerText("app/ArchiveConfirmation.h"), QStringLiteral("ArchiveConfirmation"))},
        {QStringLiteral("AIClusterBoxView"),
         bodyOf(headerText("canvas/decorations/AIClusterBoxView.h"), QStringLiteral("AIClusterBoxView"))},
        {QStringLiteral("VelmStore_Capture"),
         bodyOf(headerText("store/capture/VelmStore_Capture.h"), QStringLiteral("VelmStore_Capture"))},
        {QStringLiteral("VelmStore_WebCapture"),
         bodyOf(headerText("store/capture/VelmStore_WebCapture.h"), QStringLiteral("VelmStore_WebCapture"))},
        {QStringLiteral("BrowserSessionManager"),
         bodyOf(headerText("web/views/BrowserSessionManager.h"), QStringLiteral("BrowserSessionManager"))},
        // A namespace of free functions: its header is its body.
        {QStringLiteral("CardProperties"), headerText("relations/CardProperties.h")},
        {QStringLiteral("CardFreshness"), headerText("relations/CardFreshness.h")},
        {QStringLiteral("FindingGroups"), headerText("relations/FindingGroups.h")},
        {QStringLiteral("VelmStore_DueTimes"),
         bodyOf(headerText("store/content/VelmStore_DueTimes.h"), QStringLiteral("VelmStore_DueTimes"))},
    };
    const QString menuCommands = headerText("app/MenuCommands.cpp");
    const QString canvasMenu = headerText("app/TopStripWiring.cpp");
    const QString samples = headerText("store/lifecycle/FirstRunSamples.cpp");
    QSet<QString> seen;
    for (const WaitingHook& waiting : kWaitingHooks) {
        const QString hook = QString::fromUtf8(waiting.hook.data(), qsizetype(waiting.hook.size()));
        EXPECT_FALSE(waiting.feature.empty()) << waiting.hook;
        EXPECT_FALSE(seen.contains(hook)) << "listed twice: " << waiting.hook;
        seen.insert(hook);
        const QStringList parts = hook.split(QStringLiteral("::"));
        ASSERT_EQ(parts.size(), 2) << waiting.hook;
        // A menu command is named by its object name in the menu's description.
        if (parts[0] == QLatin1String("FirstRunSamples")) {
            EXPECT_TRUE(samples.contains(QStringLiteral("\"%1\"").arg(hook))) << "no such sample: " << waiting.hook;
            continue;
        }
        if (parts[0] == QLatin1String("CanvasMenu")) {
            EXPECT_TRUE(canvasMenu.contains(QStringLiteral("\"%1\"").arg(parts[1]))) << "no such item: " << waiting.hook;
            continue;
        }
        if (parts[0] == QLatin1String("MenuCommands")) {
            EXPECT_TRUE(menuCommands.contains(QStringLiteral("QStringLiteral(\"%1\")").arg(parts[1])))
                << "no such command: " << waiting.hook;
            continue;
        }
        ASSERT_TRUE(bodies.contains(parts[0])) << "no known class: " << waiting.hook;
        const QRegularExpression declared(QStringLiteral("\\b%1\\s*[;(]").arg(parts[1]));
        EXPECT_TRUE(bodies.value(parts[0]).contains(declared)) << "not declared: " << waiting.hook;
    }
}

}  // namespace
}  // namespace tivorel
