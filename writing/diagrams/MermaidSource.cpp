#include "writing/diagrams/MermaidSource.h"

#include "writing/document/WritingText.h"

#include <QCryptographicHash>
#include <QStringTokenizer>

#include <cmath>

namespace tivorel {

namespace {

constexpr int kFormatVersion = 3;

constexpr const char16_t* kKeywords[] = {
    u"flowchart", u"graph",        u"sequenceDiagram", u"classDiagram",       u"stateDiagram", u"stateDiagram-v2",
    u"erDiagram", u"journey",      u"gantt",           u"pie",                u"requirementDiagram", u"gitGraph",
    u"mindmap",   u"timeline",     u"quadrantChart",   u"sankey-beta",        u"xychart-beta", u"block-beta",
    u"packet-beta", u"architecture-beta", u"kanban",   u"C4Context",
};

}  // namespace

bool MermaidSource::isDiagram(const QString& code)
{
    for (const QStringView raw : QStringTokenizer(code, u'\n')) {
        const QStringView line = WritingText::trimmedBlanks(raw);
        if (line.isEmpty())
            continue;
        for (const char16_t* keyword : kKeywords) {
            const QStringView k(keyword);
            if (line == k)
                return true;
            if (line.startsWith(k) && line.size() > k.size() && (line[k.size()] == u' ' || line[k.size()] == u'\t'))
                return true;
        }
        return false;
    }
    return false;
}

QString MermaidSource::cacheKey(const QString& code, bool isDark, double scale)
{
    const QByteArray digest = QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha256).toHex().left(32);
    const long long hundredths = std::llround(scale * 100);
    return QString::fromLatin1(digest) + (isDark ? QStringLiteral("-dark-") : QStringLiteral("-light-")) + QString::number(hundredths)
        + QStringLiteral("-v") + QString::number(kFormatVersion);
}

}  // namespace tivorel
