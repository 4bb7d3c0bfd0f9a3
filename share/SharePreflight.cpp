#include "share/SharePreflight.h"

#include "store/core/GraphemeText.h"

#include <QRegularExpression>

#include <algorithm>

namespace tivorel {

namespace {

QString shortened(const QString& text, qsizetype limit, qsizetype kept)
{
    if (GraphemeText::count(text) <= limit)
        return text;
    return GraphemeText::prefix(text, kept) + QChar(0x2026);
}

}  // namespace

QList<SharePreflight::Finding> SharePreflight::warnings() const
{
    QList<Finding> result;
    for (const Finding& f : findings) {
        if (f.severity == Finding::Severity::warning)
            result << f;
    }
    return result;
}

void SharePreflight::sortFindings(QList<Finding>& findings)
{
    std::stable_sort(findings.begin(), findings.end(), [](const Finding& a, const Finding& b) {
        if (a.severity != b.severity)
            return a.severity > b.severity;
        return QString(kShareFindingKindValues.raw(a.kind)) < QString(kShareFindingKindValues.raw(b.kind));
    });
}

QStringList SharePrivacyScan::matches(const QStringList& patterns, const QString& text)
{
    QStringList found;
    if (text.isEmpty())
        return found;
    for (const QString& pattern : patterns) {
        // \w and \s as in Unicode, so a letter of any script counts as a word character.
        const QRegularExpression expression(pattern, QRegularExpression::UseUnicodePropertiesOption);
        if (!expression.isValid())
            continue;
        for (auto it = expression.globalMatch(text); it.hasNext();) {
            const QString match = it.next().captured(0);
            if (!found.contains(match))
                found << match;
        }
    }
    return found;
}

const QStringList& SharePrivacyScan::localPathPatterns()
{
    static const QStringList patterns{
        QStringLiteral("file://[^\\s)\\]\"']+"),
        QStringLiteral("/Users/[^\\s)\\]\"']+"),
        QStringLiteral("/Volumes/[^\\s)\\]\"']+"),
        QStringLiteral("(?<![\\w/])~/[^\\s)\\]\"']+"),
    };
    return patterns;
}

const QStringList& SharePrivacyScan::secretPatterns()
{
    static const QStringList patterns{
        QStringLiteral("sk-[A-Za-z0-9_\\-]{16,}"),
        QStringLiteral("sk_live_[A-Za-z0-9]{10,}"),
        QStringLiteral("ghp_[A-Za-z0-9]{20,}"),
        QStringLiteral("github_pat_[A-Za-z0-9_]{20,}"),
        QStringLiteral("xox[baprs]-[A-Za-z0-9\\-]{10,}"),
        QStringLiteral("AKIA[0-9A-Z]{16}"),
        QStringLiteral("AIza[0-9A-Za-z_\\-]{20,}"),
        QStringLiteral("(?i)(api[_\\- ]?key|secret|token|password|口令|密钥)\\s*[:=]\\s*[A-Za-z0-9_\\-]{16,}"),
    };
    return patterns;
}

QStringList SharePrivacyScan::secrets(const QString& text)
{
    return matches(secretPatterns(), text);
}

QList<SharePreflight::Finding> SharePrivacyScan::findings(const QString& text, const QUuid& cardID,
                                                          const QString& cardTitle)
{
    using Finding = SharePreflight::Finding;
    QList<Finding> result;
    auto add = [&](Finding::Kind kind, const QString& detail) {
        Finding f;
        f.kind = kind;
        f.severity = Finding::Severity::warning;
        f.cardID = cardID;
        f.cardTitle = cardTitle;
        f.detail = detail;
        result << f;
    };
    for (const QString& path : matches(localPathPatterns(), text))
        add(Finding::Kind::localPath, shortened(path, 43, 40));
    for (const QString& secret : secrets(text))
        add(Finding::Kind::possibleSecret, shortened(secret, 15, 12));
    return result;
}

}  // namespace tivorel
