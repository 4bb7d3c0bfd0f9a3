#include "web/htmlcard/HTMLCardSandbox.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QWebEngineUrlScheme>

#include <algorithm>

namespace tivorel::HTMLCardSandbox {

namespace {

const QString kScheme = QString::fromLatin1(scheme);
const QString kLibraryPrefix = QStringLiteral("__lib/");
const QString kChartFile = QStringLiteral("chart.umd.min.js");

QString escapedHTML(const QString& text)
{
    return text.toHtmlEscaped();
}

}  // namespace

void registerScheme()
{
    // Registering twice only earns a warning; a test program may have registered it already.
    if (!QWebEngineUrlScheme::schemeByName(QByteArray(scheme)).name().isEmpty())
        return;
    QWebEngineUrlScheme card{QByteArray(scheme)};
    card.setSyntax(QWebEngineUrlScheme::Syntax::Host);
    // Secure, so a page of the scheme is a secure context, and its own origin per card host.
    card.setFlags(QWebEngineUrlScheme::SecureScheme);
    QWebEngineUrlScheme::registerScheme(card);
}

QString host(const QUuid& cardID)
{
    return cardID.toString(QUuid::WithoutBraces).toLower();
}

QUrl address(const QUuid& cardID, const QString& filePath)
{
    QUrl url;
    url.setScheme(kScheme);
    url.setHost(host(cardID));
    url.setPath(QLatin1Char('/') + QFileInfo(filePath).fileName());
    return url;
}

QStringList cleaned(const QSet<QString>& hosts)
{
    static const QRegularExpression allowedCharacters(QStringLiteral("^[a-z0-9.-]+$"));
    static const QRegularExpression letter(QStringLiteral("[a-z]"));
    static const QStringList privateEndings{QStringLiteral("localhost"), QStringLiteral(".local"),
                                            QStringLiteral(".lan"),       QStringLiteral(".home"),
                                            QStringLiteral(".internal"),  QStringLiteral(".localdomain")};
    QStringList kept;
    for (const QString& given : hosts) {
        const QString h = given.toLower();
        if (h.isEmpty() || !allowedCharacters.match(h).hasMatch() || !letter.match(h).hasMatch())
            continue;
        if (!h.contains(QLatin1Char('.')) || h.startsWith(QLatin1Char('.')) || h.endsWith(QLatin1Char('.')))
            continue;
        if (std::any_of(privateEndings.begin(), privateEndings.end(),
                        [&h](const QString& ending) { return h == ending || h.endsWith(ending); }))
            continue;
        kept.append(h);
    }
    std::sort(kept.begin(), kept.end());
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    return kept;
}

QString policy(const QSet<QString>& allowedHosts)
{
    const QString base = kScheme + QStringLiteral(": data: blob:");
    QStringList hostSources;
    for (const QString& h : cleaned(allowedHosts))
        hostSources << QStringLiteral("https://") + h << QStringLiteral("wss://") + h;
    const QString hostList = hostSources.join(QLatin1Char(' '));
    const QStringList directives{
        QStringLiteral("default-src ") + base,
        QStringLiteral("img-src ") + base + QLatin1Char(' ') + hostList,
        QStringLiteral("media-src ") + base,
        QStringLiteral("font-src ") + base,
        QStringLiteral("style-src ") + base + QStringLiteral(" 'unsafe-inline' ") + hostList,
        QStringLiteral("script-src ") + base + QStringLiteral(" 'unsafe-inline' 'unsafe-eval' ") + hostList,
        QStringLiteral("connect-src ") + (hostList.isEmpty() ? QStringLiteral("'none'") : hostList),
        QStringLiteral("frame-src 'none'"),
        QStringLiteral("worker-src ") + base,
        QStringLiteral("form-action 'none'"),
        QStringLiteral("base-uri 'none'"),
    };
    QStringList trimmed;
    for (const QString& d : directives)
        trimmed << d.trimmed();
    return trimmed.join(QStringLiteral("; "));
}

Decision decide(const std::optional<QUrl>& url, const QUuid& cardID, bool isMainFrame, bool clickedByPerson)
{
    if (!url)
        return Decision::cancel;
    const bool own = url->scheme() == kScheme && url->host() == host(cardID);
    if (own)
        return clickedByPerson && isMainFrame ? Decision::cancel : Decision::allow;
    if (!clickedByPerson)
        return Decision::cancel;
    const QString s = url->scheme().toLower();
    if (s == QLatin1String("https") || s == QLatin1String("http") || s == QLatin1String("mailto"))
        return Decision::openOutside;
    return Decision::cancel;
}

bool mayLoad(const QUrl& url, const QUuid& cardID, const QStringList& cleanedAllowedHosts)
{
    const QString s = url.scheme().toLower();
    if (s == kScheme)
        return url.host() == host(cardID);
    if (s == QLatin1String("data") || s == QLatin1String("blob"))
        return true;
    // Plain http and ws stay refused even for an allowed host; a port or user part is another
    // address than the one allowed.
    if ((s == QLatin1String("https") || s == QLatin1String("wss")) && url.userInfo().isEmpty() && url.port() == -1)
        return cleanedAllowedHosts.contains(url.host().toLower());
    return false;
}

std::optional<QString> fileFor(const QUrl& url, const QUuid& cardID, const QString& folder)
{
    if (url.scheme() != kScheme || url.host() != host(cardID))
        return std::nullopt;
    QString path = url.path(QUrl::FullyDecoded);
    // Decoded once more, so a doubly escaped ".." is seen for what it is.
    path = QUrl::fromPercentEncoding(path.toUtf8());
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (pieces.isEmpty() || pieces.contains(QStringLiteral("..")))
        return std::nullopt;
    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return std::nullopt;
    const QString resolved = QFileInfo(QDir(root).filePath(pieces.join(QLatin1Char('/')))).canonicalFilePath();
    if (resolved.isEmpty() || !resolved.startsWith(root + QLatin1Char('/')))
        return std::nullopt;
    return resolved;
}

std::optional<QString> cardFileFor(const QUrl& url, const QUuid& cardID, const QString& pagePath)
{
    const QFileInfo page(pagePath);
    const std::optional<QString> file = fileFor(url, cardID, page.absolutePath());
    if (!file)
        return std::nullopt;
    if (*file == page.canonicalFilePath())
        return file;
    for (const QString& own : QStringList{page.completeBaseName() + QStringLiteral("_files"), page.completeBaseName()}) {
        const QString folder = QFileInfo(page.dir().filePath(own)).canonicalFilePath();
        if (!folder.isEmpty() && file->startsWith(folder + QLatin1Char('/')))
            return file;
    }
    return std::nullopt;
}

std::optional<QString> libraryFile(const QString& pathWithoutSlash)
{
    if (!pathWithoutSlash.startsWith(kLibraryPrefix) || pathWithoutSlash.mid(kLibraryPrefix.size()) != kChartFile)
        return std::nullopt;
    const QString file = QStringLiteral(":/js/") + kChartFile;
    return QFileInfo::exists(file) ? std::optional<QString>(file) : std::nullopt;
}

QString servedPage(const QString& html, const QUuid& cardID, const QSet<QString>& allowedHosts, bool librariesAvailable)
{
    static const QRegularExpression hintLink(
        QStringLiteral("<link\\b[^>]*\\brel\\s*=\\s*[\"']?[^\"'>]*\\b(preconnect|dns-prefetch|prefetch|prerender|"
                       "preload|modulepreload)\\b[^>]*>"),
        QRegularExpression::CaseInsensitiveOption);
    QString page = html;
    page.remove(hintLink);

    if (librariesAvailable) {
        // The chart library from the public script hosts, version 4, in matching quotes; any
        // query part goes with it.
        static const QList<QRegularExpression> chart{
            QRegularExpression(QStringLiteral(
                "([\"'])https://cdn\\.jsdelivr\\.net/npm/chart\\.js(@4[0-9.]*)?(/dist/chart\\.umd(\\.min)?\\.js)?(\\?[^\"']*)?\\1")),
            QRegularExpression(QStringLiteral(
                "([\"'])https://cdnjs\\.cloudflare\\.com/ajax/libs/Chart\\.js/4[0-9.]*/chart\\.umd(\\.min)?\\.js(\\?[^\"']*)?\\1")),
            QRegularExpression(QStringLiteral(
                "([\"'])https://unpkg\\.com/chart\\.js(@4[0-9.]*)?(/dist/chart\\.umd(\\.min)?\\.js)?(\\?[^\"']*)?\\1")),
        };
        const QString local = kScheme + QStringLiteral("://") + host(cardID) + QLatin1Char('/') + kLibraryPrefix + kChartFile;
        for (const QRegularExpression& pattern : chart)
            page.replace(pattern, QStringLiteral("\\1") + local + QStringLiteral("\\1"));
    }

    // The policy comes before anything the page itself says, so it covers every load: right
    // after the doctype, where the parser opens the head for it.
    const QString meta = QStringLiteral("<meta http-equiv=\"Content-Security-Policy\" content=\"%1\">")
                             .arg(escapedHTML(policy(allowedHosts)));
    static const QRegularExpression doctype(QStringLiteral("^\\s*<!doctype[^>]*>"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = doctype.match(page);
    return page.insert(m.hasMatch() ? m.capturedEnd() : 0, meta);
}

}  // namespace tivorel::HTMLCardSandbox
