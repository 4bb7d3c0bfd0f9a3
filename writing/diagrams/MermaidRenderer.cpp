#include "writing/diagrams/MermaidRenderer.h"

#include "writing/diagrams/MermaidSource.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>
#include <QTimer>
#include <QUrl>
#include <QWebEnginePage>

#include <cstdio>

namespace tivorel {

namespace {

constexpr int kPollInterval = 25;

// The page the drawings are made in. Arguments reach its functions JSON-encoded; results come
// back through startJob/takeJob, since the page's promises cannot be awaited from outside.
const char* const kPage = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8">
<style>
html, body { margin: 0; padding: 0; background: transparent; }
#stage { display: inline-block; }
#stage svg { display: block; }
</style>
<script src="mermaid.min.js"></script>
</head><body><div id="stage"></div>
<script>
window.__jobs = {};
function setup(dark) {
  mermaid.initialize({
    startOnLoad: false,
    securityLevel: 'strict',
    theme: dark ? 'dark' : 'default',
    fontFamily: '-apple-system, BlinkMacSystemFont, "PingFang SC", "Noto Sans CJK SC", sans-serif',
    htmlLabels: false,
    flowchart: { htmlLabels: false }
  });
}
async function renderDiagram(code, dark) {
  try {
    setup(dark);
    const result = await mermaid.render('d' + Date.now(), code);
    const stage = document.getElementById('stage');
    stage.innerHTML = result.svg;
    for (const rect of stage.querySelectorAll('rect.background')) {
      rect.setAttribute('fill', 'transparent');
      rect.style.fill = 'transparent';
    }
    const svg = stage.querySelector('svg');
    const box = svg.viewBox && svg.viewBox.baseVal;
    const bounds = svg.getBoundingClientRect();
    const width = (box && box.width) || bounds.width || 480;
    const height = (box && box.height) || bounds.height || 320;
    return { svg: result.svg, width: width, height: height };
  } catch (e) {
    return { error: (e && e.message) ? e.message : String(e) };
  }
}
async function rasterize(width, height) {
  const svg = document.querySelector('#stage svg');
  if (!svg) return { error: 'no drawing on the stage' };
  svg.removeAttribute('style');
  svg.setAttribute('width', width);
  svg.setAttribute('height', height);
  const xml = new XMLSerializer().serializeToString(svg);
  const picture = new Image();
  await new Promise((resolve, reject) => {
    picture.onload = resolve;
    picture.onerror = () => reject(new Error('the drawing could not be read as a picture'));
    picture.src = 'data:image/svg+xml;charset=utf-8,' + encodeURIComponent(xml);
  });
  const canvas = document.createElement('canvas');
  canvas.width = width;
  canvas.height = height;
  canvas.getContext('2d').drawImage(picture, 0, 0, width, height);
  return { png: canvas.toDataURL('image/png') };
}
function startJob(id, name, args) {
  window.__jobs[id] = { done: false };
  Promise.resolve()
    .then(() => window[name](...args))
    .then(result => { window.__jobs[id] = { done: true, result: result }; },
          error => { window.__jobs[id] = { done: true, result: { error: String((error && error.message) || error) } }; });
  return true;
}
function takeJob(id) {
  const job = window.__jobs[id];
  if (!job || !job.done) return null;
  delete window.__jobs[id];
  return JSON.stringify(job.result === undefined ? {} : job.result);
}
</script></body></html>
)HTML";

QByteArray sha256(const QByteArray& data)
{
    return QCryptographicHash::hash(data, QCryptographicHash::Sha256);
}

}  // namespace

MermaidRenderer& MermaidRenderer::shared()
{
    // Owned by the application, so the page goes before the web engine does.
    static QPointer<MermaidRenderer> renderer;
    if (!renderer)
        renderer = new MermaidRenderer(QCoreApplication::instance());
    return *renderer;
}

MermaidRenderer::MermaidRenderer(QObject* parent)
    : QObject(parent)
{
}

QString MermaidRenderer::libraryPath()
{
    static const QString path = QStringLiteral(":/js/mermaid.min.js");
    return QFile::exists(path) ? path : QString();
}

QString MermaidRenderer::cacheDirectory()
{
    static const QString directory = [] {
        QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
        if (caches.isEmpty())
            caches = QDir::tempPath();
        const QString path = caches + QStringLiteral("/kestrune.app/diagrams");
        QDir().mkpath(path);
        return path;
    }();
    return directory;
}

void MermaidRenderer::setTimeouts(int loadMilliseconds, int drawMilliseconds)
{
    m_loadTimeout = loadMilliseconds;
    m_drawTimeout = drawMilliseconds;
}

std::optional<QImage> MermaidRenderer::cached(const QString& code, bool isDark, double scale)
{
    const QString key = MermaidSource::cacheKey(code, isDark, scale);
    if (const auto found = m_memory.constFind(key); found != m_memory.constEnd())
        return *found;
    QImage image;
    if (!image.load(cacheDirectory() + u'/' + key + QStringLiteral(".png"), "PNG") || image.isNull())
        return std::nullopt;
    m_memory.insert(key, image);
    return image;
}

