#pragma once

#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWebEnginePage>

#include <deque>
#include <functional>
#include <optional>

class QJsonArray;
class QJsonObject;
class QTimer;

namespace tivorel {

// Draws diagram code blocks into pictures with the shipped diagram script, in one off-screen
// web page, and keeps the pictures in memory and on disk under their cache key so each is drawn
// once. Main thread only.
//
// One drawing uses the page at a time; further drawings wait in order. Every drawing has a
// time-out; a page that timed out or failed to load is thrown away and made anew for the next
// drawing, never retried on its own.
class MermaidRenderer final : public QObject
{
    Q_OBJECT

public:
    using Completion = std::function<void(std::optional<QImage>)>;

    static MermaidRenderer& shared();

    // The diagram script in the application's resources; empty when it is not there (callers
    // then show diagrams as code).
    static QString libraryPath();
    // "<user caches>/kestrune.app/diagrams", created when missing.
    static QString cacheDirectory();

    // The picture from memory, else from its disk file; none when neither has it.
    std::optional<QImage> cached(const QString& code, bool isDark, double scale);
    // The cached picture, else a new drawing; `done` gets none when the drawing failed. A
    // cached picture is answered at once, before this returns.
    void image(const QString& code, bool isDark, double scale, Completion done);

    // Time-outs for loading the page and for one drawing, in milliseconds.
    void setTimeouts(int loadMilliseconds, int drawMilliseconds);
    // How many drawings were started on the page (for tests and diagnostics).
    int drawingsStarted() const { return m_drawingsStarted; }
    bool hasPage() const { return m_page != nullptr; }

private:
    explicit MermaidRenderer(QObject* parent);

    struct Drawing {
        QString key;
        QString code;
        bool isDark = false;
        double scale = 1;
    };
    enum class PageState { none, loading, ready };

    void pump();
    void withPage(std::function<void(bool ok, const QString& error)> then);
    void makePage();
    void dropPage();
    void finishLoading(bool ok, const QString& error);
    void draw(const Drawing& drawing);
    // Runs an asynchronous page function with JSON arguments and polls for its result.
    void call(const QString& function, const QJsonArray& arguments, std::function<void(std::optional<QJsonObject>, const QString& error)> then);
    void finish(const Drawing& drawing, std::optional<QImage> image, const QString& error);
    void write(const QImage& image, const QString& key);
    static QString stagedPage(QString* error);

    QPointer<QWebEnginePage> m_page;
    PageState m_state = PageState::none;
    QList<std::function<void(bool, const QString&)>> m_pending;
    QTimer* m_loadTimer = nullptr;
    QHash<QString, QImage> m_memory;
    QHash<QString, QList<Completion>> m_inFlight;
    std::deque<Drawing> m_queue;
    bool m_busy = false;
    quint64 m_generation = 0;  // the page a running drawing belongs to
    quint64 m_nextJob = 1;
    int m_loadTimeout = 30000;
    int m_drawTimeout = 20000;
    int m_drawingsStarted = 0;
};

}  // namespace tivorel
