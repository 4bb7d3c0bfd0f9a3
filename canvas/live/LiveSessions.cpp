// The destructors anchor the interfaces' type information and tables in the app itself, which
// the modules bind to.
#include "canvas/live/LivePDFSessions.h"
#include "canvas/live/LiveWebPage.h"
#include "canvas/live/LiveWebSessions.h"

namespace tivorel {

LiveWebPage::~LiveWebPage() = default;
LiveWebSessions::~LiveWebSessions() = default;
LivePDFSessions::~LivePDFSessions() = default;

}  // namespace tivorel
