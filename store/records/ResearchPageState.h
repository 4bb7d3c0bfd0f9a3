#pragma once

#include "store/json/JsonEnum.h"

namespace tivorel {

// The small enumerations research keeps on the cards it reads pages for.

// How reading a page for research turned out.
enum class PageAccessResult {
    success, loginRequired, blocked, timeout, extractionFailed, needsLiveBrowser, unsupported, notFound, optedOut
};

inline constexpr RawValueTable<PageAccessResult, 9> kPageAccessResultValues{{{
    {PageAccessResult::success, "success"},
    {PageAccessResult::loginRequired, "loginRequired"},
    {PageAccessResult::blocked, "blocked"},
    {PageAccessResult::timeout, "timeout"},
    {PageAccessResult::extractionFailed, "extractionFailed"},
    {PageAccessResult::needsLiveBrowser, "needsLiveBrowser"},
    {PageAccessResult::unsupported, "unsupported"},
    {PageAccessResult::notFound, "notFound"},
    {PageAccessResult::optedOut, "optedOut"},
}}};
constexpr const auto& rawValueTable(PageAccessResult) { return kPageAccessResultValues; }

// How a page was fetched.
enum class PageFetchMethod { lightweight, liveBrowser };

inline constexpr RawValueTable<PageFetchMethod, 2> kPageFetchMethodValues{{{
    {PageFetchMethod::lightweight, "lightweight"},
    {PageFetchMethod::liveBrowser, "liveBrowser"},
}}};
constexpr const auto& rawValueTable(PageFetchMethod) { return kPageFetchMethodValues; }

// Whether a source card's page is running.
enum class PageRuntime { closed, loading, active };

inline constexpr RawValueTable<PageRuntime, 3> kPageRuntimeValues{{{
    {PageRuntime::closed, "closed"},
    {PageRuntime::loading, "loading"},
    {PageRuntime::active, "active"},
}}};
constexpr const auto& rawValueTable(PageRuntime) { return kPageRuntimeValues; }

// How far a page's content got.
enum class PageContentState { notFetched, fetched, extracted, failed };

inline constexpr RawValueTable<PageContentState, 4> kPageContentStateValues{{{
    {PageContentState::notFetched, "notFetched"},
    {PageContentState::fetched, "fetched"},
    {PageContentState::extracted, "extracted"},
    {PageContentState::failed, "failed"},
}}};
constexpr const auto& rawValueTable(PageContentState) { return kPageContentStateValues; }

// The older single page state; start-up turns it into PageRuntime and PageContentState.
enum class BrowserLifecycle { loading, active, extracted, frozen };

inline constexpr RawValueTable<BrowserLifecycle, 4> kBrowserLifecycleValues{{{
    {BrowserLifecycle::loading, "loading"},
    {BrowserLifecycle::active, "active"},
    {BrowserLifecycle::extracted, "extracted"},
    {BrowserLifecycle::frozen, "frozen"},
}}};
constexpr const auto& rawValueTable(BrowserLifecycle) { return kBrowserLifecycleValues; }

}  // namespace tivorel