void MermaidRenderer::image(const QString& code, bool isDark, double scale, Completion done)
{
    if (const auto picture = cached(code, isDark, scale)) {
        done(picture);
        return;
    }
    const QString key = MermaidSource::cacheKey(code, isDark, scale);
    if (auto waiting = m_inFlight.find(key); waiting != m_inFlight.end()) {
        waiting->append(std::move(done));
        return;
    }
    m_inFlight.insert(key, {std::move(done)});
    m_queue.push_back({key, code, isDark, scale});
    pump();
}

void MermaidRenderer::pump()
{
    if (m_busy || m_queue.empty())
        return;
    m_busy = true;
    const Drawing drawing = m_queue.front();
    m_queue.pop_front();
    withPage([this, drawing](bool ok, const QString& error) {
        if (!ok) {
            finish(drawing, std::nullopt, error);
            return;
        }
        draw(drawing);
    });
}

QString MermaidRenderer::stagedPage(QString* error)
{
    const QString source = libraryPath();
    if (source.isEmpty()) {
        *error = QStringLiteral("the diagram script is missing");
        return {};
    }
    const QString folder = cacheDirectory() + QStringLiteral("/renderer");
    if (!QDir().mkpath(folder)) {
        *error = QStringLiteral("cannot create %1").arg(folder);
        return {};
    }
    QFile script(source);
    if (!script.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read the diagram script");
        return {};
    }
    const QByteArray scriptBytes = script.readAll();
    // The staged copy is refreshed whenever its content differs, not only its size.
    const QString stagedScript = folder + QStringLiteral("/mermaid.min.js");
    QFile staged(stagedScript);
    const bool current = staged.open(QIODevice::ReadOnly) && sha256(staged.readAll()) == sha256(scriptBytes);
    staged.close();
    if (!current) {
        QSaveFile copy(stagedScript);
        if (!copy.open(QIODevice::WriteOnly) || copy.write(scriptBytes) != scriptBytes.size() || !copy.commit()) {
            *error = QStringLiteral("cannot stage the diagram script");
            return {};
        }
    }
    const QString page = folder + QStringLiteral("/render.html");
    QSaveFile html(page);
    const QByteArray pageBytes(kPage);
    if (!html.open(QIODevice::WriteOnly) || html.write(pageBytes) != pageBytes.size() || !html.commit()) {
        *error = QStringLiteral("cannot write the diagram page");
        return {};
    }
    return page;
}

void MermaidRenderer::withPage(std::function<void(bool, const QString&)> then)
{
    if (m_state == PageState::ready && m_page) {
        then(true, {});
        return;
    }
    m_pending.append(std::move(then));
    if (m_state == PageState::loading)
        return;
    makePage();
}

void MermaidRenderer::makePage()
{
    dropPage();
    QString error;
    const QString page = stagedPage(&error);
    if (page.isEmpty()) {
        finishLoading(false, error);
        return;
    }
    m_state = PageState::loading;
    m_page = new QWebEnginePage(this);
    static bool cleanupAdded = false;
    if (!cleanupAdded) {
        // Post routines run in reverse order of their adding: added after the web engine's
        // own, this one lets the pages go before the engine releases its profile.
        cleanupAdded = true;
        qAddPostRoutine([] {
            for (QWebEnginePage* page : shared().findChildren<QWebEnginePage*>())
                delete page;
        });
    }
    m_page->setBackgroundColor(Qt::transparent);
    const quint64 generation = ++m_generation;
    connect(m_page, &QWebEnginePage::loadFinished, this, [this, generation](bool ok) {
        if (generation == m_generation && m_state == PageState::loading)
            finishLoading(ok, ok ? QString() : QStringLiteral("the diagram page did not load"));
    });
    m_loadTimer = new QTimer(m_page);
    m_loadTimer->setSingleShot(true);
    connect(m_loadTimer, &QTimer::timeout, this, [this, generation] {
        if (generation == m_generation && m_state == PageState::loading)
            finishLoading(false, QStringLiteral("the diagram page took too long to load"));
    });
    m_loadTimer->start(m_loadTimeout);
    m_page->load(QUrl::fromLocalFile(page));
}

void MermaidRenderer::dropPage()
{
    ++m_generation;
    m_state = PageState::none;
    if (m_page)
        m_page->deleteLater();
    m_page = nullptr;
    m_loadTimer = nullptr;
}

void MermaidRenderer::finishLoading(bool ok, const QString& error)
{
    if (ok) {
        m_state = PageState::ready;
        if (m_loadTimer)
            m_loadTimer->stop();
    } else {
        // A page that failed is not kept: the next drawing makes a new one.
        dropPage();
    }
    const auto waiting = std::exchange(m_pending, {});
    for (const auto& then : waiting)
        then(ok, error);
}

