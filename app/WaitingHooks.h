#pragma once

#include <string_view>

namespace tivorel {

// Every hook in the app that is declared but not yet connected, with the feature it waits
// for. A hook is a callback field of a view, a method of an adapter between views and the
// store, a command, or a store operation or callback whose caller or provider is not built. Anything declared and neither connected nor listed here is a fault,
// and a test says so; a command listed here is shown disabled.
struct WaitingHook
{
    std::string_view hook;     // Class::member, as written in the code
    std::string_view feature;  // what it waits for, in a person's words
};

inline constexpr WaitingHook kWaitingHooks[] = {
    // The card menu's item for sending a card to a panel.
    {"NativeCardViewCallbacks::onSendToPanel", "panels on canvases"},


    // Working windows: page windows opened from cards, side by side and floating.
    {"NativeCardViewCallbacks::lookIsOut", "working windows"},
    {"NativeCardViewCallbacks::onOpenBeside", "working windows"},
    {"NativeCardViewCallbacks::canOpenBeside", "working windows"},
    {"NativeCardViewCallbacks::onWorkingEscape", "working windows"},
    {"NativeCardViewCallbacks::windowTitleHandler", "working windows"},

    // The writing editor's mentions of other cards and canvases.
    {"NativeCardViewCallbacks::mentionCandidates", "mentions in the writing editor"},
    {"NativeCardViewCallbacks::mentionTitle", "mentions in the writing editor"},
    {"NativeCardViewCallbacks::onOpenMention", "mentions in the writing editor"},

    // Agents: instruction cards, handing cards to AI, asking and researching, agent cards.
    {"NativeCardViewCallbacks::instructionStatus", "AI instruction cards and agent runs"},
    {"NativeCardViewCallbacks::onCommissionToAI", "AI instruction cards and agent runs"},
    {"NativeCardViewCallbacks::onAskAboutText", "AI instruction cards and agent runs"},
    {"NativeCardViewCallbacks::onResearchText", "AI instruction cards and agent runs"},
    {"NativeCardViewCallbacks::onDiscardAgent", "AI instruction cards and agent runs"},

    // AI tidying of a note's layout.
    {"NativeCardViewCallbacks::offersAITidy", "AI tidying of notes"},
    {"NativeCardViewCallbacks::onAITidy", "AI tidying of notes"},

    // The top edit bar that follows the formatting of the text being edited.
    {"NativeCardViewCallbacks::onFormatStateChange", "the top edit bar"},

    // The side panel's web mode.
    {"NativeCanvasModel::openInSidePanel", "the side panel's web mode"},
    {"NativeCardViewCallbacks::onOpenInSidePanel", "the side panel's web mode"},

    // Items of the canvas's menu whose store operation is not built; the menu shows them disabled.
    {"NativeCanvasModel::requestAIOrganize", "AI grouping of a canvas"},
    {"NativeCanvasModel::openSharePanel", "sharing a canvas"},

    // Cards left open at the last quit, and the Later list.
    {"NativeCanvasModel::leftOpenCards", "cards left open at the last quit"},
    {"NativeCanvasModel::forgetLeftOpen", "cards left open at the last quit"},

    // The live limit tells which cards' pages it put away; the Later list keeps them as cards
    // left open, and is not built.
    {"BrowserSessionManager::onPutBack", "cards left open at the last quit"},

    // The paired phone.
    {"NativeCanvasModel::phoneDeliveries", "phone sync"},

    // Reading places live in memory for the session only.
    {"NativeCanvasStoreModel::readingPlace", "reading positions kept across restarts"},
    {"NativeCanvasStoreModel::setReadingPlace", "reading positions kept across restarts"},

    // The toast's buttons for features not built yet: the tasks view it can open, and taking
    // back an echo answer, a settled sync clash or a card just added.
    {"ToastCapsule::onOpenLater", "the tasks view"},
    {"ToastCapsule::onUndoEcho", "echo finding"},
    {"ToastCapsule::onUndoSwapBack", "phone sync"},
    {"ToastCapsule::onUndoAddedCard", "taking back a card just added from its toast"},

    // The side panel's column is in the window; what it shows is not built yet.
    {"MainWindow::setInsightPanel", "the AI panel"},
    // How far a peeking column pushes aside the page that fills the canvas in focus mode; the
    // page and focus mode come with the working windows.
    {"MainWindow::focusPeekShift", "working windows on the canvas"},

    // The window's questions: turning a group into a canvas of its own when the person
    // accepts, and the settings window a notice offers to open.
    {"ArchiveConfirmation::acceptCluster", "AI grouping of a canvas"},
    // The group box's file-away button, shown disabled: making a canvas and a folder for a
    // group and moving its cards in.
    {"AIClusterBoxView::onArchive", "filing a group away into a canvas of its own"},
    {"NoticeAlert::openSettingsWindow", "the settings window"},

    // Menu commands, by "MenuCommands::" and the command's object name; the menu shows each
    // one disabled for as long as it is listed here.
    {"MenuCommands::shareCanvas", "sharing a canvas"},
    {"MenuCommands::toggleInsightPanel", "the AI panel"},
    {"MenuCommands::togglePanelsAway", "the sidebar and the AI panel"},

    // Items of the top strip's canvas menu, by "CanvasMenu::" and the item's object name; the
    // menu shows each one disabled for as long as it is listed here.
    {"CanvasMenu::onPhone", "phone sync"},
    {"CanvasMenu::appearance", "the sidebar's canvas looks"},

    // Practice cards that teach a feature, by "FirstRunSamples::" and the feature's name; the
    // practice canvas leaves each out for as long as it is listed here.
    {"FirstRunSamples::askAI", "asking AI about cards"},
    {"FirstRunSamples::canvasTint", "the sidebar's canvas looks"},

    // Until the canvas has working windows, a double click opens a note's page inside its card
    // and lets any other card fill the canvas.
    {"NativeCanvasDocument::openWorkingWindow", "working windows on the canvas"},
    {"NativeCanvasDocument::hasWorkingWindow", "working windows on the canvas"},
    {"NativeCanvasDocument::closeWorkingWindow", "working windows on the canvas"},
    {"NativeCanvasDocument::parkAllWorking", "working windows on the canvas"},
    {"NativeCanvasDocument::workingEntryIsParked", "working windows on the canvas"},
    {"NativeCanvasDocument::parkWorkingWindow", "working windows on the canvas"},
    {"NativeCanvasDocument::bringBackWorkingWindow", "working windows on the canvas"},
    {"NativeCanvasDocument::openFloating", "floating preview windows"},
    // The page inside a card is plain Markdown text until the block editor makes it.
    {"NativeCardView::textPageEditorMaker", "the block editor page"},

    // Store hooks, by "VelmStore::" (or the store feature's class) and the member's name.
    // The web and PDF session managers are connected by the app's composition once the store
    // is up; what start-up itself still has to connect is the web panel's hooks and the
    // telling of cards deleted on the phone when the app comes to the front.
    {"VelmStore::onConnectToSystem", "the web panel and the phone companion"},
    // A file found in a canvas folder counts as an arrival that stays unseen.
    {"VelmStore::onFileArrived", "the Later list of arrivals"},
    // A scan's follow-up: links proposed in the headers of agent-made cards.
    {"VelmStore::onAfterFolderScan", "links proposed by outside agents"},
    // The batches of cards outside agents leave for review, and the author a card's agent
    // header names; until they come, no batch is announced.
    {"VelmStore::agentBatches", "cards left for review by outside agents"},
    {"VelmStore::agentAuthorOf", "cards left for review by outside agents"},
    // The grouping progress line is shown whenever it is set; AI grouping, which sets it,
    // is not built.
    {"VelmStore::setGroupingActivity", "AI grouping of a canvas"},
    // Store features whose other half is not in the app yet; each answers neutrally meanwhile.
    {"VelmStore_BoardImport::addPanel", "panels on canvases"},
    {"VelmStore_BoardImport::onPendingChanged", "the panel that asks about shared canvases to import"},
    {"VelmStore_CanvasCardMoves::proposeName", "name suggestions for new sub-canvases"},
    {"VelmStore_CanvasMiniature::liveRun", "AI instruction cards and agent runs"},
    {"VelmStore_CanvasMiniature::lastCompletedFindings", "AI instruction cards and agent runs"},
    {"VelmStore_CanvasMiniature::aiTitle", "AI titles for cards"},
    {"VelmStore_BoardSelection::noteWorkspaceSeen", "AI instruction cards and agent runs"},
    {"VelmStore_BoardSelection::noteBoardLeft", "the Later list and the welcome back"},
    {"VelmStore_BoardSelection::noteBoardOpened", "the Later list and the welcome back"},
    {"ShareSources::prepare", "the media cache for shared canvases"},
    {"VelmStore_CardCopying::rewriter", "AI rewriting of passages"},
    {"VelmStore::aiTidied", "AI tidying of notes"},
    {"VelmStore::setBriefingTodoDone", "AI briefings of canvases"},
    {"VelmStore::arrivedQuietlyAndUnseen", "the Later list and the welcome back"},
    // Due times: the tasks view lists and dismisses them, the Later list settles the ones it
    // shows, and the first-steps list asks whether a day was set by hand.
    {"VelmStore_DueTimes::dueCards", "the tasks view"},
    {"VelmStore_DueTimes::dismissDue", "the tasks view"},
    {"VelmStore_DueTimes::setTimeByHand", "the tasks view"},
    {"VelmStore_DueTimes::noteDueOpened", "the Later list and the welcome back"},
    {"VelmStore_DueTimes::handTime", "the first-steps list"},
    // What the AI features send with cards and how they keep a canvas's findings together.
    {"CardFreshness::label", "AI search and canvas briefings"},
    {"FindingGroups::plan", "AI grouping of a canvas"},
    {"FindingGroups::filling", "AI grouping of a canvas"},
    // The chat of the AI panel shows, saves and removes these.
    {"VelmStore::customPromptStore", "the AI panel's chat"},
    {"VelmStore::removeCustomPrompt", "the AI panel's chat"},
    // The meaning search that brings older cards back asks for and keeps card vectors.
    {"VelmStore::cardEmbedder", "finding older cards that mean the same"},
    {"VelmStore::cardEmbeddings", "finding older cards that mean the same"},
    {"VelmStore_LinkPreviews::snapshot", "pictures of web pages"},
    {"VelmStore_LinkPreviews::fetchIcon", "site icons for links"},
    // Cards the paired phone syncs arrive and leave through these; the sync bridge is not built.
    {"VelmStore_Capture::syncCapture", "phone sync"},
    {"VelmStore_Capture::syncSendToRecentlyDeleted", "phone sync"},
    {"VelmStore_Capture::syncRemove", "phone sync"},
};

// The feature a hook waits for, or empty when it is not waiting.
constexpr std::string_view featureAwaitedBy(std::string_view hook)
{
    for (const WaitingHook& waiting : kWaitingHooks)
        if (waiting.hook == hook)
            return waiting.feature;
    return {};
}

}  // namespace tivorel
