#pragma once

#include <string_view>

namespace tivorel {

// Every hook in the app that is declared but not yet connected, with the feature it waits
// for. A hook is a callback field of a view, a method of an adapter between views and the
// store, or a command. Anything declared and neither connected nor listed here is a fault,
// and a test says so; a command listed here is shown disabled.
struct WaitingHook
{
    std::string_view hook;     // Class::member, as written in the code
    std::string_view feature;  // what it waits for, in a person's words
};

inline constexpr WaitingHook kWaitingHooks[] = {
    // Filled in as hooks are found; see the test that checks the card view's callbacks and the
    // canvas model against this list.
    {"NativeCardViewCallbacks::onLinkNavigation", "live web pages in cards"},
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
