#include "writing/document/WritingBlockRules.h"

namespace tivorel {

std::optional<WritingBlockKind> WritingBlockRules::blockKindForTypedPrefix(QStringView p, bool isFirstLine)
{
    if (p == u"#")
        return isFirstLine ? WritingBlockKind::title() : WritingBlockKind::heading(1);
    if (p == u"##")
        return WritingBlockKind::heading(2);
    if (p == u"###")
        return WritingBlockKind::heading(3);
    if (p == u">")
        return WritingBlockKind::quote();
    if (p == u"-" || p == u"*" || p == u"+")
        return WritingBlockKind::bulletedList();
    if (p == u"1." || p == u"1)")
        return WritingBlockKind::numberedList();
    if (p == u"[]" || p == u"[ ]")
        return WritingBlockKind::todo(false);
    if (p == u"[x]" || p == u"[X]")
        return WritingBlockKind::todo(true);
    return std::nullopt;
}

}  // namespace tivorel
