#include "writing/markdown/WritingPasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace tivorel {

QClipboard* WritingPasteboard::current()
{
    static QClipboard* const clipboard = QGuiApplication::clipboard();
    return clipboard;
}

}  // namespace tivorel