void MermaidRenderer::call(const QString& function, const QJsonArray& arguments,
                           std::function<void(std::optional<QJsonObject>, const QString&)> then)
{
    if (!m_page) {
        then(std::nullopt, QStringLiteral("the diagram page is gone"));
        return;
    }
    const quint64 job = m_nextJob++;
    const quint64 generation = m_generation;
    const QString start = QStringLiteral("startJob(%1, %2, %3)")
                              .arg(job)
                              .arg(QString::fromUtf8(QJsonDocument(QJsonArray{function}).toJson(QJsonDocument::Compact)).mid(1).chopped(1),
                                   QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
    auto deadline = std::make_shared<QElapsedTimer>();
    deadline->start();
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [this, job, generation, deadline, poll, then]() {
        if (generation != m_generation || !m_page) {
            then(std::nullopt, QStringLiteral("the diagram page is gone"));
            *poll = nullptr;
            return;
        }
        if (deadline->elapsed() > m_drawTimeout) {
            then(std::nullopt, QStringLiteral("the drawing took too long"));
            *poll = nullptr;
            return;
        }
        m_page->runJavaScript(QStringLiteral("takeJob(%1)").arg(job), [this, generation, poll, then](const QVariant& reply) {
            if (!*poll)
                return;
            if (generation != m_generation) {
                then(std::nullopt, QStringLiteral("the diagram page is gone"));
                *poll = nullptr;
                return;
            }
            if (reply.isNull() || !reply.isValid() || reply.toString().isEmpty()) {
                QTimer::singleShot(kPollInterval, this, [poll] {
                    if (*poll)
                        (*poll)();
                });
                return;
            }
            const QJsonDocument document = QJsonDocument::fromJson(reply.toString().toUtf8());
            auto done = then;
            *poll = nullptr;
            done(document.isObject() ? std::optional<QJsonObject>(document.object()) : std::optional<QJsonObject>(QJsonObject{}), QString());
        });
    };
    m_page->runJavaScript(start, [this, generation, poll](const QVariant&) {
        if (generation == m_generation && *poll)
            (*poll)();
    });
    // A page that never answers the start call still ends at the deadline.
    QTimer::singleShot(m_drawTimeout + kPollInterval, this, [poll] {
        if (*poll)
            (*poll)();
    });
}

void MermaidRenderer::draw(const Drawing& drawing)
{
    ++m_drawingsStarted;
    call(QStringLiteral("renderDiagram"), QJsonArray{drawing.code, drawing.isDark}, [this, drawing](std::optional<QJsonObject> reply, const QString& error) {
        if (!reply) {
            finish(drawing, std::nullopt, error);
            return;
        }
        if (!reply->value(QStringLiteral("svg")).isString()) {
            const QJsonValue message = reply->value(QStringLiteral("error"));
            finish(drawing, std::nullopt, message.isString() ? message.toString() : QStringLiteral("unknown"));
            return;
        }
        const QJsonValue w = reply->value(QStringLiteral("width"));
        const QJsonValue h = reply->value(QStringLiteral("height"));
        const double width = w.isDouble() ? w.toDouble() : 480;
        const double height = h.isDouble() ? h.toDouble() : 320;
        const int pictureWidth = int(std::clamp(width * drawing.scale, 64.0, 2400.0));
        const int pictureHeight = int(std::clamp(height * drawing.scale, 48.0, 2400.0));
        call(QStringLiteral("rasterize"), QJsonArray{pictureWidth, pictureHeight}, [this, drawing](std::optional<QJsonObject> picture, const QString& error) {
            if (!picture) {
                finish(drawing, std::nullopt, error);
                return;
            }
            const QString png = picture->value(QStringLiteral("png")).toString();
            const qsizetype comma = png.indexOf(u',');
            QImage image;
            if (comma < 0 || !image.loadFromData(QByteArray::fromBase64(png.mid(comma + 1).toLatin1()), "PNG")) {
                const QJsonValue message = picture->value(QStringLiteral("error"));
                finish(drawing, std::nullopt, message.isString() ? message.toString() : QStringLiteral("no picture"));
                return;
            }
            finish(drawing, image, {});
        });
    });
}

void MermaidRenderer::finish(const Drawing& drawing, std::optional<QImage> image, const QString& error)
{
    if (image) {
        m_memory.insert(drawing.key, *image);
        write(*image, drawing.key);
    } else {
        std::fprintf(stdout, "DIAGERR %s\n", qPrintable(error));
        std::fflush(stdout);
        // A drawing that ran out of time may have left the page busy: start afresh next time.
        if (error == QStringLiteral("the drawing took too long"))
            dropPage();
    }
    const QList<Completion> waiting = m_inFlight.take(drawing.key);
    m_busy = false;
    for (const Completion& done : waiting)
        done(image);
    pump();
}

void MermaidRenderer::write(const QImage& image, const QString& key)
{
    QSaveFile file(cacheDirectory() + u'/' + key + QStringLiteral(".png"));
    if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG"))
        return;
    file.commit();
}

}  // namespace tivorel
