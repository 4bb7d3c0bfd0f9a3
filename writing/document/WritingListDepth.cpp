#include "writing/document/WritingListDepth.h"

#include "writing/document/WritingText.h"

namespace tivorel {

QString WritingListDepth::leadingWhitespace(QStringView line)
{
    return line.first(WritingText::leadingSpacesAndTabs(line)).toString();
}

int WritingListDepth::of(QStringView line)
{
    int tabs = 0;
    int spaces = 0;
    for (const QChar c : line) {
        if (c == u'\t')
            ++tabs;
        else if (c == u' ')
            ++spaces;
        else
            break;
        if (tabs + spaces / 2 >= 5)
            return 5;
    }
    return std::clamp(tabs + spaces / 2, 0, 5);
}

}  // namespace tivorel
