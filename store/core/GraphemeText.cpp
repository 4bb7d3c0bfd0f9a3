#include "store/core/GraphemeText.h"

#include "writing/document/GraphemeClusters.h"

namespace tivorel::GraphemeText {

qsizetype count(const QString& text)
{
    return GraphemeClusters::count(text);
}

QString prefix(const QString& text, qsizetype limit)
{
    if (text.size() <= limit)
        return text;  // never more characters than code units
    return text.left(GraphemeClusters::lengthOfFirst(text, limit));
}

}  // namespace tivorel::GraphemeText
