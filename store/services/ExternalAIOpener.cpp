#include "store/services/ExternalAIOpener.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace tivorel::ExternalAIOpeners {

namespace {

struct OpenerRow
{
    ExternalAIOpener app;
    const char* stored;
    const char* display;
    const char* scheme;
    const char* host;
    const char* path;  // empty when the URL has none
    const char* promptKey;
    const char* folderKey;
    const char* download;
};

const OpenerRow openerRows[] = {
    {ExternalAIOpener::claude, "claude", "Claude", "claude", "cowork", "/new", "q", "folder",
     "https://claude.ai/download"},
    {ExternalAIOpener::chatGPT, "chatGPT", "ChatGPT", "codex", "new", "", "prompt", "path",
     "https://chatgpt.com/download"},
};

const OpenerRow& openerRowOf(ExternalAIOpener app)
{
    return app == ExternalAIOpener::claude ? openerRows[0] : openerRows[1];
}

}  // namespace

QList<ExternalAIOpener> all()
{
    return {ExternalAIOpener::claude, ExternalAIOpener::chatGPT};
}

QString storedName(ExternalAIOpener app)
{
    return QString::fromLatin1(openerRowOf(app).stored);
}

QString displayName(ExternalAIOpener app)
{
    return QString::fromLatin1(openerRowOf(app).display);
}

std::optional<ExternalAIOpener> fromStoredName(const QString& text)
{
    for (const OpenerRow& row : openerRows) {
        if (text == QLatin1String(row.stored))
            return row.app;
    }
    return std::nullopt;
}

std::optional<ExternalAIOpener> named(const std::optional<QString>& name)
{
    if (!name || name->isEmpty())
        return std::nullopt;
    const QString lower = name->toLower();
    if (lower.contains(QLatin1String("claude")))
        return ExternalAIOpener::claude;
    for (const char* word : {"chatgpt", "codex", "gpt"}) {
        if (lower.contains(QLatin1String(word)))
            return ExternalAIOpener::chatGPT;
    }
    return std::nullopt;
}

QSet<ExternalAIOpener> triedOnARealMac()
{
    return {ExternalAIOpener::claude};
}

QString scheme(ExternalAIOpener app)
{
    return QString::fromLatin1(openerRowOf(app).scheme);
}

QUrl downloadPage(ExternalAIOpener app)
{
    return QUrl(QString::fromLatin1(openerRowOf(app).download));
}

QByteArray encodeQueryValue(const QString& value)
{
    return QUrl::toPercentEncoding(value, QByteArrayLiteral("!$'()*,;:@"));
}

QString defaultPrompt(ResolvedLanguage language)
{
    if (language == ResolvedLanguage::chinese)
        return QStringLiteral("这是我的 Tivorel 文件库。先读最上层的 AGENTS.md，照着做，但不用复述规矩。"
                              "读完用一两句话告诉我库里有什么，再给我三件你现在就能帮我做的事。");
    return QStringLiteral("This is my Tivorel library. Read AGENTS.md at its top first and follow it, but don't "
                          "repeat the rules back to me. Then tell me in a sentence or two what's in the library, "
                          "and give me three things you could help me with right now.");
}

QString canvasTask(const QString& canvasName, ResolvedLanguage language)
{
    if (language == ResolvedLanguage::chinese)
        return QStringLiteral("看看「") + canvasName
               + QStringLiteral("」这块画布，把能归在一起的卡写成一张总结卡，连到原卡上。"
                                "先读文件库最上层的 AGENTS.md，照着做，不用复述规矩。");
    return QStringLiteral("Look at the \u201C") + canvasName
           + QStringLiteral("\u201D canvas, write a summary card for the cards that belong together, and link it "
                            "to them. Read AGENTS.md at the top of the library first and follow it, without "
                            "repeating the rules back to me.");
}

std::optional<QUrl> url(ExternalAIOpener app, const QString& libraryPath, ResolvedLanguage language,
                        const std::optional<QString>& prompt)
{
    const OpenerRow& row = openerRowOf(app);
    QByteArray encoded = QByteArray(row.scheme) + "://" + row.host + row.path;
    encoded += '?' + QByteArray(row.promptKey) + '=' + encodeQueryValue(prompt.value_or(defaultPrompt(language)));
    encoded += '&' + QByteArray(row.folderKey) + '=' + encodeQueryValue(libraryPath);
    const QUrl result = QUrl::fromEncoded(encoded, QUrl::StrictMode);
    if (!result.isValid())
        return std::nullopt;
    return result;
}

std::optional<QString> desktopEntry(ExternalAIOpener app, const QStringList& applicationFolders)
{
    const QStringList folders = applicationFolders.isEmpty()
                                    ? QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)
                                    : applicationFolders;
    const QString wanted = QStringLiteral("x-scheme-handler/") + scheme(app);
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                if (!line.startsWith(QLatin1String("MimeType=")))
                    continue;
                const QStringList types = line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts);
                if (types.contains(wanted))
                    return path;
            }
        }
    }
    return std::nullopt;
}

QString iconName(ExternalAIOpener app, const QStringList& applicationFolders)
{
    if (const auto entry = desktopEntry(app, applicationFolders)) {
        QFile file(*entry);
        if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
            while (!file.atEnd()) {
                const QString line = QString::fromUtf8(file.readLine()).trimmed();
                if (line.startsWith(QLatin1String("Icon=")) && line.size() > 5)
                    return line.mid(5);
            }
        }
    }
    return QStringLiteral("application-x-executable");
}

}  // namespace tivorel::ExternalAIOpeners
